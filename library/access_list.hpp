#pragma once
// A file's POSIX access list: the entries beyond its mode that give named users and
// named groups rights of their own, and the mask that bounds them and the group's.
// It is read and given as the system keeps it, the file's attribute
// "system.posix_acl_access", byte for byte. That is the form libacl itself reads and
// writes on Linux; taken whole, a list is kept exactly, every entry as the kernel holds
// it, with no library to build against and nothing to translate on the way. A file
// whose mode says all there is to say has no such attribute: its list is empty.

#include <string>
#include <string_view>
#include <system_error>

namespace brindmoor::AccessList {

// The list of the file at `path` (a link is not followed) into `list`: empty where the
// file has none, or where its file system keeps none. Any other failure is the
// system's.
std::error_code ofPath(const std::string& path, std::string& list);

// The same of an open file.
std::error_code ofFile(int fd, std::string& list);

// Gives the open file the list `list`, read as above. An empty list takes away any
// list the file has (one it was given by its folder's default list, say), so that
// its mode alone says who may use it. On failure, the system's error.
std::error_code give(int fd, const std::string& list);

// Whether two lists give the same rights to the same users and groups. Lists that
// cannot be read as the system's are the same only where their bytes are.
bool same(std::string_view one, std::string_view other);

}  // namespace brindmoor::AccessList
