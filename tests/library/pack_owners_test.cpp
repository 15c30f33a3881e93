// Who may use a pack after a save by one of the users who share its folder: the
// owner, the group and the mode after the save, who can still read the pack, and
// whether its owner can still save into it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/range_library_store.hpp"
#include "child_report.hpp"
#include "library_fixtures.hpp"

using namespace brindmoor;
using brindmoor::testing::ChildOutcome;
using brindmoor::testing::Report;
using fixtures::leftovers;
using fixtures::LibraryScene;
using fixtures::parsed;
using fixtures::readFile;
using fixtures::writeFile;
namespace fs = std::filesystem;

namespace {

// How a child that could not set itself up ends.
constexpr int cannotSetUp = 77;

std::string octal(mode_t mode) {
    char digits[16];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, mode, 8).ptr);
}

// "owner:group" of a file, by name.
std::string ownersOf(const std::string& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return "(not there)";
    const passwd* user = ::getpwuid(file.st_uid);
    const std::string owner = user ? user->pw_name : std::to_string(file.st_uid);
    const group* group = ::getgrgid(file.st_gid);
    return owner + ":" + (group ? group->gr_name : std::to_string(file.st_gid));
}

// Gives a file the owner and group named "owner:group", and the mode.
bool give(const std::string& path, const std::string& owners, mode_t mode) {
    const size_t colon = owners.find(':');
    const passwd* user = ::getpwnam(owners.substr(0, colon).c_str());
    const uid_t uid = user ? user->pw_uid : 0;
    const group* group = ::getgrnam(owners.substr(colon + 1).c_str());
    return user && group && ::chown(path.c_str(), uid, group->gr_gid) == 0 && ::chmod(path.c_str(), mode) == 0;
}

// Runs `body` in a child process as the user of that name, with the groups that the
// user database gives it, as a login does.
ChildOutcome asUser(const std::string& name, const std::function<void(Report&)>& body) {
    return brindmoor::testing::inChild([&](Report& report) {
        const passwd* entry = ::getpwnam(name.c_str());
        if (entry == nullptr) std::_Exit(cannotSetUp);
        const uid_t uid = entry->pw_uid;
        const gid_t gid = entry->pw_gid;
        if (::initgroups(name.c_str(), gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) std::_Exit(cannotSetUp);
        // It may still be looked into (/proc/self) as before the change of user.
        ::prctl(PR_SET_DUMPABLE, 1);
        body(report);
    });
}

// What a child as that user told under `key`; a child that could not become the user
// says so.
std::string toldAs(const std::string& name, const std::string& key, const std::function<void(Report&)>& body) {
    const ChildOutcome outcome = asUser(name, body);
    if (outcome.exitedWith(cannotSetUp)) return "(could not run as " + name + ")";
    return outcome.told(key);
}

// The user database with the group "games" listing `members`, for this process and
// its children: a copy of the group file, with that line changed, mounted over it in a
// mount namespace of the process's own. False where that cannot be made, or where the
// system's lookups do not read the file (a caching daemon).
bool gamesListing(const std::string& members, const std::string& copy) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    std::istringstream lines(readFile("/etc/group"));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("games:")) line = line.substr(0, line.rfind(':') + 1) + members;
        text += line + "\n";
    }
    writeFile(copy, text);
    if (::chmod(copy.c_str(), 0644) != 0 || ::mount(copy.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0)
        return false;
    const group* games = ::getgrnam("games");
    std::string listed;
    for (char** member = games ? games->gr_mem : nullptr; member && *member; ++member)
        listed += (listed.empty() ? "" : ",") + std::string(*member);
    return games && listed == members;
}

// One save by one user into daemon's pack "Shared", in a folder that daemon and
// nobody share through the group games (nobody's own group is nogroup).
struct Row {
    const char* what;
    const char* games;      // the members of games in the user database
    const char* folder;     // the pack folder's owner and group
    mode_t folderMode;
    const char* pack;       // the pack's owner and group before the save
    mode_t mode;            // its mode before the save
    const char* saver;
    // After the save:
    const char* told;       // "saved", or why not
    const char* packAfter;  // the pack's owner and group
    mode_t modeAfter;
    const char* readers;    // of daemon and nobody, those who can read the pack
};

