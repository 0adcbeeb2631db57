#include "TestEditor.h"

#include "editor/highlight/HighlightContext.h"
#include "editor/model/LineManager.h"
#include "editor/model/MessageReceiver.h"
#include "framework/Dictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>

namespace {

using LineFacts = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

LineFacts Facts(const LineManager& lines) {
  LineFacts out;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    auto l = lines.getLine(i);
    out.emplace_back(l->offset(), l->length(), l->delimiterLength);
  }
  return out;
}

// The table a fresh setText builds over the same buffer.
LineFacts Rebuilt(const std::shared_ptr<GapBuffer>& buffer) {
  LineManager fresh(buffer, 4);
  fresh.setText(buffer->Length());
  return Facts(fresh);
}

// Letters and line ends of every kind, at random.
std::string LineSoup(std::mt19937& rng, int pieceCount) {
  const std::string pieces[] = {"a", "bc", "\r", "\n", "\r\n", "\u00E9"};
  std::string out;
  for (int i = 0; i < pieceCount; ++i) out += pieces[std::uniform_int_distribution<int>(0, 5)(rng)];
  return out;
}

// Each line's object and text (its line end included).
std::vector<std::pair<std::shared_ptr<TextLine>, std::string>> LineTexts(TestEditor& editor) {
  std::vector<std::pair<std::shared_ptr<TextLine>, std::string>> out;
  for (int32_t i = 0; i < editor.lines()->Count(); ++i) {
    auto line = editor.lines()->getLine(i);
    out.emplace_back(line, editor.TextStorage()->getText(line->offset(), line->length()));
  }
  return out;
}

void GiveSymbols(TextLine& line) {
  line.LineSymbols = Dictionary::Create();
  line.LineSymbols->Value("name", 1);
}

void WaitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

TEST(LineManager, CutsTextAtEveryKindOfLineEnd) {
  struct Case {
    std::string text;
    LineFacts lines;
    int32_t longest;
  } cases[] = {
      {"", {{0, 0, 0}}, -1},
      {"abc", {{0, 3, 0}}, 0},
      {"\r\na", {{0, 2, 2}, {2, 1, 0}}, 0},
      {"a\rb\nc", {{0, 2, 1}, {2, 2, 1}, {4, 1, 0}}, 0},
      {"\n\r", {{0, 1, 1}, {1, 1, 1}, {2, 0, 0}}, 0},
      {"ab\r\n", {{0, 4, 2}, {4, 0, 0}}, 0},
      {"a\r\r\nbcd\n\u00E9\U0001F600", {{0, 2, 1}, {2, 2, 2}, {4, 4, 1}, {8, 2, 0}}, 2},
  };
  for (const auto& c : cases) {
    TestEditor editor;
    editor.SetText(c.text);
    EXPECT_EQ(Facts(*editor.lines()), c.lines) << c.text;
    EXPECT_EQ(editor.lines()->LongestLineIdx(), c.longest) << c.text;
  }
}

TEST(LineManager, SetTextReportsLinesCountAndLongestLine) {
  TestEditor editor;
  editor.SetText("");
  EXPECT_EQ(editor.Kinds(), (std::vector<std::string>{"2:0:1", "1:1", "3:-1"}));
  editor.received.clear();
  editor.SetText("ab\nabcd\nxy");
  EXPECT_EQ(editor.Kinds(), (std::vector<std::string>{"3:0", "3:1", "2:0:3", "1:3", "3:1"}));
}

TEST(LineManager, FindsTheLineOfAnOffset) {
  TestEditor editor;
  editor.SetText("ab\r\ncd\nef\n");  // lines at 0, 4, 7, 10 (empty last line)
  auto& lines = *editor.lines();
  struct {
    int32_t offset, line;
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}, {10, 3}};
  for (auto c : cases) EXPECT_EQ(lines.getLineNumberForOffset(c.offset, 0), c.line) << c.offset;
  editor.SetText("ab\ncd");
  EXPECT_EQ(editor.lines()->getLineNumberForOffset(5, 0), 1);
}

