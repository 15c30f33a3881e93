#include "library/users.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace brindmoor::Users {

namespace {

// Looks an entry up in the user or group database with `lookUp` (getpwuid_r or
// getgrgid_r) into `fields`, its strings in `strings`, which grows while they do not
// fit; whether there is such an entry.
template <class Fields, class LookUp>
bool found(Fields& fields, std::vector<char>& strings, LookUp lookUp) {
    Fields* entry = nullptr;
    int error = 0;
    while ((error = lookUp(&fields, strings.data(), strings.size(), &entry)) == ERANGE &&
           strings.size() < (size_t{1} << 24))
        strings.resize(strings.size() * 2);
    return error == 0 && entry != nullptr;
}

// The user's entry of the user database, with the buffer that holds its strings.
struct Entry {
    passwd fields{};
    std::vector<char> strings;
};

std::optional<Entry> entryOf(uid_t user) {
    Entry entry;
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    entry.strings.resize(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    const auto lookUp = [user](passwd* fields, char* strings, size_t size, passwd** result) {
        return ::getpwuid_r(user, fields, strings, size, result);
    };
    if (!found(entry.fields, entry.strings, lookUp)) return std::nullopt;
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
    struct ::group fields {};
    std::vector<char> strings(4096);
    const auto lookUp = [id](struct ::group* entry, char* buffer, size_t size, struct ::group** result) {
        return ::getgrgid_r(id, entry, buffer, size, result);
    };
    if (!found(fields, strings, lookUp)) return std::nullopt;
    return std::string(fields.gr_name);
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
