// After any edit, every line of the editor must be what a fresh editor given the same text makes
// of it, and what PCRE2, called directly with none of the project's search code, finds searching the
// whole line with each context's pattern, which reads no line in stretches or parts as both editors
// do (AgainstFresh.h).
#include "AgainstFresh.h"
#include "editor/highlight/PatternDefinition.h"
#include "editor/highlight/RandomDefinition.h"

#include "editor/highlight/SymbolsDefinition.h"
#include "editor/model/ModifiedLineRange.h"
#include "framework/Clipboard.h"
#include "framework/Utf8.h"
#include "support/Fibers.h"

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The last line emptied by an edit is a new empty line: it leaves no string open and marks no block.
TEST_F(AgainstFreshTest, ALastLineEmptiedByAnEditIsANewEmptyLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* selected;  // the last line's text, selected and deleted
  } cases[] = {
      {"an open string", "SELECT 1;\n'open", "'open"},
      {"an open comment", "SELECT 1;\n/* open", "/* open"},
      {"a block's end", "CASE x\nEND", "END"},
      {"a block's start", "SELECT 1;\nCASE x", "CASE x"},
  };
  for (const Case& c : cases) {
    Load(c.text);
    const std::string text = c.text, selected = c.selected;
    const int32_t at = static_cast<int32_t>(text.size() - selected.size());
    field.SelStart(at);
    field.SelLength(static_cast<int32_t>(selected.size()));
    field.HandleKeyDown("\x7f");
    EXPECT_EQ(field.Text(), text.substr(0, static_cast<size_t>(at))) << c.what;
    ExpectAsFresh(c.what);
    auto last = field.lines()->getLine(field.lines()->Count() - 1);
    EXPECT_EQ(last->Context, nullptr) << c.what;
    EXPECT_FALSE(last->isBlockStart || last->isBlockEnd) << c.what;
  }
}

// ---- Lines the patterns are hardest on, against a fresh editor and PCRE2 on the whole line.

std::string Repeated(const std::string& piece, size_t characters) {
  std::string out;
  while (out.size() < characters) out += piece;
  return out;
}

// Runs of each character the SQL definition's patterns open with (quotes, brackets, back quotes,
// comment openings, backslashes), a string left open with a doubled or an escaped quote, a
// lookahead to the line's end and a \K, each as the text's last line without a line end and
// followed by one: the editor colours each as a fresh one does and as PCRE2 does on the whole line.
TEST_F(AgainstFreshTest, LinesThePatternsAreHardestOnColourAsPcre2DoesOnTheWholeLine) {
  struct Case {
    std::string what;
    std::shared_ptr<HighlightDefinition> definition;
    std::string line;
  };
  std::vector<Case> cases;
  for (const char* opener : {"'", "\"", "[", "`", "/*", "--", "\\"})
    cases.push_back({std::string("a run of ") + opener, SqlDefinition(), Repeated(opener, 20000)});
  std::string doubled = "select '";
  while (doubled.size() < 40000) doubled += doubled.size() % 50 == 0 ? "''" : "b";
  cases.push_back({"a string left open with a doubled quote", DefinitionOf({"'(?:[^']|'')*'"}, true), doubled});
  cases.push_back({"a string left open with an escaped quote", DefinitionOf({"\"(?:[^\"\\\\]|\\\\.)*\"", "\\d+"}, true),
                   "x \"" + std::string(20000, 'b') + "\\\"" + std::string(20000, 'b') + " 42"});
  cases.push_back({"a lookahead to the line's end", DefinitionOf({"q(?=.*>>)"}, false), Repeated("q ", 20000) + ">>"});
  cases.push_back({"a pattern with \\K", DefinitionOf({"let\\s+\\K\\w+"}, false), Repeated("let value = 1; ", 20000)});
  for (const Case& c : cases) {
    EXPECT_TRUE(c.definition) << c.what;
    if (!c.definition) continue;
    field.SyntaxDefinition(c.definition);
    fresh.SyntaxDefinition(c.definition);
    for (const char* end : {"", "\n"}) {
      Load("SELECT 1;\n" + c.line + end);
      if (!ExpectAsFresh(c.what + (*end ? ", followed by a line end" : ", the last line"), 15)) break;
    }
  }
}