TEST(LineManager, TypingOneCharacterOnlyLengthensItsLine) {
  TestEditor editor;
  editor.SetText("one\ntwo\nthree\n");
  auto before = editor.lines()->getLine(2);
  editor.received.clear();
  editor.Insert(5, "x");
  EXPECT_EQ(editor.Kinds(), (std::vector<std::string>{"2:1:1"}));
  EXPECT_EQ(editor.lines()->getLine(2), before);
  EXPECT_EQ(before->offset(), 9);
  EXPECT_TRUE(editor.lines()->getLine(1)->isDirty);
  EXPECT_FALSE(before->isDirty);
}

TEST(LineManager, EachEditSendsItsMessagesInTheTablesOrder) {
  // Lines changed (2: first, count), the longest line (3: index), the line count (1: count, then the
  // rebuilt lines first..next and the lines added).
  struct Case {
    const char* what;
    const char* text;
    int32_t offset, removed;
    const char* inserted;
    std::vector<std::string> kinds;
  };
  const Case cases[] = {
      {"a line end typed into the longest line", "a\nlongest line\nb", 5, 0, "\n", {"2:1:2", "3:2", "1:4:1:3:1"}},
      {"a line end typed into a shorter line", "a\nlongest line\nb", 1, 0, "\n", {"2:0:2", "1:4:0:2:1"}},
      {"a carriage return typed into the longest line", "ab\ncd", 1, 0, "\r", {"2:0:2", "3:0", "1:3:0:2:1"}},
      {"the longest line's line end deleted", "ab\rcd\ref", 2, 1, "", {"2:0:1", "3:0", "1:2:0:1:-1"}},
      {"a shorter line's line end deleted", "abcdef\rcd\ref", 9, 1, "", {"2:1:1", "1:2:1:2:-1"}},
      {"a line end deleted that joins two lines into the longest", "ab\rcd\ref", 5, 1, "",
       {"2:1:1", "3:1", "1:2:1:2:-1"}},
      // The longest line is measured again whether or not it is still the longest.
      {"a character deleted from the longest line", "abcd\nabc\nab", 0, 1, "", {"2:0:1", "3:0"}},
      {"a character deleted from the longest of two", "abcd\nabcx\nab", 1, 1, "", {"2:0:1", "3:1"}},
      {"a character deleted from another line", "abcd\nabc\nab", 5, 1, "", {"2:1:1"}},
      {"a character typed into the longest line", "short\nthe longest line\nend", 8, 0, "x", {"2:1:1", "3:1"}},
      {"a character typed that makes a line as long as the longest", "abc\nab\nx", 4, 0, "y", {"2:1:1"}},
      {"a character typed past the longest", "abc\nabc\nx", 4, 0, "y", {"2:1:1", "3:1"}},
      {"a paste that makes a line the longest", "short\nthe longest line\nend", 2, 0, "a much longer line",
       {"3:0", "2:0:1"}},
      {"a paste into the longest line", "short\nthe longest line\nend", 8, 0, "xyz", {"3:1", "2:1:1", "3:1"}},
  };
  for (const Case& c : cases) {
    TestEditor editor;
    editor.SetText(c.text);
    editor.received.clear();
    editor.Replace(c.offset, c.removed, c.inserted, -1);
    EXPECT_EQ(editor.Kinds(), c.kinds) << c.what;
    EXPECT_EQ(Facts(*editor.lines()), Rebuilt(editor.TextStorage())) << c.what;
    auto longest = editor.lines()->getLongestLine();
    EXPECT_TRUE(longest) << c.what;
    if (!longest) continue;
    for (int32_t i = 0; i < editor.lines()->Count(); ++i)
      EXPECT_LE(editor.lines()->getLine(i)->length(), longest->length()) << c.what << ", line " << i;
  }

  // A whole text set: each line longer than those before it, the lines, the count, the longest.
  TestEditor editor;
  editor.SetText("ab\ncd");
  editor.received.clear();
  editor.SetText("ab\rcd\rlonger\ref");
  EXPECT_EQ(editor.Kinds(), (std::vector<std::string>{"3:0", "3:2", "2:0:4", "1:4", "3:2"}));
}

