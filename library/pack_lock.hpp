#pragma once
// The lock held around every read, change and write of one pack file: a lock file
// beside it. A copy of the program holds the lock exactly while it holds an flock on
// the file that the lock's name names. Where the name is free, it takes the lock by
// making that file, taking the flock and checking that the name still names the file
// it holds; it lets go by removing the name while it still holds the flock. So the
// kernel alone says who holds a lock: a copy that dies lets go with its last breath,
// and there is never a stale lock to judge or take over. Only the holder removes the
// name, and only while it holds the file: an attempt that fails leaves the name as it
// is. An attempt that catches a holder letting go (the name gone, its file seen with
// no link left) starts again; a call that a signal interrupts is made again; any other
// failure of a look at the name gives its reason.
//
// Only a lock file that the attempt itself made is ever written: it then holds the
// holder's process number, program and machine name, for a person who looks. A file
// found under the name is never written, cut or given another mode; it is opened to be
// read, and for reading and writing as well only where its exclusive flock needs that
// (a network file system, NFS, takes one only through a descriptor that may write), so
// that on a local disk no watcher sees it written, no pipe gets a writer and no lease
// on it is broken. One that nobody holds and that is a lock file (empty, or a copy's
// lines) loses the name while the attempt holds it, and the next attempt makes its
// own; one whose name this user may not remove (another user's, in a shared folder)
// is held as it is. Where this user may not open it for writing either (another
// user's lock file on NFS), a shared flock stands in for the exclusive one: while it
// is held no copy holds the file, and the file is handled as above, but one whose name
// this user may not remove cannot be held. It may be a lock file that another user's
// copy made a moment ago and is about to hold, so it is waited for like a held lock and
// refused only once the wait has passed. An open that a lease holds up (another
// program, such as a file server, has the file open and is asked to let go) is tried
// again within the wait too. Something under the lock's name that is no lock file (a
// folder, a link, a pipe, a socket, a device, a file with other content or with a
// second name elsewhere, as any one look shows it) stays as it is, even a lock file
// the attempt made that became such a file before it was held, and the pack is not
// written while it is there. Such a thing put under a found lock file's name before
// the open is opened without waiting and refused by the look at the file held; one put
// under a free name makes the making fail, and the name is looked at again. A found
// lock file that this user may not open, that the system will not lock (under either
// flock), that stays unheld for the whole wait although this user may neither hold it
// nor remove its name, or that a lease keeps from being opened for the whole wait, is
// named in a sentence that says what to do.
//
// Other copies may hold a shared flock on a found lock file at the same time, and one
// that stopped between its look at the name and its removal would remove the name of
// a lock file made and held meanwhile. So a name is removed under a shared flock only
// under a second lock, that of the lock file, kept the same way in a file beside it
// (named from the lock file's name as that is from the pack's: `Mine.txt.lock.lock`),
// taken in one attempt without waiting and let go (its name removed) right after:
// under it the name is looked at again, and removed only where it still names the file
// held. While it is held, no other copy removes that name, and none can make a lock
// file under it. The second lock's own file never loses its name under a shared flock:
// one that this user may not hold exclusively is waited for like a held lock (another
// copy is removing the name, or its maker is about to hold it) and named once the wait
// has passed; where the lock file's name is one this user may not remove either, the
// sentence names both files. Where it cannot be made, since the folder may not be
// written, the lock file is taken as one whose name this user may not remove. A copy
// that dies while it holds that lock leaves its file: the next copy that holds the
// pack's lock takes the lock of the lock file once, without waiting, and lets go, so
// that the file goes wherever that copy may hold it and remove its name.

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace brindmoor {

// The longest file name the folder's file system takes (that of the nearest folder on
// the way that exists), 255 when it does not say.
long nameLimit(const QString& folder);

class PackLock {
public:
    // How long a lock that another copy holds is waited for.
    static constexpr int waitMs = 2000;
    // What a pack file's name gets for its lock, where that stays within the limit.
    static constexpr std::string_view suffix = ".lock";

    // Takes the lock of the file `packFile` (a name) in `folder`.
    PackLock(const QString& folder, const QString& packFile);
    ~PackLock();
    PackLock(const PackLock&) = delete;
    PackLock& operator=(const PackLock&) = delete;

    // None when the lock is held; otherwise why it could not be taken: a sentence that
    // names the lock file, or the system's reason from the call that failed.
    const std::optional<std::string>& failure() const { return failure_; }

    // The lock file's name: the pack file's name and ".lock", or, where that would
    // pass the file system's limit, a name made from a hash of the pack file's name.
    static QString fileName(const QString& folder, const QString& packFile);

private:
    std::string path_;  // the lock file's, as the system spells it
    int fd_ = -1;       // the held lock file; -1 when the lock is not held
    std::optional<std::string> failure_;
};

}  // namespace brindmoor
