#include "library/pack_lock.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/syscall.h>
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

// The program's name, the second line of every lock file it writes.
constexpr std::string_view programName = "Brindmoor";

// Whether the bytes are what a copy of this program writes into its lock file: its
// process number, the program's name and the machine's name, a line each (earlier
// versions wrote two more lines after those). Anything else is someone else's file,
// however close it comes.
bool isLockText(std::string_view text) {
    std::array<std::string_view, 5> line{};
    size_t count = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos || count == line.size()) return false;
        line[count++] = text.substr(0, end);
        text.remove_prefix(end + 1);
    }
    if (count != 3 && count != 5) return false;
    long long pid = 0;
    const std::string_view first = line[0];
    const auto parsed = std::from_chars(first.data(), first.data() + first.size(), pid);
    return parsed.ec == std::errc() && parsed.ptr == first.data() + first.size() && pid > 0 && line[1] == programName;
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
    return std::string(pid, end) + "\n" + std::string(programName) + "\n" + machine + "\n";
}

// What one attempt at the lock came to.
struct Attempt {
    enum class Outcome {
        held,     // the flock is held on the file the name names: `fd`
        waiting,  // another copy holds it, or may hold it in a moment, or another program
                  // has it open: try again after a while; `failure` says why not, should
                  // it stay so for the whole wait
        moved,    // the name was seen going or taken, the file opened lost it before it
                  // was held, or a lock file found there lost it: try again at once
        failed,   // `failure` says why
    };
    Outcome outcome = Outcome::failed;
    int fd = -1;
    std::string failure;
    // Of a wait for the lock of a lock file whose file this user may neither hold nor
    // remove (another user's): what this user may not do with it, for a sentence that
    // names it beside the lock file, where that is in the way too.
    std::string mayNot = {};
};

// What a system call gives, made again while a signal interrupts it (a result below 0
// with EINTR): every call of the lock is. On failure, errno is that of the last call.
template <class Call>
auto madeAgainOnSignal(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) result = call();
    return result;
}

// A look at what the name names. On failure, false and the errno of the look.
bool lookAt(const std::string& path, struct stat& named) {
    return madeAgainOnSignal([&] { return ::lstat(path.c_str(), &named); }) == 0;
}

// The description of an open file.
bool describe(int fd, struct stat& held) {
    return madeAgainOnSignal([&] { return ::fstat(fd, &held); }) == 0;
}

// Removes a name. On failure, false and the errno of the removal.
bool removeName(const std::string& path) {
    return madeAgainOnSignal([&] { return ::unlink(path.c_str()); }) == 0;
}

// An flock of an open file without waiting. On failure, false and the errno of the
// flock.
bool lockAtOnce(int fd, int operation) {
    return madeAgainOnSignal([&] { return ::flock(fd, operation | LOCK_NB); }) == 0;
}

// Lets go of a lock file held under an flock: its name goes while the flock is still
// held, and only while it still names the file held, so that a copy that opened the
// file and waits for it finds that the name no longer names it, and starts again. A
// file that cannot be looked at keeps its name: nobody holds it once it is closed, so
// the next copy removes that name and makes a lock file of its own. No call removes a
// name only while it names a given file: in a folder that others may write, a file
// that someone puts under the name between the look and the removal loses that name.
void letGo(int fd, const std::string& path) {
    struct stat held {}, named {};
    if (describe(fd, held) && lookAt(path, named) && sameFile(held, named)) removeName(path);
    ::close(fd);
}

