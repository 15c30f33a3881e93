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
#include <sys/xattr.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/range_library_store.hpp"
#include "child_report.hpp"
#include "library_fixtures.hpp"
#include "system_calls.hpp"

using namespace brindmoor;
using brindmoor::testing::ChildOutcome;
using brindmoor::testing::Report;
using fixtures::leftovers;
using fixtures::LibraryScene;
using fixtures::parsed;
using fixtures::readFile;
using fixtures::writeFile;
namespace fs = std::filesystem;
namespace SystemCalls = brindmoor::testing::SystemCalls;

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

// The attributes that hold a file's access list, and a folder's default list for the
// files made in it.
constexpr const char* accessList = "system.posix_acl_access";
constexpr const char* defaultList = "system.posix_acl_default";

// The tags of the entries of an access list, as the system writes them.
constexpr std::uint16_t tagOf(char kind, bool named) {
    switch (kind) {
    case 'u': return named ? 0x02 : 0x01;
    case 'g': return named ? 0x08 : 0x04;
    case 'm': return 0x10;
    default: return 0x20;
    }
}

// An access list in the system's form, from entries written as "u::rw-,u:nobody:rw-,
// g::r--,m::rw-,o::---" (in the system's order: owner, users, group, groups, mask,
// others).
std::string listBytes(const std::string& text) {
    std::string bytes(4, '\0');
    const std::uint32_t version = 2;
    std::memcpy(bytes.data(), &version, sizeof version);
    std::istringstream entries(text);
    for (std::string entry; std::getline(entries, entry, ',');) {
        const size_t first = entry.find(':'), second = entry.find(':', first + 1);
        const std::string who = entry.substr(first + 1, second - first - 1), rights = entry.substr(second + 1);
        std::uint32_t id = 0xFFFFFFFF;
        if (!who.empty()) {
            const passwd* user = entry[0] == 'u' ? ::getpwnam(who.c_str()) : nullptr;
            const group* group = entry[0] == 'g' ? ::getgrnam(who.c_str()) : nullptr;
            id = user ? user->pw_uid : group ? group->gr_gid : 0;
        }
        const std::uint16_t tag = tagOf(entry[0], !who.empty());
        const std::uint16_t perm = (rights[0] == 'r' ? 4 : 0) | (rights[1] == 'w' ? 2 : 0) | (rights[2] == 'x' ? 1 : 0);
        char raw[8];
        std::memcpy(raw, &tag, 2);
        std::memcpy(raw + 2, &perm, 2);
        std::memcpy(raw + 4, &id, 4);
        bytes.append(raw, sizeof raw);
    }
    return bytes;
}

// A file's access list as listBytes() reads it; "" where it has none.
std::string listText(const std::string& path) {
    char bytes[1024];
    const ssize_t n = ::lgetxattr(path.c_str(), accessList, bytes, sizeof bytes);
    if (n < 4) return "";
    std::string text;
    for (ssize_t at = 4; at + 8 <= n; at += 8) {
        std::uint16_t tag = 0, perm = 0;
        std::uint32_t id = 0;
        std::memcpy(&tag, bytes + at, 2);
        std::memcpy(&perm, bytes + at + 2, 2);
        std::memcpy(&id, bytes + at + 4, 4);
        const char kind = tag <= 0x02 ? 'u' : tag <= 0x08 ? 'g' : tag == 0x10 ? 'm' : 'o';
        std::string who;
        if (tag == 0x02) {
            const passwd* user = ::getpwuid(id);
            who = user ? user->pw_name : std::to_string(id);
        } else if (tag == 0x08) {
            const group* group = ::getgrgid(id);
            who = group ? group->gr_name : std::to_string(id);
        }
        if (!text.empty()) text += ',';
        text += kind;
        text += ':';
        text += who;
        text += ':';
        text += (perm & 4) ? 'r' : '-';
        text += (perm & 2) ? 'w' : '-';
        text += (perm & 1) ? 'x' : '-';
    }
    return text;
}

