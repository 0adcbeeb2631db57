// The code editor's automatic indentation: the tab unit, new lines after block starts (deeper and,
// with a negative rule, shallower), block ends moved out to their opening line, and re-indenting a
// whole text, which records nothing where nothing changes and leaves the caret where it was.
#include "EditorFixture.h"

#include <string>

namespace {

class IndentTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Show();
  }
  void Load(const std::string& text, std::shared_ptr<HighlightDefinition> definition = SqlDefinition()) {
    field.SyntaxDefinition(definition);
    field.Text(text);
    Highlight();
  }
};

// A definition whose block start takes one level off: "outdent" lines.
std::shared_ptr<HighlightDefinition> OutdentDefinition() {
  auto definition = std::make_shared<HighlightDefinition>();
  definition->loadFromXml(R"(<?xml version="1.0" encoding="UTF-8"?>
<highlightDefinition version="1.2"><name>Out</name>
<blockStartMarker indent="-1">^\s*outdent\b</blockStartMarker>
<blockEndMarker>^\s*never-matches-anything\b</blockEndMarker>
<contexts defaultColor="#000000" caseSensitive="no"></contexts></highlightDefinition>)");
  return definition;
}

TEST_F(IndentTest, TheUnitIsOneTabPerLevel) {
  EXPECT_EQ(field.indentStr(0), "");
  EXPECT_EQ(field.indentStr(-2), "");
  EXPECT_EQ(field.indentStr(3), "\t\t\t");
}

TEST_F(IndentTest, ANewLineTakesTheIndentationAboveItChangedByTheBlockRule) {
  struct Case {
    const char* what;
    const char* text;  // the second line is the new one
    std::shared_ptr<HighlightDefinition> definition;
    int32_t result;
    const char* after;
  };
  const Case cases[] = {
      {"copied", "\t\tx\ny", SqlDefinition(), 2, "\t\tx\n\t\ty"},
      {"deeper after a block start", "\t\tCASE x\nWHEN", SqlDefinition(), 3, "\t\tCASE x\n\t\t\tWHEN"},
      {"shallower after a negative rule", "\t\toutdent\ny", OutdentDefinition(), 1, "\t\toutdent\n\ty"},
      {"down to nothing", "\toutdent\ny", OutdentDefinition(), 0, "\toutdent\ny"},
      {"without a definition only copied", "\tBEGIN\ny", nullptr, 1, "\tBEGIN\n\ty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.text, c.definition);
    field.CaretPos(field.TextLength());
    EXPECT_EQ(field.IndentNewLine(1, field.lines()->getLine(1), true), c.result);
    EXPECT_EQ(field.Text(), c.after);
    EXPECT_EQ(field.CaretPos(), field.TextLength());
    EXPECT_EQ(field.CanUndo(), c.result > 0) << "no change, no record";
  }
  Load("x\ny");
  EXPECT_EQ(field.IndentNewLine(0, field.lines()->getLine(0), true), 0) << "the first line has nothing above it";
}

TEST_F(IndentTest, ABlockEndMovesOutToItsOpeningLine) {
  Load("\tCASE x\n\t\tWHEN 1 THEN 2\n\t\t\tEND");
  field.CaretPos(field.TextLength() - 1);  // before the D
  EXPECT_EQ(field.IndentBlockEndLine(2, true), 1);
  EXPECT_EQ(field.GetLine(2), "\tEND");
  EXPECT_EQ(field.TextLength() - field.CaretPos(), 1) << "still before the D";

  Load("CASE x\n\t\tEND");
  EXPECT_EQ(field.IndentBlockEndLine(1, false), 0) << "no indentation left: 0, though changed";
  EXPECT_EQ(field.GetLine(1), "END");

  Load("\t\tEND");
  EXPECT_EQ(field.IndentBlockEndLine(0, false), 0) << "no opening line";
  EXPECT_EQ(field.Text(), "\t\tEND");
  Load("\tBEGIN\n\t\tEND", nullptr);
  EXPECT_EQ(field.IndentBlockEndLine(1, false), 0) << "without a definition never";
}

TEST_F(IndentTest, ReindentingTheTextFollowsTheBlocksAndKeepsTheCaretOffset) {
  Load("\tCREATE TRIGGER t AFTER INSERT ON a BEGIN\nSELECT CASE x\n  WHEN 1 THEN 2\n   END;\n END;\nSELECT 1;");
  field.CaretPos(20);
  field.ReindentText();
  EXPECT_EQ(field.Text(),
            "\tCREATE TRIGGER t AFTER INSERT ON a BEGIN\n\t\tSELECT CASE x\n\t\t\tWHEN 1 THEN 2\n\t\tEND;\n\tEND;\n\tSELECT 1;");
  EXPECT_EQ(field.CaretPos(), 20);
  // Indented already: nothing is recorded.
  field.ResetUndo();
  field.ReindentText();
  EXPECT_FALSE(field.CanUndo());
}

}  // namespace
