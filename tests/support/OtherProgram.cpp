/*
 * Starts orvane_other_program, found next to the test binary, as a child process on a database
 * path. It talks to the child over two pipes: one SQL statement per line goes in, and one answer
 * line comes out. The constructor waits for the child's "open" line, and Run sends a statement and
 * reads its answer. Close closes the child's input and reaps it, while Crash kills it. Any failure
 * to talk shows as "<gone>".
 */
#include "support/OtherProgram.h"

#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An answer comes within this bound, however loaded the machine.
constexpr int kAnswerMilliseconds = 120 * 1000;

std::string ProgramPath() {
  std::error_code error;
  // The error_code form does not throw; on failure the path is empty and only the program's bare
  // name remains.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / "orvane_other_program").string();
}

}  // namespace

OtherProgram::OtherProgram(const std::string& path, bool readOnly) {
  int to[2], from[2];
  // O_CLOEXEC keeps the original pipe ends from passing through exec; dup2 clears the flag on
  // stdin and stdout, so those two survive.
  if (::pipe2(to, O_CLOEXEC) != 0) return;
  if (::pipe2(from, O_CLOEXEC) != 0) {
    ::close(to[0]);
    ::close(to[1]);
    return;
  }
  const std::string program = ProgramPath();
  mChild = ::fork();
  if (mChild == 0) {
    ::dup2(to[0], STDIN_FILENO);
    ::dup2(from[1], STDOUT_FILENO);
    // When readOnly is false, the nullptr in the third slot ends argv right after the path.
    const char* argv[] = {program.c_str(), path.c_str(), readOnly ? "readonly" : nullptr, nullptr};
    ::execv(program.c_str(), const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(to[0]);
  ::close(from[1]);
  mTo = to[1];
  mFrom = from[0];
  // Open is true only when fork succeeded and the child's first line is "open".
  mOpen = mChild > 0 && ReadLine() == "open";
}

OtherProgram::~OtherProgram() { Crash(); }

std::string OtherProgram::ReadLine() {
  for (;;) {
    // Several lines can arrive in one read; whatever follows the first newline waits in mPending
    // for the next call.
    if (const size_t end = mPending.find('\n'); end != std::string::npos) {
      std::string line = mPending.substr(0, end);
      mPending.erase(0, end + 1);
      return line;
    }
    pollfd ready{mFrom, POLLIN, 0};
    // A timeout, a poll error or a closed descriptor all answer "<gone>".
    if (mFrom < 0 || ::poll(&ready, 1, kAnswerMilliseconds) != 1) return "<gone>";
    char buffer[4096];
    const ssize_t n = ::read(mFrom, buffer, sizeof buffer);
    if (n <= 0) return "<gone>";
    mPending.append(buffer, size_t(n));
  }
}

std::string OtherProgram::Run(const std::string& sql) {
  if (mTo < 0) return "<gone>";
  const std::string line = sql + "\n";
  // The loop resumes after partial writes until the whole line is written.
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(mTo, line.data() + done, line.size() - done);
    if (n <= 0) return "<gone>";
    done += size_t(n);
  }
  return ReadLine();
}

bool OtherProgram::Close() {
  if (mChild <= 0) return false;
  ::close(mTo);
  mTo = -1;
  int status = 0;
  // After mTo is closed, this wait lasts until the child exits.
  const bool ended = ::waitpid(mChild, &status, 0) == mChild;
  mChild = -1;
  ::close(mFrom);
  mFrom = -1;
  // Close answers true only for a normal exit with status 0.
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void OtherProgram::Crash() {
  if (mChild > 0) {
    ::kill(mChild, SIGKILL);
    ::waitpid(mChild, nullptr, 0);
    mChild = -1;
  }
  // After Close, every descriptor is already -1, so the destructor's Crash does nothing more.
  for (int* fd : {&mTo, &mFrom})
    if (*fd >= 0) {
      ::close(*fd);
      *fd = -1;
    }
}

std::string OtherProgram::Once(const std::string& path, const std::string& sql) {
  OtherProgram program(path);
  if (!program.Open()) return "<cannot open>";
  std::string rows = program.Run(sql);
  // The answer is kept, with the mark appended, so the caller sees both.
  if (!program.Close()) rows += " <did not close well>";
  return rows;
}
