// An SQL file edited in the page keeps its own form: every line end typed, pasted or dropped takes
// the form of the file's first line end, and its byte-order mark stays the file's, first and once,
// never a character the caret can stand before. The saved bytes are read back from the disk.
#include "SQLEditorFixture.h"

#include "framework/Clipboard.h"
#include "framework/DialogResponder.h"

#include <QPoint>

#include <functional>
#include <string_view>

namespace {

// A file's form: its line end, its mark and the encoding of its bytes.
struct FileForm {
  const char* name;
  std::string end;
  std::string mark;
  enum Encoding { UTF8, Latin1, UTF16LE } encoding = UTF8;
};

// The text (below U+0100 in the tests' texts) as the bytes of the encoding.
std::string Encoded(std::u32string_view text, FileForm::Encoding encoding) {
  std::string out;
  for (char32_t c : text) {
    if (encoding == FileForm::UTF8 && c >= 0x80) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(c);
      if (encoding == FileForm::UTF16LE) out += '\0';
    }
  }
  return out;
}

// The text with every "\n" written as the line end.
std::u32string WithEnds(std::u32string_view text, std::u32string_view end) {
  std::u32string out;
  for (char32_t c : text) {
    if (c == U'\n')
      out += end;
    else
      out += c;
  }
  return out;
}