TEST(LineManager, AnEditInsideALineWithoutLineEndsKeepsTheLine) {
  struct Case {
    const char* what;
    int32_t offset, removed;
    const char* inserted;
  };
  for (const Case& c : {Case{"a paste", 6, 0, "pasted "}, Case{"a word deleted", 4, 4, ""},
                        Case{"a selection typed over", 4, 3, "xy"}, Case{"the line's whole text", 4, 8, "z"}}) {
    TestEditor editor;
    editor.SetText("one\ntwo three\nfour, the longest line");
    auto kept = editor.lines()->getLine(1);
    auto after = editor.lines()->getLine(2);
    editor.received.clear();
    editor.Replace(c.offset, c.removed, c.inserted, -1);
    EXPECT_EQ(editor.lines()->getLine(1), kept) << c.what;
    EXPECT_EQ(editor.lines()->getLine(2), after) << c.what;
    EXPECT_EQ(editor.Kinds(), (std::vector<std::string>{"2:1:1"})) << c.what;
    EXPECT_EQ(Facts(*editor.lines()), Rebuilt(editor.TextStorage())) << c.what;
  }
}

TEST(LineManager, TypingAtOnePlaceAndThenAnotherKeepsEveryLineStartRight) {
  // Small blocks, so the keys at one place leave a move pending for many blocks.
  auto buffer = std::make_shared<GapBuffer>();
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
  buffer->setText(text);
  LineManager lines(buffer, 4, 4);
  lines.setText(buffer->Length());
  auto type = [&](int32_t offset, const char* key) {
    buffer->insert(offset, key);
    lines.insert(offset, key);
  };
  for (int i = 0; i < 30; ++i) type(3, "x");
  const int32_t far = lines.getLine(150)->offset() + 2;
  type(far, "y");
  type(lines.getLine(40)->offset(), "z");
  for (int i = 0; i < 5; ++i) type(lines.getLine(190)->offset(), "w");
  EXPECT_EQ(Facts(lines), Rebuilt(buffer));
}

TEST(LineManagerDeathTest, ABrokenLineTableStopsTheTestNamingThePromiseAndTheEdit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A line table whose line lengths no longer add up, as a fault in an edit would leave it.
  class Corrupted : public LineManager {
  public:
    using LineManager::LineManager;
    void Break() { lines[1].length += 3; }
  };
  EXPECT_DEATH(
      {
        auto buffer = std::make_shared<GapBuffer>();
        buffer->setText("one\ntwo\nthree");
        Corrupted lines(buffer, 4);
        lines.setText(buffer->Length());
        lines.Break();
        buffer->insert(0, "x");
        lines.insert(0, "x");
      },
      "invariant broken: .*, after replace\\(offset 0, removed 0, inserted \"x\"\\)");
}

TEST(LineManagerDeathTest, AnEditOutsideTheTableOrNotMadeInTheBufferStopsTheTestAtTheCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void(GapBuffer&, LineManager&)> edit;
    const char* report;
  } cases[] = {
      {"a range past the end", [](GapBuffer&, LineManager& lines) { lines.remove(10, 20); },
       "at replace\\(offset 10, removed 20, inserted \"\"\\) on a table of 3 lines, 13 characters"},
      {"a negative offset", [](GapBuffer&, LineManager& lines) { lines.insert(-1, "x"); }, "at replace\\(offset -1"},
      {"an edit the buffer never saw", [](GapBuffer&, LineManager& lines) { lines.insert(0, "x"); },
       "over a buffer of 13"},
      {"a table built for another length",
       [](GapBuffer& buffer, LineManager& lines) { lines.setText(buffer.Length() + 1); },
       "the table is built for the buffer's whole text, at setText\\(14\\)"},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          auto buffer = std::make_shared<GapBuffer>();
          buffer->setText("one\ntwo\nthree");
          LineManager lines(buffer, 4);
          lines.setText(buffer->Length());
          c.edit(*buffer, lines);
        },
        std::string("precondition broken: .*") + c.report)
        << c.name;
  }
}