// Gives a file or folder the list `text` (listBytes()) under `attribute`.
bool giveList(const std::string& path, const char* attribute, const std::string& text) {
    const std::string bytes = listBytes(text);
    return ::setxattr(path.c_str(), attribute, bytes.data(), bytes.size(), 0) == 0;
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
    // A call of the save that the system refuses, as it may, and its error.
    std::optional<std::pair<SystemCalls::Call, int>> refused = std::nullopt;
    const char* list = "";           // the pack's access list before the save ("": none)
    const char* folderDefault = "";  // the folder's default list, given after the pack was made
    const char* listAfter = "";      // the pack's access list after the save
    const char* ownerSaves = "saved";  // what daemon's save into the pack afterwards comes to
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
    const std::string refusedWriting =
        "Could not save: Shared.txt belongs to daemon. Brindmoor writes a pack as a new file, which this user cannot "
        "give to daemon, and daemon could then no longer write it. Ask daemon to make the change.";
    const std::string refusedReading =
        "Could not save: Shared.txt belongs to daemon. Brindmoor writes a pack as a new file, which this user cannot "
        "give to daemon, and daemon could then no longer read it. Ask daemon to make the change.";
    // The system's refusal of a rename over another user's file in a folder whose sticky
    // bit keeps names.
    const std::string notPermitted = "Could not save: Operation not permitted";
    const std::string listRefused =
        "Could not save: Shared.txt has an access list, which gives users or groups rights of their own. Brindmoor "
        "writes a pack as a new file, and the file system would not give the new file that list, so those rights "
        "would go. Remove the list from Shared.txt to save into it.";
    const std::string listOwner =
        "Could not save: Shared.txt belongs to daemon and has an access list. Brindmoor writes a pack as a new file, "
        "which this user cannot give to daemon, so the pack and its list would be this user's. Ask daemon to make the "
        "change.";
    const std::string listGroup =
        "Could not save: Shared.txt has an access list and belongs to the group nogroup. Brindmoor writes a pack as a "
        "new file, which this user cannot give to nogroup, so the rights the list gives nogroup would go to another "
        "group. Ask an administrator to make the change.";
    // A named user's entry beside the owner's, the group's and the others', under a mask.
    const char* namedNobody = "u::rw-,u:nobody:rw-,g::r--,m::rw-,o::---";
    const char* namedNobodyGames = "u::rw-,u:nobody:rw-,g::rw-,m::rw-,o::---";
    using SystemCalls::Call;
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
        {"the same, a set-group-ID pack", "daemon,nobody", "root:games", 0775, "daemon:nogroup", 02640, "daemon",
         "saved", "daemon:daemon", 0600, "daemon"},
        // The system takes the set-ID bits from a file that a user who is not root
        // writes into; the pack gets its mode after its bytes.
        {"daemon saves its own set-user-ID pack", "daemon,nobody", "root:games", 0775, "daemon:games", 04660,
         "daemon", "saved", "daemon:games", 04660, "daemon nobody"},
        {"daemon saves its own set-group-ID pack that games may run", "daemon,nobody", "root:games", 0775,
         "daemon:games", 02670, "daemon", "saved", "daemon:games", 02670, "daemon nobody"},
        // Root reads and writes any file: nobody's save into root's pack shuts no one out.
        {"nobody saves into root's pack shared with games", "daemon,nobody", "root:games", 0775, "root:games", 0660,
         "nobody", "saved", "nobody:games", 0660, "daemon nobody"},
        // Judged on the new file as it stands, whatever fchmod and fchown said.
        {"nobody saves into daemon's pack shared with games, its mode refused", "daemon,nobody", "root:games", 0775,
         "daemon:games", 0660, "nobody", refused.c_str(), "daemon:games", 0660, "daemon nobody",
         std::pair{Call::fchmod, EPERM}},
        {"root saves into daemon's pack in a sticky folder, the owner refused", "daemon,nobody", "root:games", 01775,
         "daemon:games", 0660, "root", refusedWriting.c_str(), "daemon:games", 0660, "daemon nobody",
         std::pair{Call::fchown, EINVAL}},
        {"nobody saves into daemon's pack shared with games, in a sticky folder", "daemon,nobody", "root:games",
         01775, "daemon:games", 0660, "nobody", refusedWriting.c_str(), "daemon:games", 0660, "daemon nobody"},
        // In a sticky folder, a pack's old owner may still replace it where it owns the
        // folder, or is root. Only there may another user's save leave the pack to it.
        {"root saves into daemon's pack in a sticky folder daemon owns, the owner refused", "daemon,nobody,root",
         "daemon:games", 01775, "daemon:games", 0660, "root", "saved", "root:games", 0660, "daemon nobody",
         std::pair{Call::fchown, EINVAL}},
        {"nobody saves into root's pack open to all, in a sticky folder nobody owns", "daemon,nobody", "nobody:games",
         01775, "root:games", 0666, "nobody", "saved", "nobody:games", 0666, "daemon nobody", std::nullopt, "", "",
         "", notPermitted.c_str()},
        {"nobody saves into daemon's pack that others may only write", "nobody", "root:games", 0777, "daemon:games",
         0662, "nobody", refusedReading.c_str(), "daemon:games", 0662, "daemon nobody"},
        // Access lists.
        {"daemon saves its pack with an access list", "daemon,nobody", "root:games", 0775, "daemon:daemon", 0660,
         "daemon", "saved", "daemon:daemon", 0660, "daemon nobody", std::nullopt, namedNobody, "", namedNobody},
        {"root saves into daemon's pack with an access list", "daemon,nobody", "root:games", 0775, "daemon:daemon",
         0660, "root", "saved", "daemon:daemon", 0660, "daemon nobody", std::nullopt, namedNobody, "", namedNobody},
        {"a folder's default list given after the pack was made", "daemon,nobody", "root:games", 0775,
         "daemon:daemon", 0640, "daemon", "saved", "daemon:daemon", 0640, "daemon", std::nullopt, "",
         "u::rwx,u:nobody:rw-,g::r-x,m::rwx,o::r-x", ""},
        {"a file system that refuses access lists", "daemon,nobody", "root:games", 0775, "daemon:daemon", 0660,
         "daemon", listRefused.c_str(), "daemon:daemon", 0660, "daemon nobody", std::pair{Call::fsetxattr, EOPNOTSUPP},
         namedNobody, "", namedNobody},
        {"daemon saves its pack with an access list, of a group it is no member of", "daemon,nobody", "root:games",
         0775, "daemon:nogroup", 0660, "daemon", listGroup.c_str(), "daemon:nogroup", 0660, "daemon nobody",
         std::nullopt, namedNobody, "", namedNobody, listGroup.c_str()},
        {"nobody saves into daemon's pack with an access list", "daemon,nobody", "root:games", 0775, "daemon:games",
         0660, "nobody", listOwner.c_str(), "daemon:games", 0660, "daemon nobody", std::nullopt, namedNobodyGames, "",
         namedNobodyGames},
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
            if (*row.list && !giveList(pack, accessList, row.list)) std::_Exit(cannotSetUp + 1);
            if (*row.folderDefault && !giveList(scene.packs(), defaultList, row.folderDefault))
                std::_Exit(cannotSetUp + 1);
            const auto save = [&](const std::string& name, bool refusing) {
                return [&scene, &row, name, refusing](Report& told) {
                    if (refusing && row.refused) SystemCalls::failNext(row.refused->first, "/.brindmoor-save-", row.refused->second);
                    RangeLibraryStore store(&scene.settings());
                    store.save(name, {}, parsed("KK"), "Shared", std::nullopt);
                    told["told"] = store.error().value_or("saved");
                };
            };
            const std::string listBefore = listText(pack);
            out["told"] = toldAs(row.saver, "told", save("CO open", true));
            out["list"] = listText(pack);
            out["list before"] = listBefore;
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
            out["owner saves"] = toldAs("daemon", "told", save("HJ open", false));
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
        EXPECT_EQ(outcome.told("list before"), row.list) << row.what << ": the list was not given";
        EXPECT_EQ(outcome.told("list"), row.listAfter) << row.what;
        EXPECT_EQ(outcome.told("owner saves"), row.ownerSaves) << row.what << ": daemon's save into its pack afterwards";
    }
}

}  // namespace
