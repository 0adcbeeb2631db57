// AsUser: runs a part of a test in a child process that has become another user (that user, one
// group, no other groups), as the program runs for a user who is not root: the kernel then refuses
// what it would refuse that user. Only root can become another user; elsewhere Run answers nullopt
// and the case that needs it is not run. Tests only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace AsUser {

// The system's user and group that own nothing.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Runs body as uid/gid in a child process; answers the text body answered, or nullopt when this
// process cannot become another user. The child's failures show in its text.
std::optional<std::string> Run(uid_t uid, gid_t gid, const std::function<std::string()>& body);

}  // namespace AsUser
