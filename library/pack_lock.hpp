#pragma once
// The lock held around every read, change and write of one pack file: a lock file
// beside it, which other copies of the program respect. A living copy holds an flock
// on its lock file and its lock is never taken from it. A copy that died leaves a lock
// that the next one takes over at once: one with its process number, or an empty one
// (it died before it wrote its lock). Only a lock file of this kind is ever taken
// over: anything else under its name stays, and the pack is not written while it is
// there. When the lock cannot be taken for any reason but a living copy holding it,
// the failure is the system's reason (a full disk, a read-only file system ...).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

class QLockFile;

namespace brindmoor {

// The longest file name the folder's file system takes (that of the nearest folder on
// the way that exists), 255 when it does not say.
long nameLimit(const QString& folder);

class PackLock {
public:
    static constexpr int waitMs = 2000;
    static constexpr int staleMs = 30000;
    // What a pack file's name gets for its lock, where that stays within the limit.
    static constexpr std::string_view suffix = ".lock";

    // Takes the lock of the file `packFile` (a name) in `folder`.
    PackLock(const QString& folder, const QString& packFile);
    ~PackLock();
    PackLock(const PackLock&) = delete;
    PackLock& operator=(const PackLock&) = delete;

    // None when the lock is held; otherwise why it could not be taken, as a sentence
    // or in the system's own words.
    const std::optional<std::string>& failure() const { return failure_; }

    // The lock file's name: the pack file's name and ".lock", or, where that would
    // pass the file system's limit, a name made from a hash of the pack file's name.
    static QString fileName(const QString& folder, const QString& packFile);

private:
    std::unique_ptr<QLockFile> lock_;
    std::optional<std::string> failure_;
};

}  // namespace brindmoor
