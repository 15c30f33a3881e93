// The lock around every change of a pack file, as other copies of the program meet
// it: a lock that a living copy holds is waited for and never taken; a lock file that
// nobody holds is taken at once, whatever it holds or however old it is; anything else
// under the lock's name stays; only the holder removes the lock's name; and a copy
// stopped at any moment never loses another copy's save.
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <QSettings>

#include "library/pack_lock.hpp"
#include "library/range_library_store.hpp"
#include "library/same_file.hpp"
#include "library_fixtures.hpp"
#include "system_calls.hpp"

using namespace brindmoor;
using fixtures::LibraryScene;
using fixtures::parsed;
using fixtures::PermissionsObeyed;
using fixtures::readFile;
using fixtures::snapshot;
using fixtures::writeDeadCopysLock;
using fixtures::writeFile;
namespace fs = std::filesystem;
namespace SystemCalls = brindmoor::testing::SystemCalls;
using SystemCalls::Call;

namespace {

std::unique_ptr<RangeLibraryStore> openStore(LibraryScene& scene) {
    return std::make_unique<RangeLibraryStore>(&scene.settings());
}

std::string busy(const std::string& packFile) {
    return "another copy of Brindmoor is writing " + packFile + ". Try again when it has finished.";
}

// Of a lock file of Mine.txt that nobody held for the whole wait, on a disk whose
// exclusive flock needs a file that may be written, which this user may neither write
// nor remove.
const std::string mayNotWrite = "Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, but this user may not write to "
                                "that file, and its disk locks only a file that may be written. Once no copy of "
                                "Brindmoor is writing Mine.txt, move or rename it, or ask its owner to.";

// Of a lock file of Mine.txt whose flock the system refuses.
const std::string notLocked = "Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, but the system would not lock "
                              "that file: No locks available. Check that files in that folder can be locked, then "
                              "try again.";

// Runs `action` just before the last of `calls` on the lock file of Mine.txt: each
// the next call of its kind after the one before it. No two calls in a row may be of
// one kind.
void runBeforeTheLast(std::vector<Call> calls, std::function<void()> action) {
    const Call next = calls.front();
    calls.erase(calls.begin());
    if (calls.empty()) return SystemCalls::runBefore(next, "/Mine.txt.lock", std::move(action));
    ASSERT_NE(calls.front(), next);
    SystemCalls::runBefore(next, "/Mine.txt.lock", [calls, action] { runBeforeTheLast(calls, action); });
}

// The owner of a file another user's: made as this user, given away (which needs root).
void giveToAnotherUser(const std::string& path) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

void makeOld(const std::string& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// The pack "P.txt" ("r1: AA") in a folder of mode 0777 that a third user owns, and
// beside it the lock file of another user's copy that died; its path.
std::string anotherUsersDeadLockInAnOpenFolder(LibraryScene& scene) {
    scene.writePack("P.txt", "r1: AA\n");
    fs::permissions(scene.packs(), fs::perms::all);
    EXPECT_EQ(::chown(scene.packs().c_str(), 65533, 65533), 0);
    const std::string lock = scene.pack("P.txt.lock");
    writeDeadCopysLock(lock);
    giveToAnotherUser(lock);
    return lock;
}

// A copy's flock works as NFS makes it, and the copy has the rights of a user who is
// not root, for the rest of its life.
void onNfsAsAUser() {
    SystemCalls::flockNeedsAccess(true);
    static const PermissionsObeyed obeyed;
}

// ---- what is under the lock's name ----

// Anything under the lock's name that is no lock file stays as it is, and the
// sentence says what is there. A file is a lock file only when it holds what a copy
// writes (its process number, the program's name and the machine's): a user's file
// that merely starts with a number keeps its name and every byte.
TEST(PackLock, WhatIsInTheLocksWayIsLeftAloneAndNamed) {
    const std::string folderThere = "Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, but that is a folder. "
                                    "Move or rename it.";
    const std::string otherThere = "Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, but that is not one of its "
                                   "lock files. Move or rename it.";
    struct Case {
        const char* what;
        std::function<void(const std::string& lock)> make;
        std::string sentence;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const std::string& lock) { fs::create_directory(lock); }, folderThere},
        {"notes of the user",
         [](const std::string& lock) {
             writeFile(lock, "my notes\n");
             makeOld(lock);
         },
         otherThere},
        {"a number and a line",
         [](const std::string& lock) {
             writeFile(lock, "12\nnotes\n");
             makeOld(lock);
         },
         otherThere},
        // Three lines with a process number first, but not what a copy writes: the
        // program's name is missing or another program's.
        {"a number and a list", [](const std::string& lock) { writeFile(lock, "42\nmilk\neggs\n"); }, otherThere},
        {"a number and empty lines", [](const std::string& lock) { writeFile(lock, "1\n\n\n"); }, otherThere},
        {"another program's lock",
         [](const std::string& lock) { writeFile(lock, "4242\nsomething-else\nthis-machine\n"); }, otherThere},
        {"a link", [](const std::string& lock) { fs::create_symlink("Mine.txt", lock); }, otherThere},
        {"a pipe", [](const std::string& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, otherThere},
        // Another user of a shared folder can give a file of this user's a second name
        // there: it is never written.
        {"a second name of an empty file kept elsewhere",
         [](const std::string& lock) {
             const std::string notes = fs::path(lock).parent_path().parent_path() / "notes.txt";
             writeFile(notes, "");
             ASSERT_EQ(::link(notes.c_str(), lock.c_str()), 0);
         },
         otherThere},
    };
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        const auto store = openStore(scene);
        c.make(scene.pack("Mine.txt.lock"));
        const auto before = snapshot(scene.packs());
        EXPECT_FALSE(store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt)) << c.what;
        EXPECT_EQ(store->error(), "Could not save: " + c.sentence) << c.what;
        EXPECT_FALSE(store->delete_(*store->pack("Mine")->rangeNamed("BTN open"))) << c.what;
        EXPECT_EQ(store->error(), "Could not delete: " + c.sentence) << c.what;
        EXPECT_EQ(snapshot(scene.packs()), before) << c.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(scene.pack("Mine.txt.lock")))) << c.what;
    }
}

// A lock file that nobody holds is taken at once, without a wait: its copy is gone,
// whatever the file holds, however old or new it is, and whatever an earlier version
// of the program left beside it. Taking it neither sleeps nor tries again more than
// once; the lock file then held names its holder. The lock
// is let go with the save.
TEST(PackLock, ALockFileNobodyHoldsIsTakenAtOnce) {
    const std::vector<std::pair<const char*, std::function<void(const std::string& lock)>>> cases = {
        {"a dead copy's lock", [](const std::string& lock) { writeDeadCopysLock(lock); }},
        {"an old lock of another machine",
         [](const std::string& lock) {
             writeFile(lock, "999999999\nBrindmoor\nnowhere\n4f1c2a9e\n1700000000\n");
             makeOld(lock);
         }},
        {"an empty lock of an hour ago",
         [](const std::string& lock) {
             writeFile(lock, "");
             makeOld(lock);
         }},
        {"an empty lock made just now", [](const std::string& lock) { writeFile(lock, ""); }},
        {"a dead copy's lock with the empty helper file of its takeover",
         [](const std::string& lock) {
             writeDeadCopysLock(lock);
             writeFile(lock + ".rmlock", "");
             fs::last_write_time(lock + ".rmlock", fs::file_time_type::clock::now() - std::chrono::seconds(10));
         }},
    };
    for (const auto& [what, make] : cases) {
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\nCO open: QQ\n");
        const auto store = openStore(scene);
        const std::string lock = scene.pack("Mine.txt.lock");
        const long sleeps = SystemCalls::sleeps();
        make(lock);
        {
            // Two attempts at most: one that finds the file and removes its name, and
            // one that makes a lock file of its own; each looks at the name twice.
            SystemCalls::count(Call::lstat, "/Mine.txt.lock");
            const PackLock taken(QString::fromStdString(scene.packs()), QStringLiteral("Mine.txt"));
            const long looks = SystemCalls::counted();
            SystemCalls::clear();
            EXPECT_LE(looks, 4) << what << ": tried again and again for a lock nobody holds";
            EXPECT_EQ(taken.failure(), std::nullopt) << what;
            EXPECT_TRUE(readFile(lock).starts_with(std::to_string(::getpid()) + "\nBrindmoor\n"))
                << what << ": the held lock file does not name its holder";
        }
        EXPECT_FALSE(fs::exists(lock)) << what;
        make(lock);
        EXPECT_TRUE(store->save("HJ open", {}, parsed("KK"), "Mine", std::nullopt)) << what;
        EXPECT_EQ(store->error(), std::nullopt) << what;
        EXPECT_FALSE(fs::exists(lock)) << what;
        make(lock);
        EXPECT_TRUE(store->delete_(*store->pack("Mine")->rangeNamed("CO open"))) << what;
        EXPECT_EQ(store->error(), std::nullopt) << what;
        EXPECT_FALSE(fs::exists(lock)) << what;
        EXPECT_EQ(SystemCalls::sleeps(), sleeps) << what << ": waited for a lock nobody holds";
        EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nHJ open: KK\n") << what;
    }
}

