/*
 * Checks, each case in a fresh temporary folder, that RenameWithoutReplacing moves a file only to
 * a free name, and otherwise returns false with errno set while both files stay as they were.
 */
#include "framework/RenameWithoutReplacing.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

TEST(RenameWithoutReplacing, MovesOnlyToAFreeNameAndLeavesBothFilesOtherwise) {
  struct Case {
    const char* name;
    bool taken;       // a file is at the new name already
    bool fromExists;  // the file to move is there
    bool moved;
    int error;
  };
  const Case cases[] = {
      {"a free name", false, true, true, 0},
      {"a name taken", true, true, false, EEXIST},
      {"no file to move", false, false, false, ENOENT},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string from = folder / "log", to = folder / "log.kept";
    if (c.fromExists) TempFolder::Write(from, "ours");
    if (c.taken) TempFolder::Write(to, "theirs");
    // errno is cleared first, so that a value left by earlier calls is not taken for this call's.
    errno = 0;
    EXPECT_EQ(RenameWithoutReplacing(from, to), c.moved) << c.name;
    const int error = errno;
    // errno is checked only when the move is refused, since a successful call may leave any value
    // there.
    EXPECT_EQ(c.moved ? 0 : error, c.error) << c.name;
    EXPECT_EQ(std::filesystem::exists(from), c.fromExists && !c.moved) << c.name;
    const char* at = c.moved ? "ours" : c.taken ? "theirs" : "";
    EXPECT_EQ(TempFolder::Read(to), at) << c.name << ": what the new name holds";
    if (c.taken) {
      EXPECT_EQ(TempFolder::Read(from), "ours") << c.name;
    }
  }
}