// A comment closed at the end of the first line: the highlighter redoes the lines that were inside
// it a slice at a time; the lines below the first are deleted meanwhile.
TEST_F(AgainstFreshTest, DeletingTheLinesBelowWhileTheHighlighterRedoesThemLeavesTheProgramRunning) {
  Escaped escaped;
  Load("SELECT 1; /* open\n" + Lines(60, "select x, y from ta;"));
  field.changeSelection(17, 0, false);
  field.HandleKeyDown("*");
  field.HandleKeyDown("/");
  {
    SliceGuard slices(0);
    for (int i = 0; i < 3; ++i) Thread::RunNextSlice();
  }
  ASSERT_EQ(field.highlighter()->State(), Thread::Running);
  const int32_t below = field.lines()->getLine(1)->offset();
  field.changeSelection(below, field.TextLength() - below, false);
  field.HandleKeyDown("\x7f");
  Settle();
  EXPECT_EQ(escaped.text, "");
  EXPECT_EQ(field.Text(), "SELECT 1; /* open*/\n");
  ExpectAsFresh("the lines below deleted", 5);
}

// A line queued below the screen, and lines taken out above it at the last wait of a screen pass:
// the line, followed to its new number, is coloured, not taken for the line the pass did there.
TEST_F(AgainstFreshTest, ALineQueuedBelowTheScreenIsColouredWhenLinesAboveItGoAtTheScreenPassesLastWait) {
  Load(Lines(80, "select x, y from ta;"));
  auto lineStart = [this](int32_t line) { return field.lines()->getLine(line)->offset(); };
  field.Replace(lineStart(16), lineStart(17) - 1 - lineStart(16), "'str' 42 -- note x, y from ta;", -1);
  field.ScrollPosition(0);
  field.ScrollPosition(3);
  auto visible = field.VisibleLineRange();
  ASSERT_LT(visible->offset() + visible->length(), 16) << "line 16 is below the screen";
  {
    SliceGuard slices(0);
    // Places are compared as texts: a literal's address differs between libraries and in some builds.
    auto place = [this] {
      const char* at = field.highlighter()->Place();
      return std::string(at ? at : "");
    };
    while (field.highlighter()->State() == Thread::Running &&
           !(place() == LineHighlighter::kAfterALineOnScreen && !visible->NextIndex()))
      Thread::RunNextSlice();
    ASSERT_EQ(place(), LineHighlighter::kAfterALineOnScreen);
    field.changeSelection(0, lineStart(4), false);
    field.HandleKeyDown("\x7f");
  }
  Settle();
  ASSERT_EQ(field.lines()->getLine(12)->Context, nullptr);
  ExpectAsFresh("lines 0-3 taken out at the screen pass's last wait", lineStart(12));
}