// Another user's lock file, left by a copy that died, in a folder every user may
// write: this user may not write it. Where flock takes an exclusive lock through a
// descriptor open to be read (a local disk), it is taken, and held as it is where the
// folder's sticky bit keeps its name. On NFS, where flock does not, a shared flock
// stands in: its name is removed where this user may (a folder of mode 0777), and the
// save goes ahead with a lock file of its own; where the sticky bit keeps its name, it
// may be a lock file that another user's copy has just made, so it is waited for like
// a held one, and named only once the wait has passed.
TEST(PackLock, AnotherUsersLockInASharedFolderIsTakenOrWaitedFor) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    struct Case {
        const char* what;
        bool networkFlock;
        bool sticky;     // the folder's sticky bit keeps the name
        bool saved;      // else refused, once the wait has passed
        bool lockStays;  // the file found keeps its name and its bytes
    };
    const std::vector<Case> cases = {
        {"a local disk, the name kept", false, true, true, true},
        {"a local disk, a folder of mode 0777", false, false, true, false},
        {"NFS, a folder of mode 0777", true, false, true, false},
        {"NFS, the name kept", true, true, false, true},
    };
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        fs::permissions(scene.packs(), c.sticky ? fs::perms::all | fs::perms::sticky_bit : fs::perms::all);
        ASSERT_EQ(::chown(scene.packs().c_str(), 65533, 65533), 0);
        const std::string lock = scene.pack("Mine.txt.lock");
        writeDeadCopysLock(lock);
        giveToAnotherUser(lock);
        const std::string before = readFile(lock);
        const auto store = openStore(scene);
        const long sleeps = SystemCalls::sleeps();
        SystemCalls::flockNeedsAccess(c.networkFlock);
        bool saved = false;
        {
            PermissionsObeyed obeyed;
            saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
        }
        SystemCalls::clear();
        const bool waited = SystemCalls::sleeps() != sleeps;
        if (c.saved) {
            EXPECT_TRUE(saved) << c.what << ": " << store->error().value_or("");
            EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n") << c.what;
            EXPECT_FALSE(waited) << c.what << ": waited for a lock nobody holds";
        } else {
            EXPECT_FALSE(saved) << c.what;
            EXPECT_EQ(store->error(), "Could not save: " + mayNotWrite) << c.what;
            EXPECT_TRUE(waited) << c.what << ": refused without a wait";
            EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\n") << c.what;
        }
        if (c.lockStays) {
            EXPECT_EQ(readFile(lock), before) << c.what;
        } else {
            EXPECT_FALSE(fs::exists(lock)) << c.what;
        }
    }
}

// Another user's copy makes its lock file on NFS, and in that moment, before it holds
// it, this copy finds it: nobody holds it, and this user may neither write it nor
// remove its name. It is waited for like a held lock: once its maker has held it and
// let go, the save goes ahead. Here the maker takes its flock only once this copy has
// found the file and been refused its removal, and this copy looks at the name again
// only once the maker has let go.
TEST(PackLock, AnotherUsersLockFileMadeAMomentAgoIsWaitedFor) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    LibraryScene scene;
    scene.writePack("Mine.txt", "BTN open: AA\n");
    fs::permissions(scene.packs(), fs::perms::all | fs::perms::sticky_bit);
    ASSERT_EQ(::chown(scene.packs().c_str(), 65533, 65533), 0);
    const std::string lock = scene.pack("Mine.txt.lock");
    writeFile(lock, "");
    giveToAnotherUser(lock);
    const auto store = openStore(scene);
    int take[2] = {-1, -1};
    int letGo[2] = {-1, -1};
    ASSERT_EQ(::pipe2(take, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(letGo, O_CLOEXEC), 0);
    const pid_t maker = ::fork();
    if (maker == 0) {
        // The maker, which may write the file and remove its name as its owner may: it
        // takes the flock when told, waiting while the other copy's shared flock is
        // held, and lets go as a copy does.
        ::close(take[1]);
        ::close(letGo[0]);
        char byte = 0;
        if (::read(take[0], &byte, 1) != 1) std::_Exit(1);
        const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) std::_Exit(2);
        if (::unlink(lock.c_str()) != 0) std::_Exit(3);
        ::close(fd);
        std::_Exit(::write(letGo[1], "l", 1) == 1 ? 0 : 4);
    }
    ::close(take[0]);
    ::close(letGo[1]);
    SystemCalls::runBefore(Call::unlink, "/Mine.txt.lock", [&] {
        EXPECT_EQ(::write(take[1], "t", 1), 1);
        SystemCalls::runBefore(Call::lstat, "/Mine.txt.lock", [&] {
            char byte = 0;
            EXPECT_EQ(::read(letGo[0], &byte, 1), 1) << "the maker did not let go";
        });
    });
    SystemCalls::flockNeedsAccess(true);
    bool saved = false;
    {
        PermissionsObeyed obeyed;
        saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
    }
    SystemCalls::clear();
    // A maker never told to take its flock ends here.
    ::close(take[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(maker, &status, 0), maker);
    ::close(letGo[0]);
    EXPECT_TRUE(saved) << store->error().value_or("");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the maker never took its lock: status " << status;
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n");
    EXPECT_FALSE(fs::exists(lock));
}

// On NFS, a copy that holds another user's lock file of a dead copy under a shared
// flock (in a folder of mode 0777) removes its name only under the lock of that lock
// file, kept the same way in Mine.txt.lock.lock. What it finds there: one that this
// user may hold (a dead copy's of this user) is taken, and both names go; one that
// another copy holds is waited for; one that this user may not write or not even read,
// which may be another user's copy's just about to hold it, is waited for too, and
// named once the wait has passed (an empty one as well, which is given no shared
// flock); one that is no lock file is named at once. Where that lock cannot be made,
// since the folder may not be written, the lock file's name could not be removed
// either, and the lock file is named once the wait has passed.
TEST(PackLock, TheLockOfALockFileIsTakenWaitedForOrNamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    const std::string itsLockUnheld = "Brindmoor keeps the lock of Mine.txt.lock in Mine.txt.lock.lock, but this user "
                                      "may not write to that file, and its disk locks only a file that may be "
                                      "written. Once no copy of Brindmoor is writing Mine.txt, move or rename it, or "
                                      "ask its owner to.";
    const std::string itsLockNotOpened = "Brindmoor keeps the lock of Mine.txt.lock in Mine.txt.lock.lock, but this "
                                         "user may not open that file (Permission denied). Once no copy of Brindmoor "
                                         "is writing Mine.txt, move or rename it, or ask its owner to.";
    const std::string itsLockAFolder = "Brindmoor keeps the lock of Mine.txt.lock in Mine.txt.lock.lock, but that is "
                                       "a folder. Move or rename it.";
    struct Case {
        const char* what;
        // Puts it under the name of the lock file's lock; gives a descriptor that holds
        // its flock until the save is over, or -1.
        std::function<int(const std::string& itsLock)> make;
        bool folderWritable;
        std::string told;  // empty: saved
        bool waited;
    };
    const auto anotherUsersDeadCopys = [](const std::string& itsLock) {
        writeDeadCopysLock(itsLock);
        giveToAnotherUser(itsLock);
        return -1;
    };
    const std::vector<Case> cases = {
        {"a dead copy's of this user",
         [](const std::string& itsLock) {
             writeDeadCopysLock(itsLock);
             return -1;
         },
         true, "", false},
        {"a dead copy's of another user", anotherUsersDeadCopys, true, itsLockUnheld, true},
        {"an empty one of another user",
         [](const std::string& itsLock) {
             writeFile(itsLock, "");
             giveToAnotherUser(itsLock);
             return -1;
         },
         true, itsLockUnheld, true},
        {"another user's that this user may not read",
         [&](const std::string& itsLock) {
             anotherUsersDeadCopys(itsLock);
             fs::permissions(itsLock, fs::perms::owner_read | fs::perms::owner_write);
             return -1;
         },
         true, itsLockNotOpened, true},
        {"another user's that a copy holds",
         [&](const std::string& itsLock) {
             anotherUsersDeadCopys(itsLock);
             const int fd = ::open(itsLock.c_str(), O_RDWR | O_CLOEXEC);
             EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
             return fd;
         },
         true, busy("Mine.txt"), true},
        {"a folder",
         [](const std::string& itsLock) {
             fs::create_directory(itsLock);
             return -1;
         },
         true, itsLockAFolder, false},
        {"nothing, in a folder this user may not write", [](const std::string&) { return -1; }, false, mayNotWrite,
         true},
    };
    const auto notWritable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        const std::string lock = scene.pack("Mine.txt.lock");
        const std::string itsLock = scene.pack("Mine.txt.lock.lock");
        writeDeadCopysLock(lock);
        giveToAnotherUser(lock);
        const int holder = c.make(itsLock);
        fs::permissions(scene.packs(), c.folderWritable ? fs::perms::all : notWritable);
        ASSERT_EQ(::chown(scene.packs().c_str(), 65533, 65533), 0);
        const auto before = snapshot(scene.packs());
        const bool itsLockThere = fs::exists(itsLock);
        const auto store = openStore(scene);
        const long sleeps = SystemCalls::sleeps();
        SystemCalls::flockNeedsAccess(true);
        bool saved = false;
        {
            PermissionsObeyed obeyed;
            saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
        }
        SystemCalls::clear();
        if (holder >= 0) ::close(holder);
        EXPECT_EQ(SystemCalls::sleeps() != sleeps, c.waited) << c.what;
        if (c.told.empty()) {
            EXPECT_TRUE(saved) << c.what << ": " << store->error().value_or("");
            EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n") << c.what;
            EXPECT_FALSE(fs::exists(lock)) << c.what;
            EXPECT_FALSE(fs::exists(itsLock)) << c.what;
        } else {
            EXPECT_FALSE(saved) << c.what;
            EXPECT_EQ(store->error(), "Could not save: " + c.told) << c.what;
            EXPECT_EQ(snapshot(scene.packs()), before) << c.what;
            EXPECT_EQ(fs::exists(itsLock), itsLockThere) << c.what;
        }
    }
}