// A save keeps a pack's owner and group where the saver may give them, and its mode,
// the set-group-ID bit of its folder notwithstanding. Where the group cannot be kept,
// the group gets no more than others; where the owner cannot be kept, the pack is the
// saver's only where its owner still reads and writes it through the group; else the
// save is refused. No one can read the pack after the save who could not before, and
// daemon, its owner, can always save into it again.
TEST(PackOwners, NoUserGainsOrLosesAPackByAnothersSave) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give packs to the users daemon and nobody and to save as them";
    if (!::getpwnam("daemon") || !::getpwnam("nobody") || !::getgrnam("games") || !::getgrnam("nogroup"))
        GTEST_SKIP() << "needs the users daemon and nobody and the groups games and nogroup";

    const std::string refused =
        "Could not save: Shared.txt belongs to daemon. Brindmoor writes a pack as a new file, which this user cannot "
        "give to daemon, and daemon could then no longer read or write it. Ask daemon to make the change.";
    const std::vector<Row> rows = {
        {"a setgid folder: daemon saves its own pack, closed to games", "daemon,nobody", "root:games", 02775,
         "daemon:daemon", 0640, "daemon", "saved", "daemon:daemon", 0640, "daemon"},
        {"root saves into daemon's private pack", "daemon,nobody", "root:games", 0775, "daemon:daemon", 0600, "root",
         "saved", "daemon:daemon", 0600, "daemon"},
        {"nobody saves into daemon's pack shared with games, daemon a member", "daemon,nobody", "root:games", 0775,
         "daemon:games", 0660, "nobody", "saved", "nobody:games", 0660, "daemon nobody"},
        {"nobody saves into daemon's pack shared with games, daemon no member", "nobody", "daemon:games", 0775,
         "daemon:games", 0660, "nobody", refused.c_str(), "daemon:games", 0660, "daemon nobody"},
        {"daemon saves its pack of a group it is no member of", "daemon,nobody", "root:games", 0775, "daemon:nogroup",
         0640, "daemon", "saved", "daemon:daemon", 0600, "daemon"},
        {"the same, a pack others may read", "daemon,nobody", "root:games", 0775, "daemon:nogroup", 0664, "daemon",
         "saved", "daemon:daemon", 0644, "daemon nobody"},
    };
    for (const Row& row : rows) {
        LibraryScene scene;
        // Every user may pass through the scene's folder to the packs.
        fs::permissions(fs::path(scene.packs()).parent_path(), fs::perms(0755));
        scene.writePack("Shared.txt", "BTN open: AA\n");
        const std::string pack = scene.pack("Shared.txt");

        const ChildOutcome outcome = brindmoor::testing::inChild([&](Report& out) {
            if (!gamesListing(row.games, scene.root("group"))) std::_Exit(cannotSetUp);
            if (!give(scene.packs(), row.folder, row.folderMode) || !give(pack, row.pack, row.mode)) std::_Exit(cannotSetUp + 1);
            const auto save = [&](const std::string& name) {
                return [&scene, name](Report& told) {
                    RangeLibraryStore store(&scene.settings());
                    store.save(name, {}, parsed("KK"), "Shared", std::nullopt);
                    told["told"] = store.error().value_or("saved");
                };
            };
            out["told"] = toldAs(row.saver, "told", save("CO open"));
            out["pack"] = ownersOf(pack);
            struct stat after {};
            out["mode"] = ::stat(pack.c_str(), &after) == 0 ? octal(after.st_mode & 07777) : "(not there)";
            out["bytes"] = readFile(pack);
            out["left"] = leftovers(scene.packs());
            std::string readers;
            for (const std::string name : {"daemon", "nobody"}) {
                const std::string read = toldAs(name, "read", [&](Report& told) {
                    const int fd = ::open(pack.c_str(), O_RDONLY | O_CLOEXEC);
                    told["read"] = fd >= 0 ? "yes" : "no";
                    if (fd >= 0) ::close(fd);
                });
                if (read != "no") readers += (readers.empty() ? "" : " ") + (read == "yes" ? name : read);
            }
            out["readers"] = readers;
            out["owner saves"] = toldAs("daemon", "told", save("HJ open"));
        });
        if (outcome.exitedWith(cannotSetUp)) GTEST_SKIP() << "this machine gives the test no user database of its own";
        ASSERT_TRUE(outcome.exitedWith(0)) << row.what << ": the child ended with status " << outcome.status;

        const bool saved = std::string(row.told) == "saved";
        EXPECT_EQ(outcome.told("told"), row.told) << row.what;
        EXPECT_EQ(outcome.told("pack"), row.packAfter) << row.what;
        EXPECT_EQ(outcome.told("mode"), octal(row.modeAfter)) << row.what;
        EXPECT_EQ(outcome.told("readers"), row.readers) << row.what;
        EXPECT_EQ(outcome.told("bytes"), saved ? "BTN open: AA\nCO open: KK\n" : "BTN open: AA\n") << row.what;
        EXPECT_EQ(outcome.told("left"), "") << row.what;
        EXPECT_EQ(outcome.told("owner saves"), "saved") << row.what << ": daemon's save into its pack afterwards";
    }
}

}  // namespace