// An open lock file of one attempt, closed when the attempt gives up. Its name stays:
// a name is removed by its holder alone, and an attempt that gives up holds nothing
// (what it may have made is a lock file that nobody holds, whose name the next copy
// removes, or something that is no lock file, which stays).
class Opened {
public:
    explicit Opened(int fd) : fd_(fd) {}
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened() { reset(-1); }
    int fd() const { return fd_; }
    // Closes the file, and keeps `fd` in its place.
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // The file stays open and is the caller's now.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// One open. Neither a link nor a terminal is followed or taken, and a pipe or a device
// does not keep it waiting.
int openOnce(const std::string& path, int flags, mode_t mode = 0) {
    return madeAgainOnSignal(
        [&] { return ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode); });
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

// Whether an open for reading and writing failed only because that open is not
// permitted here (another user's file, a read-only disk, a file that may not change),
// or because another program has the file open under a lease that it is asked to
// give up (a file server's, for a client): a descriptor open to be read does then.
bool writingRefused(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY || error == EAGAIN ||
           error == EWOULDBLOCK;
}

// What the name names and how it is known in sentences: the lock file's name, that of
// the file it is the lock of, and the pack's.
struct LockNames {
    std::string path;      // the lock file's, as the system spells it
    std::string lockFile;  // its name, as shown
    std::string lockOf;    // the name of the file it is the lock of, as shown
    std::string packFile;  // the pack file's name, as shown