// The table sends its next message in the object of the last one when no receiver kept it: a
// receiver that keeps one, and one that changes the table while a message is delivered (the next
// receiver must still read the first message), each see their own.
TEST(LineManager, AMessageKeptOrStillBeingDeliveredIsNotUsedForTheNext) {
  class Listener : public MessageReceiver {
  public:
    void receiveMessage(Message& message) override {
      if (onReceive) onReceive(message);
      got.push_back(std::to_string(message.Info(1).IntegerValue()) + ":" + message.Info(2).StringValue());
    }
    std::function<void(Message&)> onReceive;
    std::vector<std::string> got;
  };
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText("one\ntwo\nthree");
  LineManager lines(buffer, 4);
  lines.setText(buffer->Length());
  Listener changer, reader;
  std::shared_ptr<Message> kept;
  changer.onReceive = [&](Message& message) {
    if (message.Info(1).IntegerValue() != LineManager::KindLinesChanged || kept) return;
    kept = std::static_pointer_cast<Message>(message.shared_from_this());
    // A change while the message is still on its way to the reader.
    buffer->insert(0, "\n");
    lines.insert(0, "\n");
  };
  MessageCenter::registerForMessage(&changer, &lines);
  MessageCenter::registerForMessage(&reader, &lines);
  buffer->insert(5, "x");
  lines.insert(5, "x");  // line 1 changed: kind 2 for line 1
  // The reader heard the change made meanwhile first (a line put in at the top, so four lines),
  // then the first message as it was sent.
  ASSERT_GE(reader.got.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(reader.got.begin(), reader.got.begin() + 3),
            (std::vector<std::string>{"2:0", "1:4", "2:1"}));
  EXPECT_EQ(kept->Info(2).IntegerValue(), 1);
  // More messages leave the kept one alone.
  for (int i = 0; i < 3; ++i) {
    buffer->insert(0, "y");
    lines.insert(0, "y");
  }
  EXPECT_EQ(kept->Info(1).IntegerValue(), LineManager::KindLinesChanged);
  EXPECT_EQ(kept->Info(2).IntegerValue(), 1);
  MessageCenter::unregisterReceiver(&changer);
  MessageCenter::unregisterReceiver(&reader);
}

TEST(LineManager, TypingALineEndSplitsTheLine) {
  TestEditor editor;
  editor.SetText("a\nlongest line\nb");
  GiveSymbols(*editor.lines()->getLine(1));
  editor.received.clear();
  editor.Insert(5, editor.lines()->lineEnding);
  // Symbols of the old line, the two new lines, the longest line again, then the count.
  EXPECT_EQ(editor.Kinds(), (std::vector<std::string>{"4:1", "2:1:2", "3:2", "1:4:1:3:1"}));
  EXPECT_EQ(Facts(*editor.lines()), Rebuilt(editor.TextStorage()));
}

TEST(LineManager, DeletingALineEndMergesTheNextLine) {
  TestEditor editor;
  editor.SetText("a long line\nab\ncd");
  GiveSymbols(*editor.lines()->getLine(1));
  GiveSymbols(*editor.lines()->getLine(2));
  auto kept = editor.lines()->getLine(1);
  editor.received.clear();
  editor.Remove(14, 1, false);
  EXPECT_EQ(editor.Kinds(), (std::vector<std::string>{"4:1", "4:1", "2:1:1", "1:2:1:2:-1"}));
  EXPECT_EQ(editor.lines()->getLine(1), kept);
  EXPECT_EQ(Facts(*editor.lines()), (LineFacts{{0, 12, 1}, {12, 4, 0}}));
}

TEST(LineManager, ARemovalAcrossLinesHandsOnTheLastLinesContext) {
  TestEditor editor;
  editor.SetText("a /* x\nb\nc */ d\ne");
  auto open = std::make_shared<HighlightContext>(false, true);
  editor.lines()->getLine(2)->Context = open;
  editor.received.clear();
  editor.Remove(2, 11, false);  // the comment goes: lines 0 to 2 become one
  EXPECT_EQ(editor.Text(), "a  d\ne");
  EXPECT_EQ(editor.lines()->getLine(0)->Context, open);
  // The rebuilt line is reported, then again once it holds the context.
  auto kinds = editor.Kinds();
  auto first = std::find(kinds.begin(), kinds.end(), "2:0:1");
  ASSERT_NE(first, kinds.end());
  EXPECT_EQ(*(first + 1), "2:0:1");
  EXPECT_EQ(kinds.back(), "1:2:0:1:-2");
}

