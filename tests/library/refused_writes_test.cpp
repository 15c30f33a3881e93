// Writes the system refuses, on a real file system that is full or read-only or on one
// that keeps no modes, and the temporary files that writers killed before they
// finished leave behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "library/range_library_store.hpp"
#include "child_report.hpp"
#include "library_fixtures.hpp"
#include "system_calls.hpp"

using namespace brindmoor;
using fixtures::leftovers;
using fixtures::LibraryScene;
using fixtures::parsed;
using fixtures::readFile;
using fixtures::snapshot;
using fixtures::writeDeadCopysLock;
using fixtures::writeFile;
namespace fs = std::filesystem;

namespace {

using brindmoor::testing::ChildOutcome;
using brindmoor::testing::Report;
namespace SystemCalls = brindmoor::testing::SystemCalls;

constexpr int cannotMount = 77;

// Runs `body` in a child process that has a small file system of its own (tmpfs of
// `kilobytes`, in a mount namespace of its own) mounted over `folder`. None when this
// machine gives the test no mount namespace.
std::optional<ChildOutcome> withSmallFileSystem(const std::string& folder, int kilobytes,
                                                const std::function<void(Report&)>& body) {
    ChildOutcome outcome = brindmoor::testing::inChild([&](Report& report) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            std::_Exit(cannotMount);
        body(report);
    });
    if (outcome.exitedWith(cannotMount)) return std::nullopt;
    EXPECT_TRUE(outcome.exitedWith(0)) << "the child ended with status " << outcome.status;
    return outcome;
}

// Fills the file system of `folder` up to the last byte with one file.
void fill(const std::string& folder) {
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
}

std::string packText() {
    std::string text;
    for (int i = 0; i < 12'000; ++i) {
        text += 'r';
        text += std::to_string(i);
        text += ": AA\n";
    }
    return text;  // 120 KB
}

