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

namespace brindmoor {

namespace {

namespace fs = std::filesystem;

std::string systemMessage(int error) { return std::generic_category().message(error); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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
        moved,   // the file opened lost the name before it was held: try again at once
        failed,  // `failure` says why
    };
    Outcome outcome = Outcome::failed;
    int fd = -1;
    std::string failure;
};

// Holds an open file and lets it go when it goes, removing its name when this
// attempt made it: a lock file this attempt made and then could not hold is left to
// no one.
class Opened {
public:
    Opened(int fd, const std::string& path, bool made) : fd_(fd), path_(path), made_(made) {}
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened() {
        if (fd_ < 0) return;
        if (made_) ::unlink(path_.c_str());
        ::close(fd_);
    }
    // The file stays open and is the caller's now.
    int release() { return std::exchange(fd_, -1); }
    // Closes the file and leaves its name: it is not this attempt's to remove (another
    // copy holds it, or it lost the name).
    void keepName() { made_ = false; }

private:
    int fd_;
    const std::string& path_;
    bool made_;
};

// Opens the lock file, making it when nothing has its name; `made` tells which.
// A lock file this user may read but not write (another user's, say) is opened to be
// read: it can be held all the same.
int openLockFile(const std::string& path, bool& made) {
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    while (true) {
        made = false;
        int fd = ::open(path.c_str(), O_RDWR | flags);
        if (fd < 0 && errno == EACCES) {
            fd = ::open(path.c_str(), O_RDONLY | flags);
            if (fd < 0) errno = EACCES;
        }
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0666);
        if (fd >= 0) made = true;
        if (fd >= 0 || errno != EEXIST) return fd;
        // Made by another copy this very moment: opened as it is.
    }
}

// One attempt at the lock at `path`: open the lock file, take its flock without
// waiting, and check that the name still names the file held. `lead` begins the
// sentence about something in the lock's way.
Attempt attempt(const std::string& path, const std::string& lead) {
    using Outcome = Attempt::Outcome;
    const auto failed = [](std::string why) { return Attempt{Outcome::failed, -1, std::move(why)}; };
    const std::string isFolder = lead + "that is a folder. Move or rename it.";
    const std::string isOther = lead + "that is not one of its lock files. Move or rename it.";

    // Something that is no lock file is never opened: a folder, a link, a device ...
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0) {
        if (S_ISDIR(named.st_mode)) return failed(isFolder);
        if (!S_ISREG(named.st_mode) || named.st_size > lockTextLimit) return failed(isOther);
    }
    bool made = false;
    const int fd = openLockFile(path, made);
    if (fd < 0) {
        // Put there between the look above and the opening.
        if (errno == ELOOP) return failed(isOther);
        if (errno == EISDIR) return failed(isFolder);
        return failed(systemMessage(errno));
    }
    Opened file(fd, path, made);
    int locked = 0;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            file.keepName();
            return {Outcome::busy, -1, {}};
        }
        return failed(systemMessage(error));
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0) return failed(systemMessage(errno));
    // Its holder let go of it (and removed its name) between the opening and the
    // flock: it is no lock any more.
    if (::lstat(path.c_str(), &named) != 0 || !sameFile(held, named)) {
        file.keepName();
        return {Outcome::moved, -1, {}};
    }
    if (!S_ISREG(held.st_mode) || held.st_size > lockTextLimit) {
        file.keepName();
        return failed(isOther);
    }
    std::string text(static_cast<size_t>(lockTextLimit) + 1, '\0');
    ssize_t n = 0;
    do n = ::pread(fd, text.data(), text.size(), 0);
    while (n < 0 && errno == EINTR);
    if (n < 0) return failed(systemMessage(errno));
    text.resize(static_cast<size_t>(n));
    if (!text.empty() && !isLockText(text)) {
        file.keepName();
        return failed(isOther);
    }
    // What the file holds is only for a person who looks: when it cannot be written (a
    // full disk, a file-size limit), the lock is held all the same, and the file is
    // left empty rather than cut.
    const std::string mine = lockText();
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, mine.data(), mine.size(), 0) != static_cast<ssize_t>(mine.size()))
        (void)::ftruncate(fd, 0);
    return {Outcome::held, file.release(), {}};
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
    if (fd_ < 0) return;
    // The name goes while the flock is still held: a copy that opened the file and
    // waits for it then finds that the name no longer names it, and starts again.
    struct stat held {}, named {};
    if (::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && sameFile(held, named))
        ::unlink(path_.c_str());
    ::close(fd_);
}

}  // namespace brindmoor