TEST(LineManager, WhatAnEditedLineLeftOpenPassesToTheLineThatNowEndsWhereItEnded) {
  auto open = std::make_shared<HighlightContext>(false, true);
  {
    // Line ends typed into the line: the last of the new lines ends where the old line ended.
    TestEditor editor;
    editor.SetText("a /* x\nb");
    editor.lines()->getLine(0)->Context = open;
    editor.received.clear();
    editor.Insert(1, "\n\n");
    ASSERT_EQ(editor.lines()->Count(), 4);
    EXPECT_EQ(editor.lines()->getLine(0)->Context, nullptr);
    EXPECT_EQ(editor.lines()->getLine(1)->Context, nullptr);
    EXPECT_EQ(editor.lines()->getLine(2)->Context, open);
    EXPECT_EQ(editor.Kinds(), (std::vector<std::string>{"2:0:3", "3:2", "1:4:0:3:2"}));
  }
  {
    // Deleting one line end keeps the line object, which then ends where the next line ended.
    TestEditor editor;
    editor.SetText("a\nb /* c\nd");
    editor.lines()->getLine(1)->Context = open;
    auto kept = editor.lines()->getLine(0);
    editor.Remove(1, 1, false);
    EXPECT_EQ(editor.lines()->getLine(0), kept);
    EXPECT_EQ(kept->Context, open);
  }
}

TEST(LineManager, RebuiltLinesAreMarkedChangedButLoadedOnesAreNot) {
  TestEditor editor;
  editor.SetText("ab\ncd");
  EXPECT_FALSE(editor.lines()->getLine(0)->isDirty);
  editor.Insert(1, "\n");
  EXPECT_TRUE(editor.lines()->getLine(0)->isDirty);
  EXPECT_TRUE(editor.lines()->getLine(1)->isDirty);
  EXPECT_FALSE(editor.lines()->getLine(2)->isDirty);
  editor.lines()->clearDirtyLines();
  EXPECT_FALSE(editor.lines()->getLine(0)->isDirty);
}

TEST(LineManager, LineEndCharactersNeverTakeTheOneCharacterPath) {
  // Each edit is one character, typed or deleted, that makes or breaks a line end.
  struct Case {
    std::string text;
    bool insert;
    int32_t offset;
    std::string typed;
  } cases[] = {
      {"abc\ndef", true, 1, "\n"},   // a lone line feed splits its line
      {"abc\ndef", true, 1, "\r"},   // so does a lone carriage return
      {"ab\rcd", true, 3, "\n"},     // a line feed after a line's CR joins it as CR LF
      {"ab\ncd", true, 2, "\r"},     // a CR before a line feed makes CR LF
      {"ab\r\ncd", true, 3, "x"},    // a character between CR and LF splits the pair
      {"ab\r\ncd", false, 2, ""},    // deleting the CR of CR LF leaves a lone LF
      {"ab\r\ncd", false, 3, ""},    // deleting the LF of CR LF leaves a lone CR
      {"ab\rx\ncd", false, 3, ""},   // deleting the character between CR and LF joins them
      {"ab\r\n\ncd", false, 4, ""},  // deleting a lone LF after a CR LF line
  };
  for (const auto& c : cases) {
    TestEditor editor;
    editor.SetText(c.text);
    if (c.insert) {
      editor.Insert(c.offset, c.typed);
    } else {
      editor.Remove(c.offset, 1, false);
    }
    EXPECT_EQ(Facts(*editor.lines()), Rebuilt(editor.TextStorage())) << c.text << " at " << c.offset;
  }
}

TEST(LineManager, TheLongestLineFollowsLinesAddedAndRemovedBeforeIt) {
  TestEditor editor;
  editor.SetText("a\nb\nthe longest line\nc");
  ASSERT_EQ(editor.lines()->LongestLineIdx(), 2);
  editor.Insert(0, "x\ny\n");
  EXPECT_EQ(editor.lines()->LongestLineIdx(), 4);
  editor.Remove(0, 6, false);
  EXPECT_EQ(editor.lines()->LongestLineIdx(), 1);
  EXPECT_EQ(editor.lines()->getLongestLine()->length(), 17);
}

