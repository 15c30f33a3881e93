#pragma once
// Files written whole or not at all. The bytes go to a temporary file beside the
// target (a hidden name: ".brindmoor-save-" or ".brindmoor-copy-" and a random tag),
// which is synced, then takes the target's name; then the folder is synced, so that a
// write reported as done survives a power cut.
//
// A writer holds an flock on its temporary file from before the file has its name
// until it has the target's name; a writer that died holds none. That is how
// removeLeftovers() tells the file of a killed writer, which it removes, from one
// that a running copy of the program is still writing, which it never touches.
//
// Every failure is the error of the system call that failed (a full disk, a file-size
// limit, a read-only file system, a folder that cannot be opened for its sync ...), or
// replace()'s own refusal (Refusal); the target is then as it was and the temporary
// file is gone. The folder is opened before
// anything is made in it. Once the new file has the target's name the write is done and
// reported as such: a failure to sync the folder after that changes nothing on the disk
// (the target holds the new bytes), but the new name may then not survive a power cut.
// The process must not be ended by the file-size limit's signal: the program ignores it
// at start, so that such a write fails with EFBIG instead.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include <sys/stat.h>
#include <sys/types.h>

namespace brindmoor::AtomicFile {

// Who a file belongs to and who may use it: its owner, its group, its mode (the
// permission bits with the set-user-ID, set-group-ID and sticky bits) and its access
// list (AccessList: empty where its mode says all).
struct Access {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string accessList;
};

// The refusals of replace() itself, which no system call gives. Of the first six, the
// value's bits say what the owner would lose (1 reading, 2 writing) and whether the
// file would keep its owner (4).
enum class Refusal {
    // The file belongs to another user, whom this user cannot give the new file, and who
    // could then no longer read it, write it (in a folder whose sticky bit keeps names,
    // replace it), or either.
    givenAwayOwnerLosesReading = 1,
    givenAwayOwnerLosesWriting = 2,
    givenAwayOwnerLosesReadingAndWriting = 3,
    // The new file keeps its owner, but the file system would not give it the old one's
    // mode, and the owner could then no longer read it, write it, or either.
    ownerLosesReading = 5,
    ownerLosesWriting = 6,
    ownerLosesReadingAndWriting = 7,
    // The file system would give the new file rights that the old one did not give.
    moreOpen = 8,
    // The old file has an access list that the new one would not have: the file system
    // would not give it, the owner cannot be given (the list would be another user's),
    // or the group cannot be given (the list's group rights would go to another group).
    accessListNotKept = 9,
    accessListOwnerNotKept = 10,
    accessListGroupNotKept = 11,
};
std::error_code make_error_code(Refusal refusal);

// What the owner of the file would lose by a refusal of the first six kinds, and
// whether the new file would be another user's; none for any other error.
struct OwnerLoss {
    bool reading = false;
    bool writing = false;
    bool givenAway = false;
};
std::optional<OwnerLoss> ownerLoss(std::error_code error);

// Writes the file at `path`, replacing what is there. Without `old`, the new file is
// made as a new file is (0666 less the umask, this user's, its group the one the
// folder gives, its access list what the folder's default list gives).
//
// With `old` (the file replaced), the new file is made open to this user alone, loses
// any access list that the folder's default list gave it, gets the old one's owner and
// group wherever this user may give them (root may give both; any user may give a
// group it is a member of, and the owner it is), then the old one's access list, then
// its mode, so that the set-ID bits come out as they were. No one may then read or
// write the file who could not before:
// - Where the group cannot be kept, the new group and others get only what both the
//   old group and others had (0640 becomes 0600, 0664 becomes 0644), and the
//   set-group-ID bit goes.
// - Where the owner cannot be kept (a user's write into another user's file), the file
//   is this user's, with the rights this user had (as a member of the old group, or
//   as one of the others), and the set-user-ID bit goes. The old owner then reads and
//   writes it as a member of the new group or as one of the others.
// - An access list is kept exactly, with the owner and group it speaks of: where it
//   cannot be, the write is refused (Refusal::accessList...).
// A file system that keeps no owners (FAT, some FUSE mounts) or that will not give
// these (ENOSYS, EOPNOTSUPP, EPERM, EINVAL) leaves the file with the owner and group
// it was made with, as above; one that keeps no modes leaves it with the mode the file
// system gives. Any other failure of fchown, fchmod or the giving of the list is the
// write's. Whatever these calls said, the new file is judged as the system shows it
// just before it takes the name (owner, group, mode and access list): where it would
// be open to anyone the old one was closed to, or its old owner could no longer read
// or write it as before (in a folder whose sticky bit keeps names, a file that is no
// longer the old owner's cannot be replaced by it, unless it owns the folder or is
// root), the write is refused with the Refusal that says so.
std::error_code replace(const std::string& path, std::string_view bytes, const std::optional<Access>& old);

// Writes the file at `path` only where nothing exists yet: EEXIST when something
// does, which stays as it is. `mode` gives the new file's permission bits, as for
// replace(); without one it gets those of a new file. Where the file system has
// neither a rename that never replaces nor hard links (FAT and exFAT through FUSE),
// the name is looked up and the file takes it only where it is free: the caller then
// holds a lock that every writer of that name takes, so that no such writer takes the
// name in between.
std::error_code create(const std::string& path, std::string_view bytes, std::optional<mode_t> mode);

// Removes the temporary files that writers killed before they finished left in
// `folder`: a file of this kind that no writer holds. Nothing else is touched, and a
// leftover that cannot be removed is tried again next time.
void removeLeftovers(const std::string& folder);

}  // namespace brindmoor::AtomicFile

template <>
struct std::is_error_code_enum<brindmoor::AtomicFile::Refusal> : std::true_type {};
