#include "library/pack_lock.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QLockFile>

#include "library/atomic_file.hpp"

namespace brindmoor {

namespace {

namespace fs = std::filesystem;

// Whether the bytes are a lock file as QLockFile writes it: three or five lines, the
// first a process number.
bool isLockText(std::string_view text) {
    if (text.empty() || text.back() != '\n') return false;
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::string_view pid = text.substr(0, text.find('\n'));
    long long n = 0;
    const auto parsed = std::from_chars(pid.data(), pid.data() + pid.size(), n);
    return (lines == 3 || lines == 5) && parsed.ec == std::errc() && parsed.ptr == pid.data() + pid.size() && n > 0;
}

// Why something at the lock's path is not a lock to wait for or take over.
std::optional<std::string> inTheWay(const QString& path, const QString& name, const QString& packFile) {
    const QByteArray native = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(native.constData(), &entry) != 0) return std::nullopt;  // free, or the lock says why not
    const std::string lead = "Brindmoor keeps the lock of " + packFile.toStdString() + " in " + name.toStdString() + ", but ";
    if (S_ISDIR(entry.st_mode)) return lead + "that is a folder. Move or rename it.";
    const std::string foreign = lead + "that is not one of its lock files. Move or rename it.";
    if (!S_ISREG(entry.st_mode) || entry.st_size > 4096) return foreign;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string text(4097, '\0');
    ssize_t n = 0;
    do n = ::read(fd, text.data(), text.size());
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0) return std::nullopt;
    text.resize(static_cast<size_t>(n));
    // An empty file is a lock whose first line was never written (or never reached the
    // disk): QLockFile or takeOverEmpty() deals with it.
    return text.empty() || isLockText(text) ? std::nullopt : std::optional(foreign);
}

// How long a copy may take from making its lock file to holding it: a file that is
// still empty and held by no one this long after it was made was left by a copy that
// died before it wrote its lock.
constexpr auto makingTime = std::chrono::seconds(1);

// Removes an empty lock file that no living copy holds, once it is older than
// makingTime, as a dead copy's lock is taken over. A lock a living copy is making or
// holds is never touched. The system's reason when the file cannot be removed.
std::optional<std::string> takeOverEmpty(const QString& path) {
    const auto leftEmpty = [](const struct stat& s) {
        const auto made = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(s.st_mtim.tv_sec) + std::chrono::nanoseconds(s.st_mtim.tv_nsec)));
        return s.st_size == 0 && std::chrono::abs(std::chrono::system_clock::now() - made) >= makingTime;
    };
    if (const auto error = AtomicFile::removeUnheld(QFile::encodeName(path).toStdString(), leftEmpty))
        return error.message();
    return std::nullopt;
}

// Whether a living copy holds the lock file: it holds an flock on it for as long as
// it lives. When that cannot be told, a living copy is assumed.
bool heldByLivingCopy(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno != ENOENT;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// At least as long as what QLockFile writes into a lock file: a process number, the
// program's and the machine's names and two ids, a line each.
constexpr size_t lockTextSize = 256;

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
    const QString path = folder + QLatin1Char('/') + name;
    lock_ = std::make_unique<QLockFile>(path);
    lock_->setStaleLockTime(staleMs);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        // The last try starts after the wait, whatever the machine's load made of it.
        const bool last = std::chrono::steady_clock::now() >= deadline;
        failure_ = inTheWay(path, name, packFile);
        if (!failure_) failure_ = takeOverEmpty(path);
        if (failure_) return;
        // Takes over the lock of a copy that is gone (by its process number, or by its
        // age when that cannot be told) as well.
        if (lock_->tryLock(0)) return;
        if (lock_->error() != QLockFile::LockFailedError || last) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string busy = "another copy of Brindmoor is writing " + packFile.toStdString() +
                             ". Try again when it has finished.";
    if (lock_->error() == QLockFile::LockFailedError && heldByLivingCopy(path)) {
        failure_ = busy;
        return;
    }
    // No living copy is in the way: the lock could not be made, or a dead copy's lock
    // could not be taken over, which needs room for a file beside it. QLockFile keeps
    // the system's reason to itself: a file of the lock's size made in the same folder
    // meets the same refusal (a full disk, a file-size limit, a read-only file system,
    // a folder the user may not write).
    if (const auto error = AtomicFile::probe(QFile::encodeName(folder).toStdString(), lockTextSize)) {
        failure_ = error.message();
    } else if (lock_->error() == QLockFile::LockFailedError) {
        failure_ = busy;  // a copy that let go of the lock this very moment
    } else if (lock_->error() == QLockFile::PermissionError) {
        failure_ = std::generic_category().message(EACCES);
    } else {
        failure_ = "Brindmoor could not make the lock file " + name.toStdString() + ".";
    }
}

PackLock::~PackLock() = default;

}  // namespace brindmoor