TEST(LineManager, DeletingFromTheLongestLineMeasuresAllLinesAgain) {
  TestEditor editor;
  editor.SetText("abcd\nabc\nab");
  editor.received.clear();
  editor.Remove(0, 1, false);
  EXPECT_EQ(editor.Kinds(), (std::vector<std::string>{"2:0:1", "3:0"}));
  editor.Remove(0, 1, false);
  EXPECT_EQ(editor.lines()->LongestLineIdx(), 1);
}

TEST(LineManager, SymbolsOfMoreThanThreeLinesAreReportedLater) {
  TestEditor editor;
  editor.SetText("a\nb\nc\nd\ne\nf\ng");
  for (int i = 0; i < 7; ++i) GiveSymbols(*editor.lines()->getLine(i));
  editor.received.clear();
  editor.Remove(0, 10, false);  // lines 1 to 5 go (queued), line 0 is rebuilt (sent at once)
  EXPECT_EQ(editor.Kinds().front(), "4:1");
  auto kinds = editor.Kinds();
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "4:5"), 0);
  WaitFor([&] { return editor.Kinds().back() == "4:5"; });
  EXPECT_EQ(editor.Kinds().back(), "4:5");
}

TEST(LineManager, AgreesWithAFreshTableAfterRandomEdits) {
  std::mt19937 rng(7);
  const std::string pieces[] = {"a", "b", " ", "\t", "\r", "\n", "\r\n", "\u00E9", "\U0001F600"};
  auto piece = [&] { return pieces[std::uniform_int_distribution<int>(0, 8)(rng)]; };
  TestEditor editor;
  editor.SetText("select *\r\nfrom t\rwhere x\n\n");
  for (int step = 0; step < 3000; ++step) {
    const int32_t length = editor.TextLength();
    int32_t p = std::uniform_int_distribution<int32_t>(0, length)(rng);
    const int what = std::uniform_int_distribution<int>(0, 9)(rng);
    std::string note, before = editor.Text();
    const auto linesBefore = LineTexts(editor);
    editor.received.clear();
    if (what < 5) {
      std::string typed = piece();
      note = "insert at " + std::to_string(p);
      editor.Insert(p, typed);
    } else if (what < 8 && length > 0) {
      p = std::min(p, length - 1);
      note = "delete at " + std::to_string(p);
      editor.Remove(p, 1, false);
    } else if (length > 0) {
      int32_t count = std::uniform_int_distribution<int32_t>(0, std::min(12, length - p))(rng);
      std::string text;
      for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i) text += piece();
      note = "replace at " + std::to_string(p);
      editor.Replace(p, count, text, -1);
    }
    const auto& lines = *editor.lines();
    ASSERT_EQ(Facts(lines), Rebuilt(editor.TextStorage())) << "step " << step << ": " << note;
    ASSERT_EQ(editor.changedWhileInconsistent, 0) << "step " << step << ": " << note;
    int32_t longest = 0;
    for (int32_t i = 0; i < lines.Count(); ++i) longest = std::max(longest, lines.getLine(i)->length());
    auto named = lines.getLongestLine();
    ASSERT_EQ(named ? named->length() : 0, longest) << "step " << step << ": " << note << " in " << before;
    // A changed line count names the rebuilt lines: those before are the old lines, those after
    // the old lines moved by the lines added (the same objects, with the same text).
    for (const auto& m : editor.received) {
      if (m.kind != LineManager::KindLineCountChanged) continue;
      ASSERT_FALSE(m.fourth.IsNull()) << "step " << step << ": " << note;
      const auto first = static_cast<int32_t>(m.second.IntegerValue()), next = static_cast<int32_t>(m.third.IntegerValue()),
                 added = static_cast<int32_t>(m.fourth.IntegerValue());
      const auto after = LineTexts(editor);
      ASSERT_EQ(static_cast<int32_t>(after.size()), static_cast<int32_t>(linesBefore.size()) + added);
      for (int32_t i = 0; i < first; ++i) ASSERT_EQ(after[i], linesBefore[i]) << "step " << step << ": " << note;
      for (int32_t i = next; i < static_cast<int32_t>(after.size()); ++i)
        ASSERT_EQ(after[i], linesBefore[i - added]) << "step " << step << ": " << note << ", line " << i;
    }
    if (editor.TextLength() > 400) editor.SetText("x\r\ny\rz\n");
  }
}

