// ChildRun: runs a part of a test in a forked child process that first changes what it is (another
// user, mounts of its own) and then reports the text the part answers through a pipe. Tests only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ChildRun {

// Runs become and then body in a child process; answers the text body answered, or nullopt when
// the child could not be made or become answered false. A child that ends any other way than
// from body (an exception from body too) answers "the child ended abnormally: " with what it wrote.
std::optional<std::string> Run(const std::function<bool()>& become, const std::function<std::string()>& body);

}  // namespace ChildRun
