/*
 * Forks a child that runs become and then body, and has body's text sent back through a pipe. The
 * parent reads that pipe to its end and then reaps the child. The child's exit code picks the
 * answer: 77 when become refused, 0 after body returned, and 1 after an exception.
 */
#include "support/ChildRun.h"

#include <cerrno>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace ChildRun {

namespace {
// The exit status the parent reads as "become answered false", which gives nullopt rather than a
// text.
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
    // An exception must not leave the child to run the rest of the tests as a second copy.
    std::string text;
    int code = 0;
    try {
      text = body();
    } catch (const std::exception& e) {
      text = std::string("an exception: ") + e.what();
      code = 1;
    } catch (...) {
      text = "an exception";
      code = 1;
    }
    // Loops because write may take only part of the text; on an error it stops and the parent gets
    // what got through.
    for (size_t written = 0; written < text.size();) {
      const ssize_t n = ::write(report[1], text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += size_t(n);
    }
    ::_exit(code);
  }
  ::close(report[1]);
  std::string text;
  char buffer[4096];
  // End of file comes only once every write end is closed, which is why the parent closed its own
  // copy first.
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  ::close(report[0]);
  int status = 0;
  // Waits again when a signal interrupts the wait, so status always comes from the child's real
  // end.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotBecome) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended abnormally: " + text;
  return text;
}

}  // namespace ChildRun