// A copy killed while it held the lock of a lock file leaves that file behind. The next
// copy that holds the pack's lock removes it where this user may hold it and remove its
// name: this user's own on NFS, any on a local disk. One that this user may not hold
// (another user's on NFS), one that a living copy holds and one that is no lock file
// stay as they are. Either way the save goes ahead, and the pack's lock file goes.
TEST(PackLock, ALockOfALockFileThatADeadCopyLeftGoesWithTheNextSave) {
    struct Case {
        const char* what;
        bool networkFlock;
        bool anotherUsers;  // left by a copy of another user
        bool stays;
        std::function<int(const std::string& itsLock)> make = [](const std::string& itsLock) {
            writeDeadCopysLock(itsLock);
            return -1;
        };
    };
    const std::vector<Case> cases = {
        {"this user's, on a local disk", false, false, false},
        {"this user's, on NFS", true, false, false},
        {"another user's, on a local disk", false, true, false},
        {"another user's, on NFS", true, true, true},
        {"held by a living copy", false, false, true,
         [](const std::string& itsLock) {
             writeDeadCopysLock(itsLock);
             const int fd = ::open(itsLock.c_str(), O_RDONLY | O_CLOEXEC);
             EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
             return fd;
         }},
        {"a user's notes", false, false, true,
         [](const std::string& itsLock) {
             writeFile(itsLock, "my notes\n");
             return -1;
         }},
    };
    for (const auto& c : cases) {
        if (c.anotherUsers && ::geteuid() != 0) continue;  // making a file of another user needs root
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        const std::string itsLock = scene.pack("Mine.txt.lock.lock");
        const int holder = c.make(itsLock);
        if (c.anotherUsers) {
            giveToAnotherUser(itsLock);
            fs::permissions(scene.packs(), fs::perms::all);
            ASSERT_EQ(::chown(scene.packs().c_str(), 65533, 65533), 0);
        }
        const std::string before = readFile(itsLock);
        const auto store = openStore(scene);
        const long sleeps = SystemCalls::sleeps();
        SystemCalls::flockNeedsAccess(c.networkFlock);
        bool saved = false;
        {
            PermissionsObeyed obeyed;
            saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
        }
        SystemCalls::clear();
        if (holder >= 0) ::close(holder);
        EXPECT_TRUE(saved) << c.what << ": " << store->error().value_or("");
        EXPECT_EQ(SystemCalls::sleeps(), sleeps) << c.what << ": waited";
        EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n") << c.what;
        EXPECT_FALSE(fs::exists(scene.pack("Mine.txt.lock"))) << c.what;
        if (c.stays) {
            EXPECT_EQ(readFile(itsLock), before) << c.what;
        } else {
            EXPECT_FALSE(fs::exists(itsLock)) << c.what << ": left for good";
        }
    }
}

// On NFS, in a folder whose sticky bit keeps names, another user's copies that died
// left both the pack's lock file and the lock of that lock file. This user may neither
// hold nor remove either: the save is refused once the wait has passed, naming both
// files at once, and the folder stays byte for byte.
TEST(PackLock, AnotherUsersLockFilesInAStickyFolderAreNamedTogether) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    const std::string lead = "Could not save: Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, and the lock of "
                             "that file in Mine.txt.lock.lock, but this user may neither remove Mine.txt.lock nor ";
    const std::string end = ". Once no copy of Brindmoor is writing Mine.txt, move or rename both files, or ask their "
                            "owners to.";
    struct Case {
        const char* what;
        fs::perms itsLockMode;
        std::string told;
    };
    const auto readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const std::vector<Case> cases = {
        {"its lock's file readable", readable,
         lead + "write to Mine.txt.lock.lock, and their disk locks only a file that may be written" + end},
        {"its lock's file unreadable", fs::perms::owner_read | fs::perms::owner_write,
         lead + "open Mine.txt.lock.lock (Permission denied)" + end},
    };
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        fs::permissions(scene.packs(), fs::perms::all | fs::perms::sticky_bit);
        ASSERT_EQ(::chown(scene.packs().c_str(), 65533, 65533), 0);
        for (const std::string name : {"Mine.txt.lock", "Mine.txt.lock.lock"}) {
            writeDeadCopysLock(scene.pack(name));
            giveToAnotherUser(scene.pack(name));
        }
        fs::permissions(scene.pack("Mine.txt.lock.lock"), c.itsLockMode);
        const auto before = snapshot(scene.packs());
        const auto store = openStore(scene);
        SystemCalls::flockNeedsAccess(true);
        bool saved = false;
        {
            PermissionsObeyed obeyed;
            saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
        }
        SystemCalls::clear();
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(store->error(), c.told) << c.what;
        EXPECT_EQ(snapshot(scene.packs()), before) << c.what;
    }
}

// ---- a living copy's lock ----

// A lock a living copy holds is waited for and never taken, however old or empty its
// file; once the copy lets go (or dies), the next save goes ahead.
TEST(PackLock, ALockALivingCopyHoldsIsWaitedForAndNeverTaken) {
    struct Holder {
        std::optional<PackLock> lock;
        int fd = -1;
    };
    const std::vector<std::pair<const char*, std::function<void(LibraryScene&, Holder&)>>> cases = {
        {"another copy's lock",
         [](LibraryScene& scene, Holder& h) {
             h.lock.emplace(QString::fromStdString(scene.packs()), QStringLiteral("Mine.txt"));
             ASSERT_EQ(h.lock->failure(), std::nullopt);
         }},
        {"an old empty file under an flock",
         [](LibraryScene& scene, Holder& h) {
             const std::string lock = scene.pack("Mine.txt.lock");
             writeFile(lock, "");
             makeOld(lock);
             h.fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(::flock(h.fd, LOCK_EX | LOCK_NB), 0);
         }},
    };
    for (const auto& [what, hold] : cases) {
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        const auto store = openStore(scene);
        const SavedRange open = *store->pack("Mine")->rangeNamed("BTN open");
        Holder holder;
        hold(scene, holder);
        const std::string lockText = readFile(scene.pack("Mine.txt.lock"));
        const long sleeps = SystemCalls::sleeps();

        EXPECT_FALSE(store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt)) << what;
        EXPECT_EQ(store->error(), "Could not save: " + busy("Mine.txt")) << what;
        EXPECT_FALSE(store->delete_(open)) << what;
        EXPECT_EQ(store->error(), "Could not delete: " + busy("Mine.txt")) << what;
        EXPECT_GT(SystemCalls::sleeps(), sleeps) << what << ": not waited for";
        EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\n") << what;
        EXPECT_EQ(readFile(scene.pack("Mine.txt.lock")), lockText) << what;

        holder.lock.reset();
        if (holder.fd >= 0) ::close(holder.fd);
        EXPECT_TRUE(store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt)) << what;
        EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n") << what;
        EXPECT_FALSE(fs::exists(scene.pack("Mine.txt.lock"))) << what;
    }
}

// While a copy holds a lock, its file tells a person who looks which copy it is.
TEST(PackLock, TheLockFileNamesItsHolder) {
    LibraryScene scene;
    scene.makePackFolder();
    const PackLock lock(QString::fromStdString(scene.packs()), QStringLiteral("Mine.txt"));
    ASSERT_EQ(lock.failure(), std::nullopt);
    const std::string text = readFile(scene.pack("Mine.txt.lock"));
    EXPECT_TRUE(text.starts_with(std::to_string(::getpid()) + "\nBrindmoor\n")) << text;
}

// ---- what the system refuses ----

// A save and then a delete in the pack "Mine" of one range (beside a dead copy's lock
// file, when `lockThere`), each while the next calls `call` on the lock's name fail as
// told in turn. With a `reason` of 0 and no `sentence` both go through; otherwise both
// give the `sentence`, or else the system's reason, and the folder stays as it was.
// Neither waits.
struct FailingCalls {
    const char* what;
    bool lockThere;
    std::vector<int> errors;
    int reason;
    std::string sentence = {};
};

void expectSaveAndDelete(Call call, const FailingCalls& c) {
    LibraryScene scene;
    scene.writePack("Mine.txt", "BTN open: AA\n");
    const std::string lock = scene.pack("Mine.txt.lock");
    if (c.lockThere) writeDeadCopysLock(lock);
    const auto store = openStore(scene);
    const SavedRange open = *store->pack("Mine")->rangeNamed("BTN open");
    const auto before = snapshot(scene.packs());
    const long sleeps = SystemCalls::sleeps();
    SystemCalls::failInTurn(call, "/Mine.txt.lock", c.errors);
    const bool saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
    const auto toldSave = store->error();
    if (c.lockThere && c.reason == 0) writeDeadCopysLock(lock);
    SystemCalls::failInTurn(call, "/Mine.txt.lock", c.errors);
    const bool deleted = store->delete_(open);
    const auto toldDelete = store->error();
    SystemCalls::clear();
    EXPECT_EQ(SystemCalls::sleeps(), sleeps) << c.what << ": waited";
    if (c.reason != 0 || !c.sentence.empty()) {
        const std::string reason = c.sentence.empty() ? std::generic_category().message(c.reason) : c.sentence;
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(toldSave, "Could not save: " + reason) << c.what;
        EXPECT_FALSE(deleted) << c.what;
        EXPECT_EQ(toldDelete, "Could not delete: " + reason) << c.what;
        auto after = snapshot(scene.packs());
        // A lock file that the attempt made but could not lock stays, empty: only a
        // holder removes a lock's name.
        if (call == Call::flock && !c.lockThere && after["Mine.txt.lock"].empty()) after.erase("Mine.txt.lock");
        EXPECT_EQ(after, before) << c.what;
    } else {
        EXPECT_TRUE(saved) << c.what << ": " << toldSave.value_or("");
        EXPECT_TRUE(deleted) << c.what << ": " << toldDelete.value_or("");
        EXPECT_EQ(readFile(scene.pack("Mine.txt")), "CO open: KK\n") << c.what;
        EXPECT_FALSE(fs::exists(lock)) << c.what;
    }
}

