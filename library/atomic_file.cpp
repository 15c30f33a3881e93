#include "library/atomic_file.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/access_list.hpp"
#include "library/same_file.hpp"
#include "library/users.hpp"

namespace brindmoor::AtomicFile {

namespace {

constexpr std::string_view savePrefix = ".brindmoor-save-";
constexpr std::string_view copyPrefix = ".brindmoor-copy-";

std::error_code systemError(int error) { return {error, std::generic_category()}; }
std::error_code lastError() { return systemError(errno); }

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string tagOf(std::uint64_t n) {
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n, 16).ptr;
    return std::string(digits.data(), end);
}

std::string randomTag() {
    std::random_device device;
    return tagOf((std::uint64_t{device()} << 32) | device());
}

// Whether a file name is one that a writer makes: a prefix and then a tag exactly as
// randomTag() writes it (a number in lower-case hexadecimal, without leading zeros).
// Any other name, however close, is a user's file.
bool isTemporaryName(std::string_view name) {
    std::string_view tag;
    if (name.starts_with(savePrefix)) tag = name.substr(savePrefix.size());
    else if (name.starts_with(copyPrefix)) tag = name.substr(copyPrefix.size());
    else return false;
    std::uint64_t n = 0;
    const auto parsed = std::from_chars(tag.data(), tag.data() + tag.size(), n, 16);
    return !tag.empty() && parsed.ec == std::errc() && parsed.ptr == tag.data() + tag.size() && tagOf(n) == tag;
}

// Whether an fchmod of a file that this writer made failed because the file system
// keeps no modes: it does not implement the call (ENOSYS, EOPNOTSUPP, which is also
// ENOTSUP), or cannot keep the mode asked for (EPERM; the writer owns the file, so no
// right is missing).
bool keepsNoModes(int error) { return error == ENOSYS || error == EOPNOTSUPP || error == EPERM; }

// Whether an fchown of a file that this writer made failed because the owner or group
// asked for cannot be given: the file system keeps no owners (ENOSYS, EOPNOTSUPP), this
// user may not give them (EPERM), or the system has no such user or group here
// (EINVAL, as in a user namespace that does not map them).
bool cannotGiveOwner(int error) { return keepsNoModes(error) || error == EINVAL; }

// Whether a link failed because the file system has no hard links (FAT and exFAT
// through FUSE refuse it with EPERM).
bool hasNoLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// The rights (read, write, execute) that a mode gives a class of users: the owner, the
// group or the others.
constexpr mode_t ownerRights(mode_t mode) { return (mode >> 6) & 7; }
constexpr mode_t groupRights(mode_t mode) { return (mode >> 3) & 7; }
constexpr mode_t otherRights(mode_t mode) { return mode & 7; }
constexpr mode_t reads = 4;
constexpr mode_t writes = 2;
constexpr mode_t readWrite = reads | writes;

// The mode that a file replacing `old` gets where it belongs to `owner` and `group`,
// so that no one may read or write it who could not read or write the old one (see
// replace()): the most it may give anyone.
mode_t modeKeepingAccess(const Access& old, uid_t owner, gid_t group) {
    const bool ownerKept = owner == old.owner, groupKept = group == old.group;
    const mode_t u = ownerRights(old.mode), g = groupRights(old.mode), o = otherRights(old.mode);
    // Another group: its members, and the old group's now among the others, get only
    // what both had.
    const mode_t newGroup = groupKept ? g : (g & o);
    const mode_t newOthers = groupKept ? o : (g & o);
    // Another owner keeps the rights it had, as a member of the old group or as one of
    // the others.
    const mode_t newOwner = ownerKept ? u : Users::isMember(owner, old.group) ? g : o;
    mode_t special = old.mode & S_ISVTX;
    if (ownerKept) special |= old.mode & S_ISUID;
    if (groupKept) special |= old.mode & S_ISGID;
    return special | (newOwner << 6) | (newGroup << 3) | newOthers;
}

// The bits of a refusal of the first six kinds (see Refusal): what the owner would
// lose, and whether the file would be another user's.
constexpr int refusedReading = 1;
constexpr int refusedWriting = 2;
constexpr int refusedOwnerKept = 4;

// What the old owner could no longer do with a file that replaces `old` and stands as
// `now` in the folder `folder`: read it, write it, or both (reads, writes). In a folder whose sticky bit keeps names, only the file's owner, the folder's
// and root may replace a file.
mode_t lossOfOwner(const Access& old, const struct stat& now, const struct stat& folder) {
    // Root reads, writes and replaces any file, whoever it belongs to.
    if (old.owner == 0) return 0;
    const bool ownerKept = now.st_uid == old.owner;
    const mode_t rights = ownerKept ? ownerRights(now.st_mode)
                          : Users::isMember(old.owner, now.st_gid) ? groupRights(now.st_mode)
                                                                   : otherRights(now.st_mode);
    mode_t lost = ownerRights(old.mode) & readWrite & ~rights;
    const bool mayReplace =
        ownerKept || (folder.st_mode & S_ISVTX) == 0 || folder.st_uid == old.owner;
    if (!mayReplace && (ownerRights(old.mode) & writes) != 0) lost |= writes;
    return lost;
}

// Whether the file `now`, with the access list `list`, may take the place of `old` in
// the folder `folder`: no refusal, or the one that says why not (see replace()).
std::error_code judge(const Access& old, const struct stat& now, const std::string& list, const struct stat& folder) {
    if (!old.accessList.empty()) {
        if (now.st_uid != old.owner) return Refusal::accessListOwnerNotKept;
        if (now.st_gid != old.group) return Refusal::accessListGroupNotKept;
        // The list gives the owner's, the mask's and the others' bits of the mode.
        if (!AccessList::same(list, old.accessList) || (now.st_mode & 0777) != (old.mode & 0777))
            return Refusal::accessListNotKept;
    } else if (!list.empty()) {
        return Refusal::moreOpen;
    }
    const mode_t most = modeKeepingAccess(old, now.st_uid, now.st_gid);
    if ((now.st_mode & 07777 & ~most) != 0) return Refusal::moreOpen;
    if (const mode_t lost = lossOfOwner(old, now, folder); lost != 0)
        return static_cast<Refusal>(((lost & reads) != 0 ? refusedReading : 0) |
                                    ((lost & writes) != 0 ? refusedWriting : 0) |
                                    (now.st_uid == old.owner ? refusedOwnerKept : 0));
    return {};
}

class RefusalCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "brindmoor.atomic_file"; }
    std::string message(int value) const override {
        switch (static_cast<Refusal>(value)) {
        case Refusal::givenAwayOwnerLosesReading:
        case Refusal::ownerLosesReading: return "The owner of the file could no longer read it";
        case Refusal::givenAwayOwnerLosesWriting:
        case Refusal::ownerLosesWriting: return "The owner of the file could no longer write it";
        case Refusal::givenAwayOwnerLosesReadingAndWriting:
        case Refusal::ownerLosesReadingAndWriting: return "The owner of the file could no longer read or write it";
        case Refusal::moreOpen: return "The new file would be open to users the file is closed to";
        case Refusal::accessListNotKept:
        case Refusal::accessListOwnerNotKept:
        case Refusal::accessListGroupNotKept: return "The new file would not keep the access list of the file";
        }
        return "Unknown refusal";
    }
};

