#include "support/ChildRun.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace ChildRun {

namespace {
constexpr int kCannotBecome = 77;
}

std::optional<std::string> Run(const std::function<bool()>& become, const std::function<std::string()>& body) {
  int report[2];
  if (::pipe(report) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(report[0]);
    if (!become()) ::_exit(kCannotBecome);
    const std::string text = body();
    for (size_t written = 0; written < text.size();) {
      const ssize_t n = ::write(report[1], text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += size_t(n);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotBecome) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended abnormally: " + text;
  return text;
}

}  // namespace ChildRun