    // The start of every sentence about the lock file.
    std::string lead() const { return "Brindmoor keeps the lock of " + lockOf + " in " + lockFile + ", but "; }
    // Of a lock that another copy held for the whole wait.
    std::string busy() const {
        return "another copy of Brindmoor is writing " + packFile + ". Try again when it has finished.";
    }
    // Of a lock file that, for all this copy can tell, another user's copy may hold.
    std::string untilFree(const std::string& why) const {
        return lead() + why + " Once no copy of Brindmoor is writing " + packFile +
               ", move or rename it, or ask its owner to.";
    }
    // Of a lock file that nobody held, as far as a shared flock tells, and that this
    // user could neither hold nor remove for the whole wait.
    std::string unheld() const {
        return untilFree("this user may not write to that file, and its disk locks only a file that may be written.");
    }
};

// Which lock an attempt is at.
enum class Level {
    pack,      // the pack's
    lockFile,  // that of the pack's lock file, which a copy takes only to remove that
               // file's name under a shared flock
};

// The names of the two locks of one pack: the pack's, and that of its lock file, which
// is kept the same way in a file beside it (`Mine.txt.lock.lock`).
struct Locks {
    LockNames pack;
    LockNames lockFile;
    const LockNames& at(Level level) const { return level == Level::pack ? pack : lockFile; }
};

Attempt attempt(const Locks& locks, Level level);

// Whether this user may remove the name `path` of the file `file`, as far as a look
// tells (it is no guarantee, and serves only to say what is in the way): it may write
// in the folder, and where the folder's sticky bit keeps names, it owns the file or
// the folder, or may act as any file's owner.
bool mayRemoveName(const std::string& path, const struct stat& file) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    struct stat there {};
    if (madeAgainOnSignal([&] { return ::stat(folder.c_str(), &there); }) != 0) return false;
    if ((there.st_mode & S_ISVTX) == 0) return true;
    const uid_t me = ::geteuid();
    if (file.st_uid == me || there.st_uid == me) return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[2] = {};
    if (::syscall(SYS_capget, &header, capabilities) != 0) return false;
    return (capabilities[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// Removes a file of the lock of the lock file that a copy left when it died holding
// it: the holder of the pack's lock takes that lock in one attempt, as a copy removing
// a lock file's name would, and lets go of it, so that its file goes where this user
// may hold it and remove its name (any on a local disk, this user's own on NFS). A
// copy that holds it, or is about to, keeps it: the attempt waits for nothing and
// takes nothing from it, and a file that is no lock file stays as it is.
void removeLeftLockOfLockFile(const Locks& locks) {
    struct stat named {};
    if (!lookAt(locks.lockFile.path, named)) return;
    const Attempt taken = attempt(locks, Level::lockFile);
    if (taken.outcome == Attempt::Outcome::held) letGo(taken.fd, locks.lockFile.path);
}

// Removes the name of the pack's lock file `file` (described by `held`), which this
// attempt holds under a shared flock, and gives what the attempt comes to. Any other
// copy may hold that shared flock too, and remove the name: one that stops between its
// look at the name and its removal would remove the name of a lock file made and held
// meanwhile. So a removal under a shared flock is made only under the lock of the lock
// file, taken in one attempt, without waiting. While that is held, no other copy
// removes the name under a shared flock; none under an exclusive one, nor lets go of
// the file, while the shared flock is held; and none makes a lock file under a name
// that names a file. So the name still names the file held when it is removed, if it
// did at the look made under that lock.
Attempt removeInTurn(const Locks& locks, Opened& file, const struct stat& held) {
    using Outcome = Attempt::Outcome;
    Attempt turn = attempt(locks, Level::lockFile);
    // Another copy is removing the name (it holds the lock of the lock file, or may in
    // a moment), that lock was seen going, or it gives why it cannot be taken. Where
    // its file is another user's that this user may neither hold nor remove, and the
    // lock file's name is one this user may not remove either, both files are in the
    // way, and the sentence names both.
    if (turn.outcome != Outcome::held) {
        if (!turn.mayNot.empty() && !mayRemoveName(locks.pack.path, held))
            turn.failure = "Brindmoor keeps the lock of " + locks.pack.lockOf + " in " + locks.pack.lockFile +
                           ", and the lock of that file in " + locks.lockFile.lockFile +
                           ", but this user may neither remove " + locks.pack.lockFile + " nor " + turn.mayNot +
                           ". Once no copy of Brindmoor is writing " + locks.pack.packFile +
                           ", move or rename both files, or ask their owners to.";
        return turn;
    }
    const std::string& path = locks.pack.path;
    const Attempt again{Outcome::moved, -1, {}};
    const auto removed = [&]() -> Attempt {
        struct stat named {};
        if (!lookAt(path, named)) return errno == ENOENT ? again : Attempt{Outcome::failed, -1, systemMessage(errno)};
        if (!sameFile(held, named)) return again;
        if (removeName(path) || errno == ENOENT) return again;
        // Another user's lock file in a folder whose sticky bit keeps its name, a folder
        // this user may not write, a disk that cannot change: it cannot be held under
        // the shared flock. Its maker, or another copy of its owner's, may hold it in a
        // moment and let it go.
        if (errno == EPERM || errno == EACCES || errno == EROFS)
            return {Outcome::waiting, -1, locks.pack.unheld()};
        return {Outcome::failed, -1, systemMessage(errno)};
    }();
    // The shared flock goes first, so that a copy that waits for that file (its maker,
    // about to hold it) gets it at once; then the lock of the lock file, whose name
    // goes as any holder's does.
    file.reset(-1);
    letGo(turn.fd, locks.lockFile.path);
    return removed;
}

// One attempt at the lock: open the lock file, take its flock without waiting, and
// check that the name still names the file held.
//
// Only a lock file that this very attempt made (open with O_CREAT | O_EXCL) is ever
// written: one the attempt finds under the name is never written, cut or given another
// mode, whatever it is and whatever any look at it said, since no look can tell for
// sure that a file has no other name (a look may land inside another process's removal
// of a second name, which counts the link gone before the name is). It is opened to be
// read; for reading and writing only where the disk takes an exclusive flock through
// no other descriptor (a network file system, NFS), so that on a local disk no watcher
// sees it written, no pipe put under the name gets a writer and no lease on it is
// broken. A file found there that nobody holds and that is a lock file (a copy's that
// died, or an empty one an attempt left) loses the name while this attempt holds it,
// and the next attempt makes a new one; so a held lock file always holds its holder's
// lines. One whose name this user may not remove (another user's, in a shared folder)
// is held as it is.
//
// Where the disk takes the exclusive flock only through a descriptor that may write
// and this user may not open the file so (another user's lock file on NFS), a shared
// flock stands in for it: while that is held, no copy holds the file, and the file is
// handled as above, its name removed only under the lock of the lock file; but one
// whose name this user may not remove cannot be held. It may be another user's lock
// file made a moment ago, whose maker is about to hold it, so it is waited for like a
// held one.
//
// The lock of the lock file is kept off that path: no name is removed under a shared
// flock there, so a lock file of it that this user may not hold is waited for like a
// held one. An empty one is not even given a shared flock: it may have been made a
// moment ago, and its maker's flock is not kept off. A non-empty one has been held by
// then (only its holder writes into it), so a shared flock tells whether it still is,
// and the sentence says so. Only its maker (or root) may write it, so no copy of
// another user's holds it as it is, unable to remove its name: a living copy leaves
// none behind.
Attempt attempt(const Locks& locks, Level level) {
    using Outcome = Attempt::Outcome;
    const LockNames& names = locks.at(level);
    const std::string& path = names.path;
    const bool ofLockFile = level == Level::lockFile;
    const auto failed = [](std::string why) { return Attempt{Outcome::failed, -1, std::move(why)}; };
    const auto waitFor = [](std::string why) { return Attempt{Outcome::waiting, -1, std::move(why)}; };
    const Attempt again{Outcome::moved, -1, {}};
    // Of the lock of the lock file, a file that this user may neither hold nor remove.
    const auto othersFile = [](std::string why, std::string mayNot) {
        return Attempt{Outcome::waiting, -1, std::move(why), std::move(mayNot)};
    };
    const auto unwritable = [&] {
        return othersFile(names.unheld(),
                          "write to " + names.lockFile + ", and their disk locks only a file that may be written");
    };
    // The sentences are made only for a failure, or for a wait that may end in one.
    const auto busy = [&] { return waitFor(names.busy()); };
    const auto isFolder = [&] { return failed(names.lead() + "that is a folder. Move or rename it."); };
    const auto isOther = [&] { return failed(names.lead() + "that is not one of its lock files. Move or rename it."); };
    // Of an flock the system refuses, an exclusive one or the shared one in its place.
    const auto notLocked = [&](int error) {
        return failed(names.lead() + "the system would not lock that file: " + systemMessage(error) +
                      ". Check that files in that folder can be locked, then try again.");
    };
    // Of an open of the lock's name that failed, with errno that of the open.
    const auto notOpened = [&](Found found) {
        // Something took the free name this very moment, or what was found went:
        // what the name names now is seen at the next look.
        if (errno == EEXIST || errno == ENOENT) return again;
        // Put there between the look above and the opening: a link, a folder, a
        // socket or a device without a driver.
        if (errno == ELOOP || errno == ENXIO || errno == ENODEV) return isOther();
        if (errno == EISDIR) return isFolder();
        // Another program holds a lease on the file (a file server, which has it open
        // for a client) and is being asked to give it up.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return waitFor(names.lead() + "another program has that file open. Try again when that program has let "
                                          "go of it.");
        // Another user's lock file that this user may not even read. Of the lock file's
        // lock, it may be one that another user's copy holds for a moment.
        if (found == Found::lockFile && errno == EACCES) {
            const std::string reason = systemMessage(errno);
            std::string why = names.untilFree("this user may not open that file (" + reason + ").");
            if (!ofLockFile) return failed(std::move(why));
            return othersFile(std::move(why), "open " + names.lockFile + " (" + reason + ")");
        }
        // The lock of the lock file cannot be made where the folder may not be written:
        // nor can the lock file's name be removed.
        if (ofLockFile && found == Found::nothing && (errno == EACCES || errno == EPERM || errno == EROFS))
            return waitFor(locks.pack.unheld());
        return failed(systemMessage(errno));
    };

    // What the name names is looked at first, so that a folder, a link, a pipe, a
    // socket or a device found there is named without being opened. Something put
    // there between this look and the open below is opened without waiting and without
    // being taken as a terminal, and refused by the look at the file held.
    struct stat named {};
    Found found = Found::nothing;
    if (lookAt(path, named)) {
        // A file whose last name is going this very moment (a holder letting go): what
        // the name names, if anything, is seen at the next look.
        if (named.st_nlink == 0) return again;
        if (S_ISDIR(named.st_mode)) return isFolder();
        if (!mayBeLockFile(named)) return isOther();
        found = Found::lockFile;
    } else if (errno != ENOENT) {
        return failed(systemMessage(errno));
    }
    // The lock of a lock file may be written by its maker alone (see above).
    const mode_t mode = ofLockFile ? 0644 : 0666;
    const int fd = found == Found::nothing ? openOnce(path, O_RDWR | O_CREAT | O_EXCL, mode)
                                           : openOnce(path, O_RDONLY);
    if (fd < 0) return notOpened(found);
    // Whatever this attempt comes to, the name stays as it is until the lock is held.
    Opened file(fd);
    // Whether the flock held is exclusive, or the shared one in its place.
    bool exclusive = true;
    if (!lockAtOnce(fd, LOCK_EX)) {
        if (errno == EWOULDBLOCK) return busy();
        if (found == Found::nothing || errno != EBADF) return notLocked(errno);
        // A network file system takes an exclusive flock only through a descriptor
        // that may write the file; that open is made only now, when it is needed. A
        // file put under the name since the first open is found out by the look at
        // the file held, as any other.
        const int writable = openOnce(path, O_RDWR);
        if (writable >= 0) {
            file.reset(writable);
            if (!lockAtOnce(writable, LOCK_EX)) return errno == EWOULDBLOCK ? busy() : notLocked(errno);
        } else if (writingRefused(errno)) {
            if (ofLockFile) {
                struct stat opened {};
                if (!describe(fd, opened)) return failed(systemMessage(errno));
                if (opened.st_size == 0) return unwritable();
            }
            // The holder's exclusive flock keeps a shared one off, and the shared one
            // keeps off any copy's exclusive flock while it is held.
            if (!lockAtOnce(fd, LOCK_SH)) return errno == EWOULDBLOCK ? busy() : notLocked(errno);
            exclusive = false;
        } else {
            return notOpened(found);
        }
    }
    // Held, but the name may name another file by now, or none.
    struct stat held {};
    if (!describe(file.fd(), held)) return failed(systemMessage(errno));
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
    if (!mayBeLockFile(held) || !mayBeLockFile(named)) return isOther();

    if (found == Found::nothing) {
        // Nobody but this attempt writes into the file it made: anything in it now was
        // put there by someone else.
        if (held.st_size != 0) return isOther();
        // What the file holds is only for a person who looks: when it cannot be
        // written whole (a full disk, a file-size limit), the lock is held all the
        // same, and the file is left empty.
        const std::string mine = lockText();
        if (::pwrite(file.fd(), mine.data(), mine.size(), 0) != static_cast<ssize_t>(mine.size()))
            (void)::ftruncate(file.fd(), 0);
        return {Outcome::held, file.release(), {}};
    }

    // A file found under the name: a lock file nobody holds, or someone else's file.
    std::string text(static_cast<size_t>(lockTextLimit) + 1, '\0');
    const ssize_t n = madeAgainOnSignal([&] { return ::pread(file.fd(), text.data(), text.size(), 0); });
    if (n < 0) return failed(systemMessage(errno));
    text.resize(static_cast<size_t>(n));
    if (!text.empty() && !isLockText(text)) return isOther();
    if (!exclusive) return ofLockFile ? unwritable() : removeInTurn(locks, file, held);
    // Its name goes while it is held and still names it, as at a release; the next
    // attempt makes a lock file of its own.
    if (removeName(path) || errno == ENOENT) return again;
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
    // The lock of the lock file is named as a pack file's lock is.
    const QString nameOfItsLock = fileName(folder, name);
    path_ = QFile::encodeName(folder + QLatin1Char('/') + name).toStdString();
    const std::string pack = packFile.toStdString();
    const Locks locks{
        {path_, name.toStdString(), pack, pack},
        {QFile::encodeName(folder + QLatin1Char('/') + nameOfItsLock).toStdString(), nameOfItsLock.toStdString(),
         name.toStdString(), pack},
    };
    const LockNames& names = locks.pack;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true) {
        // The last try starts after the wait, whatever the machine's load made of it.
        const bool last = std::chrono::steady_clock::now() >= deadline;
        const Attempt taken = attempt(locks, Level::pack);
        switch (taken.outcome) {
        case Attempt::Outcome::held:
            fd_ = taken.fd;
            removeLeftLockOfLockFile(locks);
            return;
        case Attempt::Outcome::failed:
            failure_ = taken.failure;
            return;
        case Attempt::Outcome::moved:
            if (!last) continue;
            failure_ = names.busy();
            return;
        case Attempt::Outcome::waiting:
            if (!last) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            failure_ = taken.failure;
            return;
        }
    }
}

PackLock::~PackLock() {
    if (fd_ >= 0) letGo(fd_, path_);
}

}  // namespace brindmoor