// A temporary file being written: its descriptor, which holds the flock, and its
// name. It is removed when it goes, unless it took the target's name.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (!path_.empty()) ::unlink(path_.c_str());
        if (fd_ >= 0) ::close(fd_);
    }

    // Makes a new file in the folder under a name nothing else has, and holds it. It
    // is made with the permission bits `permissions`, less the umask, so that it is
    // never more open than that, even where its mode cannot be set later.
    std::error_code make(const std::string& folder, std::string_view prefix, mode_t permissions) {
        std::error_code refused = systemError(EEXIST);
        for (int attempt = 0; attempt < 64; ++attempt) {
            std::string path = folder + "/" + std::string(prefix) + randomTag();
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) return lastError();
            // A file system without flock leaves the file unheld; removeLeftovers()
            // then cannot hold it either and leaves it alone.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
                // removeLeftovers() took it in the moment before: it goes.
                ::close(fd);
                continue;
            }
            // Still the file made above, under its name: else removeLeftovers()
            // removed it in that moment, and another name is tried.
            struct stat held {}, named {};
            const bool looked = ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0;
            if (!looked && errno != ENOENT) {
                // The system would not say what the file is. It is still the file
                // made above: removeLeftovers() never removes a file held here, nor,
                // on a file system without flock, one it cannot hold. It goes before
                // another name is tried.
                refused = lastError();
                ::unlink(path.c_str());
                ::close(fd);
                continue;
            }
            if (!looked || !sameFile(held, named)) {
                ::close(fd);
                continue;
            }
            fd_ = fd;
            path_ = std::move(path);
            return {};
        }
        return refused;
    }

    // Takes away any access list the file got from its folder's default list: the
    // file it replaces lacked those entries, or has a list of its own, given below.
    std::error_code dropInheritedList() { return AccessList::give(fd_, {}); }

    // Gives the file the owner and group of `old` where this user may (see replace()),
    // then its access list, and says which mode it is to get, so that no one may read or
    // write it who could not read or write the old one.
    std::error_code own(const Access& old, mode_t& mode) {
        if (::fchown(fd_, old.owner, old.group) != 0) {
            if (!cannotGiveOwner(errno)) return lastError();
            // The owner cannot be given (this user is not root, or the system has no
            // such user here): the group alone, which a user may give where it is a
            // member.
            const bool mayKeepGroup = errno == EPERM || errno == EINVAL;
            if (mayKeepGroup && ::fchown(fd_, static_cast<uid_t>(-1), old.group) != 0 && !cannotGiveOwner(errno))
                return lastError();
        }
        // Whatever the calls said, the file has the owner and group that it shows.
        struct stat now {};
        if (::fstat(fd_, &now) != 0) return lastError();
        // A list that cannot be given (a file system that keeps none, a file that is not
        // this user's to give one) is found missing when the file is judged.
        if (!old.accessList.empty() && now.st_uid == old.owner && now.st_gid == old.group)
            if (const auto error = AccessList::give(fd_, old.accessList); error && !cannotGiveOwner(error.value()))
                return error;
        mode = modeKeepingAccess(old, now.st_uid, now.st_gid);
        return {};
    }

    // Gives the file the bytes and then its mode exactly (the umask may have taken bits
    // from it), and syncs them. A file system that keeps no modes (FAT, some FUSE mounts)
    // refuses the mode of the file this writer made: the file keeps the one it was
    // made with, or the one the file system gives, and the write goes on.
    std::error_code fill(std::string_view bytes, std::optional<mode_t> mode) {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return lastError();
            done += static_cast<size_t>(n);
        }
        // The mode after the bytes: the system takes the set-ID bits from a file that a
        // user who is not root writes into.
        if (mode && ::fchmod(fd_, *mode & 07777) != 0 && !keepsNoModes(errno)) return lastError();
        // On disk before it takes the target's name, so that a crash cannot leave a
        // short file under it.
        if (::fsync(fd_) != 0) return lastError();
        return {};
    }

    // Whether the file, as the system shows it now, may take the place of `old` in
    // the folder described by `folder` (see replace()).
    std::error_code judge(const Access& old, const struct stat& folder) const {
        struct stat now {};
        if (::fstat(fd_, &now) != 0) return lastError();
        std::string list;
        if (const auto error = AccessList::ofFile(fd_, list)) return error;
        return AtomicFile::judge(old, now, list, folder);
    }

    // The file takes the name `target`: replacing what is there, or only where
    // nothing is.
    std::error_code rename(const std::string& target, bool replaceExisting) {
        if (replaceExisting) {
            if (::rename(path_.c_str(), target.c_str()) != 0) return lastError();
        } else if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS) return lastError();
            // A file system without that kind of rename: a second link, which never
            // replaces an existing entry, then the temporary name goes.
            if (::link(path_.c_str(), target.c_str()) == 0) {
                ::unlink(path_.c_str());
            } else {
                if (!hasNoLinks(errno)) return lastError();
                // Nor hard links (FAT, exFAT through FUSE): the name is looked up, and
                // taken only where nothing has it. The caller holds the lock that every
                // writer of that name takes (see create()).
                struct stat there {};
                if (::lstat(target.c_str(), &there) == 0) return systemError(EEXIST);
                if (errno != ENOENT) return lastError();
                if (::rename(path_.c_str(), target.c_str()) != 0) return lastError();
            }
        }
        path_.clear();
        // The bytes were synced above, so closing has nothing left to report.
        ::close(fd_);
        fd_ = -1;
        return {};
    }