// A full disk is named as such from every step of a save, a delete and the copy of
// the older folder, and the pack stays byte for byte.
TEST(RefusedWrites, AFullOrReadOnlyFileSystemIsNamedAtEveryStep) {
    LibraryScene scene;
    scene.makePackFolder();
    const std::string old = scene.root("old");
    fs::create_directory(old);
    const std::string text = packText();
    writeFile(old + "/Old.txt", text);

    const auto report = withSmallFileSystem(scene.packs(), 256, [&](Report& out) {
        writeFile(scene.pack("Big.txt"), text);
        auto store = std::make_unique<RangeLibraryStore>(&scene.settings());
        const SavedRange first = *store->pack("Big")->rangeNamed("r0");
        fill(scene.packs());
        // Not even the lock fits.
        store->save("CO open", {}, parsed("KK"), "Big", std::nullopt);
        out["save, no room for the lock"] = store->error().value_or("saved");
        store->delete_(first);
        out["delete, no room for the lock"] = store->error().value_or("deleted");
        // The lock fits, the new pack does not.
        fs::resize_file(scene.pack("filler"), fs::file_size(scene.pack("filler")) - 8192);
        store->save("CO open", {}, parsed("KK"), "Big", std::nullopt);
        out["save, room for the lock only"] = store->error().value_or("saved");
        store->delete_(first);
        out["delete, room for the lock only"] = store->error().value_or("deleted");
        out["pack after the saves"] = readFile(scene.pack("Big.txt")) == text ? "unchanged" : "changed";
        out["left after the saves"] = leftovers(scene.packs());

        // The copy of an older folder's packs at start.
        scene.writeSettingsFile("[General]\nrangesFolder=" + old + "\n");
        store = std::make_unique<RangeLibraryStore>(&scene.settings());
        out["copy"] = store->error().value_or("copied");
        out["left after the copy"] = leftovers(scene.packs());

        // A file system mounted read-only: the lock cannot even be made.
        fs::remove(scene.pack("filler"));
        ::mount(nullptr, scene.packs().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
        store->save("CO open", {}, parsed("KK"), "Big", std::nullopt);
        out["save, read-only"] = store->error().value_or("saved");
        store->delete_(first);
        out["delete, read-only"] = store->error().value_or("deleted");
        out["pack at the end"] = readFile(scene.pack("Big.txt")) == text ? "unchanged" : "changed";
    });
    if (!report) GTEST_SKIP() << "this machine gives the test no mount namespace of its own";

    const std::string full = "No space left on device";
    const Report expected = {
        {"save, no room for the lock", "Could not save: " + full},
        {"delete, no room for the lock", "Could not delete: " + full},
        {"save, room for the lock only", "Could not save: " + full},
        {"delete, room for the lock only", "Could not delete: " + full},
        {"pack after the saves", "unchanged"},
        {"left after the saves", ""},
        {"copy", "Could not copy the range packs: " + full},
        {"left after the copy", ""},
        {"save, read-only", "Could not save: Read-only file system"},
        {"delete, read-only", "Could not delete: Read-only file system"},
        {"pack at the end", "unchanged"},
    };
    for (const auto& [step, outcome] : expected) EXPECT_EQ(report->told(step), outcome) << step;
    EXPECT_EQ(scene.stored("rangesFolder"), QString::fromStdString(old));
}

// A dead copy's lock is taken at once also where nothing can be written: nothing is
// waited for, the sentence is the system's reason for the write that failed, the pack
// stays byte for byte, and the lock is let go (it stays only where the disk cannot
// change).
TEST(RefusedWrites, ADeadCopysLockIsTakenOnAFullReadOnlyOrLimitedDisk) {
    LibraryScene scene;
    scene.makePackFolder();
    const std::string text = packText();

    const auto report = withSmallFileSystem(scene.packs(), 256, [&](Report& out) {
        writeFile(scene.pack("Big.txt"), text);
        const auto store = std::make_unique<RangeLibraryStore>(&scene.settings());
        const SavedRange first = *store->pack("Big")->rangeNamed("r0");
        const auto deadLock = [&] {
            fs::remove(scene.pack("filler"));
            writeDeadCopysLock(scene.pack("Big.txt.lock"));
        };
        // The steps that waited, or tried the lock again and again, as for a lock that
        // another copy holds: a dead copy's lock is taken in two attempts at most (one
        // removes its name, one makes a lock file), each with two looks at the name, and
        // let go after one more.
        std::string waited;
        const auto atOnce = [&](const std::string& step, const std::function<void()>& change) {
            const long sleeps = SystemCalls::sleeps();
            SystemCalls::count(SystemCalls::Call::lstat, "/Big.txt.lock");
            change();
            const long looks = SystemCalls::counted();
            SystemCalls::clear();
            if (SystemCalls::sleeps() != sleeps || looks > 5) waited += step + " ";
        };
        const auto save = [&] { store->save("CO open", {}, parsed("KK"), "Big", std::nullopt); };
        deadLock();
        fill(scene.packs());
        atOnce("save, full", save);
        out["save, full"] = store->error().value_or("saved");
        out["left, save, full"] = leftovers(scene.packs());
        deadLock();
        fill(scene.packs());
        atOnce("delete, full", [&] { store->delete_(first); });
        out["delete, full"] = store->error().value_or("deleted");
        out["left, delete, full"] = leftovers(scene.packs());

        deadLock();
        ::mount(nullptr, scene.packs().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
        atOnce("save, read-only", save);
        out["save, read-only"] = store->error().value_or("saved");
        out["left, read-only"] = leftovers(scene.packs());
        ::mount(nullptr, scene.packs().c_str(), nullptr, MS_REMOUNT, nullptr);

        // A file-size limit below the pack's (the program ignores its signal).
        deadLock();
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        atOnce("save, size limit", save);
        out["save, size limit"] = store->error().value_or("saved");
        out["left, size limit"] = leftovers(scene.packs());

        out["pack"] = readFile(scene.pack("Big.txt")) == text ? "unchanged" : "changed";
        out["waited"] = waited;
    });
    if (!report) GTEST_SKIP() << "this machine gives the test no mount namespace of its own";

    const Report expected = {
        {"save, full", "Could not save: No space left on device"},
        {"left, save, full", ""},
        {"delete, full", "Could not delete: No space left on device"},
        {"left, delete, full", ""},
        {"save, read-only", "Could not save: Read-only file system"},
        {"left, read-only", "Big.txt.lock "},
        {"save, size limit", "Could not save: File too large"},
        {"left, size limit", ""},
        {"pack", "unchanged"},
        {"waited", ""},
    };
    for (const auto& [step, outcome] : expected) EXPECT_EQ(report->told(step), outcome) << step;
}

// A temporary file whose writer was killed goes at the next start or save; one that a
// living writer holds stays, and so does everything that is no such file.
TEST(RefusedWrites, TemporaryFilesOfKilledWritersGoAndThoseOfLivingOnesStay) {
    LibraryScene scene;
    scene.writePack("Mine.txt", "BTN open: AA\n");
    const std::vector<std::string> dead = {".brindmoor-save-1f2e3d4c5b6a7988", ".brindmoor-copy-ab12cd", ".brindmoor-save-0"};
    for (const auto& name : dead) writeFile(scene.pack(name), "BTN open: AA\nCO open: K");
    // Names a writer never makes: the user's own files, however close.
    const std::vector<std::string> others = {
        ".brindmoor-save-",        ".brindmoor-save-mine.txt",  ".brindmoor-copy-old.txt", ".brindmoor-copy-Ab12Cd",
        ".brindmoor-save-00ab",    ".brindmoor-save-1f.txt",    ".brindmoor-save-+1f",     ".brindmoor-save-11112222333344445",
        "x.brindmoor-save-1",      "brindmoor-copy-1",          "notes.md"};
    for (const auto& name : others) writeFile(scene.pack(name), "mine\n");
    fs::create_directory(scene.pack(".brindmoor-save-folder"));
    writeFile(scene.root("target"), "kept\n");
    fs::create_symlink(scene.root("target"), scene.pack(".brindmoor-copy-link"));

    // A writer still at work: another process that holds its temporary file.
    const std::string living = scene.pack(".brindmoor-save-aa11bb22cc33dd");
    writeFile(living, "BTN open: ");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        const int fd = ::open(living.c_str(), O_WRONLY);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1) std::_Exit(1);
        ::pause();
        std::_Exit(0);
    }
    // The writer never outlives the test, whatever stops it.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
        }
    } reaper{writer};
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    auto store = std::make_unique<RangeLibraryStore>(&scene.settings());
    for (const auto& name : dead) EXPECT_FALSE(fs::exists(scene.pack(name))) << name;
    EXPECT_TRUE(fs::exists(living));
    EXPECT_TRUE(store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt));
    EXPECT_TRUE(fs::exists(living));

    // Killed: its file goes with the next save.
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    reaper.pid = -1;
    EXPECT_TRUE(store->save("HJ open", {}, parsed("QQ"), "Mine", std::nullopt));
    EXPECT_FALSE(fs::exists(living));
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\nHJ open: QQ\n");

    for (const auto& name : others) EXPECT_EQ(readFile(scene.pack(name)), "mine\n") << name;
    EXPECT_TRUE(fs::is_directory(scene.pack(".brindmoor-save-folder")));
    EXPECT_TRUE(fs::is_symlink(scene.pack(".brindmoor-copy-link")));
    EXPECT_EQ(readFile(scene.root("target")), "kept\n");
    ::close(ready[0]);
    ::close(ready[1]);
}

