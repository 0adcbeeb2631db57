/*
 * Tests the editor's text model. DataRange is a half-open span from offset() to EndOffset(), and
 * setting its length fires a protected LengthChanged hook. TextSegment adds styling, a width,
 * Clone and SplitAtLength. TextPlaceholder is a segment whose inside excludes both ends and which
 * owns a separate textRange. CharSelection adds line numbers and selection styling. WatchedRange
 * overrides the hook so tests can count when it fires.
 */
#include "editor/model/CharSelection.h"
#include "editor/model/DataRange.h"
#include "editor/model/TextLine.h"
#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"

#include <gtest/gtest.h>

namespace {

// Counts LengthChanged and records the length it saw.
class WatchedRange : public DataRange {
public:
  using DataRange::DataRange;
  // raised counts hook calls; seen starts at -99 so a test can tell a hook that never ran from one
  // that saw length 0.
  int raised = 0;
  int32_t seen = -99;

protected:
  // Reading length() inside the hook shows that the new value is already stored when the hook
  // fires: after length(6), seen is 6.
  void Event_LengthChanged() override {
    ++raised;
    seen = length();
  }
};

}  // namespace

TEST(DataRange, EmptyRangeHoldsNothing) {
  DataRange r;
  EXPECT_EQ(r.offset(), 0);
  EXPECT_EQ(r.length(), 0);
  EXPECT_EQ(r.EndOffset(), 0);
  // inRange keeps offset <= pos < EndOffset, so an empty range contains not even its own offset: 0
  // <= 0 < 0 is false.
  EXPECT_FALSE(r.inRange(0));
}

TEST(DataRange, StartIsInsideAndEndOutside) {
  WatchedRange r(5, 3);
  EXPECT_EQ(r.EndOffset(), 8);
  EXPECT_FALSE(r.inRange(4));
  EXPECT_TRUE(r.inRange(5));
  EXPECT_TRUE(r.inRange(7));
  EXPECT_FALSE(r.inRange(8));
  EXPECT_EQ(r.raised, 0);
  // Moving the offset carries the end along (10 + 3 = 13) without raising LengthChanged; only a
  // length change does.
  r.offset(10);
  EXPECT_EQ(r.EndOffset(), 13);
  EXPECT_EQ(r.raised, 0);
  // A negative length is kept as given: EndOffset is 5 + (-2) = 3, below the start, so no position
  // is inside.
  DataRange negative(5, -2);
  EXPECT_FALSE(negative.inRange(4));
  EXPECT_FALSE(negative.inRange(5));
  EXPECT_EQ(negative.EndOffset(), 3);
}

TEST(DataRange, LengthChangedFollowsOnlyARealChange) {
  WatchedRange r(0, 4);
  // Setting the length the range already has (4) raises nothing.
  r.length(4);
  EXPECT_EQ(r.raised, 0);
  r.length(6);
  EXPECT_EQ(r.raised, 1);
  EXPECT_EQ(r.seen, 6);
}

TEST(TextSegment, TheEmptyAndTheRangeConstructorsDifferInWidth) {
  TextSegment empty;
  // The empty constructor gives width -1 and the range constructor gives 0; SplitAtLength sets
  // both halves back to -1.
  EXPECT_EQ(empty.width, -1);
  EXPECT_EQ(empty.Type, TextSegment::KindText);
  TextSegment range(3, 4);
  EXPECT_EQ(range.width, 0);
  EXPECT_EQ(range.Type, TextSegment::KindText);
  EXPECT_EQ(range.offset(), 3);
}

TEST(TextSegment, AnyNonBlackBackgroundCounts) {
  // A default Color() counts as no background, while any value from Color::FromRGB, even 1, counts
  // as one.
  EXPECT_FALSE(TextSegment(0, 1, 0, RGB(1, 2, 3), Color(), false, false, false).HasBackgroundColor());
  EXPECT_TRUE(TextSegment(0, 1, 0, RGB(1, 2, 3), Color::FromRGB(1), false, false, false).HasBackgroundColor());
}

TEST(TextSegment, CloneCopiesEverythingButTheId) {
  TextSegment s(2, 5, TextSegment::KindTab, RGB(10, 20, 30), RGB(1, 1, 1), true, false, true);
  s.ID = "x";
  s.width = 12.5;
  auto c = s.Clone();
  EXPECT_EQ(c->ID, "");
  EXPECT_EQ(c->offset(), 2);
  EXPECT_EQ(c->length(), 5);
  EXPECT_EQ(c->Type, TextSegment::KindTab);
  EXPECT_EQ(c->TextColor(), RGB(10, 20, 30));
  EXPECT_EQ(c->BackgroundColor(), RGB(1, 1, 1));
  EXPECT_TRUE(c->HasBackgroundColor());
  EXPECT_TRUE(c->bold);
  EXPECT_FALSE(c->italic);
  EXPECT_TRUE(c->underline);
  EXPECT_EQ(c->width, 12.5);

  // TextLine uses the base Clone, so the copy is a plain segment and not a TextLine, though it
  // keeps offset 10.
  TextLine line(10, 4, 1, 4);
  auto plain = line.Clone();
  EXPECT_EQ(dynamic_cast<TextLine*>(plain.get()), nullptr);
  EXPECT_EQ(plain->offset(), 10);
}

