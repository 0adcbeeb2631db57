#include "editor/model/GapBuffer.h"
#include "editor/model/TextUnits.h"
#include "framework/Exceptions.h"

#include <gtest/gtest.h>

#include <random>

using namespace std::string_literals;

namespace {

// Reads the gap's bounds, which only the buffer itself may touch.
class ProbeBuffer : public GapBuffer {
public:
  bool GapBoundsHold() const { return 0 <= gapStart && gapStart <= gapEnd() && gapEnd() <= buffer->Size(); }
  int32_t Slots() const { return buffer->Size(); }
  int32_t GapStart() const { return gapStart; }
  std::string All() const { return getText(0, Length()); }
  bool HeldNarrow() const { return dynamic_cast<const MemoryBlockStorageNarrow*>(buffer.get()) != nullptr; }
};

std::string U8(std::u32string_view s) { return TextUnits::ToUtf8(s); }

}  // namespace

TEST(GapBuffer, NewBufferIsEmptyAndReadsNothing) {
  ProbeBuffer b;
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.GapLength(), 0);
  EXPECT_EQ(b.Slots(), 0);
  EXPECT_EQ(b.getText(0, 5), "");
  EXPECT_EQ(b.getCharAt(0), "");
  EXPECT_FALSE(b.remove(0, 1));
}

TEST(GapBuffer, FirstInsertGrowsTheGapTo256Slots) {
  ProbeBuffer b;
  b.insert(0, "abc");
  EXPECT_EQ(b.Slots(), 256);
  EXPECT_EQ(b.Length(), 3);
  EXPECT_EQ(b.GapLength(), 253);
  EXPECT_EQ(b.Stats(), "buffer physical: 256, logical: 3, gap: 253, lastOp \u00B5s: 0");
}

TEST(GapBuffer, SetTextLeavesAnEmptyGapAndTheNextEditGrowsIt) {
  ProbeBuffer b;
  b.setText("hello");
  EXPECT_EQ(b.Slots(), 5);
  EXPECT_EQ(b.GapLength(), 0);
  EXPECT_EQ(b.getText(0, 5), "hello");
  b.insert(5, "!");
  EXPECT_EQ(b.Slots(), 261);
  EXPECT_EQ(b.GapLength(), 255);
  EXPECT_EQ(b.All(), "hello!");
  b.setText("");
  EXPECT_EQ(b.Slots(), 0);
  EXPECT_EQ(b.Length(), 0);
}

TEST(GapBuffer, ReadsAroundTheGapGiveTheSameCharacters) {
  ProbeBuffer b;
  b.setText("0123456789");
  b.insert(4, "ab");  // gap now sits at 6
  ASSERT_EQ(b.GapStart(), 6);
  EXPECT_EQ(b.getText(2, 8), "23ab4567");   // spans the gap
  EXPECT_EQ(b.getText(6, 3), "456");        // starts at the gap
  EXPECT_EQ(b.getText(3, 3), "3ab");        // ends at the gap
  EXPECT_EQ(b.getText(0, 100), "0123ab456789");
  EXPECT_EQ(b.getCharAt(5), "b");
  EXPECT_EQ(b.getCharAt(6), "4");
  EXPECT_EQ(b.getByteAt(6), '4');
}

TEST(GapBuffer, GetTextIsClippedAndChecksItsPosition) {
  ProbeBuffer b;
  b.setText("hello");
  EXPECT_EQ(b.getText(3, 10), "lo");
  EXPECT_EQ(b.getText(5, 1), "");
  EXPECT_EQ(b.getText(-1, 0), "");
  try {
    b.getText(6, 1);
    FAIL() << "no exception";
  } catch (const OutOfBoundsException& e) {
    EXPECT_EQ(e.Message, "Tried to access the buffer at invalid index.\nLogic length = 5, index = 6");
  }
}

TEST(GapBuffer, ReplaceAndRemoveFollowTheExamples) {
  ProbeBuffer b;
  b.setText("hello");
  b.replace(1, 3, "EY");
  EXPECT_EQ(b.All(), "hEYo");
  b.setText("hello");
  b.replace(3, 10, "");
  EXPECT_EQ(b.All(), "hel");

  b.setText("hello");
  EXPECT_TRUE(b.remove(5, 3));
  EXPECT_EQ(b.All(), "hello");
  EXPECT_FALSE(b.remove(6, 1));
  EXPECT_FALSE(b.remove(-1, 1));
  const int32_t slots = b.Slots(), gap = b.GapLength();
  EXPECT_THROW(b.insert(6, "x"), OutOfBoundsException);
  EXPECT_EQ(b.All(), "hello");
  EXPECT_EQ(b.Slots(), slots);
  EXPECT_EQ(b.GapLength(), gap);
}

