#include "library/pack_lock.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>

#include "library/same_file.hpp"

namespace brindmoor {

namespace {

namespace fs = std::filesystem;

std::string systemMessage(int error) { return std::generic_category().message(error); }

// The most a lock file holds; a larger file is someone else's.
constexpr off_t lockTextLimit = 4096;

// Whether the bytes are what a lock file holds: three or five lines, the first a
// process number (what this program writes, and what its earlier versions wrote).
bool isLockText(std::string_view text) {
    if (text.empty() || text.back() != '\n') return false;
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::string_view pid = text.substr(0, text.find('\n'));
    long long n = 0;
    const auto parsed = std::from_chars(pid.data(), pid.data() + pid.size(), n);
    return (lines == 3 || lines == 5) && parsed.ec == std::errc() && parsed.ptr == pid.data() + pid.size() && n > 0;
}

// What the holder writes into its lock file, for a person who looks: its process
// number, the program's name and the machine's.
std::string lockText() {
    char pid[24];
    const auto end = std::to_chars(pid, pid + sizeof pid, static_cast<long long>(::getpid())).ptr;
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string machine(host);
    std::erase(machine, '\n');
    return std::string(pid, end) + "\nBrindmoor\n" + machine + "\n";
}

// What one attempt at the lock came to.
struct Attempt {
    enum class Outcome {
        held,    // the flock is held on the file the name names: `fd`
        busy,    // another copy holds it
        moved,   // the name was seen going or taken, the file opened lost it before it
                 // was held, or a lock file found there lost it: try again at once
        failed,  // `failure` says why
    };
    Outcome outcome = Outcome::failed;
    int fd = -1;
    std::string failure;
};

// A look at what the name names, made again while a signal interrupts it. On failure,
// false and the errno of the look.
bool lookAt(const std::string& path, struct stat& named) {
    int looked = 0;
    do looked = ::lstat(path.c_str(), &named);
    while (looked != 0 && errno == EINTR);
    return looked == 0;
}

// Lets go of a lock file held under an flock: its name goes while the flock is still
// held, and only while it still names the file held, so that a copy that opened the
// file and waits for it finds that the name no longer names it, and starts again. A
// file that cannot be looked at keeps its name: nobody holds it once it is closed, so
// the next copy takes it at once. No call removes a name only while it names a given
// file: in a folder that others may write, a file that someone puts under the name
// between the look and the removal loses that name.
void letGo(int fd, const std::string& path) {
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && lookAt(path, named) && sameFile(held, named))
        ::unlink(path.c_str());
    ::close(fd);
}

// An open lock file of one attempt, closed when the attempt gives up. Its name stays:
// a name is removed by its holder alone, and an attempt that gives up holds nothing
// (what it may have made is a lock file that nobody holds, taken at once by the next
// copy, or something that is no lock file, which stays).
class Opened {
public:
    explicit Opened(int fd) : fd_(fd) {}
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The file stays open and is the caller's now.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// One call of open, tried again while a signal interrupts it. Neither a link nor a
// terminal is followed or taken, and a pipe or a device does not keep it waiting.
int openOnce(const std::string& path, int flags, mode_t mode = 0) {
    int fd = -1;
    do fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Whether a file under the lock's name may be one of its lock files: a plain file of
// one name (a second name would make it a file kept elsewhere), no larger than a lock
// file.
bool mayBeLockFile(const struct stat& file) {
    return S_ISREG(file.st_mode) && file.st_nlink == 1 && file.st_size <= lockTextLimit;
}

// What one attempt found under the lock's name before it opened it.
enum class Found {
    nothing,   // the name was free: the attempt makes the lock file itself
    lockFile,  // a plain file that may be a lock file of another copy
};

// One attempt at the lock at `path`: open the lock file, take its flock without
// waiting, and check that the name still names the file held. `lead` begins the
// sentence about something in the lock's way.
//
// Only a lock file that this very attempt made (open with O_CREAT | O_EXCL) is ever
// written: one the attempt finds under the name is opened to be read only, whatever it
// is and whatever any look at it said, since no look can tell for sure that a file has
// no other name (a look may land inside another process's removal of a second name,
// which counts the link gone before the name is). A file found there that nobody holds
// and that looks like a lock file (a copy's that died, or an empty one an attempt left)
// loses the name while this attempt holds it, and the next attempt makes a new one; so
// a held lock file always holds its holder's lines. One whose name this user may not
// remove (another user's, in a shared folder) is held as it is.
Attempt attempt(const std::string& path, const std::string& lead) {
    using Outcome = Attempt::Outcome;
    const auto failed = [](std::string why) { return Attempt{Outcome::failed, -1, std::move(why)}; };
    const Attempt again{Outcome::moved, -1, {}};
    const std::string isFolder = lead + "that is a folder. Move or rename it.";
    const std::string isOther = lead + "that is not one of its lock files. Move or rename it.";

    // What the name names is looked at first, so that a folder, a link, a pipe, a
    // socket or a device found there is named without being opened. Something put
    // there between this look and the open below is opened to be read (never waited
    // for, never taken as a terminal), and refused by the look at the file held.
    struct stat named {};
    Found found = Found::nothing;
    if (lookAt(path, named)) {
        // A file whose last name is going this very moment (a holder letting go): what
        // the name names, if anything, is seen at the next look.
        if (named.st_nlink == 0) return again;
        if (S_ISDIR(named.st_mode)) return failed(isFolder);
        if (!mayBeLockFile(named)) return failed(isOther);
        found = Found::lockFile;
    } else if (errno != ENOENT) {
        return failed(systemMessage(errno));
    }
    const int fd = found == Found::nothing ? openOnce(path, O_RDWR | O_CREAT | O_EXCL, 0666)
                                           : openOnce(path, O_RDONLY);
    if (fd < 0) {
        // Something took the free name this very moment, or what was found went:
        // what the name names now is seen at the next look.
        if (errno == EEXIST || errno == ENOENT) return again;
        // Put there between the look above and the opening: a link, a folder, a
        // socket or a device without a driver.
        if (errno == ELOOP || errno == ENXIO || errno == ENODEV) return failed(isOther);
        if (errno == EISDIR) return failed(isFolder);
        return failed(systemMessage(errno));
    }
    // Whatever this attempt comes to, the name stays as it is until the lock is held.
    Opened file(fd);
    int locked = 0;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK) return {Outcome::busy, -1, {}};
        return failed(systemMessage(errno));
    }
    // Held, but the name may name another file by now, or none.
    struct stat held {};
    if (::fstat(fd, &held) != 0) return failed(systemMessage(errno));
    if (!lookAt(path, named)) {
        // Its holder let go of it (and removed its name) between the opening and the
        // flock: it is no lock any more.
        if (errno == ENOENT) return again;
        return failed(systemMessage(errno));
    }
    if (!sameFile(held, named) || named.st_nlink == 0) return again;
    // What is held is the file under the name, but it may be no lock file, even one
    // this attempt made (given a second name or written into by someone else in the
    // meantime): it stays as it is. Each look is judged on its own, since a second
    // name may go before one and come back before the other.
    if (!mayBeLockFile(held) || !mayBeLockFile(named)) return failed(isOther);