TEST(TextSegment, SplittingKeepsTheHeadAndReturnsTheTail) {
  TextSegment s(5, 10, TextSegment::KindText, RGB(9, 9, 9), Color(), false, true, false);
  s.width = 40;
  // The span 5..15 split at 3 keeps 5..8 in s, and the tail starts at 5 + 3 = 8 with length 10 - 3
  // = 7; the tail takes s's styling.
  auto tail = s.SplitAtLength(3);
  EXPECT_EQ(s.offset(), 5);
  EXPECT_EQ(s.length(), 3);
  EXPECT_EQ(tail->offset(), 8);
  EXPECT_EQ(tail->length(), 7);
  EXPECT_EQ(s.width, -1);
  EXPECT_EQ(tail->width, -1);
  EXPECT_TRUE(tail->italic);
  EXPECT_EQ(tail->TextColor(), RGB(9, 9, 9));
}

TEST(TextPlaceholder, BoxColourDefaultsAndBackgroundStaysEmpty) {
  TextPlaceholder p(0, 6, 2, 2, RGB(1, 2, 3), Color(), false, false, false);
  // An empty background becomes the default box colour, stored apart from the segment's
  // background, so HasBackgroundColor stays false.
  EXPECT_EQ(p.placeholderBackgroundColor, RGB(0xE9, 0xEF, 0xFA));
  EXPECT_EQ(p.Type, TextSegment::KindPlaceholder);
  EXPECT_FALSE(p.HasBackgroundColor());
  TextPlaceholder q(0, 6, 2, 2, RGB(1, 2, 3), RGB(9, 8, 7), false, false, false);
  EXPECT_EQ(q.placeholderBackgroundColor, RGB(9, 8, 7));
}

TEST(TextPlaceholder, ExcludesBothEnds) {
  TextPlaceholder p(10, 5, 12, 1, Color(), Color(), false, false, false);
  TextSegment s(10, 5);
  for (int32_t pos = 9; pos <= 16; ++pos) {
    // For offset 10 and length 5, the placeholder holds only 11..14, while a plain segment holds
    // 10..14.
    EXPECT_EQ(p.inRange(pos), pos > 10 && pos < 15) << pos;
    EXPECT_EQ(s.inRange(pos), pos >= 10 && pos < 15) << pos;
  }
  // A placeholder of length 1 has no position inside at all.
  EXPECT_FALSE(TextPlaceholder(3, 1, 3, 1, Color(), Color(), false, false, false).inRange(3));
}

TEST(TextPlaceholder, CloneAndSplitGiveAPlaceholderWithItsOwnLabel) {
  TextPlaceholder p(4, 8, 6, 3, RGB(1, 2, 3), RGB(7, 7, 7), true, false, false);
  p.ID = "id";
  auto c = std::dynamic_pointer_cast<TextPlaceholder>(p.Clone());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->ID, "");
  EXPECT_EQ(c->placeholderBackgroundColor, RGB(7, 7, 7));
  // The clone owns a separate textRange: moving the clone's range to 0 leaves the original at 6.
  EXPECT_NE(c->textRange, p.textRange);
  EXPECT_EQ(c->textRange->offset(), 6);
  c->textRange->offset(0);
  EXPECT_EQ(p.textRange->offset(), 6);
  auto tail = std::dynamic_pointer_cast<TextPlaceholder>(p.SplitAtLength(2));
  ASSERT_TRUE(tail);
  // The tail's textRange keeps the full label length of 3, not a share of it.
  EXPECT_EQ(tail->textRange->length(), 3);
}

TEST(CharSelection, LosesFocusByDefaultAndIsNotRounded) {
  CharSelection s(100, 4, 2, 3, RGB(255, 0, 0));
  EXPECT_EQ(s.offset(), 100);
  EXPECT_EQ(s.EndOffset(), 104);
  EXPECT_EQ(s.StartLine, 2);
  EXPECT_EQ(s.EndLine, 3);
  EXPECT_EQ(s.SelectionColor, RGB(255, 0, 0));
  // Only a colour is passed, so LosesFocus (true) and Rounded (false) are the constructor's
  // defaults.
  EXPECT_TRUE(s.LosesFocus);
  EXPECT_FALSE(s.Rounded);
}