// A temporary file that the system would not describe right after it was made is
// removed at once, and the save goes on under another name.
TEST(RefusedWrites, ATemporaryFileTheSystemWouldNotDescribeIsRemoved) {
    LibraryScene scene;
    scene.writePack("Mine.txt", "BTN open: AA\n");
    const auto store = std::make_unique<RangeLibraryStore>(&scene.settings());
    SystemCalls::failNext(SystemCalls::Call::fstat, ".brindmoor-save-", EIO);
    EXPECT_TRUE(store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt));
    SystemCalls::clear();
    EXPECT_EQ(snapshot(scene.packs()), (std::map<std::string, std::string>{{"Mine.txt", "BTN open: AA\nCO open: KK\n"}}));
}

// Where flock needs a descriptor that may write the file (NFS), the temporary file of
// a killed writer goes all the same, and a save goes ahead.
TEST(RefusedWrites, AKilledWritersFileGoesWhereFlockNeedsWriting) {
    LibraryScene scene;
    scene.writePack("Mine.txt", "BTN open: AA\n");
    const std::string dead = scene.pack(".brindmoor-save-1f2e3d");
    writeFile(dead, "BTN open: AA\nCO open: K");
    SystemCalls::flockNeedsAccess(true);
    const auto store = std::make_unique<RangeLibraryStore>(&scene.settings());
    const bool gone = !fs::exists(dead);
    const bool saved = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
    SystemCalls::clear();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(saved) << store->error().value_or("");
    EXPECT_EQ(snapshot(scene.packs()), (std::map<std::string, std::string>{{"Mine.txt", "BTN open: AA\nCO open: KK\n"}}));
}

// While it lives, the process's umask is `mask`.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t saved_;
};