constexpr int passes = 0;  // the call goes through

// Each open of the lock file gives the reason of that very call when it fails, and
// nothing is left behind. An open that a signal interrupts is made again; so is the
// making of a lock file whose free name something takes in that moment, and the
// opening of one found that goes before it is opened: such a save goes ahead.
TEST(PackLock, AnOpenOfTheLockFileGivesItsOwnReasonOrStartsAgain) {
    const std::vector<FailingCalls> cases = {
        {"making it on a full disk", false, {ENOSPC}, ENOSPC},
        {"making it on a read-only disk", false, {EROFS}, EROFS},
        {"making it, too many files open", false, {EMFILE}, EMFILE},
        {"making it, interrupted", false, {EINTR}, 0},
        {"making it as something takes the name", false, {EEXIST}, 0},
        {"opening one found: an I/O error", true, {EIO}, EIO},
        {"opening one found, too many files open", true, {ENFILE}, ENFILE},
        {"opening one found: no memory", true, {ENOMEM}, ENOMEM},
        // Opened to be read; where it may not even be read, the sentence names it.
        {"another user's, not to be read", true, {EACCES}, EACCES,
         "Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, but this user may not open that file (Permission "
         "denied). Once no copy of Brindmoor is writing Mine.txt, move or rename it, or ask its owner to."},
        {"one found, gone before it is opened", true, {ENOENT}, 0},
        {"opening one found, interrupted", true, {EINTR}, 0},
    };
    for (const auto& c : cases) expectSaveAndDelete(Call::open, c);
}

// Where flock works as a network file system (NFS) makes it work, a found lock file is
// opened for reading and writing only once its exclusive flock has been refused on the
// descriptor open to be read. Where that second open is not permitted (another user's
// file, a read-only disk, a file that may not change) or a lease holds it up, the
// shared flock stands in on the first, and a lock file nobody holds is taken all the
// same. Any other failure gives its reason; a name gone is looked at again.
TEST(PackLock, AnOpenForWritingWhereFlockNeedsItFallsBackToReading) {
    const std::vector<FailingCalls> cases = {
        {"not to be written", true, {passes, EACCES}, 0},
        {"may not change", true, {passes, EPERM}, 0},
        {"on a read-only disk", true, {passes, EROFS}, 0},
        {"a program being run", true, {passes, ETXTBSY}, 0},
        {"a lease being broken", true, {passes, EAGAIN}, 0},
        {"gone before it is opened for writing", true, {passes, ENOENT}, 0},
        {"interrupted", true, {passes, EINTR}, 0},
        {"an I/O error", true, {passes, EIO}, EIO},
    };
    for (const auto& c : cases) {
        SystemCalls::flockNeedsAccess(true);
        expectSaveAndDelete(Call::open, c);
    }
}

// A look at the lock's name may catch another copy letting go: a file whose last name
// is going, seen with no link left, or a name gone by the check after the flock. The
// attempt starts again, and the save goes through at once; so does a look that a
// signal interrupts, made again, the release's included. Any other failure of a look
// gives the system's reason at once; it never counts as another copy at work.
TEST(PackLock, ALookAtTheLocksNameStartsAgainOrGivesItsReason) {
    using SystemCalls::noLinkLeft;
    const std::vector<FailingCalls> cases = {
        {"a name seen going", true, {noLinkLeft}, 0},
        {"a name seen going twice", true, {noLinkLeft, noLinkLeft}, 0},
        {"a name gone by the check after the flock", true, {passes, ENOENT}, 0},
        {"a made lock file seen with no link left by the check", false, {passes, noLinkLeft}, 0},
        {"a found lock file seen with no link left by the check", true, {passes, noLinkLeft}, 0},
        {"the first look, interrupted", true, {EINTR}, 0},
        {"the check after the flock, interrupted", true, {passes, EINTR}, 0},
        {"the release's look, interrupted", false, {passes, passes, EINTR}, 0},
        {"the check after the flock: an I/O error", true, {passes, EIO}, EIO},
        {"the check after the flock: no memory", true, {passes, ENOMEM}, ENOMEM},
        {"the first look: an I/O error", true, {EIO}, EIO},
        {"the first look at a lock to be made: no memory", false, {ENOMEM}, ENOMEM},
    };
    for (const auto& c : cases) expectSaveAndDelete(Call::lstat, c);
}

// The flock of the lock file, the description of the file held and the removal of a
// name (a found lock file's, or the holder's at release) that a signal interrupts are
// each made again, and the save goes ahead. An flock the system refuses names the lock
// file and what to do, never a bare system message.
TEST(PackLock, ACallOnTheLockFileIsMadeAgainOrNamesIt) {
    const std::string refused = "Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, but the system would not lock "
                                "that file: No locks available. Check that files in that folder can be locked, then "
                                "try again.";
    const std::vector<std::pair<Call, FailingCalls>> cases = {
        {Call::flock, {"the flock of a made lock file, interrupted", false, {EINTR}, 0}},
        {Call::flock, {"the flock of a found lock file, interrupted", true, {EINTR}, 0}},
        {Call::flock, {"the flock of a made lock file, refused", false, {ENOLCK}, ENOLCK, refused}},
        {Call::flock, {"the flock of a found lock file, refused", true, {ENOLCK}, ENOLCK, refused}},
        {Call::fstat, {"the description of a made lock file, interrupted", false, {EINTR}, 0}},
        {Call::fstat, {"the description of a found lock file, interrupted", true, {EINTR}, 0}},
        {Call::fstat, {"the release's description, interrupted", false, {passes, EINTR}, 0}},
        {Call::unlink, {"the removal of a found lock file's name, interrupted", true, {EINTR}, 0}},
        {Call::unlink, {"the release's removal, interrupted", false, {EINTR}, 0}},
    };
    for (const auto& [call, c] : cases) expectSaveAndDelete(call, c);
}

// Where flock works as a network file system (NFS) makes it work, a lock of the whole
// file that needs a descriptor that may write it: a lock file nobody holds (a dead
// copy's, or an empty one) is taken at once, and a lock another copy holds is waited
// for and never taken. So is a lock file this user may not write, under a shared
// flock in place of the exclusive one: a shared flock the system refuses gives its
// reason, as an exclusive one does. One this user may not even open is named.
TEST(PackLock, ALockFileIsTakenOrNamedWhereFlockNeedsWriting) {
    const std::string mayNotOpen = "Could not save: Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, but this "
                                   "user may not open that file (Permission denied). Once no copy of Brindmoor is "
                                   "writing Mine.txt, move or rename it, or ask its owner to.";
    enum class There { deadCopys, empty, heldByAnother };
    struct Case {
        const char* what;
        There there;
        bool networkFlock;
        fs::perms mode;  // of the lock file
        std::string told;  // empty: saved, and the lock file gone
        std::vector<int> flocks = {};  // the errors of its flocks, in turn
    };
    const auto rw = fs::perms::owner_read | fs::perms::owner_write;
    const auto r = fs::perms::owner_read;
    const std::vector<Case> cases = {
        {"a dead copy's lock", There::deadCopys, true, rw, ""},
        {"an empty lock file", There::empty, true, rw, ""},
        {"a lock another copy holds", There::heldByAnother, true, rw, "Could not save: " + busy("Mine.txt")},
        {"a dead copy's lock this user may not write", There::deadCopys, false, r, ""},
        {"a dead copy's lock this user may not write, on a network disk", There::deadCopys, true, r, ""},
        {"an empty lock file this user may not write, on a network disk", There::empty, true, r, ""},
        {"a dead copy's lock this user may not write, on a network disk that refuses its shared flock",
         There::deadCopys, true, r, "Could not save: " + notLocked, {passes, ENOLCK}},
        {"a lock another copy holds that this user may not write, on a network disk", There::heldByAnother, true, r,
         "Could not save: " + busy("Mine.txt")},
        {"a dead copy's lock this user may not open", There::deadCopys, false, fs::perms::none, mayNotOpen},
    };
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        const auto store = openStore(scene);
        const std::string lock = scene.pack("Mine.txt.lock");
        if (c.networkFlock) SystemCalls::flockNeedsAccess(true);
        std::optional<PackLock> holder;
        if (c.there == There::heldByAnother) {
            holder.emplace(QString::fromStdString(scene.packs()), QStringLiteral("Mine.txt"));
            ASSERT_EQ(holder->failure(), std::nullopt) << c.what;
        } else if (c.there == There::deadCopys) {
            writeDeadCopysLock(lock);
        } else {
            writeFile(lock, "");
        }
        fs::permissions(lock, c.mode);
        const std::string lockText = readFile(lock);
        const long sleeps = SystemCalls::sleeps();
        if (!c.flocks.empty()) SystemCalls::failInTurn(Call::flock, "/Mine.txt.lock", c.flocks);
        bool saved = false;
        {
            PermissionsObeyed obeyed;
            saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
        }
        const bool waited = SystemCalls::sleeps() != sleeps;
        SystemCalls::clear();
        if (c.told.empty()) {
            EXPECT_TRUE(saved) << c.what << ": " << store->error().value_or("");
            EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n") << c.what;
            EXPECT_FALSE(fs::exists(lock)) << c.what;
            EXPECT_FALSE(waited) << c.what << ": waited for a lock nobody holds";
            continue;
        }
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(store->error(), c.told) << c.what;
        EXPECT_EQ(waited, c.there == There::heldByAnother) << c.what;
        EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\n") << c.what;
        fs::permissions(lock, rw);
        EXPECT_EQ(readFile(lock), lockText) << c.what;
    }
}

