// The lock around every change of a pack file, as other copies of the program meet
// it: a lock that a living copy holds is waited for and never taken; a lock file that
// nobody holds is taken at once, whatever it holds or however old it is; anything else
// under the lock's name stays; and a copy stopped at any moment never loses another
// copy's save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <QSettings>

#include "library/pack_lock.hpp"
#include "library/range_library_store.hpp"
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

void makeOld(const std::string& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// ---- what is under the lock's name ----

// Anything under the lock's name that is no lock file stays as it is, and the
// sentence says what is there.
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
        {"a link", [](const std::string& lock) { fs::create_symlink("Mine.txt", lock); }, otherThere},
        {"a pipe", [](const std::string& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, otherThere},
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
// of the program left beside it. The lock is let go with the save.
TEST(PackLock, ALockFileNobodyHoldsIsTakenAtOnce) {
    const std::vector<std::pair<const char*, std::function<void(const std::string& lock)>>> cases = {
        {"a dead copy's lock", [](const std::string& lock) { writeDeadCopysLock(lock); }},
        {"an old lock of another machine",
         [](const std::string& lock) {
             writeFile(lock, "999999999\nbrindmoor\nnowhere\n\n\n");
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

// Another user's lock file in a folder every user may write (mode 1777): this user
// may neither write nor remove it, yet nobody holds it, so it is taken all the same.
TEST(PackLock, AnotherUsersLockInASharedFolderIsTaken) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    LibraryScene scene;
    scene.writePack("Mine.txt", "BTN open: AA\n");
    fs::permissions(scene.packs(), fs::perms::all | fs::perms::sticky_bit);
    ASSERT_EQ(::chown(scene.packs().c_str(), 65533, 65533), 0);
    const std::string lock = scene.pack("Mine.txt.lock");
    writeDeadCopysLock(lock);
    ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
    fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const std::string before = readFile(lock);
    const auto store = openStore(scene);
    {
        PermissionsObeyed obeyed;
        EXPECT_TRUE(store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt));
    }
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n");
    EXPECT_EQ(readFile(lock), before);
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

// A lock file that cannot be made or opened: the sentence is the system's reason from
// that very call, and nothing is left behind.
TEST(PackLock, ALockFileThatCannotBeOpenedGivesTheSystemsReason) {
    for (const int error : {EIO, ENOSPC, EROFS, EACCES, ENFILE}) {
        const std::string reason = std::generic_category().message(error);
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\n");
        const auto store = openStore(scene);
        const auto before = snapshot(scene.packs());
        SystemCalls::failNext(Call::open, "/Mine.txt.lock", error);
        EXPECT_FALSE(store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt)) << reason;
        EXPECT_EQ(store->error(), "Could not save: " + reason);
        SystemCalls::failNext(Call::open, "/Mine.txt.lock", error);
        EXPECT_FALSE(store->delete_(*store->pack("Mine")->rangeNamed("BTN open"))) << reason;
        EXPECT_EQ(store->error(), "Could not delete: " + reason);
        SystemCalls::clear();
        EXPECT_EQ(snapshot(scene.packs()), before) << reason;
    }
}

// ---- copies at work together ----

// Another copy of the program, in a process of its own: it opens the store with
// settings of its own and saves the range `name` into the pack "P", stopping once at
// a system call when told to, until the test lets it go on.
class OtherCopy {
public:
    struct Stop {
        Call call;
        std::string fragment;
    };

    OtherCopy(LibraryScene& scene, const std::string& name, const std::optional<Stop>& stop) {
        if (::pipe(stopped_) != 0 || ::pipe(resume_) != 0 || ::pipe(told_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (stop) SystemCalls::stopNext(stop->call, stop->fragment, stopped_[1], resume_[0]);
            QSettings settings(QString::fromStdString(scene.root("settings-" + name + ".ini")), QSettings::IniFormat);
            RangeLibraryStore store(&settings);
            const bool done = store.save(name, {}, parsed("KK"), "P", std::nullopt);
            const std::string told = done ? "done" : store.error().value_or("failed without a sentence");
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

// A copy stops (a loaded machine, a stopped process) between making its lock file
// and holding it, while another copy saves: every save told done is in the pack, and
// the stopped copy either saves too or is told that it did not.
TEST(PackLock, ACopyStoppedWhileTakingTheLockNeverLosesASave) {
    const std::string stoppedSaves = "B saves all the while A is stopped";
    const std::string stillWriting = "B is still writing when A goes on";
    struct Case {
        std::string what;
        std::string toldA, toldB;
        std::string pack;
    };
    const std::vector<Case> cases = {
        {stoppedSaves, "done", "done", "r1: AA\nfromB: KK\nfromA: KK\n"},
        {stillWriting, "Could not save: " + busy("P.txt"), "done", "r1: AA\nfromB: KK\n"},
    };
    for (const auto& c : cases) {
        LibraryScene scene;
        scene.writePack("P.txt", "r1: AA\n");
        OtherCopy a(scene, "fromA", OtherCopy::Stop{Call::flock, "/P.txt.lock"});
        ASSERT_TRUE(a.stopped()) << c.what;
        std::string toldA, toldB;
        if (c.what == stoppedSaves) {
            OtherCopy b(scene, "fromB", std::nullopt);
            toldB = b.outcome();
            a.goOn();
            toldA = a.outcome();
        } else {
            // B holds the lock and stops just before its new pack takes the pack's
            // name; A goes on and ends while B is still stopped.
            OtherCopy b(scene, "fromB", OtherCopy::Stop{Call::rename, "/.brindmoor-save-"});
            ASSERT_TRUE(b.stopped()) << c.what;
            a.goOn();
            toldA = a.outcome();
            b.goOn();
            toldB = b.outcome();
        }
        const std::string pack = readFile(scene.pack("P.txt"));
        for (const auto& [told, line] : {std::pair(toldA, "fromA: KK\n"), std::pair(toldB, "fromB: KK\n")})
            if (told == "done") {
                EXPECT_NE(pack.find(line), std::string::npos) << c.what << ": a save told done is lost";
            }
        EXPECT_EQ(toldA, c.toldA) << c.what;
        EXPECT_EQ(toldB, c.toldB) << c.what;
        EXPECT_EQ(pack, c.pack) << c.what;
        EXPECT_EQ(snapshot(scene.packs()).size(), 1u) << c.what << ": no lock and no temporary file left";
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
