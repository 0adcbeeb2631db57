// A part of a test run in a child process: the text it answers comes back; an exception it throws
// is told as the child's abnormal end, and the child never goes on to run the rest of the tests as
// a copy of this program.
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

TEST(ChildRun, TheChildsAnswerComesBackAndAnExceptionEndsTheChildTold) {
  const pid_t parent = ::getpid();
  struct Case {
    const char* what;
    bool becomes;
    std::function<std::string()> body;
    std::optional<std::string> answer;
  } cases[] = {
      {"an answer", true, [] { return std::string("answered"); }, "answered"},
      {"an exception", true, []() -> std::string { throw std::runtime_error("thrown"); },
       "the child ended abnormally: an exception: thrown"},
      {"a child that could not become what it had to", false, [] { return std::string("unseen"); }, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> answer = ChildRun::Run([&] { return c.becomes; }, c.body);
    // A child that went on past its part ends here, before it runs anything more.
    if (::getpid() != parent) ::_exit(3);
    EXPECT_EQ(answer, c.answer) << c.what;
  }
}

}  // namespace
