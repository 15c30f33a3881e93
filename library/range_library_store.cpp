#include "library/range_library_store.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

#include "core/range_text.hpp"
#include "core/result.hpp"
#include "core/unicode.hpp"
#include "library/access_list.hpp"
#include "library/atomic_file.hpp"
#include "library/letter_case.hpp"
#include "library/pack_lock.hpp"
#include "library/range_library.hpp"
#include "library/starter_packs.hpp"
#include "library/strict_settings.hpp"
#include "library/users.hpp"

namespace brindmoor {

namespace {

namespace fs = std::filesystem;

const QString packKey = QStringLiteral("libraryPack");
const QString actionKey = QStringLiteral("libraryAction");
const QString oldFolderKey = QStringLiteral("rangesFolder");
// The default of "libraryPack": the starter pack's name.
constexpr const char* defaultPackName = "8max-100bb";

fs::path nativePath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString fromNative(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

std::string fileNameOf(const QString& path) { return QFileInfo(path).fileName().toStdString(); }

// A pack file: a name whose extension is exactly "txt" and which has a name before it.
bool isPackFile(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && QStringView(name).mid(dot + 1) == QLatin1String("txt");
}

// A pack name whose file (the name and ".txt") is one file name inside the folder;
// "." and ".." are too ("..txt", "...txt").
bool isFileNameComponent(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string systemMessage(int error) { return std::generic_category().message(error); }

std::string numberText(long n) {
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// The file names of a folder in listing order (hidden ones included); none when the
// folder cannot be listed.
std::optional<std::vector<QString>> listFolder(const QString& folder) {
    std::error_code ec;
    fs::directory_iterator it(nativePath(folder), ec);
    if (ec) return std::nullopt;
    std::vector<QString> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        names.push_back(fromNative(it->path().filename()));
    }
    if (ec) return std::nullopt;
    return names;
}

// The order of the system's file browser: case ignored, runs of digits by their value,
// following the user's language (English rules when the locale names none).
void sortFileNames(std::vector<QString>& names) {
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

std::optional<std::string> makeFolder(const QString& folder) {
    std::error_code ec;
    fs::create_directories(nativePath(folder), ec);
    if (!ec) return std::nullopt;
    // A link to nothing on the way would read as "File exists": name it instead.
    fs::path walked;
    for (const auto& part : nativePath(folder)) {
        walked /= part;
        std::error_code e;
        if (fs::is_symlink(fs::symlink_status(walked, e)) && fs::status(walked, e).type() == fs::file_type::not_found) {
            std::error_code r;
            const fs::path target = fs::read_symlink(walked, r);
            return fromNative(walked).toStdString() + " is a link to " + fromNative(target).toStdString() +
                   ", which does not exist.";
        }
    }
    return ec.message();
}

// Whether nothing has that name (a link to nothing is something), or the error that
// keeps the system from telling.
Result<bool, std::error_code> isFree(const QString& path) {
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(nativePath(path), ec).type();
    if (type == fs::file_type::not_found) return true;
    if (ec) return fail(ec);
    return false;
}

// Whether something has that name: anything, a link to nothing included. An error
// other than "not found" (a folder that may not be entered, an I/O error) counts as
// something there.
bool existsAsEntry(const QString& path) {
    const auto free = isFree(path);
    return !free || !*free;
}

// What one pack file may cost: a file above either bound is never read or written,
// so a huge or hostile file cannot exhaust the memory at every start.
constexpr qint64 maxPackBytes = 16 * 1024 * 1024;
constexpr size_t maxPackLines = 50'000;

// Why a pack file is not read: the file note of a reload, and the reason of a failed
// save or delete.
std::string tooLargeText(const QString& path, const char* consequence) {
    return fileNameOf(path) + " is too large for a range pack (more than 16 MB or 50,000 lines), so Brindmoor " +
           consequence + ". Split it into smaller packs.";
}

std::string fullText(const QString& path) {
    return fileNameOf(path) +
           " is full: a range pack holds at most 16 MB and 50,000 lines. Save the range into another pack.";
}

bool isTooLarge(std::string_view text) {
    return text.size() > static_cast<size_t>(maxPackBytes) || RangeLibrary::lineCount(text) > maxPackLines;
}

// What tells a file apart from what it was at the last reload: a file changed or
// replaced since then differs in one of these.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds, the status change

    static FileStamp of(const struct stat& s) {
        const auto ns = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
        return {s.st_dev, s.st_ino, s.st_size, ns(s.st_mtim), ns(s.st_ctim)};
    }
    bool operator==(const FileStamp&) const = default;
};

struct ReadOutcome {
    std::optional<std::string> text;
    bool missing = false;   // nothing exists at the path
    bool tooLarge = false;  // above the bounds of a pack file
    std::string reason;     // why there is no text
    std::optional<FileStamp> stamp;  // of the file read
};

// Closes a file descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The bytes of an open file, up to one byte past `bound`, so that a file that grows
// while it is read is caught too; `size` is what the file said its size was.
std::error_code readAtMost(int fd, off_t size, size_t bound, std::string& out) {
    const size_t cap = bound + 1;
    out.assign(std::min(static_cast<size_t>(std::max<off_t>(size, 0)) + 1, cap), '\0');
    size_t got = 0;
    while (true) {
        if (got == out.size()) {
            if (out.size() == cap) break;
            out.resize(std::min(out.size() * 2, cap));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {errno, std::generic_category()};
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return {};
}

// A pack file's content, which must be a regular file (links followed) holding UTF-8
// text within the bounds of a pack file. A larger file is never read whole.
ReadOutcome readPackText(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(native.constData(), &entry) != 0) {
        const int error = errno;
        return {std::nullopt, error == ENOENT, false, systemMessage(error), std::nullopt};
    }
    if (::stat(native.constData(), &entry) != 0) return {std::nullopt, false, false, systemMessage(errno), std::nullopt};
    const std::string notAFile = fileNameOf(path) + " is not a file.";
    if (!S_ISREG(entry.st_mode)) return {std::nullopt, false, false, notAFile, std::nullopt};

    const Descriptor file{::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return {std::nullopt, false, false, systemMessage(errno), std::nullopt};
    if (::fstat(file.fd, &entry) != 0) return {std::nullopt, false, false, systemMessage(errno), std::nullopt};
    if (!S_ISREG(entry.st_mode)) return {std::nullopt, false, false, notAFile, std::nullopt};
    const FileStamp stamp = FileStamp::of(entry);
    if (entry.st_size > maxPackBytes) return {std::nullopt, false, true, {}, stamp};

    std::string text;
    if (const auto error = readAtMost(file.fd, entry.st_size, static_cast<size_t>(maxPackBytes), text))
        return {std::nullopt, false, false, error.message(), stamp};
    if (isTooLarge(text)) return {std::nullopt, false, true, {}, stamp};
    if (!Unicode::isValid(text)) return {std::nullopt, false, false, fileNameOf(path) + " is not UTF-8 text.", stamp};
    return {std::move(text), false, false, {}, stamp};
}

// Why a write that would change who may use the file is refused (AtomicFile::Refusal):
// a sentence that names the file and what would change; none for any other error.
std::optional<std::string> refusalText(const QString& path, const struct stat& old, std::error_code error) {
    using AtomicFile::Refusal;
    if (error.category() != make_error_code(Refusal::moreOpen).category()) return std::nullopt;
    const std::string file = fileNameOf(path);
    const std::string owner = Users::name(old.st_uid).value_or("user " + numberText(static_cast<long>(old.st_uid)));
    if (const auto lost = AtomicFile::ownerLoss(error)) {
        const std::string what = lost->reading && lost->writing ? "read or write" : lost->reading ? "read" : "write";
        return file + " belongs to " + owner + ". Brindmoor writes a pack as a new file, " +
               (lost->givenAway ? "which this user cannot give to " + owner + ", and "
                          : "to which the file system would not give the mode of " + file + ", so ") +
               owner + " could then no longer " + what + " it. Ask " + owner + " to make the change.";
    }
    switch (static_cast<Refusal>(error.value())) {
    case Refusal::accessListNotKept:
        return file + " has an access list, which gives users or groups rights of their own. Brindmoor writes a pack "
                      "as a new file, and the file system would not give the new file that list, so those rights "
                      "would go. Remove the list from " + file + " to save into it.";
    case Refusal::accessListOwnerNotKept:
        return file + " belongs to " + owner + " and has an access list. Brindmoor writes a pack as a new file, which "
                      "this user cannot give to " + owner + ", so the pack and its list would be this user's. Ask " +
               owner + " to make the change.";
    case Refusal::accessListGroupNotKept: {
        const std::string group =
            Users::groupName(old.st_gid).value_or("group " + numberText(static_cast<long>(old.st_gid)));
        // The owner was kept, so the saver is the owner or root: only an administrator
        // can make the change (the saver a member of the group, or the list removed).
        return file + " has an access list and belongs to the group " + group +
               ". Brindmoor writes a pack as a new file, which this user cannot give to " + group +
               ", so the rights the list gives " + group + " would go to another group. Ask an administrator to " +
               "make the change.";
    }
    case Refusal::moreOpen:
    default:
        return file + " could not be written as it is: Brindmoor writes a pack as a new file, and the file system "
                      "would give it to users whom " + file + " is closed to. Ask " + owner + " to make the change.";
    }
}

// Replaces the file whole or not at all (AtomicFile), keeping its owner, group, mode
// and access list as far as this user may give them, never opening it to anyone it was
// closed to, and never shutting its owner out. A link is not written through: the
// file it points to may lie anywhere. A file the user may not write (marked read-only)
// is not replaced either, although the folder would allow a new file in its place. A
// failure is told in the system's own words.
std::optional<std::string> writeText(const QString& path, const std::string& text) {
    const QByteArray native = QFile::encodeName(path);
    struct stat existing {};
    const bool exists = ::lstat(native.constData(), &existing) == 0;
    if (exists && S_ISLNK(existing.st_mode))
        return fileNameOf(path) +
               " is a link to another file, so Brindmoor does not write it. Replace the link with the file itself.";
    if (exists && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0) return systemMessage(errno);
    std::optional<AtomicFile::Access> old;
    if (exists) {
        old = AtomicFile::Access{existing.st_uid, existing.st_gid, existing.st_mode & 07777, {}};
        if (const auto error = AccessList::ofPath(native.toStdString(), old->accessList)) return error.message();
    }
    if (const auto error = AtomicFile::replace(native.toStdString(), text, old)) {
        if (auto refused = refusalText(path, existing, error)) return refused;
        return error.message();
    }
    return std::nullopt;
}

enum class CopyOutcome { copied, alreadyThere, tooLarge, failed };

// Copies a file into the folder under the same name without ever replacing an existing
// entry (AtomicFile), so an interrupted copy never leaves a partial pack behind. The
// copy keeps the permission bits of the source. A file above the byte bound of a pack
// is not read. The copy holds the pack's lock, as every writer of the folder does, so
// that on a file system without a rename that never replaces and without hard links
// (FAT), a name found free stays free until the copy takes it.
CopyOutcome copyInto(const QString& source, const QString& folder, const QString& name, std::string& reason) {
    const Descriptor in{::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat sourceStat {};
    if (in.fd < 0 || ::fstat(in.fd, &sourceStat) != 0) {
        reason = systemMessage(errno);
        return CopyOutcome::failed;
    }
    if (sourceStat.st_size > maxPackBytes) return CopyOutcome::tooLarge;
    std::string data;
    if (const auto error = readAtMost(in.fd, sourceStat.st_size, static_cast<size_t>(maxPackBytes), data)) {
        reason = error.message();
        return CopyOutcome::failed;
    }
    if (data.size() > static_cast<size_t>(maxPackBytes)) return CopyOutcome::tooLarge;
    const QString destination = folder + QLatin1Char('/') + name;
    const PackLock lock(folder, name);
    if (const auto& failure = lock.failure()) {
        reason = *failure;
        return CopyOutcome::failed;
    }
    const auto error =
        AtomicFile::create(QFile::encodeName(destination).toStdString(), data, sourceStat.st_mode & 0777);
    if (!error) return CopyOutcome::copied;
    if (error == std::errc::file_exists) return CopyOutcome::alreadyThere;
    reason = error.message();
    return CopyOutcome::failed;
}

}  // namespace

RangeLibraryStore::RangeLibraryStore(QSettings* settings, QObject* parent) : QObject(parent) {
    if (settings == nullptr) {
        ownedSettings_ = std::make_unique<QSettings>();
        settings = ownedSettings_.get();
    }
    settings_ = settings;
    folder_ = dataFolder();
    packName_ = StrictSettings::readString(*settings_, packKey).value_or(defaultPackName);
    if (const auto stored = StrictSettings::readString(*settings_, actionKey))
        if (const auto action = fromRawValue<SpotAction>(*stored)) setAction(*action);
    // What writers killed before they finished left in the folder goes first.
    AtomicFile::removeLeftovers(nativePath(folder_).native());
    copyOldFolder();
    reload();
}

RangeLibraryStore::~RangeLibraryStore() = default;

QString RangeLibraryStore::dataFolder() {
    const QString fromEnvironment = qEnvironmentVariable("BRINDMOOR_RANGES");
    if (!fromEnvironment.isEmpty()) return QDir::cleanPath(QDir(fromEnvironment).absolutePath());
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath();
    return QDir::cleanPath(base + QStringLiteral("/Brindmoor/Ranges"));
}

const RangePack* RangeLibraryStore::pack(const std::string& name) const {
    for (const auto& p : packs_)
        if (p.name == name) return &p;
    return nullptr;
}

void RangeLibraryStore::setPackName(const std::string& name) {
    settings_->setValue(packKey, QString::fromStdString(name));
    if (name == packName_) return;
    packName_ = name;
    emit packNameChanged();
}

void RangeLibraryStore::setAction(SpotAction action) {
    settings_->setValue(actionKey, QString::fromUtf8(rawValue(action)));
    if (action == action_) return;
    action_ = action;
    emit actionChanged();
}

void RangeLibraryStore::setQuery(const std::string& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
}

void RangeLibraryStore::setShowOthers(bool show) {
    if (show == showOthers_) return;
    showOthers_ = show;
    emit showOthersChanged();
}

void RangeLibraryStore::setPacks(std::vector<RangePack> packs) {
    packs_ = std::move(packs);
    emit packsChanged();
}

void RangeLibraryStore::setFileNote(const std::optional<std::string>& note) {
    if (note == fileNote_) return;
    fileNote_ = note;
    emit fileNoteChanged();
}

void RangeLibraryStore::setError(const std::optional<std::string>& error) {
    if (error == error_) return;
    error_ = error;
    emit errorChanged();
}

void RangeLibraryStore::copyOldFolder() {
    const auto old = StrictSettings::readString(*settings_, oldFolderKey);
    if (!old) return;
    const QString oldFolder = QString::fromStdString(*old);
    if (!old->empty() && QDir::cleanPath(QDir(oldFolder).absolutePath()) != QDir::cleanPath(folder_)) {
        auto entries = listFolder(oldFolder);
        if (!entries) {
            if (existsAsEntry(oldFolder)) return;  // tried again at the next start
            entries.emplace();
        }
        if (const auto reason = makeFolder(folder_)) {
            setError("Could not copy the range packs: " + *reason);
            return;
        }
        // A file too large for a pack stays where it is; the others are copied, and the
        // setting stays, so that it is copied once it has been split.
        std::optional<std::string> tooLarge;
        for (const QString& name : *entries) {
            if (!isPackFile(name)) continue;
            // A pack folder that cannot be looked at is a failed copy, never a folder
            // that holds every pack already.
            const auto free = isFree(folder_ + QLatin1Char('/') + name);
            if (!free) {
                setError("Could not copy the range packs: " + free.error().message());
                return;
            }
            if (!*free) continue;
            const QString source = QDir(oldFolder).filePath(name);
            // A pack that exists but cannot be looked at (a link into a folder the user
            // may not enter, an I/O error) is a failed copy; a link to nothing (or
            // round in a loop), a folder or anything else that is no file is passed over.
            std::error_code ec;
            const fs::file_type type = fs::status(nativePath(source), ec).type();
            if (ec && type != fs::file_type::not_found && ec != std::errc::too_many_symbolic_link_levels) {
                setError("Could not copy the range packs: " + ec.message());
                return;
            }
            if (type != fs::file_type::regular) continue;
            std::string reason;
            const CopyOutcome outcome = copyInto(source, folder_, name, reason);
            if (outcome == CopyOutcome::tooLarge) tooLarge = tooLargeText(source, "does not copy it");
            if (outcome == CopyOutcome::failed) {
                setError("Could not copy the range packs: " + reason);
                return;
            }
        }
        if (tooLarge) {
            setError("Could not copy the range packs: " + *tooLarge);
            return;
        }
    }
    settings_->remove(oldFolderKey);
}

// What one ".txt" file of the folder gave at the last reload.
struct RangeLibraryStore::PackFile {
    enum class Kind { pack, tooLarge, starterName, unread };

    QString name;                    // the file name
    std::optional<FileStamp> stamp;  // of the file as read
    // Dated well before it was read: an unchanged stamp then means unchanged bytes,
    // even where the file system's clock is coarse.
    bool settled = false;
    std::optional<size_t> hash;  // of the bytes read
    Kind kind = Kind::unread;
    size_t packIndex = 0;  // in packs_, for a pack
};

void RangeLibraryStore::reload() {
    std::vector<QString> names;
    if (auto entries = listFolder(folder_)) {
        for (QString& name : *entries)
            if (isPackFile(name)) names.push_back(std::move(name));
    }
    sortFileNames(names);

    std::map<QString, const PackFile*> before;
    for (const auto& f : files_) before.emplace(f.name, &f);
    // A file dated less than this before its reading may still change within the same
    // tick of the file system's clock.
    const auto settledBefore = std::chrono::system_clock::now() - std::chrono::seconds(2);
    const auto nanoseconds = [](std::chrono::system_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };

    // Each file found with what it gives: the last reload's outcome when the file is
    // unchanged, else what reading it gives now.
    std::vector<PackFile> files;
    std::vector<std::optional<RangePack>> fresh;  // by file: a pack read now
    bool changed = packs_.empty() || names.size() != files_.size();
    for (size_t i = 0; i < names.size(); ++i) {
        const QString path = folder_ + QLatin1Char('/') + names[i];
        const auto found = before.find(names[i]);
        const PackFile* last = found == before.end() ? nullptr : found->second;
        changed = changed || !last || files_[i].name != names[i];
        struct stat entry {};
        if (last && last->settled && last->stamp && ::stat(QFile::encodeName(path).constData(), &entry) == 0 &&
            FileStamp::of(entry) == *last->stamp) {
            files.push_back(*last);
            fresh.emplace_back();
            continue;
        }

        PackFile file{names[i], std::nullopt, false, std::nullopt, PackFile::Kind::unread, 0};
        const auto read = readPackText(path);
        file.stamp = read.stamp;
        file.settled = read.stamp && read.stamp->modified < nanoseconds(settledBefore);
        std::optional<RangePack> pack;
        if (read.tooLarge) {
            file.kind = PackFile::Kind::tooLarge;
        } else if (read.text && StarterPacks::pack(names[i].chopped(4).toStdString())) {
            file.kind = PackFile::Kind::starterName;
        } else if (read.text) {
            file.hash = std::hash<std::string_view>()(*read.text);
            file.kind = PackFile::Kind::pack;
            if (last && last->kind == PackFile::Kind::pack && last->hash == file.hash) {
                file.packIndex = last->packIndex;  // the same bytes: the same pack
            } else {
                RangePack parsed = RangeLibrary::parse(names[i].chopped(4).toStdString(), *read.text, RangeOrigin::mine);
                const RangePack* starter = parsed.basedOn ? StarterPacks::pack(*parsed.basedOn) : nullptr;
                pack = starter ? RangeLibrary::merge(*starter, parsed) : std::move(parsed);
            }
        }
        changed = changed || pack || !last || file.kind != last->kind;
        files.push_back(std::move(file));
        fresh.push_back(std::move(pack));
    }

    if (changed) {
        // The packs of unchanged files move over from the old list, which goes.
        std::vector<RangePack> packs = StarterPacks::all();
        for (size_t i = 0; i < files.size(); ++i) {
            if (files[i].kind != PackFile::Kind::pack) continue;
            RangePack pack = fresh[i] ? std::move(*fresh[i]) : std::move(packs_[files[i].packIndex]);
            files[i].packIndex = packs.size();
            packs.push_back(std::move(pack));
        }
        files_ = std::move(files);
        setPacks(std::move(packs));
    } else {
        files_ = std::move(files);
    }

    std::optional<std::string> note;
    for (const auto& f : files_) {
        if (f.kind == PackFile::Kind::tooLarge) note = tooLargeText(folder_ + QLatin1Char('/') + f.name, "does not read it");
        if (f.kind == PackFile::Kind::starterName)
            note = f.name.chopped(4).toStdString() +
                   ".txt has the name of a starter pack, so Brindmoor does not read it. Rename the file.";
    }
    setFileNote(note);
    const bool found = std::any_of(packs_.begin(), packs_.end(), [&](const RangePack& p) { return p.name == packName_; });
    if (!found) setPackName(packs_.front().name);
}

bool RangeLibraryStore::isUserPack(const std::string& name) const {
    return !StarterPacks::pack(name) &&
           std::any_of(packs_.begin(), packs_.end(), [&](const RangePack& p) { return p.name == name; });
}

QString RangeLibraryStore::packPath(const std::string& pack) const {
    return folder_ + QLatin1Char('/') + QString::fromStdString(pack) + QStringLiteral(".txt");
}

std::string RangeLibraryStore::targetPack(const std::string& pack) const {
    return isUserPack(pack) ? pack : RangeLibrary::cleanPackName(pack);
}

std::string RangeLibraryStore::lineName(const std::string& target, const std::string& name) const {
    std::string cleaned = RangeLibrary::cleanName(name);
    if (cleaned == name || !isUserPack(target)) return cleaned;
    for (const auto& r : pack(target)->ranges)
        if (r.origin() == RangeOrigin::mine && LetterCase::equalIgnoringCase(r.name(), name)) return r.name();
    return cleaned;
}

namespace {

// Why a range line cannot have that name, if it cannot.
std::optional<std::string> nameRefusal(const std::string& lineName) {
    if (lineName.empty()) return "Give the range a name.";
    if (RangeLibrary::isDirective(lineName))
        return lineName + " is a word that pack files use for their settings. Choose another name for the range.";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> RangeLibraryStore::saveRefusal(const std::string& name, const std::string& pack) const {
    const std::string target = targetPack(pack);
    if (target.empty()) return "Give the pack a name with letters or digits (A to Z, 0 to 9).";
    if (StarterPacks::pack(target))
        return target + " is a starter pack, which does not change. Save the range into a pack of your own.";
    if (!isUserPack(target)) {
        // A new pack's file and its lock file stay within the file system's limit.
        const long limit = nameLimit(folder_) - static_cast<long>(std::string_view(".txt").size() + PackLock::suffix.size());
        if (static_cast<long>(target.size()) > limit)
            return "The pack name is too long for a file name. Use at most " + numberText(std::max(limit, 0L)) +
                   " characters.";
    }
    return nameRefusal(lineName(target, name));
}

bool RangeLibraryStore::save(const std::string& name, const std::vector<std::string>& tags, const HandRange& range,
                             const std::string& pack, const std::optional<std::string>& basedOn) {
    const auto fail = [&](const std::string& reason) {
        setError("Could not save: " + reason);
        reload();
        return false;
    };
    // An existing user pack is written under its own file name; only a new pack's name
    // is cleaned into a file name.
    const std::string target = targetPack(pack);
    const std::string written = lineName(target, name);
    // No pack to write into, or no name for the line: nothing changes and nothing is
    // reported (the save sheet never gets this far with such names).
    if (target.empty() || StarterPacks::pack(target) || written.empty()) return false;
    if (const auto refusal = saveRefusal(name, pack)) return fail(*refusal);
    const bool asRead = written != RangeLibrary::cleanName(name);
    if (const auto reason = makeFolder(folder_)) return fail(*reason);
    AtomicFile::removeLeftovers(nativePath(folder_).native());

    const QString path = packPath(target);
    {
        const PackLock lock(folder_, QFileInfo(path).fileName());
        if (const auto& reason = lock.failure()) return fail(*reason);
        const auto read = readPackText(path);
        if (read.tooLarge) return fail(tooLargeText(path, "does not change it"));
        if (!read.text && !read.missing) return fail(read.reason);
        std::string text = read.text.value_or("");
        if (text.empty() && basedOn) text = std::string(RangeLibrary::header) + "based on: " + *basedOn + "\n";

        const bool anyWeight = std::any_of(range.weights.begin(), range.weights.end(), [](double w) { return w > 0; });
        const std::string rangeText = anyWeight ? RangeText::format(range) : "none";
        std::optional<std::string> updated;
        if (asRead) updated = RangeLibrary::replaceAsRead(text, written, tags, rangeText);
        if (!updated) {
            // The line of a name as read went meanwhile: the name is cleaned as a new one.
            if (const auto refusal = nameRefusal(RangeLibrary::cleanName(name))) return fail(*refusal);
            updated = RangeLibrary::upsert(text, name, tags, rangeText);
        }
        // What the reader would leave out is never written.
        if (isTooLarge(*updated)) return fail(fullText(path));
        if (const auto reason = writeText(path, *updated)) return fail(*reason);
    }

    setError(std::nullopt);
    setPackName(target);
    reload();
    return true;
}

bool RangeLibraryStore::delete_(const SavedRange& saved) {
    if (saved.origin() != RangeOrigin::mine || StarterPacks::pack(saved.pack())) return false;
    if (!isFileNameComponent(saved.pack())) return false;
    const QString path = packPath(saved.pack());
    AtomicFile::removeLeftovers(nativePath(folder_).native());
    std::optional<std::string> reason;
    {
        const PackLock lock(folder_, QFileInfo(path).fileName());
        reason = lock.failure();
        if (!reason) {
            const auto read = readPackText(path);
            if (read.tooLarge) reason = tooLargeText(path, "does not change it");
            else if (!read.text) reason = read.reason;
            else reason = writeText(path, RangeLibrary::remove(*read.text, saved.name()));
        }
    }
    setError(reason ? std::optional<std::string>("Could not delete: " + *reason) : std::nullopt);
    reload();
    return !reason;
}

std::vector<std::string> RangeLibraryStore::packNames() const {
    std::vector<std::string> names;
    for (const auto& p : packs_) names.push_back(p.name);
    if (std::find(names.begin(), names.end(), packName_) == names.end()) names.push_back(packName_);
    return names;
}

std::string RangeLibraryStore::newPackName(const std::string& base) const {
    std::unordered_set<std::string> taken;
    for (const auto& n : packNames()) taken.insert(LetterCase::lower(n));
    const auto untaken = [&](const std::string& candidate) { return !taken.contains(LetterCase::lower(candidate)); };
    if (untaken(base)) return base;
    for (long n = 2;; ++n) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        std::string candidate = base + " " + std::string(digits, end);
        if (untaken(candidate)) return candidate;
    }
}

std::vector<std::string> RangeLibraryStore::linkedPacks(const std::string& starterName) const {
    std::vector<std::string> names;
    for (const auto& p : packs_)
        if (!StarterPacks::pack(p.name) && p.basedOn == starterName) names.push_back(p.name);
    return names;
}

std::vector<SavedRange> RangeLibraryStore::distinctRanges() const {
    std::vector<SavedRange> out;
    for (const auto& p : packs_) {
        const bool builtIn = StarterPacks::pack(p.name) != nullptr;
        for (const auto& r : p.ranges)
            if (builtIn || r.origin() == RangeOrigin::mine) out.push_back(r);
    }
    return out;
}

}  // namespace brindmoor