// On NFS, a copy that may not write the lock file another copy holds takes a shared
// flock in place of the exclusive one. Here the holder lets go (its name goes, then
// its file is closed) just before that shared flock: the name is looked at again, and
// the save goes ahead with a lock of its own.
TEST(PackLock, AHolderLettingGoBeforeTheSharedFlockIsSeenGone) {
    LibraryScene scene;
    scene.writePack("Mine.txt", "BTN open: AA\n");
    const auto store = openStore(scene);
    const std::string lock = scene.pack("Mine.txt.lock");
    SystemCalls::flockNeedsAccess(true);
    std::optional<PackLock> holder(std::in_place, QString::fromStdString(scene.packs()), QStringLiteral("Mine.txt"));
    ASSERT_EQ(holder->failure(), std::nullopt);
    fs::permissions(lock, fs::perms::owner_read);
    // The copy opens the file to be read, is refused its exclusive flock, is refused
    // the open for writing, and takes the shared flock.
    runBeforeTheLast({Call::open, Call::flock, Call::open, Call::flock}, [&] { holder.reset(); });
    bool saved = false;
    {
        PermissionsObeyed obeyed;
        saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
    }
    SystemCalls::clear();
    EXPECT_FALSE(holder.has_value()) << "the holder was not let go";
    EXPECT_TRUE(saved) << store->error().value_or("");
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n");
    EXPECT_FALSE(fs::exists(lock));
}

// A program that holds a file open under a read lease, in a process of its own, as a
// file server does for a client that has the file open: the system asks it to let go
// (SIGIO) when someone opens the file for writing, and it lets go.
class Lessee {
public:
    explicit Lessee(const std::string& path) {
        if (::pipe2(told_, O_CLOEXEC) != 0 || ::pipe2(finish_, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(told_[0]);
            ::close(finish_[1]);
            std::_Exit(run(path, told_[1], finish_[0]));
        }
        ::close(told_[1]);
        ::close(finish_[0]);
    }
    Lessee(const Lessee&) = delete;
    Lessee& operator=(const Lessee&) = delete;
    ~Lessee() {
        if (pid_ > 0 && ::kill(pid_, SIGKILL) == 0) ::waitpid(pid_, nullptr, 0);
        ::close(told_[0]);
        ::close(finish_[1]);
    }

    // Whether it holds its lease (the system may grant none).
    bool holds() { return told() == 'l'; }
    // Ends it, and tells whether it was asked to let go.
    bool wasAsked() {
        EXPECT_EQ(::write(finish_[1], "f", 1), 1);
        const bool asked = told() == 'a';
        if (pid_ > 0 && ::waitpid(pid_, nullptr, 0) == pid_) pid_ = -1;
        return asked;
    }

private:
    char told() {
        char byte = 0;
        return pid_ > 0 && ::read(told_[0], &byte, 1) == 1 ? byte : '\0';
    }

    static int run(const std::string& path, int told, int finish) {
        sigset_t io;
        sigemptyset(&io);
        sigaddset(&io, SIGIO);
        ::sigprocmask(SIG_BLOCK, &io, nullptr);
        const int requests = ::signalfd(-1, &io, SFD_CLOEXEC);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (requests < 0 || fd < 0 || ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) return ::write(told, "x", 1) == 1 ? 0 : 1;
        if (::write(told, "l", 1) != 1) return 1;
        bool asked = false;
        while (true) {
            pollfd ready[2] = {{requests, POLLIN, 0}, {finish, POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return 1;
            }
            if ((ready[0].revents & POLLIN) != 0) {
                signalfd_siginfo info{};
                if (::read(requests, &info, sizeof info) != sizeof info) return 1;
                asked = true;
                ::fcntl(fd, F_SETLEASE, F_UNLCK);
            } else if (ready[1].revents != 0) {
                break;
            }
        }
        // A request made before the word to end is pending by now.
        sigset_t pending;
        ::sigpending(&pending);
        asked = asked || sigismember(&pending, SIGIO) == 1;
        return ::write(told, asked ? "a" : "n", 1) == 1 ? 0 : 1;
    }

    pid_t pid_ = -1;
    int told_[2] = {-1, -1};
    int finish_[2] = {-1, -1};
};

// A lock file left by a copy that died, which another program holds open under a read
// lease. On a local disk it is opened to be read only, which leaves the lease as it
// is; on NFS, where the open for writing that the exclusive flock needs is held up
// while the lease is being broken, the shared flock stands in. Either way it is taken.
TEST(PackLock, ALeasedLockFileIsTaken) {
    for (const bool networkFlock : {false, true}) {
        const char* what = networkFlock ? "NFS" : "a local disk";
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        const auto store = openStore(scene);
        const std::string lock = scene.pack("Mine.txt.lock");
        writeDeadCopysLock(lock);
        Lessee lessee(lock);
        if (!lessee.holds()) GTEST_SKIP() << "the system grants no lease on a file here";
        SystemCalls::flockNeedsAccess(networkFlock);
        const bool saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
        SystemCalls::clear();
        EXPECT_TRUE(saved) << what << ": " << store->error().value_or("");
        EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n") << what;
        EXPECT_FALSE(fs::exists(lock)) << what;
        // Only the open for writing that NFS needs asks the lessee to let go.
        EXPECT_EQ(lessee.wasAsked(), networkFlock) << what;
    }
}

// An open of a found lock file that fails with EAGAIN (a lease on it that another
// program holds is being broken) is tried again after a while: the save goes ahead
// once it goes through, and is refused, naming the file, only once the wait has
// passed.
TEST(PackLock, AnOpenALeaseHoldsUpIsWaitedFor) {
    const std::string heldOpen = "Could not save: Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, but another "
                                 "program has that file open. Try again when that program has let go of it.";
    for (const bool letGo : {true, false}) {
        const char* what = letGo ? "let go after two tries" : "never let go";
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        const auto store = openStore(scene);
        const std::string lock = scene.pack("Mine.txt.lock");
        writeDeadCopysLock(lock);
        const std::string lockText = readFile(lock);
        const long sleeps = SystemCalls::sleeps();
        if (letGo) SystemCalls::failInTurn(Call::open, "/Mine.txt.lock", {EAGAIN, EAGAIN});
        else SystemCalls::failEvery(Call::open, "/Mine.txt.lock", EAGAIN);
        const bool saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
        SystemCalls::clear();
        EXPECT_GT(SystemCalls::sleeps(), sleeps) << what << ": not waited for";
        if (letGo) {
            EXPECT_TRUE(saved) << what << ": " << store->error().value_or("");
            EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n") << what;
            EXPECT_FALSE(fs::exists(lock)) << what;
        } else {
            EXPECT_FALSE(saved) << what;
            EXPECT_EQ(store->error(), heldOpen) << what;
            EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\n") << what;
            EXPECT_EQ(readFile(lock), lockText) << what;
        }
    }
}

// On a local disk, a file found under the lock's name is opened to be read only,
// whatever it is: a watcher sees it closed unwritten, never written.
TEST(PackLock, AFoundFileIsNeverOpenedForWritingOnALocalDisk) {
    struct Case {
        const char* what;
        std::function<void(LibraryScene&, std::optional<PackLock>& holder)> make;
        std::optional<std::string> told;  // none: saved
    };
    const std::vector<Case> cases = {
        {"a user's notes",
         [](LibraryScene& scene, std::optional<PackLock>&) { writeFile(scene.pack("Mine.txt.lock"), "my notes\n"); },
         "Could not save: Brindmoor keeps the lock of Mine.txt in Mine.txt.lock, but that is not one of its lock "
         "files. Move or rename it."},
        {"a lock another copy holds",
         [](LibraryScene& scene, std::optional<PackLock>& holder) {
             holder.emplace(QString::fromStdString(scene.packs()), QStringLiteral("Mine.txt"));
             ASSERT_EQ(holder->failure(), std::nullopt);
         },
         "Could not save: " + busy("Mine.txt")},
        {"a dead copy's lock",
         [](LibraryScene& scene, std::optional<PackLock>&) { writeDeadCopysLock(scene.pack("Mine.txt.lock")); },
         std::nullopt},
    };
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        const auto store = openStore(scene);
        std::optional<PackLock> holder;
        c.make(scene, holder);
        const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watcher, 0);
        ASSERT_GE(::inotify_add_watch(watcher, scene.pack("Mine.txt.lock").c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE),
                  0);
        const bool saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
        int written = 0;
        int unwritten = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = ::read(watcher, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                written += (event->mask & IN_CLOSE_WRITE) != 0 ? 1 : 0;
                unwritten += (event->mask & IN_CLOSE_NOWRITE) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        ::close(watcher);
        EXPECT_EQ(written, 0) << c.what << ": opened for writing";
        EXPECT_GT(unwritten, 0) << c.what << ": never opened";
        EXPECT_EQ(saved, !c.told) << c.what;
        EXPECT_EQ(store->error(), c.told) << c.what;
    }
}

// Where the disk takes only part of the lines that name the holder (here a file-size
// limit smaller than they are), the lock is held all the same and its file is left
// empty, never holding half a line.
TEST(PackLock, ALockFileTheDiskTakesOnlyPartOfIsLeftEmpty) {
    LibraryScene scene;
    scene.makePackFolder();
    const std::string lock = scene.pack("Mine.txt.lock");
    std::optional<PackLock> taken;
    {
        const fixtures::FileSizeLimit limit(4);
        taken.emplace(QString::fromStdString(scene.packs()), QStringLiteral("Mine.txt"));
    }
    EXPECT_EQ(taken->failure(), std::nullopt);
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_EQ(readFile(lock), "");
    taken.reset();
    EXPECT_FALSE(fs::exists(lock));
}

// ---- copies at work together ----

// Another copy of the program, in a process of its own: it opens the store with
// settings of its own and saves the range `name` into the pack "P", stopping once at
// a system call when told to, until the test lets it go on.
class OtherCopy {
public:
    // Where it stops, and the error that call then fails with (0: none).
    struct Stop {
        Call call;
        std::string fragment;
        int error = 0;
    };
    // A call that fails once, without a stop.
    struct Fail {
        Call call;
        std::string fragment;
        int error;
    };
    struct Options {
        std::optional<Stop> stop;
        std::optional<Fail> fail;
        // Run in the copy's process before it opens the store.
        std::function<void()> first;
        // Run after the save; what it says follows the outcome.
        std::function<std::string()> after;
    };
    static Options stopAt(Call call, const std::string& fragment, int error = 0) {
        Options options;
        options.stop = Stop{call, fragment, error};
        return options;
    }