// A file system that keeps no modes (FAT, some FUSE mounts) refuses to give the new
// pack the old one's mode, and one that keeps no owners refuses its owner and group: a
// save and a delete go ahead all the same, and the pack is never more open than it was
// (a pack closed to others stays closed). Where the mode is kept, the pack keeps it
// exactly, its set-group-ID bit too. Any other failure to give the mode or the owner
// refuses the write with its reason, and the pack stays byte for byte. The umask takes
// nothing from a new file meanwhile, so that a file made more open than the pack shows
// as such whatever umask the tests run under.
TEST(RefusedWrites, APackKeepsItsModeOrOneNoMoreOpen) {
    using Call = SystemCalls::Call;
    struct Case {
        const char* what;
        mode_t mode;  // of the pack
        Call call;    // made to fail
        int error;    // of that call on the new pack; 0: it goes through
        bool written;
    };
    const std::vector<Case> cases = {
        {"modes kept", 0640, Call::fchmod, 0, true},
        {"the set-group-ID bit kept", 02660, Call::fchmod, 0, true},
        {"fchmod not implemented", 0640, Call::fchmod, ENOSYS, true},
        {"fchmod not supported", 0640, Call::fchmod, EOPNOTSUPP, true},
        {"a mode the file system cannot keep", 0640, Call::fchmod, EPERM, true},
        {"a mode the file system cannot keep, a pack closed to its group", 0600, Call::fchmod, EPERM, true},
        {"an I/O error", 0640, Call::fchmod, EIO, false},
        {"fchown not implemented", 0640, Call::fchown, ENOSYS, true},
        {"fchown not supported", 0640, Call::fchown, EOPNOTSUPP, true},
        {"an owner the file system cannot give", 0640, Call::fchown, EPERM, true},
        {"an I/O error of fchown", 0640, Call::fchown, EIO, false},
    };
    const Umask noMask(0);
    for (const auto& c : cases) {
        const mode_t closedToOthers = c.mode;
        LibraryScene scene;
        scene.writePack("Mine.txt", "BTN open: AA\nCO open: QQ\n");
        ASSERT_EQ(::chmod(scene.pack("Mine.txt").c_str(), closedToOthers), 0);
        const auto store = std::make_unique<RangeLibraryStore>(&scene.settings());
        const SavedRange open = *store->pack("Mine")->rangeNamed("BTN open");
        const auto before = snapshot(scene.packs());
        const auto modeOfPack = [&] {
            struct stat pack {};
            EXPECT_EQ(::stat(scene.pack("Mine.txt").c_str(), &pack), 0);
            return pack.st_mode & 07777;
        };

        SystemCalls::failNext(c.call, "/.brindmoor-save-", c.error);
        const bool saved = store->save("HJ open", {}, parsed("KK"), "Mine", std::nullopt);
        const auto toldSave = store->error();
        const mode_t afterSave = modeOfPack();
        SystemCalls::failNext(c.call, "/.brindmoor-save-", c.error);
        const bool deleted = store->delete_(open);
        const auto toldDelete = store->error();
        SystemCalls::clear();

        if (!c.written) {
            const std::string reason = std::generic_category().message(c.error);
            EXPECT_FALSE(saved) << c.what;
            EXPECT_EQ(toldSave, "Could not save: " + reason) << c.what;
            EXPECT_FALSE(deleted) << c.what;
            EXPECT_EQ(toldDelete, "Could not delete: " + reason) << c.what;
            EXPECT_EQ(snapshot(scene.packs()), before) << c.what;
            EXPECT_EQ(modeOfPack(), closedToOthers) << c.what;
            continue;
        }
        EXPECT_TRUE(saved) << c.what << ": " << toldSave.value_or("");
        EXPECT_TRUE(deleted) << c.what << ": " << toldDelete.value_or("");
        EXPECT_EQ(snapshot(scene.packs()), (std::map<std::string, std::string>{{"Mine.txt", "CO open: QQ\nHJ open: KK\n"}}))
            << c.what << ": the ranges, and nothing left behind";
        for (const mode_t mode : {afterSave, modeOfPack()}) {
            if (c.error == 0 || c.call == Call::fchown) {
                EXPECT_EQ(mode, closedToOthers) << c.what << ": " << std::oct << mode;
            } else {
                EXPECT_EQ(mode & ~closedToOthers, 0u) << c.what << ": more open than the pack was: " << std::oct << mode;
            }
        }
    }
}

}  // namespace
