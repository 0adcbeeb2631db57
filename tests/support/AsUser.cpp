#include "support/AsUser.h"

#include "support/ChildRun.h"

#include <grp.h>
#include <unistd.h>

namespace AsUser {

std::optional<std::string> Run(uid_t uid, gid_t gid, const std::function<std::string()>& body) {
  if (::geteuid() != 0) return std::nullopt;
  // The group first: once the user is given up, the group can no longer be changed.
  return ChildRun::Run([&] { return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0; },
                       body);
}

}  // namespace AsUser