TEST(GapBuffer, AGapLeftByALargeRemovalShrinksTo32) {
  ProbeBuffer b;
  b.setText(std::string(1000, 'x'));
  ASSERT_TRUE(b.remove(100, 500));
  b.insert(100, "y");  // the gap is resized to 32 before the write
  EXPECT_EQ(b.GapLength(), 31);
  EXPECT_EQ(b.Length(), 501);
}

TEST(GapBuffer, ALargeTextKeepsAGapOfAnEighthOfItsLength) {
  ProbeBuffer b;
  std::string expected(16000, 'x');
  b.setText(expected);
  EXPECT_EQ(b.GapStart(), 0);  // where the editor puts the caret after a load
  EXPECT_EQ(b.GapLength(), 2000);
  // Typing at the top moves nothing until fewer than 32 slots are left...
  for (int i = 0; i < 1969; ++i) b.insert(0, "y");
  expected.insert(0, 1969, 'y');
  EXPECT_EQ(b.Slots(), 18000);
  EXPECT_EQ(b.GapLength(), 31);
  // ...then the gap grows to an eighth of the text, not to a fixed few hundred.
  b.insert(0, "z");
  expected.insert(0, "z");
  EXPECT_EQ(b.GapLength(), 17969 / 8 - 1);
  EXPECT_EQ(b.Slots(), 18000 + 17969 / 8 - 31);
  EXPECT_TRUE(b.All() == expected);
  // A large cut leaves a gap that shrinks back to an eighth of what is left.
  ASSERT_TRUE(b.remove(10, 12000));
  expected.erase(10, 12000);
  b.insert(10, "w");
  expected.insert(10, "w");
  EXPECT_EQ(b.GapLength(), 5970 / 8 - 1);
  EXPECT_TRUE(b.All() == expected);
}

TEST(GapBuffer, ANulCharacterSurvivesAWriteAndARead) {
  ProbeBuffer b;
  const std::string text("select 1;\0-- after the nul\n", 27);
  b.setText(text);
  EXPECT_EQ(b.Length(), 27);
  EXPECT_EQ(b.All(), text);
  b.insert(3, std::string("\0", 1));
  EXPECT_EQ(b.Length(), 28);
  EXPECT_EQ(b.getText(0, 28), text.substr(0, 3) + std::string("\0", 1) + text.substr(3));
  EXPECT_EQ(b.getCharAt(10), std::string("\0", 1));
}

TEST(GapBuffer, PositionsCountCharactersNotBytesOrUtf16Units) {
  ProbeBuffer b;
  b.setText("a\U0001F600b\u00E9c");  // an emoji outside the BMP counts one
  EXPECT_EQ(b.Length(), 5);
  EXPECT_EQ(b.getCharAt(1), "\U0001F600");
  EXPECT_EQ(b.getText(1, 2), "\U0001F600b");
  b.replace(1, 1, "\U00010348\U00010348");
  EXPECT_EQ(b.All(), "a\U00010348\U00010348b\u00E9c");
  EXPECT_EQ(b.getByteAt(1), 0x48);
}

TEST(GapBuffer, ReadsOutsideTheTextGiveNothing) {
  ProbeBuffer b;
  b.setText("abc");
  b.insert(1, "x");
  for (int32_t p : {-1000, -1, 4, 5, 1 << 30}) {
    EXPECT_EQ(b.getCharAt(p), "") << p;
    EXPECT_EQ(b.getByteAt(p), 0) << p;
  }
}

TEST(GapBuffer, ANegativeCountIsRefusedWithoutHarm) {
  ProbeBuffer b;
  b.setText("abcdef");
  b.insert(3, "x");
  EXPECT_THROW(b.replace(2, -3, "zz"), OutOfBoundsException);
  EXPECT_FALSE(b.remove(2, -1));
  EXPECT_TRUE(b.GapBoundsHold());
  EXPECT_EQ(b.All(), "abcxdef");
  b.insert(7, "!");
  EXPECT_EQ(b.All(), "abcxdef!");
}

