// ConfinedFolder: runs a part of a test in a child process in which one folder is a read-only file
// system, a full one, or one without extended attributes of the user's, as a read-only mount, a
// full disk or a memory file system (ramfs) makes it (real refusals from the
// kernel, which plain permissions cannot give a test that runs as root). It needs the right to
// make mounts in a namespace of its own; where the system refuses, Run answers nullopt and the
// test skips. Tests only; the folder itself is never changed outside the child.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ConfinedFolder {

enum class Kind {
  ReadOnly,  // nothing in it can be made or changed
  Full,      // its files as they were, on a disk with no room left (or only the room asked for)
  NoUserAttributes,  // its files as they were, on a file system that keeps no user.* attributes (as NFS 3)
};

// Runs body in a child process that sees folder confined; answers the text body answered, or
// nullopt when the folder could not be confined there. The child's failures show in its text. A full
// disk keeps room bytes free (rounded down to its pages).
std::optional<std::string> Run(const std::string& folder, Kind kind, const std::function<std::string()>& body,
                               size_t room = 0);

}  // namespace ConfinedFolder