// Blocks of four lines, so that edits split, merge, empty and shift many blocks.
TEST(LineManager, SmallBlocksAgreeWithAFreshTableAfterRandomEdits) {
  std::mt19937 rng(11);
  auto text = [&](int pieceCount) { return LineSoup(rng, pieceCount); };
  auto buffer = std::make_shared<GapBuffer>();
  LineManager lines(buffer, 4, 4);
  auto load = [&] {
    buffer->setText(text(600));
    lines.setText(buffer->Length());
  };
  load();
  for (int step = 0; step < 3000; ++step) {
    const int32_t length = buffer->Length();
    const int32_t p = std::uniform_int_distribution<int32_t>(0, length)(rng);
    const int32_t removed = std::uniform_int_distribution<int32_t>(0, std::min(length - p, step % 3 ? 2 : 120))(rng);
    const std::string inserted = text(std::uniform_int_distribution<int>(0, step % 4 ? 1 : 80)(rng));
    buffer->replace(p, removed, inserted);
    lines.replace(p, removed, inserted);
    ASSERT_EQ(Facts(lines), Rebuilt(buffer)) << "step " << step << ": " << removed << " at " << p;
    if (buffer->Length() > 3000 || buffer->Length() < 100) load();
  }
}

TEST(LineManager, EditsOnLinesNobodyAskedForAgreeWithAFreshTable) {
  // The table makes a line's object only when asked for it: edits meet lines with and without one.
  std::mt19937 rng(5);
  auto text = [&](int pieceCount) { return LineSoup(rng, pieceCount); };
  auto buffer = std::make_shared<GapBuffer>();
  LineManager lines(buffer, 4, 4);
  for (int round = 0; round < 20; ++round) {
    buffer->setText(text(400));
    lines.setText(buffer->Length());
    for (int step = 0; step < 150; ++step) {
      const int32_t length = buffer->Length();
      const int32_t p = std::uniform_int_distribution<int32_t>(0, length)(rng);
      const int32_t removed = std::uniform_int_distribution<int32_t>(0, std::min(length - p, step % 3 ? 2 : 60))(rng);
      const std::string inserted = text(std::uniform_int_distribution<int>(0, step % 4 ? 1 : 40)(rng));
      buffer->replace(p, removed, inserted);
      lines.replace(p, removed, inserted);
      if (step % 5 == 0) lines.getLine(std::uniform_int_distribution<int32_t>(0, lines.Count() - 1)(rng));
      // Finding a line reads the starts of lines without objects as well.
      LineManager fresh(buffer, 4);
      fresh.setText(buffer->Length());
      const int32_t q = std::uniform_int_distribution<int32_t>(0, buffer->Length())(rng);
      ASSERT_EQ(lines.getLineNumberForOffset(q, 0), fresh.getLineNumberForOffset(q, 0)) << "round " << round;
    }
    ASSERT_EQ(Facts(lines), Rebuilt(buffer)) << "round " << round;
  }
}

TEST(LineManager, LinesOutsideTheTableKeepTheirLastStart) {
  auto buffer = std::make_shared<GapBuffer>();
  auto lines = std::make_shared<LineManager>(buffer, 4, 4);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line\n";
  buffer->setText(text);
  lines->setText(buffer->Length());
  auto removed = lines->getLine(10);
  auto moved = lines->getLine(30);
  buffer->remove(25, 40);  // lines 5 to 12 go
  lines->remove(25, 40);
  EXPECT_EQ(removed->offset(), 50);
  EXPECT_EQ(moved->offset(), 110);
  EXPECT_EQ(lines->getLine(22), moved);
  buffer->insert(0, "x");
  lines->insert(0, "x");
  EXPECT_EQ(removed->offset(), 50);
  EXPECT_EQ(moved->offset(), 111);
  lines.reset();
  EXPECT_EQ(moved->offset(), 111);
  EXPECT_EQ(moved->EndOffset(), 116);
}
