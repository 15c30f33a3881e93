#include "library/range_library_store.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "core/range_text.hpp"
#include "core/unicode.hpp"
#include "library/letter_case.hpp"
#include "library/range_library.hpp"
#include "library/starter_packs.hpp"
#include "library/strict_settings.hpp"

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

// A pack name that can stand as one file-name component.
bool isFileNameComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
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
    if (ec) return ec.message();
    return std::nullopt;
}

bool existsAsEntry(const QString& path) {
    std::error_code ec;
    return fs::symlink_status(nativePath(path), ec).type() != fs::file_type::not_found;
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

struct ReadOutcome {
    std::optional<std::string> text;
    bool missing = false;   // nothing exists at the path
    bool tooLarge = false;  // above the bounds of a pack file
    std::string reason;     // why there is no text
};

// A pack file's content, which must be a regular file (links followed) holding UTF-8
// text within the bounds of a pack file.
ReadOutcome readPackText(const QString& path) {
    std::error_code ec;
    const auto entry = fs::symlink_status(nativePath(path), ec);
    if (entry.type() == fs::file_type::not_found) return {std::nullopt, true, false, ec.message()};
    const auto target = fs::status(nativePath(path), ec);
    if (ec) return {std::nullopt, false, false, ec.message()};
    if (target.type() != fs::file_type::regular)
        return {std::nullopt, false, false, fileNameOf(path) + " is not a file."};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, false, false, file.errorString().toStdString()};
    // Read one byte past the bound, so that a file that grows meanwhile is caught too.
    const QByteArray data = file.size() > maxPackBytes ? QByteArray() : file.read(maxPackBytes + 1);
    if (file.error() != QFileDevice::NoError) return {std::nullopt, false, false, file.errorString().toStdString()};
    const bool tooLarge = file.size() > maxPackBytes || data.size() > maxPackBytes;
    if (tooLarge) return {std::nullopt, false, true, {}};
    std::string text = data.toStdString();
    if (RangeLibrary::lineCount(text) > maxPackLines) return {std::nullopt, false, true, {}};
    std::u32string decoded;
    if (!Unicode::decodeStrict(text, decoded))
        return {std::nullopt, false, false, fileNameOf(path) + " is not UTF-8 text."};
    return {std::move(text), false, false, {}};
}

// Held around every read, change and write of one pack file: a lock file beside it,
// which other copies of the program respect. A copy that died leaves a lock that the
// next one takes over at once; a lock that a living copy holds too long goes stale.
class PackLock {
public:
    static constexpr int waitMs = 2000;
    static constexpr int staleMs = 30000;

    explicit PackLock(const QString& packPath) : lock_(packPath + QStringLiteral(".lock")) {
        lock_.setStaleLockTime(staleMs);
        locked_ = lock_.tryLock(waitMs);
    }
    // None when the lock is held; otherwise why it could not be taken.
    std::optional<std::string> failure(const QString& packPath) const {
        if (locked_) return std::nullopt;
        switch (lock_.error()) {
        case QLockFile::LockFailedError:
            return "another copy of Brindmoor is writing " + fileNameOf(packPath) +
                   ". Try again when it has finished.";
        case QLockFile::PermissionError: return std::generic_category().message(EACCES);
        default: return "Brindmoor could not make the lock file " + fileNameOf(packPath) + ".lock.";
        }
    }

private:
    QLockFile lock_;
    bool locked_ = false;
};

// Replaces the file whole or not at all. A link is not written through: the file it
// points to may lie anywhere. A file the user may not write (marked read-only) is not
// replaced either, although the folder would allow a new file in its place.
std::optional<std::string> writeText(const QString& path, const std::string& text) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(nativePath(path), ec)))
        return fileNameOf(path) +
               " is a link to another file, so Brindmoor does not write it. Replace the link with the file itself.";
    const QByteArray native = QFile::encodeName(path);
    if (::faccessat(AT_FDCWD, native.constData(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0)
        return std::generic_category().message(errno);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString().toStdString();
    return std::nullopt;
}

enum class CopyOutcome { copied, alreadyThere, failed };

// Copies a file into the folder under the same name without ever replacing an existing
// entry: the bytes go to a temporary file first (whose name does not end in ".txt"),
// which is then renamed, so an interrupted copy never leaves a partial pack behind.
CopyOutcome copyInto(const QString& source, const QString& folder, const QString& name, std::string& reason) {
    const QString destination = folder + QLatin1Char('/') + name;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        reason = in.errorString().toStdString();
        return CopyOutcome::failed;
    }
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        reason = in.errorString().toStdString();
        return CopyOutcome::failed;
    }
    QTemporaryFile temp(folder + QStringLiteral("/.brindmoor-copy-XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        reason = temp.errorString().toStdString();
        return CopyOutcome::failed;
    }
    const QString tempPath = temp.fileName();
    // The copy keeps the permission bits of the source (a temporary file starts as
    // readable by its owner only).
    struct stat sourceStat {};
    bool written = ::fstat(in.handle(), &sourceStat) == 0 && ::fchmod(temp.handle(), sourceStat.st_mode & 0777) == 0;
    if (!written) reason = std::generic_category().message(errno);
    // On disk before it gets its name, so that a crash cannot leave a short pack.
    if (written) {
        written = temp.write(data) == data.size() && temp.flush() && ::fsync(temp.handle()) == 0;
        if (!written) reason = temp.errorString().toStdString();
    }
    temp.close();
    QFile copy(tempPath);
    if (written && copy.rename(destination)) return CopyOutcome::copied;
    if (written) reason = copy.errorString().toStdString();
    QFile::remove(tempPath);
    if (written && existsAsEntry(destination)) return CopyOutcome::alreadyThere;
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
        for (const QString& name : *entries) {
            if (!isPackFile(name) || existsAsEntry(folder_ + QLatin1Char('/') + name)) continue;
            const QString source = QDir(oldFolder).filePath(name);
            std::error_code ec;
            if (fs::status(nativePath(source), ec).type() != fs::file_type::regular) continue;
            std::string reason;
            if (copyInto(source, folder_, name, reason) == CopyOutcome::failed) {
                setError("Could not copy the range packs: " + reason);
                return;
            }
        }
    }
    settings_->remove(oldFolderKey);
}