    if (found == Found::nothing) {
        // Nobody but this attempt writes into the file it made: anything in it now was
        // put there by someone else.
        if (held.st_size != 0) return failed(isOther);
        // What the file holds is only for a person who looks: when it cannot be
        // written (a full disk, a file-size limit), the lock is held all the same, and
        // the file is left empty.
        const std::string mine = lockText();
        if (::pwrite(fd, mine.data(), mine.size(), 0) != static_cast<ssize_t>(mine.size())) (void)::ftruncate(fd, 0);
        return {Outcome::held, file.release(), {}};
    }

    // A file found under the name: a lock file nobody holds, or someone else's file.
    std::string text(static_cast<size_t>(lockTextLimit) + 1, '\0');
    ssize_t n = 0;
    do n = ::pread(fd, text.data(), text.size(), 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) return failed(systemMessage(errno));
    text.resize(static_cast<size_t>(n));
    if (!text.empty() && !isLockText(text)) return failed(isOther);
    // Its name goes while it is held and still names it, as at a release; the next
    // attempt makes a lock file of its own.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return again;
    // A name this user may not remove (another user's lock file in a folder whose
    // sticky bit keeps it, a folder this user may not write, a disk that cannot
    // change): the file is held as it is, and nothing is written into it.
    if (errno == EPERM || errno == EACCES || errno == EROFS) return {Outcome::held, file.release(), {}};
    return failed(systemMessage(errno));
}

}  // namespace

long nameLimit(const QString& folder) {
    fs::path at(QFile::encodeName(folder).toStdString());
    while (true) {
        const long limit = ::pathconf(at.c_str(), _PC_NAME_MAX);
        if (limit > 0) return limit;
        if (at == at.parent_path() || at.parent_path().empty()) return 255;
        at = at.parent_path();
    }
}

QString PackLock::fileName(const QString& folder, const QString& packFile) {
    const QString plain = packFile + QLatin1String(suffix.data(), static_cast<qsizetype>(suffix.size()));
    if (QFile::encodeName(plain).size() <= nameLimit(folder)) return plain;
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(packFile), QCryptographicHash::Sha1).toHex();
    return QStringLiteral(".brindmoor-") + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

PackLock::PackLock(const QString& folder, const QString& packFile) {
    const QString name = fileName(folder, packFile);
    path_ = QFile::encodeName(folder + QLatin1Char('/') + name).toStdString();
    const std::string lead = "Brindmoor keeps the lock of " + packFile.toStdString() + " in " + name.toStdString() + ", but ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        // The last try starts after the wait, whatever the machine's load made of it.
        const bool last = std::chrono::steady_clock::now() >= deadline;
        const Attempt taken = attempt(path_, lead);
        switch (taken.outcome) {
        case Attempt::Outcome::held:
            fd_ = taken.fd;
            return;
        case Attempt::Outcome::failed:
            failure_ = taken.failure;
            return;
        case Attempt::Outcome::moved:
            if (!last) continue;
            break;
        case Attempt::Outcome::busy:
            if (!last) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            break;
        }
        failure_ = "another copy of Brindmoor is writing " + packFile.toStdString() + ". Try again when it has finished.";
        return;
    }
}

PackLock::~PackLock() {
    if (fd_ >= 0) letGo(fd_, path_);
}

}  // namespace brindmoor
