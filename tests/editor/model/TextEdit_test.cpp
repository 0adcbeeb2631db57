#include "editor/model/TextEdit.h"

#include <gtest/gtest.h>

// Where a position stands after an edit: before it and at it, it stays; inside the removed text it
// goes to the edit's start; after it, it moves with its text.
TEST(TextEdit, APositionStaysBeforeTheEditGoesToItsStartInsideItAndMovesAfterIt) {
  struct Case {
    const char* what;
    TextEdit edit;
    int32_t position, moved;
  } cases[] = {
      {"before an insertion", {10, 0, 3}, 9, 9},
      {"at an insertion", {10, 0, 3}, 10, 10},
      {"after an insertion", {10, 0, 3}, 11, 14},
      {"at a removal", {10, 4, 0}, 10, 10},
      {"inside a removal", {10, 4, 0}, 12, 10},
      {"at a removal's end", {10, 4, 0}, 14, 10},
      {"after a removal", {10, 4, 0}, 20, 16},
      {"inside a replacement", {10, 4, 2}, 13, 10},
      {"after a replacement", {10, 4, 2}, 15, 13},
  };
  for (const Case& c : cases) EXPECT_EQ(c.edit.Moved(c.position), c.moved) << c.what;
}