TEST(GapBuffer, MatchesAPlainStringOverManyRandomEdits) {
  ProbeBuffer b;
  std::u32string model;
  std::mt19937 rng(20240611);
  const std::u32string alphabet = U"abc \t\r\n\u00E9\U0001F600\0"s;
  auto randomText = [&](int maxLength) {
    std::u32string s(std::uniform_int_distribution<int>(0, maxLength)(rng), U' ');
    for (auto& c : s) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    return s;
  };
  for (int step = 0; step < 10000; ++step) {
    const int32_t length = static_cast<int32_t>(model.size());
    const int32_t p = std::uniform_int_distribution<int32_t>(0, length)(rng);
    // Mostly small edits, now and then a large one that leaves a wide gap.
    const int bigness = step % 97 == 0 ? 600 : 4;
    const int32_t count = std::uniform_int_distribution<int32_t>(0, bigness)(rng);
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
      case 0: {
        auto t = randomText(bigness);
        b.insert(p, U8(t));
        model.insert(p, t);
        break;
      }
      case 1: {
        bool removed = b.remove(p, count);
        ASSERT_EQ(removed, length > 0);
        if (removed) model.erase(p, count);
        break;
      }
      default: {
        auto t = randomText(bigness);
        b.replace(p, count, U8(t));
        model.replace(p, std::min<size_t>(count, model.size() - p), t);
      }
    }
    ASSERT_TRUE(b.GapBoundsHold()) << "step " << step;
    ASSERT_EQ(b.Length(), static_cast<int32_t>(model.size())) << "step " << step;
    ASSERT_EQ(b.getUnits(0, b.Length()), model) << "step " << step;
  }
  EXPECT_EQ(b.All(), U8(model));
}

// A text whose characters all lie below 256 is held a byte a character (a quarter of the memory);
// the first wider character moves it into 32-bit units, and positions, characters and bytes read
// the same before and after.
TEST(GapBuffer, LatinTextIsHeldAByteACharacterUntilAWiderOneComes) {
  ProbeBuffer b;
  std::u32string model = U"Z\u00FCrich caf\u00E9\tx\r\n\u00FF\u0080";
  b.setText(U8(model));
  EXPECT_TRUE(b.HeldNarrow());
  EXPECT_EQ(b.UnitAt(1), U'\u00FC');
  EXPECT_EQ(b.getByteAt(10), 0xE9);
  EXPECT_EQ(b.getCharAt(10), "\u00E9");
  std::mt19937 rng(7);
  const std::u32string latin = U"ab \t\n\u00E9\u00FF\u0080"s;
  for (int step = 0; step < 2000; ++step) {
    const int32_t p = std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(model.size()))(rng);
    std::u32string t(std::uniform_int_distribution<size_t>(0, 300)(rng), U'a');
    for (auto& c : t) c = latin[std::uniform_int_distribution<size_t>(0, latin.size() - 1)(rng)];
    const int32_t count = std::uniform_int_distribution<int32_t>(0, 40)(rng);
    b.replace(p, count, U8(t));
    model.replace(static_cast<size_t>(p), std::min<size_t>(static_cast<size_t>(count), model.size() - p), t);
  }
  ASSERT_TRUE(b.HeldNarrow());
  ASSERT_EQ(b.getUnits(0, b.Length()), model);
  // A character above 255 in the middle: the whole text moves into wide units, gap and all.
  const int32_t middle = b.Length() / 2;
  b.insert(middle, "\u20AC\U0001F600");
  model.insert(static_cast<size_t>(middle), U"\u20AC\U0001F600");
  EXPECT_FALSE(b.HeldNarrow());
  EXPECT_TRUE(b.GapBoundsHold());
  EXPECT_EQ(b.getUnits(0, b.Length()), model);
  EXPECT_EQ(b.UnitAt(middle + 1), U'\U0001F600');
  b.remove(middle, 2);
  model.erase(static_cast<size_t>(middle), 2);
  EXPECT_EQ(b.All(), U8(model));
  // A byte that is no UTF-8 reads as U+FFFD, which only the wide units hold.
  b.setText("a\xFF" "b");
  EXPECT_FALSE(b.HeldNarrow());
  EXPECT_EQ(b.getUnits(0, b.Length()), U"a\uFFFDb");
  b.setText("ab");
  EXPECT_TRUE(b.HeldNarrow());
}

// The gap a load leaves is written a part at a time between keystrokes; wherever edits have moved
// the gap meanwhile, the writes land in the gap only and the text stays as it was.
TEST(GapBuffer, WritingTheUntakenGapInPartsNeverChangesTheText) {
  ProbeBuffer b;
  std::u32string model(2'000'000, U'x');
  for (size_t i = 0; i < model.size(); i += 7) model[i] = U'\n';
  b.setText(U8(model));
  ASSERT_GT(b.GapLength(), 3 * 64 * 1024);  // several parts
  const int32_t far[] = {1'600'000, 3, 900'000, 1'999'990, 0};
  int parts = 0;
  bool more = true;
  for (int32_t at : far) {
    b.insert(at, "ab");
    model.insert(at, U"ab");
    more = b.TouchGapPart();
    ++parts;
    ASSERT_EQ(b.getUnits(0, b.Length()), model) << "after the edit at " << at;
  }
  while (more) {
    more = b.TouchGapPart();
    ASSERT_LT(++parts, 100);
  }
  EXPECT_TRUE(b.GapBoundsHold());
  EXPECT_EQ(b.getUnits(0, b.Length()), model);
  EXPECT_FALSE(b.TouchGapPart());  // nothing left until a new storage is made
}