    OtherCopy(LibraryScene& scene, const std::string& name, const Options& options = {}) {
        if (::pipe(stopped_) != 0 || ::pipe(resume_) != 0 || ::pipe(told_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (options.first) options.first();
            if (options.stop)
                SystemCalls::stopNext(options.stop->call, options.stop->fragment, stopped_[1], resume_[0],
                                      options.stop->error);
            if (options.fail) SystemCalls::failNext(options.fail->call, options.fail->fragment, options.fail->error);
            QSettings settings(QString::fromStdString(scene.root("settings-" + name + ".ini")), QSettings::IniFormat);
            RangeLibraryStore store(&settings);
            const bool done = store.save(name, {}, parsed("KK"), "P", std::nullopt);
            std::string told = done ? "done" : store.error().value_or("failed without a sentence");
            if (options.after) told += options.after();
            if (::write(told_[1], told.data(), told.size()) != static_cast<ssize_t>(told.size())) std::_Exit(1);
            std::_Exit(0);
        }
        // What stays open here are the test's ends: a copy that ends closes the others.
        for (const int fd : {stopped_[1], resume_[0], told_[1]}) ::close(fd);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    ~OtherCopy() {
        if (pid_ > 0 && ::kill(pid_, SIGKILL) == 0) ::waitpid(pid_, nullptr, 0);
        for (const int fd : {stopped_[0], resume_[1], told_[0]}) ::close(fd);
    }

    // Whether the copy stopped where it was told to (false when it ended first).
    bool stopped() {
        char byte = 0;
        return pid_ > 0 && ::read(stopped_[0], &byte, 1) == 1;
    }
    void goOn() {
        const char byte = 'g';
        EXPECT_EQ(::write(resume_[1], &byte, 1), 1);
    }
    // "done", or the sentence of its failure; waits until the copy has ended.
    std::string outcome() {
        std::string told;
        char buffer[512];
        for (ssize_t n; (n = ::read(told_[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<size_t>(n));
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy ended with status " << status;
        return told;
    }

private:
    pid_t pid_ = -1;
    int stopped_[2] = {-1, -1};
    int resume_[2] = {-1, -1};
    int told_[2] = {-1, -1};
};

// Copy A stops (a loaded machine, a stopped process) between opening its lock file
// and taking its flock, which it has made, while other copies save: B, and C, which
// makes a new lock once B has let go of the first. When A goes on, its flock or the
// look at the file it then holds may fail. However that goes, every save told done is
// in the pack, A holds the lock only under its name, and A never removes the name of
// a lock another copy holds: a copy D that saves while that copy still holds it is
// told to wait.
TEST(PackLock, ACopyStoppedWhileTakingTheLockNeverLosesASave) {
    enum class Holder { nobody, b, c };
    struct Case {
        std::string what;
        int flockFails = 0;  // A's flock fails with this when it goes on
        int fstatFails = 0;  // A's look at the file it holds fails with this
        Holder holder;       // who holds the lock when A goes on
        std::string toldA;
        std::string pack;
    };
    const std::vector<Case> cases = {
        {"B saves all the while A is stopped", 0, 0, Holder::nobody, "done", "r1: AA\nfromB: KK\nfromA: KK\n"},
        {"B is still writing when A goes on", 0, 0, Holder::b, "Could not save: " + busy("P.txt"),
         "r1: AA\nfromB: KK\n"},
        {"B has let go and C holds a new lock file when A goes on", 0, 0, Holder::c,
         "Could not save: " + busy("P.txt"), "r1: AA\nfromB: KK\nfromC: KK\n"},
        {"A's flock is refused while B holds the lock", ENOLCK, 0, Holder::b,
         "Could not save: Brindmoor keeps the lock of P.txt in P.txt.lock, but the system would not lock that file: No "
         "locks available. Check that files in that folder can be locked, then try again.",
         "r1: AA\nfromB: KK\n"},
        {"A cannot look at the file it holds while C holds a new lock", 0, EIO, Holder::c,
         "Could not save: Input/output error", "r1: AA\nfromB: KK\nfromC: KK\n"},
    };
    const OtherCopy::Options beforeRename = OtherCopy::stopAt(Call::rename, "/.brindmoor-save-");
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("P.txt", "r1: AA\n");
        const std::string lock = scene.pack("P.txt.lock");
        OtherCopy::Options a = OtherCopy::stopAt(Call::flock, "/P.txt.lock", c.flockFails);
        if (c.fstatFails != 0) a.fail = OtherCopy::Fail{Call::fstat, "/P.txt.lock", c.fstatFails};
        OtherCopy copyA(scene, "fromA", a);
        ASSERT_TRUE(copyA.stopped()) << c.what;

        std::map<std::string, std::string> told;
        std::optional<OtherCopy> holder;
        if (c.holder == Holder::b) {
            holder.emplace(scene, "fromB", beforeRename);
            ASSERT_TRUE(holder->stopped()) << c.what;
        } else {
            told["B"] = OtherCopy(scene, "fromB").outcome();
            if (c.holder == Holder::c) {
                holder.emplace(scene, "fromC", beforeRename);
                ASSERT_TRUE(holder->stopped()) << c.what;
            }
        }
        copyA.goOn();
        told["A"] = copyA.outcome();
        if (holder) {
            EXPECT_TRUE(fs::exists(lock)) << c.what << ": the held lock lost its name";
            told["D"] = OtherCopy(scene, "fromD").outcome();
            holder->goOn();
            told[c.holder == Holder::b ? "B" : "C"] = holder->outcome();
        }

        const std::string pack = readFile(scene.pack("P.txt"));
        for (const auto& [copy, outcome] : told)
            if (outcome == "done") {
                EXPECT_NE(pack.find("from" + copy + ": KK\n"), std::string::npos)
                    << c.what << ": the save of " << copy << " was told done and is lost";
            }
        EXPECT_EQ(told["A"], c.toldA) << c.what;
        EXPECT_EQ(told["B"], "done") << c.what;
        if (c.holder == Holder::c) {
            EXPECT_EQ(told["C"], "done") << c.what;
        }
        if (holder) {
            EXPECT_EQ(told["D"], "Could not save: " + busy("P.txt")) << c.what;
        }
        EXPECT_EQ(pack, c.pack) << c.what;
        EXPECT_EQ(snapshot(scene.packs()).size(), 1u) << c.what << ": no lock and no temporary file left";
    }
}

// A pipe, whose ends that are still open are closed when it goes.
struct Pipe {
    int end[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(end), 0); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        for (const int fd : end)
            if (fd >= 0) ::close(fd);
    }
    int reading() const { return end[0]; }
    int writing() const { return end[1]; }
    // Closes the writing end, which another process has, so that its end is seen.
    void leaveWriting() {
        ::close(end[1]);
        end[1] = -1;
    }
};

// Which of two pipes (reading ends) has something to read first, once it has been
// read; -1 when both writers have gone.
int firstToSpeak(int one, int other) {
    pollfd ready[2] = {{one, POLLIN, 0}, {other, POLLIN, 0}};
    while (::poll(ready, 2, -1) < 0)
        if (errno != EINTR) return -1;
    for (const pollfd& p : ready) {
        char byte = 0;
        if (p.revents != 0) return ::read(p.fd, &byte, 1) == 1 ? p.fd : -1;
    }
    return -1;
}

// On NFS, copies that may not write another user's lock file, left by a copy that
// died in a folder of mode 0777, hold it under a shared flock together, and each may
// remove its name. Copy A stops between its look at the name and the removal, while
// copy C saves. A holds the lock of the lock file meanwhile, so C is turned away, and
// tries again only after A has removed the name: A never removes the name of a lock
// file that C has made and holds, the two never hold the lock at once, and both saves
// are in the pack.
TEST(PackLock, CopiesRemovingALockFileUnderSharedFlocksTakeTurns) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    LibraryScene scene;
    const std::string lock = anotherUsersDeadLockInAnOpenFolder(scene);
    ASSERT_FALSE(HasFailure());
    OtherCopy::Options a = OtherCopy::stopAt(Call::unlink, "/P.txt.lock");
    a.first = onNfsAsAUser;
    OtherCopy copyA(scene, "fromA", a);
    ASSERT_TRUE(copyA.stopped()) << "A never came to the removal of the name";

    // C stops where it is turned away (at its next look at the lock's name, once it has
    // tried the flock of the lock of the lock file), or where it holds the lock (before
    // the rename of its save), until told to go on.
    Pipe turnedAway, holds, goOn;
    OtherCopy::Options c;
    c.first = [&] {
        onNfsAsAUser();
        SystemCalls::runBefore(Call::flock, "/P.txt.lock.lock", [&] {
            SystemCalls::stopNext(Call::lstat, "/P.txt.lock", turnedAway.writing(), goOn.reading());
        });
        SystemCalls::stopNext(Call::rename, "/.brindmoor-save-", holds.writing(), goOn.reading());
    };
    OtherCopy copyC(scene, "fromC", c);
    turnedAway.leaveWriting();
    holds.leaveWriting();
    const int first = firstToSpeak(turnedAway.reading(), holds.reading());
    ASSERT_NE(first, -1) << "C stopped nowhere: " << copyC.outcome();
    EXPECT_EQ(first, turnedAway.reading()) << "C holds the lock while A is about to remove the lock file's name";

    copyA.goOn();
    const std::string toldA = copyA.outcome();
    if (first == turnedAway.reading()) {
        EXPECT_EQ(::write(goOn.writing(), "g", 1), 1);
        char byte = 0;
        ASSERT_EQ(::read(holds.reading(), &byte, 1), 1) << "C never held the lock: " << copyC.outcome();
    }
    // C holds the lock now: its lock file has the name, and nobody else can take it.
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << "A removed the name of the lock that C holds";
    if (fd >= 0) {
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "nobody holds the lock file under the name";
        ::close(fd);
    }
    EXPECT_EQ(::write(goOn.writing(), "g", 1), 1);
    const std::string toldC = copyC.outcome();

    EXPECT_EQ(toldA, "done");
    EXPECT_EQ(toldC, "done");
    EXPECT_EQ(readFile(scene.pack("P.txt")), "r1: AA\nfromA: KK\nfromC: KK\n") << "a save was lost";
    EXPECT_EQ(snapshot(scene.packs()).size(), 1u) << "a lock file was left";
}

// On NFS, copy A holds another user's lock file of a dead copy under a shared flock (a
// folder of mode 0777), and stops before it takes the lock of that lock file. Copy C
// meanwhile removes that lock file's name in turn, makes its own and holds it. When A
// goes on and takes the lock of the lock file, it looks at the name again under it and
// leaves alone the lock file that C holds: C's lock keeps its name, and both saves are
// in the pack.
TEST(PackLock, ACopyStoppedBeforeTheLockOfTheLockFileLeavesANewLockAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    LibraryScene scene;
    const std::string lock = anotherUsersDeadLockInAnOpenFolder(scene);
    ASSERT_FALSE(HasFailure());
    // A stops first at its look at the name of the lock of the lock file, under its
    // shared flock; then where it lets go of that lock, after its look at the lock
    // file's name under it.
    Pipe lettingGo, goOnA;
    OtherCopy::Options a = OtherCopy::stopAt(Call::lstat, "/P.txt.lock.lock");
    a.first = [&] {
        onNfsAsAUser();
        SystemCalls::stopNext(Call::unlink, "/P.txt.lock.lock", lettingGo.writing(), goOnA.reading());
    };
    OtherCopy copyA(scene, "fromA", a);
    lettingGo.leaveWriting();
    ASSERT_TRUE(copyA.stopped()) << "A never came to the lock of the lock file";

    Pipe holds, goOnC;
    OtherCopy::Options c;
    c.first = [&] {
        onNfsAsAUser();
        SystemCalls::stopNext(Call::rename, "/.brindmoor-save-", holds.writing(), goOnC.reading());
    };
    OtherCopy copyC(scene, "fromC", c);
    holds.leaveWriting();
    char byte = 0;
    ASSERT_EQ(::read(holds.reading(), &byte, 1), 1) << "C never held the lock: " << copyC.outcome();

    copyA.goOn();
    ASSERT_EQ(::read(lettingGo.reading(), &byte, 1), 1) << "A never let go of the lock of the lock file: "
                                                        << copyA.outcome();
    // C holds the lock: its lock file has the name, and nobody else can take it.
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << "A removed the name of the lock that C holds";
    if (fd >= 0) {
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "nobody holds the lock file under the name";
        ::close(fd);
    }
    EXPECT_EQ(::write(goOnC.writing(), "g", 1), 1);
    EXPECT_EQ(copyC.outcome(), "done");
    EXPECT_EQ(::write(goOnA.writing(), "g", 1), 1);
    EXPECT_EQ(copyA.outcome(), "done");
    EXPECT_EQ(readFile(scene.pack("P.txt")), "r1: AA\nfromC: KK\nfromA: KK\n") << "a save was lost";
    EXPECT_EQ(snapshot(scene.packs()).size(), 1u) << "a lock file was left";
}

// A copy that lets go of its lock removes the name while it still holds the file:
// at that moment no other copy can hold the file, so none can hold a file that is
// about to lose its name.
TEST(PackLock, TheNameOfALockGoesWhileItIsStillHeld) {
    LibraryScene scene;
    scene.writePack("P.txt", "r1: AA\n");
    const std::string lock = scene.pack("P.txt.lock");
    OtherCopy copy(scene, "fromA", OtherCopy::stopAt(Call::unlink, "/P.txt.lock"));
    ASSERT_TRUE(copy.stopped());
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "the name went before its removal";
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), -1) << "the lock was let go before its name";
    ::close(fd);
    copy.goOn();
    EXPECT_EQ(copy.outcome(), "done");
    EXPECT_EQ(readFile(scene.pack("P.txt")), "r1: AA\nfromA: KK\n");
    EXPECT_FALSE(fs::exists(lock));
}

// A holder lets go of its lock by removing the name only while the name still names
// the file it holds. Here the lock file is moved away while its holder writes (another
// user of a shared folder may do that), and a new lock file, held by someone else, takes
// the name: the holder's save is done, and the new lock file keeps its name.
TEST(PackLock, AHolderLeavesTheNameOfAnotherLockFile) {
    LibraryScene scene;
    scene.writePack("P.txt", "r1: AA\n");
    const std::string lock = scene.pack("P.txt.lock");
    OtherCopy copy(scene, "fromA", OtherCopy::stopAt(Call::rename, "/.brindmoor-save-"));
    ASSERT_TRUE(copy.stopped());
    ASSERT_EQ(::rename(lock.c_str(), scene.root("moved.lock").c_str()), 0);
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    copy.goOn();
    EXPECT_EQ(copy.outcome(), "done");
    EXPECT_EQ(readFile(scene.pack("P.txt")), "r1: AA\nfromA: KK\n");
    struct stat held {}, named {};
    ASSERT_EQ(::fstat(fd, &held), 0);
    EXPECT_EQ(::lstat(lock.c_str(), &named), 0) << "the holder removed the name of another lock file";
    EXPECT_TRUE(sameFile(held, named));
    EXPECT_TRUE(fs::exists(scene.root("moved.lock")));
    ::close(fd);
}

// Something put under the lock's name between a copy's look at it and its open,
// where the look found the name free or a lock file that a copy that died left: a
// second name of a file kept elsewhere, a pipe, a terminal, a socket or a device
// without a driver. It is left as it is and named; the copy writes nothing into that
// file, is not kept waiting by the pipe and does not take the terminal as its own.
struct PutThere {
    const char* what;
    // Puts it there, in the copy's process; false where it cannot be done here.
    bool (*put)(LibraryScene&, const std::string& lock);
};

void PrintTo(const PutThere& put, std::ostream* out) { *out << put.what; }

class WhatIsPutUnderTheLocksName : public ::testing::TestWithParam<std::tuple<PutThere, bool>> {};

TEST_P(WhatIsPutUnderTheLocksName, AsItIsOpenedStays) {
    const std::string told = "Could not save: Brindmoor keeps the lock of P.txt in P.txt.lock, but that is not one "
                             "of its lock files. Move or rename it. It took no terminal.";
    const auto& [putThere, lockFound] = GetParam();
    LibraryScene scene;
    scene.writePack("P.txt", "r1: AA\n");
    const std::string lock = scene.pack("P.txt.lock");
    if (lockFound) writeDeadCopysLock(lock);
    bool put = false;
    OtherCopy::Options options;
    options.first = [&] {
        // A process without a terminal of its own takes one it opens, unless it asks
        // not to.
        ::setsid();
        SystemCalls::runBefore(Call::open, "/P.txt.lock", [&] {
            if (lockFound) ::unlink(lock.c_str());
            put = putThere.put(scene, lock);
        });
    };
    options.after = [&] {
        if (!put) return std::string(" It could not be put there.");
        const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (tty < 0) return std::string(" It took no terminal.");
        ::close(tty);
        return std::string(" It took the terminal.");
    };
    const std::string outcome = OtherCopy(scene, "fromA", options).outcome();
    if (outcome.ends_with(" It could not be put there.")) GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, told);
    EXPECT_EQ(readFile(scene.pack("P.txt")), "r1: AA\n");
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock)));
    if (fs::exists(scene.root("notes.txt"))) {
        EXPECT_EQ(readFile(scene.root("notes.txt")), "") << "written into";
    }
}