private:
    int fd_ = -1;
    std::string path_;
};

// The folder a file is written in, held open from before the write until its entries
// are synced. Opened first, so that a folder that cannot be opened refuses the write
// before anything in it changes.
class Folder {
public:
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (fd_ >= 0) ::close(fd_);
    }

    std::error_code open(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd_ < 0 ? lastError() : std::error_code();
    }

    std::error_code describe(struct stat& folder) const { return ::fstat(fd_, &folder) == 0 ? std::error_code() : lastError(); }

    // Syncs the folder's entries, so that a rename in it survives a power cut. Its
    // failure is not the write's (see write()).
    void sync() const { ::fsync(fd_); }

private:
    int fd_ = -1;
};

// Removes the regular file at `path` (never through a link) when no process holds an
// flock on it: a file a running writer holds is never touched. Removed while held here
// and still the file opened, so that a writer that made it this very moment sees it go
// and takes another name. It is opened for writing where it may be (though never
// written), since a network file system (NFS) takes an exclusive flock only so.
void removeUnheld(const std::string& path) {
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    constexpr int how = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | how);
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | how);
    if (fd < 0) return;
    struct stat held {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && sameFile(held, named))
        ::unlink(path.c_str());
    ::close(fd);
}

// Writes the file at `path`: with the permission bits `mode` (0666 less the umask
// without one), or, in place of `old`, with its owner, group and mode as far as they
// may be kept.
std::error_code write(const std::string& path, std::string_view bytes, std::optional<mode_t> mode,
                      const std::optional<Access>& old, bool replaceExisting) {
    const std::string folderPath = folderOf(path);
    Folder folder;
    if (auto error = folder.open(folderPath)) return error;
    Temporary temp;
    // In place of another file, the new one is open to this user alone until it has
    // that file's owner, group and mode: no one else can open it in between.
    const mode_t permissions = old ? (old->mode & S_IRWXU) : mode ? (*mode & 0777) : 0666;
    if (auto error = temp.make(folderPath, replaceExisting ? savePrefix : copyPrefix, permissions)) return error;
    if (old) {
        if (auto error = temp.dropInheritedList()) return error;
        mode_t kept = 0;
        if (auto error = temp.own(*old, kept)) return error;
        mode = kept;
    }
    if (auto error = temp.fill(bytes, mode)) return error;
    if (old) {
        struct stat folderNow {};
        if (auto error = folder.describe(folderNow)) return error;
        if (auto error = temp.judge(*old, folderNow)) return error;
    }
    if (auto error = temp.rename(path, replaceExisting)) return error;
    // The file has the target's name: the write is done, whatever the sync below
    // gives. A failure to sync the folder (or a file system that cannot sync one)
    // changes nothing on the disk; only the new name may then not survive a power cut.
    folder.sync();
    return {};
}

}  // namespace

std::error_code make_error_code(Refusal refusal) {
    static const RefusalCategory category;
    return {static_cast<int>(refusal), category};
}

std::optional<OwnerLoss> ownerLoss(std::error_code error) {
    if (error.category() != make_error_code(Refusal::moreOpen).category()) return std::nullopt;
    const int value = error.value();
    if ((value & (refusedReading | refusedWriting)) == 0 || value > 7) return std::nullopt;
    return OwnerLoss{(value & refusedReading) != 0, (value & refusedWriting) != 0, (value & refusedOwnerKept) == 0};
}

std::error_code replace(const std::string& path, std::string_view bytes, const std::optional<Access>& old) {
    return write(path, bytes, std::nullopt, old, true);
}

std::error_code create(const std::string& path, std::string_view bytes, std::optional<mode_t> mode) {
    return write(path, bytes, mode, std::nullopt, false);
}

void removeLeftovers(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().native();
        // Held by no one: its writer is gone. One that cannot be removed is tried
        // again next time.
        if (isTemporaryName(name)) removeUnheld(folder + "/" + name);
    }
}

}  // namespace brindmoor::AtomicFile