// Every place where the highlighter lets the editor run, reached by edits that set it going (a
// comment closed or opened above lines it held, a folded block whose start line no longer opens
// it, a long text loaded and shown scrolled), and at the first two times it waits at each place,
// each kind of edit: a key, Delete and Backspace over lines, a paste, Undo. The editor then
// ends as a fresh editor given the same text, and nothing escapes.
TEST_F(AgainstFreshTest, AnEditWhereverTheHighlighterWaitsEndsAsInAFreshEditor) {
  struct Scenario {
    const char* what;
    std::string text;
    std::function<void()> start;  // sets the highlighter going
    std::function<void()> settled = [] {};
  };
  auto type = [this](int32_t at, const std::string& keys) {
    field.changeSelection(at, 0, false);
    for (char c : keys) field.HandleKeyDown(std::string(1, c));
  };
  auto lineStart = [this](int32_t line) { return field.lines()->getLine(line)->offset(); };
  const std::string body = Lines(9, "select x, y from ta;");
  std::string bigText;
  while (bigText.size() < 600000) bigText += "select x, 'y' from ta; -- a note on the row\n";
  // In the first two, a key far below comes first, so the queue holds another range when the
  // highlighter queues a line.
  const std::vector<Scenario> scenarios = {
      {"a comment closed above lines that were in it", "SELECT 1; /* open\n" + body + "end */ select 1;\n" + Lines(5, "from t;"),
       [&] {
         type(lineStart(12), "x");
         type(17, "*/");
       }},
      {"a comment opened above lines", "SELECT 1;\n" + body + "end */ select 1;\n" + Lines(5, "from t;"),
       [&] {
         type(lineStart(12), "x");
         type(9, " /*");
       }},
      // Typed while the highlighter rests: it is not coloured at once on this thread.
      {"a folded block's start line no longer opening it", "SELECT 1;\nBEGIN\n" + body + "END;\nselect 2;\n",
       [&] {
         field.lines()->toggleLineFolding(1);
         type(lineStart(1) + 5, "x");
       },
       // Every line hidden lies in a folded block; then, with the folds undone (a fresh editor has
       // none), as a fresh editor: the start line, unfolded, keeps no block mark it lost.
       [&] {
         auto table = field.lines();
         std::vector<bool> hidden(static_cast<size_t>(table->Count()), false);
         for (int32_t i = 0; i < table->Count(); ++i)
           if (table->getLine(i)->folded)
             for (int32_t j = i + 1; j <= table->nextBlockEndLine(i, false); ++j) hidden[static_cast<size_t>(j)] = true;
         for (int32_t i = 0; i < table->Count(); ++i)
           EXPECT_EQ(table->getLine(i)->visible, !hidden[static_cast<size_t>(i)]) << "line " << i << " of " << field.Text();
         table->unfoldAll();
       }},
      {"a long text loaded and shown scrolled", "SELECT 1;\n",
       [&] {
         field.Text(bigText);
         field.ScrollPosition(3);
         field.Redraw(false);
       }},
  };
  struct Edit {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Edit> edits = {
      {"a quote typed", [&] { type(lineStart(3), "'"); }},
      // Below the lines the highlighter walks: it must go on with them after the key.
      {"a key typed on the last line", [&] { type(field.TextLength(), "x"); }},
      {"Delete over the lines from the third to the end",
       [&] {
         field.changeSelection(lineStart(2), field.TextLength() - lineStart(2), false);
         field.HandleKeyDown("\x7f");
       }},
      {"Backspace over four lines",
       [&] {
         field.changeSelection(lineStart(3), lineStart(7) - lineStart(3), false);
         field.HandleKeyDown("\x08");
       }},
      {"a paste of lines",
       [&] {
         field.changeSelection(lineStart(4), 0, false);
         Clipboard::Text("a'\nb /* c\nd */ e\n");
         field.Paste();
       }},
      {"Undo", [&] { field.Undo(); }},
  };
  field.EnableLineFoldings(true);
  fresh.EnableLineFoldings(true);
  Escaped escaped;
  // The places the highlighter waits at, slice by slice, after the scenario's start and `steps`
  // slices (all of them when -1), and then the edit, if any.
  auto run = [&](const Scenario& scenario, int steps, const Edit* edit) {
    Load(scenario.text);
    scenario.start();
    std::vector<std::string> places;
    {
      SliceGuard slices(0);
      while ((steps < 0 || static_cast<int>(places.size()) < steps) && field.highlighter()->State() == Thread::Running) {
        Thread::RunNextSlice();
        const char* place = field.highlighter()->Place();
        places.push_back(field.highlighter()->State() == Thread::Running && place ? place : "ended");
      }
      if (edit) edit->make();
    }
    return places;
  };
  std::map<std::string, int> reached;  // how often each place was tried
  for (const Scenario& scenario : scenarios) {
    const std::vector<std::string> places = run(scenario, -1, nullptr);
    for (size_t step = 0; step < places.size(); ++step) {
      if (places[step] == "ended" || reached[places[step]] >= 2) continue;
      ++reached[places[step]];
      for (const Edit& edit : edits) {
        const std::string what = std::string(scenario.what) + ", " + edit.what + " at slice " + std::to_string(step + 1) +
                                 " (" + places[step] + ")";
        const auto before = run(scenario, static_cast<int>(step) + 1, &edit);
        EXPECT_EQ(before.back(), places[step]) << what << ": the highlighter goes as it went before";
        if (before.back() != places[step]) continue;
        const int32_t caret = field.CaretPos();
        Settle();
        scenario.settled();
        EXPECT_EQ(escaped.text, "") << what;
        escaped.text.clear();
        ExpectAsFresh(what, std::min(caret, field.TextLength()));
      }
    }
  }
  std::set<std::string> places;
  for (const auto& [place, tries] : reached) places.insert(place);
  EXPECT_EQ(places, (std::set<std::string>{LineHighlighter::kWritingTheGap, LineHighlighter::kAfterALineOnScreen,
                                            LineHighlighter::kAfterALineOfARange, LineHighlighter::kAfterARange,
                                            LineHighlighter::kFolding, LineHighlighter::kWalkingDownAnOpenContext,
                                            LineHighlighter::kWalkingDownAClosedContext, LineHighlighter::kQueueingALine}));
}

// ---- Random edits through the editor's own paths, against a fresh editor.

// Long lines of SQL with what colours far from where it starts: quotes of both kinds, comments of
// both kinds, brackets and back quotes, function names before their brackets, tabs, letters of two
// and three bytes; some lines end in CR LF, and comments and strings run on over line ends.
// With `manyBytes`, strings, comments, brackets and plain words of hundreds of letters of two to
// four bytes and combining marks come among them, and edits bring such letters in; `words` gives
// the tokens of a random definition instead of SQL's.
class Texts {
public:
  explicit Texts(uint32_t seed, bool manyBytes = false, RandomDefinition* words = nullptr)
      : mRandom(seed), mManyBytes(manyBytes || words), mWords(words) {}
  int Pick(int n) { return static_cast<int>(mRandom() % static_cast<unsigned>(n)); }
  std::string Letters(int count) {
    static const char* const kLetters[] = {"\u00E9", "\u4E2D", "\U0001F600", "e\u0301", "\u00C4", "x"};
    std::string out;
    for (int i = 0; i < count; ++i) out += kLetters[Pick(sizeof kLetters / sizeof *kLetters)];
    return out;
  }
  std::string Token() {
    if (mWords) return mWords->Token();
    if (mManyBytes && Pick(30) == 0) {
      const std::string letters = Letters(50 + Pick(400));
      switch (Pick(5)) {
        case 0: return "'" + letters + "'";
        case 1: return "/* " + letters + " */";
        case 2: return "[" + letters + "]";
        case 3: return "`" + letters;
        default: return letters;
      }
    }
    static const char* const kTokens[] = {
        "SELECT", "FROM", "WHERE", "CASE", "WHEN", "THEN", "END", "BEGIN", "x", "t1", "name", "Z\u00FCrich",
        "\u6771\u4EAC", "\u00C4pfel", "42", "1.5e3", "0x1F", "'v'", "'it''s'", "\"col\"", "[a b]", "`c`", "count(x)",
        "upper('a')", "(", ")", ",", ";", "=", "+", "\t", "/* c */", "NULL", ":p", "?1", "CREATE TABLE tt (a)", "'a\tb'"};
    return kTokens[Pick(sizeof kTokens / sizeof *kTokens)];
  }
  std::string LongLine(size_t characters) {
    std::string line;
    size_t count = 0;  // characters (of SQL, roughly: every token but the few wide letters is ASCII)
    while (count < characters) {
      std::string token = Token();
      switch (mWords ? -1 : Pick(60)) {
        case 0: token = "'open"; break;    // a string closed further on, maybe on another line
        case 1: token = "/* open"; break;  // the same for a comment
        case 2: token = "*/"; break;
        case 3: token = "'"; break;
        case 4: token = "[open"; break;    // a bracket closed thousands of characters on, or never
        case 5: token = "]"; break;
        case 6: token = "`"; break;
        case 7: token = "count" + std::string(static_cast<size_t>(Pick(600)), ' '); break;
        case 8: token = "<#p#>"; break;  // a placeholder: its line is coloured whole
        default: break;
      }
      line += token + (Pick(5) == 0 ? "" : " ");
      count += (mManyBytes ? static_cast<size_t>(Utf8::CharCount(token)) : token.size()) + 1;
    }
    return line;
  }
  std::string Text(const std::vector<size_t>& longLines) {
    std::string text = "CREATE TABLE first (a, b);\nSELECT CASE a WHEN 1 THEN 'one' END FROM first;\n";
    for (size_t characters : longLines) {
      text += Pick(3) == 0 ? "-- above\r\n" : "SELECT 'x' /* a comment\n ending here */;\n";
      text += LongLine(characters) + (Pick(4) == 0 ? "\r\n" : "\n");
    }
    return text + "SELECT 'last';";
  }

  // What a key, a paste or a deletion brings in.
  std::string Inserted() {
    static const char* const kBits[] = {"x", " ", "'", "\"", "[", "]", "`", "/*", "*/", "--", "-", "*", "/", "(",
                                        ")", "\t", "\u00FC", "\u6771", "SELECT ", " END", "CASE ", "count", "1",
                                        "''", "\n", "\r\n", "a'\nb /* c\nd */ e", "x\n'y", "]\n[z", "--k\n", "a\rb", "<#", "#>"};
    static const char* const kWide[] = {"\u00E9", "\u4E2D", "\U0001F600", "\u0301", "@", "#", "!", "\u00E9t\u00E9 ",
                                        "x\u4E2D\U0001F600'"};
    if (mManyBytes && Pick(3) == 0) return kWide[Pick(sizeof kWide / sizeof *kWide)];
    return kBits[Pick(sizeof kBits / sizeof *kBits)];
  }

private:
  std::mt19937 mRandom;
  bool mManyBytes;
  RandomDefinition* mWords;
};

// One seed: a text with long lines of the sizes given, several rounds of random edits with fold
// commands among them (each round compared with a fresh editor once the highlighter is done; the
// test build checks the folds after every edit and command), then Undo back to the start.
class RandomEdits : public AgainstFreshTest {
protected:
  // Texts of SQL; with `manyBytes` also letters of several bytes; with a random definition (made
  // from the seed), texts of its words, coloured by it.
  enum class With { Sql, ManyBytes, RandomDefinition };
  void Run(uint32_t seed, const std::vector<size_t>& longLines, int rounds, int editsPerRound, With with = With::Sql) {
    RandomDefinition definitions(seed);
    if (with == With::RandomDefinition) {
      auto definition = definitions.Make();
      ASSERT_TRUE(definition) << "seed " << seed << ": no definition the loader takes";
      field.SyntaxDefinition(definition);
      fresh.SyntaxDefinition(definition);
    }
    Texts texts(seed, with != With::Sql, with == With::RandomDefinition ? &definitions : nullptr);
    // Fold commands come from a stream of their own, so the edits stay those the seed always made.
    std::mt19937 folds(seed * 7 + 1);
    field.EnableLineFoldings(true);
    fresh.EnableLineFoldings(true);
    const std::string start = texts.Text(longLines);
    Load(start);
    int64_t tick = 1000;
    std::string log;  // the edits so far, to reproduce a failure
    int32_t lastEdit = 0;
    for (int round = 0; round < rounds; ++round) {
      for (int e = 0; e < editsPerRound; ++e) {
        SetTicks(tick += 100);
        // Mostly on a long line, else anywhere.
        int32_t at = texts.Pick(field.TextLength() + 1);
        if (texts.Pick(4) != 0) {
          auto line = field.lines()->getLine(texts.Pick(field.lines()->Count()));
          if (line->length() >= TextLine::kRecolourFrom / 2)
            at = line->offset() + texts.Pick(line->length() - line->delimiterLength + 1);
        }
        const int what = texts.Pick(12);
        const std::string inserted = texts.Inserted();
        if (what < 4) {
          field.changeSelection(at, 0, false);
          for (QChar c : QString::fromStdString(inserted)) field.HandleKeyDown(QString(c).toStdString());
          log += "type \"" + inserted + "\" at " + std::to_string(at) + "; ";
        } else if (what < 6) {
          field.changeSelection(at, 0, false);
          const char* key = texts.Pick(2) ? "\x08" : "\x7f";
          const int times = 1 + texts.Pick(3);
          for (int k = 0; k < times; ++k) field.HandleKeyDown(key);
          log += std::string(key[0] == 8 ? "Backspace" : "Delete") + " x" + std::to_string(times) + " at " +
                 std::to_string(at) + "; ";
        } else if (what < 8) {
          const int32_t length = std::min(field.TextLength() - at, 1 + texts.Pick(texts.Pick(4) == 0 ? 3000 : 40));
          field.changeSelection(at, length, false);
          if (texts.Pick(2)) {
            field.HandleKeyDown("\x7f");
            log += "delete " + std::to_string(length) + " at " + std::to_string(at) + "; ";
          } else {
            Clipboard::Text(inserted);
            field.Paste();
            log += "paste \"" + inserted + "\" over " + std::to_string(length) + " at " + std::to_string(at) + "; ";
          }
        } else if (what < 10) {
          field.Undo();
          log += "Undo; ";
        } else {
          field.Redo();
          log += "Redo; ";
        }
        lastEdit = std::min(field.CaretPos(), field.TextLength());
        // The highlighter runs between keys for a while, to the end, or not at all.
        const int slices = texts.Pick(4) == 0 ? 1000000 : texts.Pick(3);
        for (int k = 0; k < slices && Thread::RunNextSlice(); ++k) {
        }
        switch (folds() % 10) {
          case 0:
            field.FoldAllLines();
            log += "Fold All; ";
            break;
          case 1: {
            const auto line = static_cast<int32_t>(folds() % static_cast<uint32_t>(field.lines()->Count()));
            field.ToggleLineFold(line);
            log += "a fold toggled at line " + std::to_string(line) + "; ";
            break;
          }
          case 2:
            field.UnfoldAllLines();
            log += "Unfold All; ";
            break;
          default: break;
        }
        // A mark a fold took from a line that nothing pairs is read again at the next highlighting,
        // which the next edit would start.
        field.Highlight();
      }
      // A fresh editor has no folds: both draw every line.
      field.UnfoldAllLines();
      if (!ExpectAsFresh("seed " + std::to_string(seed) + ", round " + std::to_string(round) + " after: " + log, lastEdit)) {
        if (with == With::RandomDefinition) ADD_FAILURE() << "the definition of seed " << seed << ": " << definitions.xml;
        return;
      }
    }
    while (field.CanUndo()) field.Undo();
    EXPECT_EQ(field.Text(), start) << "seed " << seed << ": undone back to the start";
    ExpectAsFresh("seed " + std::to_string(seed) + ", undone back to the start after: " + log);
  }
};

TEST_F(RandomEdits, LinesAroundTheLongLineThresholdEndAsInAFreshEditor) {
  for (uint32_t seed : {1u, 2u, 3u}) Run(seed, {TextLine::kRecolourFrom - 1, TextLine::kRecolourFrom + 1}, 2, 8);
}

TEST_F(RandomEdits, LinesOfTwentyAndAHundredThousandCharactersEndAsInAFreshEditor) {
  for (uint32_t seed : {11u, 12u}) Run(seed, {20000, 100000}, 2, 8);
}

TEST_F(RandomEdits, ALineOfThreeHundredThousandCharactersEndsAsInAFreshEditor) { Run(21, {300000}, 2, 6); }

TEST_F(RandomEdits, LinesOfLettersOfManyBytesEndAsOneSearchOverThemColoursThem) {
  for (uint32_t seed : {31u, 32u}) Run(seed, {TextLine::kRecolourFrom + 1, 30000}, 2, 8, With::ManyBytes);
}

TEST_F(RandomEdits, RandomDefinitionsColourEveryLineAsOneSearchOverItWould) {
  for (uint32_t seed : {41u, 43u, 45u, 59u, 60u, 69u, 117u})
    Run(seed, {TextLine::kRecolourFrom + 1, 20000}, 2, 8, With::RandomDefinition);
}

// ORVANE_EDITOR_SOAK=n runs n more seeds (from 1000), each with lines of every size, for a longer
// soak, in turn with SQL, SQL with letters of several bytes, and a random definition;
// ORVANE_EDITOR_SEED=s runs only seed s of it, to follow a failure up.
TEST_F(RandomEdits, Soak) {
  const char* soak = std::getenv("ORVANE_EDITOR_SOAK");
  const char* one = std::getenv("ORVANE_EDITOR_SEED");
  const int first = one ? std::atoi(one) : 1000;
  const int seeds = one ? 1 : soak ? std::atoi(soak) : 0;
  if (seeds <= 0) GTEST_SKIP() << "set ORVANE_EDITOR_SOAK to the number of seeds";
  for (int seed = first; seed < first + seeds; ++seed)
    Run(static_cast<uint32_t>(seed),
        {TextLine::kRecolourFrom - 1, TextLine::kRecolourFrom + 1, 20000, 100000, 300000}, 4, 12,
        seed % 3 == 0 ? With::Sql : seed % 3 == 1 ? With::ManyBytes : With::RandomDefinition);
}

}  // namespace
