#pragma once
// Users and groups as the system knows them: a user's name, a group's name, and
// whether a user is a member of a group.

#include <optional>
#include <string>

#include <sys/types.h>

namespace brindmoor::Users {

// The user's name in the system's user database; none when it has no entry there.
std::optional<std::string> name(uid_t user);

// The group's name in the system's group database; none when it has no entry there.
std::optional<std::string> groupName(gid_t id);

// Whether the user is a member of the group. For the user this process runs as, the
// groups the process has; for any other user, the user database: the user's own group
// and every group that lists the user (as a login gives them). A user without an entry
// is a member of no group.
bool isMember(uid_t user, gid_t group);

}  // namespace brindmoor::Users
