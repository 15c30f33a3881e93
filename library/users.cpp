#include "library/users.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace brindmoor::Users {

namespace {

// The user's entry of the user database, with the buffer that holds its strings.
struct Entry {
    passwd fields{};
    std::vector<char> strings;
};

std::optional<Entry> entryOf(uid_t user) {
    Entry entry;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    entry.strings.resize(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(user, &entry.fields, entry.strings.data(), entry.strings.size(), &found)) == ERANGE &&
           entry.strings.size() < (size_t{1} << 24))
        entry.strings.resize(entry.strings.size() * 2);
    if (error != 0 || found == nullptr) return std::nullopt;
    return entry;
}

bool processIsMember(gid_t group) {
    if (::getegid() == group) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

}  // namespace

std::optional<std::string> name(uid_t user) {
    const auto entry = entryOf(user);
    if (!entry) return std::nullopt;
    return std::string(entry->fields.pw_name);
}

std::optional<std::string> groupName(gid_t id) {
    struct ::group entry {};
    std::vector<char> strings(4096);
    struct ::group* found = nullptr;
    int error = 0;
    while ((error = ::getgrgid_r(id, &entry, strings.data(), strings.size(), &found)) == ERANGE &&
           strings.size() < (size_t{1} << 24))
        strings.resize(strings.size() * 2);
    if (error != 0 || found == nullptr) return std::nullopt;
    return std::string(found->gr_name);
}

bool isMember(uid_t user, gid_t group) {
    if (user == ::geteuid()) return processIsMember(group);
    const auto entry = entryOf(user);
    if (!entry) return false;
    if (entry->fields.pw_gid == group) return true;
    std::vector<gid_t> groups(32);
    int count = static_cast<int>(groups.size());
    while (::getgrouplist(entry->fields.pw_name, entry->fields.pw_gid, groups.data(), &count) < 0) {
        // Too few places: the call said how many it needs.
        if (static_cast<size_t>(count) <= groups.size()) return false;
        groups.resize(static_cast<size_t>(count));
    }
    return std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

}  // namespace brindmoor::Users