INSTANTIATE_TEST_SUITE_P(
    PackLock, WhatIsPutUnderTheLocksName,
    ::testing::Combine(::testing::Values(
        PutThere{"aSecondNameOfAnEmptyFileKeptElsewhere",
                 [](LibraryScene& scene, const std::string& lock) {
                     writeFile(scene.root("notes.txt"), "");
                     return ::link(scene.root("notes.txt").c_str(), lock.c_str()) == 0;
                 }},
        PutThere{"aPipe", [](LibraryScene&, const std::string& lock) { return ::mkfifo(lock.c_str(), 0600) == 0; }},
        // A terminal's own device file, mounted over an empty file under the lock's
        // name, in a mount namespace of the copy's own (which needs root).
        PutThere{"aTerminal",
                 [](LibraryScene&, const std::string& lock) {
                     if (::unshare(CLONE_NEWNS) != 0 ||
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                         return false;
                     const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
                     if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) return false;
                     const char* device = ::ptsname(terminal);
                     writeFile(lock, "");
                     return device && ::mount(device, lock.c_str(), nullptr, MS_BIND, nullptr) == 0;
                 }},
        // Opened, a socket gives "No such device or address".
        PutThere{"aSocket",
                 [](LibraryScene&, const std::string& lock) {
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     if (lock.size() >= sizeof address.sun_path) return false;
                     lock.copy(address.sun_path, lock.size());
                     const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                     return socket >= 0 &&
                            ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
                 }},
        // A device whose number no driver has (which needs the right to make devices),
        // which gives the same when opened.
        PutThere{"aDeviceWithoutADriver",
                 [](LibraryScene&, const std::string& lock) {
                     if (::mknod(lock.c_str(), S_IFCHR | 0600, ::makedev(4000, 0)) != 0) return false;
                     const int fd = ::open(lock.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
                     if (fd >= 0) ::close(fd);
                     if (fd < 0 && errno == ENXIO) return true;
                     ::unlink(lock.c_str());
                     return false;
                 }}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<PutThere, bool>>& info) {
        return std::string(std::get<0>(info.param).what) +
               (std::get<1>(info.param) ? "WhereALockFileWasFound" : "WhereTheNameWasFree");
    });

// A lock file that an attempt has made, and that becomes something else before the
// attempt holds it (someone else gives it a second name, or writes into it, since no
// other copy writes into a file it did not make), is no lock file any more: it stays
// as it is and is named, and the pack is not written.
TEST(PackLock, WhatAMadeLockFileBecomesBeforeItIsHeldStays) {
    const std::string told = "Could not save: Brindmoor keeps the lock of P.txt in P.txt.lock, but that is not one "
                             "of its lock files. Move or rename it.";
    const std::string more(5000, 'x');
    struct Case {
        const char* what;
        std::function<void(LibraryScene&, const std::string& lock)> become;
        std::string holds;
    };
    const std::vector<Case> cases = {
        {"given a second name",
         [](LibraryScene& scene, const std::string& lock) {
             ASSERT_EQ(::link(lock.c_str(), scene.root("notes.txt").c_str()), 0);
         },
         ""},
        {"written into", [&](LibraryScene&, const std::string& lock) { writeFile(lock, more); }, more},
        {"given lines such as a copy writes",
         [](LibraryScene&, const std::string& lock) { writeFile(lock, "1\nBrindmoor\nelsewhere\n"); },
         "1\nBrindmoor\nelsewhere\n"},
    };
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("P.txt", "r1: AA\n");
        const auto store = openStore(scene);
        const std::string lock = scene.pack("P.txt.lock");
        SystemCalls::runBefore(Call::flock, "/P.txt.lock", [&] { c.become(scene, lock); });
        EXPECT_FALSE(store->save("r2", {}, parsed("KK"), "P", std::nullopt)) << c.what;
        SystemCalls::clear();
        EXPECT_EQ(store->error(), told) << c.what;
        EXPECT_EQ(readFile(scene.pack("P.txt")), "r1: AA\n") << c.what;
        ASSERT_TRUE(fs::exists(lock)) << c.what << ": its name was removed";
        EXPECT_EQ(readFile(lock), c.holds) << c.what;
    }
}

// Someone who may write in the pack folder puts a file of this user's under the
// lock's name and takes its own name away, so that a copy finds a file of one name
// there. That name comes back just before the copy opens the file (two links), goes
// just before the copy describes the file it holds (one link) and comes back just
// before the copy looks at the name again (two links). Each look is judged on its
// own: the file stays as it was, its names stay, and the pack is not written.
TEST(PackLock, AFileGivenASecondNameAgainByTheCheckStays) {
    const std::string told = "Could not save: Brindmoor keeps the lock of P.txt in P.txt.lock, but that is not one "
                             "of its lock files. Move or rename it.";
    LibraryScene scene;
    scene.writePack("P.txt", "r1: AA\n");
    const auto store = openStore(scene);
    const std::string lock = scene.pack("P.txt.lock");
    const std::string kept = scene.root("notes.txt");
    writeFile(kept, "");
    ASSERT_EQ(::link(kept.c_str(), lock.c_str()), 0);
    ASSERT_EQ(::unlink(kept.c_str()), 0);
    SystemCalls::runBefore(Call::open, "/P.txt.lock", [&] { ASSERT_EQ(::link(lock.c_str(), kept.c_str()), 0); });
    SystemCalls::runBefore(Call::fstat, "/P.txt.lock", [&] {
        ASSERT_EQ(::unlink(kept.c_str()), 0);
        SystemCalls::runBefore(Call::lstat, "/P.txt.lock",
                               [&] { ASSERT_EQ(::link(lock.c_str(), kept.c_str()), 0); });
    });
    EXPECT_FALSE(store->save("r2", {}, parsed("KK"), "P", std::nullopt));
    SystemCalls::clear();
    EXPECT_EQ(store->error(), told);
    EXPECT_EQ(readFile(scene.pack("P.txt")), "r1: AA\n");
    ASSERT_TRUE(fs::exists(lock)) << "its name was removed";
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(readFile(kept), "") << "written into";
    struct stat named {};
    ASSERT_EQ(::lstat(lock.c_str(), &named), 0);
    EXPECT_EQ(named.st_nlink, 2u);
}

// A look may land inside another process's removal of a second name, which counts
// the link gone before the name is: every look then reports one link, and no check of
// the count can tell the file from a lock file. Here a file kept elsewhere, empty or
// holding lines such as a copy writes, is given the lock's name before the copy looks
// at it, or between that look and the making of the lock file, while every look
// reports one link. The copy never writes into it, nor cuts it, nor removes its own
// name: the save goes ahead with a lock file of the copy's own, and the file stays
// byte for byte.
TEST(PackLock, AFileFoundUnderTheLocksNameIsNeverWritten) {
    using SystemCalls::oneLinkSeen;
    struct Case {
        const char* what;
        std::string holds;
        bool beforeTheLook;
    };
    const std::string lines = "1\nBrindmoor\nelsewhere\n";
    const std::vector<Case> cases = {
        {"an empty file, before the look", "", true},
        {"an empty file, between the look and the making", "", false},
        {"a copy's lines, before the look", lines, true},
        {"a copy's lines, between the look and the making", lines, false},
    };
    const std::vector<int> oneLink(8, oneLinkSeen);
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("P.txt", "r1: AA\n");
        const auto store = openStore(scene);
        const std::string lock = scene.pack("P.txt.lock");
        const std::string kept = scene.root("notes.txt");
        writeFile(kept, c.holds);
        const auto giveName = [&] { ASSERT_EQ(::link(kept.c_str(), lock.c_str()), 0); };
        if (c.beforeTheLook) giveName();
        else SystemCalls::runBefore(Call::open, "/P.txt.lock", giveName);
        SystemCalls::failInTurn(Call::lstat, "/P.txt.lock", oneLink);
        SystemCalls::failInTurn(Call::fstat, "/P.txt.lock", oneLink);
        const bool saved = store->save("r2", {}, parsed("KK"), "P", std::nullopt);
        SystemCalls::clear();
        EXPECT_TRUE(saved) << c.what << ": " << store->error().value_or("");
        EXPECT_EQ(readFile(scene.pack("P.txt")), "r1: AA\nr2: KK\n") << c.what;
        ASSERT_TRUE(fs::exists(kept)) << c.what << ": its own name was removed";
        EXPECT_EQ(readFile(kept), c.holds) << c.what << ": written into";
        EXPECT_FALSE(fs::exists(lock)) << c.what << ": a lock was left";
    }
}