std::u32string Units(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// How often the mark's bytes stand anywhere in the bytes.
size_t Occurrences(std::string_view bytes, std::string_view mark) {
  size_t n = 0;
  for (size_t at = bytes.find(mark); !mark.empty() && at != std::string_view::npos; at = bytes.find(mark, at + 1)) ++n;
  return n;
}

class SQLEditorFileFormTest : public SQLEditorTest {
protected:
  void Type(const std::string& keys) {
    for (char c : keys) {
      if (c == '\n')
        UiEvents::Key(page->SQLField(), Qt::Key_Return, {}, "\r");
      else
        UiEvents::Key(page->SQLField(), Qt::Key_unknown, {}, QString(QChar(c)));
    }
  }
  void Press(int key, Qt::KeyboardModifiers mods = {}) { UiEvents::Key(page->SQLField(), key, mods); }
  // Where the first character of the text stands in the editor.
  QPoint AtStart() {
    int x = 0, y = 0;
    page->SQLField().XYAtCharPos(0, x, y);
    return {x + 1, y - page->SQLField().TextHeight() / 2};
  }
  // Drops the text at the start of the text, as a drag from another program ends.
  void DropAtStart(const std::string& text) {
    ASSERT_TRUE(UiEvents::DropText(page->SQLField(), AtStart().x(), AtStart().y(), QString::fromStdString(text)));
  }
};

// Each file (LF, CR LF and CR line ends; with a UTF-8 mark and without; UTF-16 and a file read as
// Latin-1 whose UTF-8 mark stays its own) opened into a new page, edited and saved over itself:
// the bytes are the file's form throughout, the mark first and nowhere else, and the editor's text
// never holds it.
TEST_F(SQLEditorFileFormTest, AnEditedFileKeepsItsLineEndsAndItsMark) {
  const std::string utf8Mark = "\xEF\xBB\xBF";
  const FileForm forms[] = {
      {"LF", "\n", ""},
      {"CR LF", "\r\n", ""},
      {"CR", "\r", ""},
      {"LF with a mark", "\n", utf8Mark},
      {"CR LF with a mark", "\r\n", utf8Mark},
      {"CR with a mark", "\r", utf8Mark},
      {"UTF-16 with CR LF", "\r\n", "\xFF\xFE", FileForm::UTF16LE},
      {"Latin-1 after a UTF-8 mark, CR LF", "\r\n", utf8Mark, FileForm::Latin1},
  };
  const std::u32string opened = U"SELECT 1;\nSELECT 'é';\n";
  struct Edit {
    const char* name;
    std::function<void()> edit;
    std::u32string saved;  // "\n" standing for the file's line end
  };
  const Edit edits[] = {
      {"saved untouched", [] {}, opened},
      {"Return at the start",
       [&] {
         Press(Qt::Key_Home, Qt::ControlModifier);
         Type("\n");
       },
       U"\nSELECT 1;\nSELECT 'é';\n"},
      {"Return in the middle",
       [&] {
         Press(Qt::Key_Home, Qt::ControlModifier);
         Press(Qt::Key_End);
         Type("\nSELECT 5;");
       },
       U"SELECT 1;\nSELECT 5;\nSELECT 'é';\n"},
      {"Return at the end",
       [&] {
         Press(Qt::Key_End, Qt::ControlModifier);
         Type("SELECT 3;\n");
       },
       U"SELECT 1;\nSELECT 'é';\nSELECT 3;\n"},
      {"a line typed without one at the end",
       [&] {
         Press(Qt::Key_End, Qt::ControlModifier);
         Type("SELECT 3;");
       },
       U"SELECT 1;\nSELECT 'é';\nSELECT 3;\n"},
      {"a paste of LF text",
       [&] {
         Clipboard::Text("SELECT 7;\nSELECT 8;\n");
         Press(Qt::Key_Home, Qt::ControlModifier);
         page->RunMenuHandler("EditPaste");
       },
       U"SELECT 7;\nSELECT 8;\nSELECT 1;\nSELECT 'é';\n"},
      {"a paste of CR LF and CR text in the middle",
       [&] {
         Clipboard::Text("\r\nSELECT 7;\rSELECT 8;");
         Press(Qt::Key_Home, Qt::ControlModifier);
         Press(Qt::Key_End);
         page->RunMenuHandler("EditPaste");
       },
       U"SELECT 1;\nSELECT 7;\nSELECT 8;\nSELECT 'é';\n"},
      {"a drop of text from another program", [&] { DropAtStart("SELECT 9;\r\n-- x\n"); },
       U"SELECT 9;\n-- x\nSELECT 1;\nSELECT 'é';\n"},
      {"everything selected and typed over",
       [&] {
         page->RunMenuHandler("EditSelectAll");
         Type("x\ny");
       },
       U"x\ny\n"},
      {"a click, Backspace, Up and Home at the start, then Return",
       [&] {
         Press(Qt::Key_End, Qt::ControlModifier);
         // Away first, so that the click at the start is never the second of a double click.
         UiEvents::Click(page->SQLField(), AtStart().x() + 60, AtStart().y());
         UiEvents::Click(page->SQLField(), AtStart().x() - 1, AtStart().y());
         Press(Qt::Key_Backspace);
         Press(Qt::Key_Up);
         Press(Qt::Key_Home);
         Type("\n");
       },
       U"\nSELECT 1;\nSELECT 'é';\n"},
      {"Return undone and redone",
       [&] {
         Press(Qt::Key_Home, Qt::ControlModifier);
         Press(Qt::Key_End);
         Type("\n");
         Press(Qt::Key_Z, Qt::ControlModifier);
         Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
       },
       U"SELECT 1;\n\nSELECT 'é';\n"},
      {"a paste undone", [&] {
         Clipboard::Text("SELECT 7;\n");
         page->RunMenuHandler("EditPaste");
         Press(Qt::Key_Z, Qt::ControlModifier);
       },
       opened},
  };
  // One page opens every file in turn, as a user would: text typed before is not to be saved.
  const std::string path = folder / "form.sql";
  DialogResponder responder;
  responder.Respond = [&](const DialogRequest& r) {
    if (r.kind == DialogRequest::Kind::MessageDialog) return DialogAnswer{DialogAnswer::Button::Alternate, nullptr};
    return DialogAnswer{DialogAnswer::Button::Action,
                        r.kind == DialogRequest::Kind::MessageBox ? nullptr : FolderItem::Create(path)};
  };
  for (const FileForm& form : forms) {
    const std::u32string end = Units(form.end);
    const std::string bytes = form.mark + Encoded(WithEnds(opened, end), form.encoding);
    for (const Edit& e : edits) {
      SCOPED_TRACE(std::string(form.name) + ", " + e.name);
      TempFolder::Write(path, bytes);
      page->ProcessCommand("OpenSQL");
      page->SQLField().SetFocus();
      e.edit();
      EXPECT_EQ(page->SQLCommand().find("\uFEFF"), std::string::npos) << "the mark is no character of the text";
      page->ProcessCommand("SaveSQL");
      const std::string saved = TempFolder::Read(path);
      EXPECT_EQ(saved, form.mark + Encoded(WithEnds(e.saved, end), form.encoding));
      if (!form.mark.empty()) {
        EXPECT_EQ(saved.find(form.mark), 0u);
        EXPECT_EQ(Occurrences(saved, form.mark), 1u);
      } else {
        EXPECT_EQ(Occurrences(saved, utf8Mark), 0u);
      }
    }
  }
  for (const DialogRequest& r : responder.Shown()) EXPECT_NE(r.kind, DialogRequest::Kind::MessageBox) << r.message;
}

// In a file of mixed line ends, a line end typed or pasted beside one of another form never pairs
// with it into a CR LF, which would swallow the new line: it is written as CR LF itself there. A
// Return at the end of a line that ends in LF, in a file whose form is CR, and at the start of a
// line after a lone CR, in a file whose form is LF; the line count grows by one each time.
TEST_F(SQLEditorFileFormTest, ALineEndBesideOneOfAnotherFormDoesNotPairWithIt) {
  struct Case {
    const char* name;
    std::string bytes;
    int line;         // 0-based line of the edit
    bool atLineEnd;   // else at the line's start
    std::string keys; // "\n" a Return; "^" a paste of the clipboard
    std::string clipboard;
    std::string saved;
  } cases[] = {
      {"CR file, Return before an LF", "SELECT 1;\rSELECT 2;\nSELECT 3;\r", 1, true, "\n", "",
       "SELECT 1;\rSELECT 2;\r\n\nSELECT 3;\r"},
      {"LF file, Return after a CR", "SELECT 1;\nSELECT 2;\rSELECT 3;\n", 2, false, "\n", "",
       "SELECT 1;\nSELECT 2;\r\r\nSELECT 3;\n"},
      {"CR file, a paste ending in a line end before an LF", "SELECT 1;\rSELECT 2;\nSELECT 3;\r", 1, true, "^",
       "-- x\n", "SELECT 1;\rSELECT 2;-- x\r\n\nSELECT 3;\r"},
      {"LF file, a paste starting with a line end after a CR", "SELECT 1;\nSELECT 2;\rSELECT 3;\n", 2, false, "^",
       "\r-- x ", "SELECT 1;\nSELECT 2;\r\r\n-- x SELECT 3;\n"},
  };
  const std::string path = folder / "mixed.sql";
  DialogResponder responder;
  responder.Respond = [&](const DialogRequest& r) {
    if (r.kind == DialogRequest::Kind::MessageDialog) return DialogAnswer{DialogAnswer::Button::Alternate, nullptr};
    return DialogAnswer{DialogAnswer::Button::Action,
                        r.kind == DialogRequest::Kind::MessageBox ? nullptr : FolderItem::Create(path)};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder::Write(path, c.bytes);
    page->ProcessCommand("OpenSQL");
    CodeEditField& field = page->SQLField();
    field.SetFocus();
    const int32_t lines = field.LineCount();
    field.CaretPos(field.CharPosAtLineNum(c.line));
    if (c.atLineEnd) Press(Qt::Key_End);
    Clipboard::Text(c.clipboard);
    for (char k : c.keys) {
      if (k == '^')
        page->RunMenuHandler("EditPaste");
      else
        Type(std::string(1, k));
    }
    EXPECT_EQ(field.LineCount(), lines + 1);
    page->ProcessCommand("SaveSQL");
    EXPECT_EQ(TempFolder::Read(path), c.saved);
  }
}

// A new page's line end is LF: a Return, a paste of CR LF or CR text and a drop all put in LF, and
// the save writes no mark.
TEST_F(SQLEditorFileFormTest, ANewPagesLineEndsAreLF) {
  Clipboard::Text("SELECT 2;\r\nSELECT 3;\r");
  page->SQLField().SetFocus();
  Type("SELECT 1;\n");
  page->RunMenuHandler("EditPaste");
  DropAtStart("-- a\r-- b\r\n");
  EXPECT_EQ(page->SQLCommand(), "-- a\n-- b\nSELECT 1;\nSELECT 2;\nSELECT 3;\n");
  const std::string path = folder / "new.sql";
  DialogResponder responder;
  responder.ChooseFile(FolderItem::Create(path));
  page->ProcessCommand("SaveSQL");
  EXPECT_EQ(TempFolder::Read(path), "-- a\n-- b\nSELECT 1;\nSELECT 2;\nSELECT 3;\n");
}

}  // namespace
