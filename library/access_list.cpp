#include "library/access_list.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <vector>

#include <sys/types.h>
#include <sys/xattr.h>

namespace brindmoor::AccessList {

namespace {

constexpr const char* attribute = "system.posix_acl_access";

// The format of the attribute: a version of 4 bytes, then one entry of 8 bytes each
// (a tag and rights of 2 bytes, the user's or group's number of 4), in the machine's
// byte order.
constexpr std::uint32_t version = 2;
constexpr size_t headerSize = 4;
constexpr size_t entrySize = 8;

std::error_code lastError() { return {errno, std::generic_category()}; }

// Whether a failure to read or give a list says only that there is none, or that the
// file system keeps none.
bool noList(int error) { return error == ENODATA || error == EOPNOTSUPP || error == ENOSYS; }

// Reads the attribute through `get` (called with a buffer and its size, or with none
// to learn the size), trying again where it grew in between.
template <class Get>
std::error_code read(Get get, std::string& list) {
    list.clear();
    while (true) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return noList(errno) ? std::error_code() : lastError();
        std::string bytes(static_cast<size_t>(size), '\0');
        const ssize_t got = get(bytes.data(), bytes.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return noList(errno) ? std::error_code() : lastError();
        bytes.resize(static_cast<size_t>(got));
        list = std::move(bytes);
        return {};
    }
}

using Entry = std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>;

// The entries of a list, in order; none where the bytes are no list of the system's.
std::optional<std::vector<Entry>> entriesOf(std::string_view list) {
    if (list.size() < headerSize || (list.size() - headerSize) % entrySize != 0) return std::nullopt;
    std::uint32_t v = 0;
    std::memcpy(&v, list.data(), sizeof v);
    if (v != version) return std::nullopt;
    std::vector<Entry> entries;
    for (size_t at = headerSize; at < list.size(); at += entrySize) {
        std::uint16_t tag = 0, rights = 0;
        std::uint32_t id = 0;
        std::memcpy(&tag, list.data() + at, sizeof tag);
        std::memcpy(&rights, list.data() + at + 2, sizeof rights);
        std::memcpy(&id, list.data() + at + 4, sizeof id);
        entries.emplace_back(tag, rights, id);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

std::error_code ofPath(const std::string& path, std::string& list) {
    return read([&](char* bytes, size_t size) { return ::lgetxattr(path.c_str(), attribute, bytes, size); }, list);
}

std::error_code ofFile(int fd, std::string& list) {
    return read([&](char* bytes, size_t size) { return ::fgetxattr(fd, attribute, bytes, size); }, list);
}

std::error_code give(int fd, const std::string& list) {
    if (list.empty()) {
        if (::fremovexattr(fd, attribute) != 0 && !noList(errno)) return lastError();
        return {};
    }
    if (::fsetxattr(fd, attribute, list.data(), list.size(), 0) != 0) return lastError();
    return {};
}

bool same(std::string_view one, std::string_view other) {
    const auto a = entriesOf(one), b = entriesOf(other);
    if (!a || !b) return one == other;
    return *a == *b;
}

}  // namespace brindmoor::AccessList