constexpr int copies = 3;
constexpr int savesPerCopy = 60;
const char* const writerVariable = "BRINDMOOR_TEST_WRITER";

// One of the copies of the program below: it saves its ranges into the pack "Shared"
// of the folder in BRINDMOOR_RANGES, trying again while another holds the pack, and
// tells which saves were done. Runs only when started by that test.
TEST(PackLockWriter, SavesItsRangesIntoTheSharedPack) {
    const QByteArray writer = qgetenv(writerVariable);
    if (writer.isEmpty()) GTEST_SKIP() << "started by CopiesSavingIntoOnePackKeepEverySave only";
    QSettings settings(qEnvironmentVariable("BRINDMOOR_TEST_SETTINGS"), QSettings::IniFormat);
    RangeLibraryStore store(&settings);
    for (int i = 0; i < savesPerCopy; ++i) {
        const std::string name = writer.toStdString() + " " + std::to_string(i);
        int tries = 0;
        while (!store.save(name, {}, parsed("AA"), "Shared", std::nullopt)) {
            ASSERT_EQ(store.error(), "Could not save: " + busy("Shared.txt"));
            ASSERT_LT(++tries, 1000);
        }
    }
}

// Copies of the program, each a process of its own, save many ranges into one pack
// at once: every save told done is in the pack at the end.
TEST(PackLock, CopiesSavingIntoOnePackKeepEverySave) {
    LibraryScene scene;
    scene.makePackFolder();
    std::vector<pid_t> children;
    std::vector<std::string> writers;
    for (int w = 0; w < copies; ++w) writers.push_back(std::string(1, static_cast<char>('A' + w)));
    for (const std::string& writer : writers) {
        const std::string filter = "--gtest_filter=PackLockWriter.*";
        const std::string self = fs::read_symlink("/proc/self/exe");
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(writerVariable) + "=" + writer);
        env.push_back("BRINDMOOR_TEST_SETTINGS=" + scene.root("settings-" + writer + ".ini"));
        std::vector<char*> envp, argv{const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }

    const auto store = openStore(scene);
    const RangePack* shared = store->pack("Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->errors.empty());
    EXPECT_EQ(shared->ranges.size(), static_cast<size_t>(copies * savesPerCopy));
    for (const std::string& writer : writers)
        for (int i = 0; i < savesPerCopy; ++i)
            EXPECT_NE(shared->rangeNamed(writer + " " + std::to_string(i)), nullptr) << writer << i;
    EXPECT_EQ(snapshot(scene.packs()).size(), 1u) << "no lock and no temporary file left";
}

}  // namespace