void RangeLibraryStore::reload() {
    std::vector<QString> names;
    if (auto entries = listFolder(folder_)) {
        for (QString& name : *entries)
            if (isPackFile(name)) names.push_back(std::move(name));
    }
    sortFileNames(names);

    std::vector<RangePack> packs = StarterPacks::all();
    std::optional<std::string> note;
    for (const QString& file : names) {
        const QString path = folder_ + QLatin1Char('/') + file;
        const auto read = readPackText(path);
        if (read.tooLarge) note = tooLargeText(path, "does not read it");
        if (!read.text) continue;
        const std::string name = file.chopped(4).toStdString();
        RangePack pack = RangeLibrary::parse(name, *read.text, RangeOrigin::mine);
        if (StarterPacks::pack(pack.name)) {
            note = pack.name + ".txt has the name of a starter pack, so Brindmoor does not read it. Rename the file.";
        } else if (const RangePack* starter = pack.basedOn ? StarterPacks::pack(*pack.basedOn) : nullptr) {
            packs.push_back(RangeLibrary::merge(*starter, pack));
        } else {
            packs.push_back(std::move(pack));
        }
    }
    setFileNote(note);
    setPacks(std::move(packs));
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

bool RangeLibraryStore::save(const std::string& name, const std::vector<std::string>& tags, const HandRange& range,
                             const std::string& pack, const std::optional<std::string>& basedOn) {
    // An existing user pack is written under its own file name; only a new pack's name
    // is cleaned into a file name.
    std::string target = pack;
    if (!isUserPack(target)) {
        target = RangeLibrary::cleanPackName(pack);
        if (target.empty() || StarterPacks::pack(target)) return false;
    }
    if (!isFileNameComponent(target)) return false;
    const std::string cleanedName = RangeLibrary::cleanName(name);
    if (cleanedName.empty()) return false;

    const auto fail = [&](const std::string& reason) {
        setError("Could not save: " + reason);
        reload();
        return false;
    };
    if (RangeLibrary::isDirective(cleanedName))
        return fail(cleanedName + " is a word that pack files use for their settings. Choose another name for the range.");
    if (const auto reason = makeFolder(folder_)) return fail(*reason);

    const QString path = packPath(target);
    {
        const PackLock lock(path);
        if (const auto reason = lock.failure(path)) return fail(*reason);
        const auto read = readPackText(path);
        if (read.tooLarge) return fail(tooLargeText(path, "does not change it"));
        if (!read.text && !read.missing) return fail(read.reason);
        std::string text = read.text.value_or("");
        if (text.empty() && basedOn) text = std::string(RangeLibrary::header) + "based on: " + *basedOn + "\n";

        const bool anyWeight = std::any_of(range.weights.begin(), range.weights.end(), [](double w) { return w > 0; });
        const std::string rangeText = anyWeight ? RangeText::format(range) : "none";
        const std::string updated = RangeLibrary::upsert(text, name, tags, rangeText);
        if (const auto reason = writeText(path, updated)) return fail(*reason);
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
    std::optional<std::string> reason;
    {
        const PackLock lock(path);
        reason = lock.failure(path);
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
    std::vector<std::string> taken;
    for (const auto& n : packNames()) taken.push_back(LetterCase::lower(n));
    const auto isFree = [&](const std::string& candidate) {
        return std::find(taken.begin(), taken.end(), LetterCase::lower(candidate)) == taken.end();
    };
    if (isFree(base)) return base;
    for (long n = 2;; ++n) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        std::string candidate = base + " " + std::string(digits, end);
        if (isFree(candidate)) return candidate;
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
