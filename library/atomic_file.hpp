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
// limit, a read-only file system, a folder that cannot be opened for its sync ...); the
// target is then as it was and the temporary file is gone. The folder is opened before
// anything is made in it. Once the new file has the target's name the write is done and
// reported as such: a failure to sync the folder after that changes nothing on the disk
// (the target holds the new bytes), but the new name may then not survive a power cut.
// The process must not be ended by the file-size limit's signal: the program ignores it
// at start, so that such a write fails with EFBIG instead.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <sys/types.h>

namespace brindmoor::AtomicFile {

// Writes the file at `path`, replacing what is there. `mode` gives the new file's
// mode; without one it gets that of a new file (0666 less the umask). On a file system
// that keeps no modes (FAT, some FUSE mounts) it has the mode the file system gives,
// and is never made more open than `mode` less the umask.
std::error_code replace(const std::string& path, std::string_view bytes, std::optional<mode_t> mode);

// Writes the file at `path` only where nothing exists yet: EEXIST when something
// does, which stays as it is.
std::error_code create(const std::string& path, std::string_view bytes, std::optional<mode_t> mode);

// Removes the temporary files that writers killed before they finished left in
// `folder`: a file of this kind that no writer holds. Nothing else is touched, and a
// leftover that cannot be removed is tried again next time.
void removeLeftovers(const std::string& folder);

}  // namespace brindmoor::AtomicFile
