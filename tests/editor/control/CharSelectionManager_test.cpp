// Highlighted character ranges: overlaps of one colour merge, other colours are cut, the newest wins.
#include "editor/control/CharSelectionManager.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const Color kRed = Color::FromRGB(0xFF0000), kBlue = Color::FromRGB(0x0000FF);

// R takes an end, not a length: R(3, 6, c) is a range at offset 3 of length 3.
std::shared_ptr<CharSelection> R(int32_t from, int32_t to, Color c, int32_t startLine = 0, int32_t endLine = 0) {
  return std::make_shared<CharSelection>(from, to - from, startLine, endLine, c);
}

// Each range as a colour letter, its offset and end, in the manager's order, each followed by a
// space; any colour other than kRed prints "b".
std::string Dump(const CharSelectionManager& m) {
  std::string out;
  for (const auto& s : m.Selections()) {
    out += (s->SelectionColor == kRed ? "r" : "b") + std::to_string(s->offset()) + "-" +
           std::to_string(s->EndOffset()) + " ";
  }
  return out;
}

}  // namespace

TEST(CharSelectionManager, NewRangesMergeWithTheirColourAndCutOthers) {
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<CharSelection>> added;
    const char* want;
  };
  const Case cases[] = {
      {"same colour overlapping", {R(0, 10, kRed), R(5, 15, kRed)}, "r0-15 "},
      {"other colour inside", {R(0, 10, kRed), R(3, 6, kBlue)}, "r0-3 r6-10 b3-6 "},
      {"other colour over the end", {R(0, 10, kRed), R(5, 20, kBlue)}, "r0-5 b5-20 "},
      {"other colour over the start", {R(5, 10, kRed), R(0, 7, kBlue)}, "r7-10 b0-7 "},
      {"the same range in another colour", {R(0, 10, kRed), R(0, 10, kBlue)}, "b0-10 "},
      {"touching ranges stay apart", {R(0, 5, kRed), R(5, 8, kRed)}, "r0-5 r5-8 "},
      {"one range joins two", {R(0, 4, kRed), R(8, 12, kRed), R(2, 10, kRed)}, "r0-12 "},
      {"a cut in the middle of a merged run", {R(0, 4, kRed), R(6, 9, kBlue), R(2, 20, kRed), R(5, 7, kBlue)},
       "r0-5 r7-20 b5-7 "},
  };
  for (const auto& c : cases) {
    CharSelectionManager m;
    // Ranges go in in order, so where colours differ the later one keeps the overlap.
    for (const auto& range : c.added) m.AddSelection(range);
    EXPECT_EQ(Dump(m), c.want) << c.what;
    // The count kept must agree with the list once merges and cuts are done.
    EXPECT_EQ(m.SelectionCount(), static_cast<int32_t>(m.Selections().size())) << c.what;
  }
}

TEST(CharSelectionManager, CutPiecesKeepTheirLooksAndLineSpans) {
  CharSelectionManager m;
  auto red = R(0, 10, kRed, 0, 3);
  red->Rounded = true;
  red->LosesFocus = false;
  m.AddSelection(red);
  m.AddSelection(R(3, 6, kBlue, 1, 2));
  auto all = m.Selections();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->EndLine, 1);
  EXPECT_EQ(all[1]->StartLine, 2);
  EXPECT_EQ(all[1]->EndLine, 3);
  for (int i : {0, 1}) {
    EXPECT_TRUE(all[i]->Rounded);
    EXPECT_FALSE(all[i]->LosesFocus);
  }
  EXPECT_EQ(m.SelectionsForLine(1).size(), 2u);
  EXPECT_EQ(m.SelectionsForLine(3).size(), 1u) << "both ends of a span count";
  // An empty range is refused with nullptr and leaves the three ranges as they were.
  EXPECT_EQ(m.AddSelection(R(4, 4, kRed)), nullptr);
  EXPECT_EQ(m.SelectionCount(), 3);
  m.Clear();
  EXPECT_EQ(m.SelectionCount(), 0);
}

// The manager finds overlaps through an index; a plain pass over every range, as the ranges are
// meant to behave, must give the same ranges in the same order.
TEST(CharSelectionManager, TheIndexedPassEqualsAPlainPassOverEveryRange) {
  // A fixed seed, so a failure repeats with the same ranges.
  std::mt19937 random(7);
  CharSelectionManager fast;
  std::vector<std::shared_ptr<CharSelection>> plain;
  auto addPlain = [&](std::shared_ptr<CharSelection> N) {
    for (size_t i = 0; i < plain.size(); ++i) {
      auto S = plain[i];
      // 0 means the two do not overlap; the other results choose which branch below cuts S.
      int32_t c = S->OverlapsSelection(*N);
      if (c == 0) continue;
      // Same colour: N grows to the union and S goes; i-- makes the loop read the range moved into
      // S's index (at 0 it wraps, and ++i brings it back to 0).
      if (S->SelectionColor == N->SelectionColor) {
        int32_t start = std::min(S->offset(), N->offset()), end = std::max(S->EndOffset(), N->EndOffset());
        N->offset(start);
        N->length(end - start);
        plain.erase(plain.begin() + static_cast<long>(i--));
      } else if (c == 1 || c == 5) {
        plain.push_back(std::make_shared<CharSelection>(N->offset(), S->EndOffset() - N->offset(), 0, 0,
                                                        S->SelectionColor));
        S->length(N->offset() - S->offset());
      } else if (c == 4) {
        int32_t len = S->EndOffset() - N->EndOffset();
        S->length(len);
        S->offset(N->EndOffset());
      } else {
        plain.erase(plain.begin() + static_cast<long>(i--));
      }
    }
    // N goes last, after any pieces appended, and the manager must give the same order.
    plain.push_back(N);
  };
  for (int n = 0; n < 3000; ++n) {
    // 3000 ranges of length 1 to 40 starting below 2000, so ranges overlap often.
    int32_t from = static_cast<int32_t>(random() % 2000), len = 1 + static_cast<int32_t>(random() % 40);
    Color c = random() % 2 ? kRed : kBlue;
    // Each pass gets its own CharSelection, since both change the ranges they hold.
    fast.AddSelection(R(from, from + len, c));
    addPlain(R(from, from + len, c));
  }
  // Only offsets and lengths are compared, not colours.
  std::string a, b;
  for (const auto& s : fast.Selections()) a += std::to_string(s->offset()) + "," + std::to_string(s->length()) + " ";
  for (const auto& s : plain) b += std::to_string(s->offset()) + "," + std::to_string(s->length()) + " ";
  EXPECT_EQ(a, b);
}
