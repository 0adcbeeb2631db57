// .sql files into and out of the SQL editor page, and the export of its result grid: the dialogs
// asked for, the bytes written, and what a cancel or a failure leaves.
#include "SQLEditorFixture.h"

#include "framework/AtomicWrite.h"
#include "framework/DialogResponder.h"
#include "framework/Utf8.h"
#include "support/AsUser.h"
#include "support/CasesNotRun.h"
#include "support/ChildRun.h"
#include "support/ConfinedFolder.h"
#include "support/FolderEntries.h"
#include "support/KillAtStep.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <utility>

namespace {

using Kind = DialogRequest::Kind;

// The texts of the message boxes shown, in order.
std::vector<std::string> Boxes(const DialogResponder& responder) {
  std::vector<std::string> out;
  for (const DialogRequest& r : responder.Shown())
    if (r.kind == Kind::MessageBox) out.push_back(r.message);
  return out;
}

TEST_F(SQLEditorTest, AFileOpenedAndSavedKeepsEveryCharacter) {
  const std::string text = "-- Café, naïve, 東京, 😀\r\nSELECT 'Ünïcödé' AS \"spalte\";\n\tSELECT 2";
  const std::string opened = folder / "in.sql", saved = folder / "out.sql";
  TempFolder::Write(opened, text);
  page->SQLCommand("old text");
  page->SQLField().SelStart(2);
  page->SQLField().SelLength(3);

  DialogResponder responder;
  responder.PressAlternate();  // the text typed before is not to be saved
  responder.ChooseFile(FolderItem::Create(opened));
  page->ProcessCommand("OpenSQL");
  ASSERT_EQ(responder.Shown().size(), 2u);
  EXPECT_EQ(responder.Shown()[0].kind, Kind::MessageDialog);
  EXPECT_EQ(responder.Shown()[1].kind, Kind::OpenFile);
  EXPECT_EQ(responder.Shown()[1].filter, "SQL");
  EXPECT_EQ(responder.Shown()[1].parent, &window);
  EXPECT_EQ(page->SQLCommand(), text);  // the whole text replaced, selection or not

  responder.ChooseFile(FolderItem::Create(saved));
  page->ProcessCommand("SaveSQL");
  ASSERT_EQ(responder.Shown().size(), 3u);
  const DialogRequest& save = responder.Shown()[2];
  EXPECT_EQ(save.kind, Kind::SaveFile);
  EXPECT_EQ(save.title, "Save SQL to file");
  EXPECT_EQ(save.message, "Select a file to save your SQL");
  EXPECT_EQ(save.suggestedName, "SQLCommand.sql");
  EXPECT_EQ(save.filter, "");
  EXPECT_EQ(save.parent, &window);
  EXPECT_EQ(TempFolder::Read(saved), text);  // untouched: no line end added at its end
  EXPECT_EQ(folder.EntryCount(), 3u);  // page.sqlite, in.sql, out.sql: no temporary file left

  page->SQLCommand("");
  responder.PressAlternate();
  responder.ChooseFile(FolderItem::Create(saved));
  page->ProcessCommand("OpenSQL");
  EXPECT_EQ(page->SQLCommand(), text);
}

// Opened and saved with nothing typed, every file comes back byte for byte: valid UTF-8 as it is, and a file that is not valid UTF-8 read as Latin-1, every
// byte one character, the status line saying so, and written back in Latin-1.
TEST_F(SQLEditorTest, AFileOpenedAndSavedComesBackByteForByte) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += char(b);
  const std::string notice = " is not valid UTF-8: it was read as Latin-1 (ISO 8859-1) and will be saved as Latin-1.";
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;  // the editor's text, "" when it is the bytes themselves
  } cases[] = {
      {"utf8.sql", "SELECT 'café', '東京', '😀';", ""},
      {"crlf.sql", "SELECT 1;\r\nSELECT 2;\r\n", ""},
      {"cr.sql", "SELECT 1;\rSELECT 2;", ""},
      {"nul.sql", std::string("SELECT 'a\0b';", 13), ""},
      {"separator.sql", "SELECT 'a\u2028b';", ""},
      {"bom.sql", "\xEF\xBB\xBFSELECT 1;", "SELECT 1;"},  // the mark the file's, not the text's
      {"long.sql", "SELECT '" + std::string(300000, 'x') + "';", ""},
      {"latin1.sql", "SELECT 'caf\xE9';", "SELECT 'café';"},
      {"invalid.sql", "SELECT '\xC0\xAF', '\xFF';", "SELECT 'À¯', 'ÿ';"},
      {"bytes.sql", everyByte, ""},
      {"latin1 lines.sql", "SELECT '\xE9t\xE9';\r\nSELECT '\xFC';\r-- \xA0" + std::string(200000, 'y'), ""},
      {"utf8 after.sql", "SELECT 'ü';", ""},  // and the notice of the file before goes
  };
  DialogResponder responder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string opened = folder / c.name, saved = folder / "saved.sql";
    TempFolder::Write(opened, c.bytes);
    responder.ChooseFile(FolderItem::Create(opened));
    page->ProcessCommand("OpenSQL");
    const bool latin1 = !Utf8::IsValid(c.bytes);
    if (!std::string(c.shown).empty()) {
      EXPECT_EQ(page->SQLCommand(), c.shown);
    }
    EXPECT_EQ(Utf8::CharCount(page->SQLCommand()),
              latin1 ? int(c.bytes.size()) : Utf8::CharCount(c.shown.empty() ? c.bytes : c.shown));
    EXPECT_TRUE(StatusReads(latin1 ? c.name + notice : ""));

    responder.ChooseFile(FolderItem::Create(saved));
    page->ProcessCommand("SaveSQL");
    EXPECT_EQ(TempFolder::Read(saved), c.bytes);
  }
  for (const DialogRequest& r : responder.Shown()) EXPECT_NE(r.kind, Kind::MessageDialog) << r.message;
}

// A text of characters below U+0100 as the bytes of a form written by hand: 0 UTF-8, 1 Latin-1,
// 2 UTF-16 little-endian, 3 UTF-16 big-endian, 4 UTF-32 little-endian, 5 UTF-32 big-endian.
std::string Bytes(std::u32string_view text, int form) {
  std::string out;
  for (char32_t c : text) {
    if (form == 0 && c >= 0x80) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (form == 2 || form == 4) {
      out += char(c);
      out += std::string(form == 2 ? 1 : 3, '\0');
    } else if (form == 3 || form == 5) {
      out += std::string(form == 3 ? 1 : 3, '\0');
      out += char(c);
    } else {
      out += char(c);
    }
  }
  return out;
}

// Every encoding and line-end form, saved untouched and saved again after a character typed at the
// end: the file's own bytes in its encoding, its mark kept, and the one line end a save adds after
// the character written in the file's own form and encoding too. No mark is in the editor's text;
// UTF-16 and UTF-32 are read as such, and the status line says so.
// Every encoding the page reads a file in: its mark, its form for Bytes, and what the status line
// says after the file's name.
struct FileEncoding {
  const char* name;
  std::string mark;
  int form;
  std::string notice;
};

const std::vector<FileEncoding>& FileEncodings() {
  static const std::string utf16 = ", with a byte-order mark): it was read as UTF-16 and will be saved as UTF-16.";
  static const std::string utf32 = ", with a byte-order mark): it was read as UTF-32 and will be saved as UTF-32.";
  static const std::vector<FileEncoding> encodings = {
      {"UTF-8", "", 0, ""},
      {"UTF-8 with a mark", "\xEF\xBB\xBF", 0, ""},
      {"UTF-16LE", "\xFF\xFE", 2, " is UTF-16 (little-endian" + utf16},
      {"UTF-16BE", "\xFE\xFF", 3, " is UTF-16 (big-endian" + utf16},
      {"UTF-32LE", std::string("\xFF\xFE\0\0", 4), 4, " is UTF-32 (little-endian" + utf32},
      {"UTF-32BE", std::string("\0\0\xFE\xFF", 4), 5, " is UTF-32 (big-endian" + utf32},
      {"Latin-1", "", 1, " is not valid UTF-8: it was read as Latin-1 (ISO 8859-1) and will be saved as Latin-1."},
  };
  return encodings;
}

TEST_F(SQLEditorTest, EveryEncodingAndLineEndIsSavedInTheFilesOwnEncoding) {
  struct LineEnd {
    const char* name;
    std::u32string end;
    bool atTheEnd;
  } lineEnds[] = {{"LF", U"\n", true}, {"CR LF", U"\r\n", true}, {"CR", U"\r", true}, {"none at the end", U"\n", false}};
  DialogResponder responder;
  CodeEditField& field = page->SQLField();
  for (const FileEncoding& e : FileEncodings()) {
    for (const LineEnd& l : lineEnds) {
      SCOPED_TRACE(std::string(e.name) + ", " + l.name);
      const std::u32string text = U"SELECT 'café';" + l.end + U"-- ü ß" + (l.atTheEnd ? l.end : U"");
      const std::string name = "file.sql", path = folder / name;
      const std::string bytes = e.mark + Bytes(text, e.form);
      TempFolder::Write(path, bytes);
      responder.ChooseFile(FolderItem::Create(path));
      page->ProcessCommand("OpenSQL");
      EXPECT_EQ(page->SQLCommand(), Bytes(text, 0));  // a mark is the file's, never the text's
      EXPECT_TRUE(StatusReads(e.notice.empty() ? "" : name + e.notice));

      responder.ChooseFile(FolderItem::Create(path));
      page->ProcessCommand("SaveSQL");
      EXPECT_EQ(TempFolder::Read(path), bytes) << "untouched";

      field.SetFocus();
      field.CaretPos(Utf8::CharCount(page->SQLCommand()));
      UiEvents::Key(field, Qt::Key_Eacute, {}, QString::fromUtf8("é"));
      responder.ChooseFile(FolderItem::Create(path));
      page->ProcessCommand("SaveSQL");
      EXPECT_EQ(TempFolder::Read(path), e.mark + Bytes(text + U"é" + l.end, e.form)) << "edited";
    }
  }
  for (const DialogRequest& r : responder.Shown()) EXPECT_NE(r.kind, Kind::MessageDialog) << r.message;
}

// A file opened in a new page and saved untouched to its own name is the same file byte for byte,
// in every encoding, with every line end, ending with one or not, and empty: the editor shows the
// file's text with no line added, and a save adds no second line end to a text that ends with one,
// nor one to a file that had none. Three times over, as a user opening and saving it again would.
TEST_F(SQLEditorTest, AFileOpenedInANewPageAndSavedUntouchedKeepsItsBytes) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string shown;  // the editor's text
  };
  std::vector<Case> cases = {{"empty", "", ""}};
  const std::pair<const char*, std::u32string> lineEnds[] = {{"LF", U"\n"}, {"CR LF", U"\r\n"}, {"CR", U"\r"}};
  for (const FileEncoding& e : FileEncodings())
    for (const auto& [lineEndName, end] : lineEnds)
      for (const bool atTheEnd : {true, false}) {
        const std::u32string text = U"SELECT 'café';" + end + U"SELECT 2;" + (atTheEnd ? end : U"");
        cases.push_back({std::string(e.name) + ", " + lineEndName + (atTheEnd ? ", at the end" : ", not at the end"),
                         e.mark + Bytes(text, e.form), Bytes(text, 0)});
      }
  const std::string path = folder / "q1.sql";
  DialogResponder responder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder::Write(path, c.bytes);
    for (int round = 1; round <= 3; ++round) {
      page.reset();
      page = std::make_unique<SQLEditorScreen>(window, controller);
      page->StatusText = &window.Shown;
      responder.ChooseFile(FolderItem::Create(path));
      page->ProcessCommand("OpenSQL");
      EXPECT_EQ(page->SQLCommand(), c.shown) << "round " << round;
      responder.ChooseFile(FolderItem::Create(path));
      page->ProcessCommand("SaveSQL");
      EXPECT_EQ(TempFolder::Read(path), c.bytes) << "round " << round;
    }
  }
  for (const DialogRequest& r : responder.Shown()) EXPECT_NE(r.kind, Kind::MessageDialog) << r.message;
}

// A file whose mark says UTF-16 or UTF-32 but that is no whole text of that width is read as
// Latin-1 and kept byte for byte: a save adds no line end, which would leave it ending in part of a
// character, and a character typed is written as Latin-1 writes it. A UTF-32 mark is looked at
// before UTF-16's, which it starts with; a file with it that is no UTF-32 but whole UTF-16 is
// UTF-16 (its first character a NUL). Characters beyond the first 65,536 are UTF-16 all the same.
// Each opened, saved untouched, then saved after "é" is typed at the end.
TEST_F(SQLEditorTest, AFileMarkedUTF16OrUTF32ThatIsNotIsKeptByteForByte) {
  const std::string latin1 = " is not valid UTF-8: it was read as Latin-1 (ISO 8859-1) and will be saved as Latin-1.";
  const std::string utf16le = " is UTF-16 (little-endian, with a byte-order mark): it was read as UTF-16 and will be "
                              "saved as UTF-16.";
  auto bytes = [](std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += char(v);
    return out;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;   // the editor's text
    std::string notice;  // after the file's name
    std::string saved;   // the bytes saved untouched
    std::string edited;  // the bytes saved once "é" is typed at the end
  } cases[] = {
      {"lone surrogate.sql", bytes({0xFF, 0xFE, 'a', 0, 0x3D, 0xD8, 'b', 0}), "ÿþa" + std::string(1, '\0') + "=Øb" +
       std::string(1, '\0'), latin1, bytes({0xFF, 0xFE, 'a', 0, 0x3D, 0xD8, 'b', 0}),
       bytes({0xFF, 0xFE, 'a', 0, 0x3D, 0xD8, 'b', 0, 0xE9})},
      {"odd.sql", bytes({0xFF, 0xFE, 'a', 0, 'b'}), "ÿþa" + std::string(1, '\0') + "b", latin1,
       bytes({0xFF, 0xFE, 'a', 0, 'b'}), bytes({0xFF, 0xFE, 'a', 0, 'b', 0xE9})},
      {"lone big-endian.sql", bytes({0xFE, 0xFF, 0xD8, 0x3D, 0, 'a'}), "þÿØ=" + std::string(1, '\0') + "a", latin1,
       bytes({0xFE, 0xFF, 0xD8, 0x3D, 0, 'a'}), bytes({0xFE, 0xFF, 0xD8, 0x3D, 0, 'a', 0xE9})},
      {"UTF-32LE past U+10FFFF.sql", bytes({0xFF, 0xFE, 0, 0, 0, 0xD8, 0x11, 0}),
       "ÿþ" + std::string(3, '\0') + "Ø\x11" + std::string(1, '\0'), latin1, bytes({0xFF, 0xFE, 0, 0, 0, 0xD8, 0x11, 0}),
       bytes({0xFF, 0xFE, 0, 0, 0, 0xD8, 0x11, 0, 0xE9})},
      {"UTF-32LE odd.sql", bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 'b'}),
       "ÿþ" + std::string(2, '\0') + "a" + std::string(3, '\0') + "b", latin1,
       bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 'b'}), bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 'b', 0xE9})},
      {"UTF-32BE odd.sql", bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0}),
       std::string(2, '\0') + "þÿ" + std::string(3, '\0') + "a" + std::string(1, '\0'), latin1,
       bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0}), bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0, 0xE9})},
      {"UTF-16LE from a NUL.sql", bytes({0xFF, 0xFE, 0, 0, 'a', 0}), std::string(1, '\0') + "a", utf16le,
       bytes({0xFF, 0xFE, 0, 0, 'a', 0}), bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0xE9, 0, '\n', 0})},
      {"pair.sql", bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), "😀", utf16le,
       bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 0xE9, 0, '\n', 0})},
  };
  DialogResponder responder;
  CodeEditField& field = page->SQLField();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / c.name;
    TempFolder::Write(path, c.bytes);
    responder.ChooseFile(FolderItem::Create(path));
    page->ProcessCommand("OpenSQL");
    EXPECT_EQ(page->SQLCommand(), c.shown);
    EXPECT_TRUE(StatusReads(c.name + c.notice));

    responder.ChooseFile(FolderItem::Create(path));
    page->ProcessCommand("SaveSQL");
    EXPECT_EQ(TempFolder::Read(path), c.saved) << "untouched";

    field.SetFocus();
    field.CaretPos(Utf8::CharCount(page->SQLCommand()));
    UiEvents::Key(field, Qt::Key_Eacute, {}, QString::fromUtf8("é"));
    responder.ChooseFile(FolderItem::Create(path));
    page->ProcessCommand("SaveSQL");
    EXPECT_EQ(TempFolder::Read(path), c.edited) << "edited";
  }
  for (const DialogRequest& r : responder.Shown()) EXPECT_NE(r.kind, Kind::MessageDialog) << r.message;
}

// Typed into a file read as Latin-1, a character Latin-1 holds is saved in it; one it cannot hold
// makes Save ask whether to write the file as UTF-8: Cancel writes nothing, and once agreed the
// file and every later save are UTF-8.
TEST_F(SQLEditorTest, ACharacterLatin1CannotHoldMakesSaveAskForUTF8) {
  const std::string file = folder / "dump.sql";
  TempFolder::Write(file, "SELECT 'caf\xE9';");
  DialogResponder responder;
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("OpenSQL");
  CodeEditField& field = page->SQLField();
  field.SetFocus();
  auto typeAtEnd = [&](int key, const char* text) {
    field.CaretPos(Utf8::CharCount(page->SQLCommand()));
    UiEvents::Key(field, key, {}, QString::fromUtf8(text));
  };

  typeAtEnd(Qt::Key_Udiaeresis, "ü");
  ASSERT_EQ(page->SQLCommand(), "SELECT 'café';ü");
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("SaveSQL");
  EXPECT_EQ(TempFolder::Read(file), "SELECT 'caf\xE9';\xFC\n");
  ASSERT_EQ(responder.Shown().size(), 2u);  // the two choosers only

  typeAtEnd(Qt::Key_unknown, "€");
  ASSERT_EQ(page->SQLCommand(), "SELECT 'café';ü€");
  responder.PressCancel();
  page->ProcessCommand("SaveSQL");
  ASSERT_EQ(responder.Shown().size(), 3u);
  const DialogRequest& ask = responder.Shown()[2];
  EXPECT_EQ(ask.kind, Kind::MessageDialog);
  EXPECT_EQ(ask.message, "Save the SQL as UTF-8?");
  EXPECT_EQ(ask.actionCaption, "Save as UTF-8");
  EXPECT_EQ(ask.parent, &window);
  EXPECT_EQ(TempFolder::Read(file), "SELECT 'caf\xE9';\xFC\n") << "nothing written after Cancel";
  EXPECT_TRUE(page->SQLChanged());

  responder.PressAction();
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("SaveSQL");
  EXPECT_EQ(TempFolder::Read(file), "SELECT 'café';ü€\n");
  EXPECT_FALSE(page->SQLChanged());

  typeAtEnd(Qt::Key_Udiaeresis, "ü");
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("SaveSQL");
  EXPECT_EQ(TempFolder::Read(file), "SELECT 'café';ü€ü\n");
  ASSERT_EQ(responder.Shown().size(), 6u) << "UTF-8 from then on, without a question";
  EXPECT_EQ(responder.Shown()[5].kind, Kind::SaveFile);
  EXPECT_EQ(folder.EntryCount(), 2u);  // page.sqlite, dump.sql: no temporary file left
}

// A text that ends without a line end is saved with one, an empty one too; a text that ends with
// one, of any form, gets no second.
TEST_F(SQLEditorTest, SavingWritesTheTextAndOneLineEnd) {
  const std::string file = folder / "s.sql";
  DialogResponder responder;
  const std::pair<std::string, std::string> cases[] = {
      {"", "\n"},
      {"SELECT 1", "SELECT 1\n"},
      {"SELECT 1\n", "SELECT 1\n"},
      {"SELECT 1\r\n", "SELECT 1\r\n"},
      {"SELECT 1\r", "SELECT 1\r"},
      {"SELECT 1\n\n", "SELECT 1\n\n"},
  };
  for (const auto& [text, written] : cases) {
    page->SQLCommand(text);
    responder.ChooseFile(FolderItem::Create(file));
    page->ProcessCommand("savesql");
    EXPECT_EQ(TempFolder::Read(file), written);
  }
}

// Typed into a new page, a text that ends without a line end is saved with exactly one, and saved
// again untouched it is the same; once a Return is typed at its end, no second is added.
TEST_F(SQLEditorTest, ATextTypedWithoutALineEndIsSavedWithExactlyOne) {
  const std::string file = folder / "typed.sql";
  CodeEditField& field = page->SQLField();
  field.SetFocus();
  for (const char* c : {"S", "E", "L", "E", "C", "T", " ", "1", ";"}) UiEvents::Key(field, Qt::Key_unknown, {}, c);
  UiEvents::Key(field, Qt::Key_Return, {}, "\r");
  for (const char* c : {"-", "-", " ", "x"}) UiEvents::Key(field, Qt::Key_unknown, {}, c);
  ASSERT_EQ(page->SQLCommand(), "SELECT 1;\n-- x");
  DialogResponder responder;
  for (int save = 1; save <= 2; ++save) {
    responder.ChooseFile(FolderItem::Create(file));
    page->ProcessCommand("SaveSQL");
    EXPECT_EQ(TempFolder::Read(file), "SELECT 1;\n-- x\n") << "save " << save;
  }
  UiEvents::Key(field, Qt::Key_Return, {}, "\r");
  ASSERT_EQ(page->SQLCommand(), "SELECT 1;\n-- x\n");
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("SaveSQL");
  EXPECT_EQ(TempFolder::Read(file), "SELECT 1;\n-- x\n");
}

TEST_F(SQLEditorTest, ACancelledOrFailedFileActionChangesNothing) {
  DialogResponder responder;
  page->SQLCommand("SELECT 1");
  responder.CancelChooser();
  page->ProcessCommand("OpenSQL");
  responder.CancelChooser();
  page->ProcessCommand("SaveSQL");
  EXPECT_EQ(page->SQLCommand(), "SELECT 1");

  // A file that cannot be read: nothing changes and nothing is said.
  responder.PressAlternate();
  responder.ChooseFile(FolderItem::Create(folder / "missing.sql"));
  page->ProcessCommand("OpenSQL");
  responder.PressAlternate();
  responder.ChooseFile(FolderItem::Create(folder.Path()));
  page->ProcessCommand("OpenSQL");
  EXPECT_EQ(page->SQLCommand(), "SELECT 1");
  EXPECT_TRUE(Boxes(responder).empty());

  // A save that cannot be done is reported, and the old file stays as it was: a folder in the
  // file's place, and a file of one's own in a folder one may not write in (root writes anywhere:
  // there that save is made as another user).
  responder.ChooseFile(FolderItem::Create(folder.Path()));
  page->ProcessCommand("SaveSQL");
  EXPECT_EQ(Boxes(responder), std::vector<std::string>{"There was an error saving the SQL file."});
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path()));

  const std::string locked = folder / "locked", kept = locked + "/kept.sql";
  std::filesystem::create_directory(locked);
  TempFolder::Write(kept, "old");
  ::chmod(folder.Path().c_str(), 0755);
  ::chmod(locked.c_str(), 0555);
  auto saveKept = [&] {
    DialogResponder inLocked;
    inLocked.ChooseFile(FolderItem::Create(kept));
    page->ProcessCommand("SaveSQL");
    std::string boxes;
    for (const std::string& box : Boxes(inLocked)) boxes += box;
    return boxes;
  };
  std::optional<std::string> told;
  if (::geteuid() != 0)
    told = saveKept();
  else if (::chown(kept.c_str(), AsUser::kNobody, AsUser::kNoGroup) == 0)
    told = AsUser::Run(AsUser::kNobody, AsUser::kNoGroup, saveKept);
  ::chmod(locked.c_str(), 0755);
  if (!told) return CasesNotRun::Only("a folder one may not write in", "needs root to become another user");
  EXPECT_EQ(*told, "There was an error saving the SQL file.");
  EXPECT_EQ(TempFolder::Read(kept), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), {}), 1) << "nothing made beside it";
}

// Save SQL writes the file the user chose as the user has it: every name of a file with two, the
// file a link names (made there when it does not exist yet, the link kept), another user's file
// still that user's; a file the user may not write is refused with the save error, unchanged.
TEST_F(SQLEditorTest, SaveWritesTheChosenFileAsTheUserHasIt) {
  const std::string error = "There was an error saving the SQL file.";
  struct Case {
    const char* name;
    std::function<bool(const std::string& dir)> make;  // false: the case cannot run here
    std::string chosen;                                 // the file chosen in the save dialog
    std::string written;                                // where the text must arrive; "" for a refusal
    bool asNobody = false;
    std::vector<std::string> alsoNamed = {};
  };
  const Case cases[] = {
      {"a file with a second name",
       [](const std::string& dir) {
         TempFolder::Write(dir + "/a.sql", "old");
         std::filesystem::create_hard_link(dir + "/a.sql", dir + "/b.sql");
         return true;
       },
       "a.sql", "a.sql", false, {"b.sql"}},
      {"a link to a file not made yet",
       [](const std::string& dir) {
         std::filesystem::create_symlink("real.sql", dir + "/link.sql");
         return true;
       },
       "link.sql", "real.sql"},
      {"another user's file",
       [](const std::string& dir) {
         TempFolder::Write(dir + "/theirs.sql", "old");
         return ::chown((dir + "/theirs.sql").c_str(), AsUser::kNobody, AsUser::kNoGroup) == 0 &&
                ::chmod((dir + "/theirs.sql").c_str(), 0640) == 0;
       },
       "theirs.sql", "theirs.sql"},
      {"one's own read-only file",
       [](const std::string& dir) {
         TempFolder::Write(dir + "/mine.sql", "old");
         return ::chown(dir.c_str(), AsUser::kNobody, AsUser::kNoGroup) == 0 &&
                ::chown((dir + "/mine.sql").c_str(), AsUser::kNobody, AsUser::kNoGroup) == 0 &&
                ::chmod((dir + "/mine.sql").c_str(), 0444) == 0;
       },
       "mine.sql", "", true},
  };
  ::chmod(folder.Path().c_str(), 0755);
  page->SQLCommand("SELECT 'new';");
  CasesNotRun notRun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = folder / c.name;
    std::filesystem::create_directory(dir);
    if (!c.make(dir)) {
      notRun.Add(c.name, "needs root to give files away");
      continue;
    }
    struct stat before {};
    ::lstat((dir + "/" + c.chosen).c_str(), &before);
    auto save = [&] {
      DialogResponder responder;
      responder.ChooseFile(FolderItem::Create(dir + "/" + c.chosen));
      page->ProcessCommand("SaveSQL");
      std::string boxes;
      for (const std::string& box : Boxes(responder)) boxes += box;
      return boxes;
    };
    std::optional<std::string> told = c.asNobody ? AsUser::Run(AsUser::kNobody, AsUser::kNoGroup, save) : save();
    if (!told) {
      notRun.Add(c.name, "needs root to become another user");
      continue;
    }
    struct stat after {};
    ::lstat((dir + "/" + c.chosen).c_str(), &after);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (c.written.empty()) {
      EXPECT_EQ(*told, error);
      EXPECT_EQ(TempFolder::Read(dir + "/" + c.chosen), "old");
      EXPECT_EQ(after.st_ino, before.st_ino);
      continue;
    }
    EXPECT_EQ(*told, "");
    EXPECT_EQ(TempFolder::Read(dir + "/" + c.written), "SELECT 'new';\n");
    for (const std::string& name : c.alsoNamed) EXPECT_EQ(TempFolder::Read(dir + "/" + name), "SELECT 'new';\n");
    if (c.chosen != c.written) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir + "/" + c.chosen));
    }
  }
  notRun.Report(std::size(cases));
}

// Saves the page's text to file in a child process that dies at the step, as the program killed
// there: "killed", "unarmed" where this build cannot stop a write at a step, or what happened.
std::string SaveKilledAt(SQLEditorScreen& page, const std::string& file, AtomicWrite::Step step) {
  const std::optional<std::string> result = ChildRun::Run([] { return true; }, [&] {
    if (!KillAtStep::Arm(step)) return std::string("unarmed");
    DialogResponder responder;
    responder.ChooseFile(FolderItem::Create(file));
    page.ProcessCommand("SaveSQL");
    return std::string("saved");
  });
  if (!result) return "no child";
  return *result == "the child ended abnormally: " ? "killed" : *result;
}

// A save of a file with a second name (so written in place) killed once its first new bytes are
// in: opening the torn file says a save of it was interrupted and where the whole old text lies,
// and clears the new text's leftover, never the copy of the old text, which stays for the user to
// remove; saving over it says so again. The kill is real: the saving process ends by SIGKILL as
// its first new bytes are written.
TEST_F(SQLEditorTest, ASaveKilledHalfWayIsToldAndItsOldTextKept) {
  std::string oldText, newText;
  for (int i = 0; i < 20000; ++i) {
    oldText += "INSERT INTO t VALUES (" + std::to_string(i) + ", 'old');\n";
    newText += "INSERT INTO t VALUES (" + std::to_string(i) + ", 'the new text');\n";
  }
  const std::string file = folder / "dump.sql";
  TempFolder::Write(file, oldText);
  std::filesystem::create_hard_link(file, folder / "other name.sql");
  page->SQLCommand(newText);
  const std::string killed = SaveKilledAt(*page, file, AtomicWrite::Step::Overwrite);
  if (killed == "unarmed") return CasesNotRun::Only("a save killed half way", "this build cannot stop a write at a step");
  ASSERT_EQ(killed, "killed");
  const std::string torn = TempFolder::Read(file);
  ASSERT_NE(torn, oldText);
  ASSERT_NE(torn, newText + "\n");
  EXPECT_EQ(torn.substr(0, 4096), newText.substr(0, 4096)) << "part new";
  EXPECT_EQ(torn.substr(torn.size() - 4096), oldText.substr(oldText.size() - 4096)) << "part old";
  const std::vector<std::string> copies = AtomicWrite::InterruptedCopies(file);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(TempFolder::Read(copies[0]), oldText);
  const std::string where = " The whole old text is kept in \"" + copies[0] + "\".";
  const std::string opened =
      "A save of dump.sql was interrupted: the file may hold part of the new text and part of the old." + where;

  auto namesOfTheFile = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
      if (e.path().filename().string().starts_with(".dump.sql.")) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_EQ(namesOfTheFile().size(), 2u) << "the copy of the old text and the new text's leftover";

  DialogResponder responder;
  responder.PressAlternate();  // the text typed before is not to be saved
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("OpenSQL");
  EXPECT_EQ(page->SQLCommand(), torn);
  EXPECT_EQ(Boxes(responder), std::vector<std::string>{opened});
  EXPECT_EQ(namesOfTheFile(), copies) << "the new text's leftover went as the file was opened";
  responder.ChooseFile(FolderItem::Create(folder / "other name.sql"));  // the same file by its other name
  page->ProcessCommand("OpenSQL");
  EXPECT_EQ(Boxes(responder).back(), "A save of other name.sql was interrupted: the file may hold part of the new "
                                     "text and part of the old." + where);

  page->SQLCommand("SELECT 'mended';");
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("SaveSQL");
  EXPECT_EQ(TempFolder::Read(folder / "other name.sql"), "SELECT 'mended';\n");
  EXPECT_EQ(Boxes(responder).back(), "A save of dump.sql was interrupted before this one: the text this save replaced "
                                     "may have held part of the new text and part of the old." + where);
  EXPECT_EQ(namesOfTheFile(), copies);
  EXPECT_EQ(TempFolder::Read(copies[0]), oldText);

  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("OpenSQL");
  EXPECT_EQ(Boxes(responder).back(), opened) << "told until the user removes the copy";

  // A second save stopped the same way later: each copy is named, the oldest first.
  const std::string second = folder / ".dump.sql.old-Second";
  TempFolder::Write(second, "SELECT 'mended';\n");
  ::setxattr(second.c_str(), "user.orvane.write", "dump.sql", 8, 0);
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("OpenSQL");
  EXPECT_EQ(Boxes(responder).back(), "A save of dump.sql was interrupted: the file may hold part of the new text and "
                                     "part of the old. The whole old text of each interrupted save is kept in \"" +
                                         copies[0] + "\", \"" + second + "\", the oldest first.");

  std::filesystem::remove(copies[0]);
  std::filesystem::remove(second);
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("OpenSQL");
  EXPECT_EQ(Boxes(responder).size(), 5u) << "no word once the copies are gone";
}

// The unfinished files beside the folder's file of that name (".<name>.tmp-" and six letters).
std::vector<std::string> UnfinishedFiles(const TempFolder& folder, const std::string& name) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
    const std::string entry = e.path().filename().string();
    if (entry.starts_with("." + name + ".tmp-") && entry.size() == name.size() + 12) found.push_back(entry);
  }
  return found;
}

// Saves of a few megabytes killed at random (at a step of the write, or at a moment, most of them
// while the file is synced), each in a child process that stands for the program killed: the file
// is always one whole text, and the page's next open or save of it, in turn, leaves none of their
// unfinished files and says nothing. The other files beside it stay byte for byte: the user's, another file's leftover, and
// the file of a save of the same file by another process that still runs, which that save then
// puts in place.
TEST_F(SQLEditorTest, SavesKilledAtRandomMomentsLeaveNothingAfterTheNextOpenOrSave) {
  std::string oldText, newText;
  for (int i = 0; i < 60000; ++i) {
    oldText += "INSERT INTO t VALUES (" + std::to_string(i) + ", 'old');\n";
    newText += "INSERT INTO t VALUES (" + std::to_string(i) + ", 'the new text');\n";
  }
  const std::string file = folder / "big.sql";
  TempFolder::Write(file, oldText);
  TempFolder::Write(folder / ".big.sql.tmp-backup", "the user's");
  TempFolder::Write(folder / "other.sql", "SELECT 'other';\n");
  TempFolder::Write(folder / ".other.sql.tmp-Ab12Cd", "another file's leftover");
  ::setxattr((folder / ".other.sql.tmp-Ab12Cd").c_str(), "user.orvane.write", "other.sql", 9, 0);

  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    AtomicWrite running(file, false);
    running.Write("SELECT 'saved by another process';\n");
    std::fflush(running.File());
    char c = 0;
    if (::write(ready[1], "r", 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(1);
    running.Commit();
    ::_exit(0);
  }
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  const std::vector<std::string> runningFiles = UnfinishedFiles(folder, "big.sql");
  const auto beside = [&] {
    auto entries = FolderEntries::Of(folder.Path());
    entries.erase("big.sql");
    entries.erase("page.sqlite");
    for (const std::string& name : UnfinishedFiles(folder, "big.sql"))
      if (std::find(runningFiles.begin(), runningFiles.end(), name) == runningFiles.end()) entries.erase(name);
    return entries;
  };
  const auto kept = beside();

  // Text typed before an open is not to be saved; every chooser takes the file.
  DialogResponder responder;
  responder.Respond = [&](const DialogRequest& r) {
    if (r.kind == Kind::MessageDialog) return DialogAnswer{DialogAnswer::Button::Alternate, nullptr};
    return DialogAnswer{DialogAnswer::Button::Action, r.kind == Kind::MessageBox ? nullptr : FolderItem::Create(file)};
  };
  // A save of the page's text in a child, killed at the step (when given) or left to run.
  auto startSave = [&](std::optional<AtomicWrite::Step> step) {
    const pid_t saver = ::fork();
    if (saver == 0) {
      if (step) KillAtStep::Arm(*step);
      page->ProcessCommand("SaveSQL");
      ::_exit(0);
    }
    return saver;
  };
  page->SQLCommand(newText);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  ::waitpid(startSave(std::nullopt), &status, 0);
  const auto save = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::mt19937 random(11);
  std::uniform_int_distribution<int64_t> moment(0, save.count() * 6 / 5);
  std::uniform_int_distribution<int> step(0, 2);
  const AtomicWrite::Step steps[] = {AtomicWrite::Step::Write, AtomicWrite::Step::Sync, AtomicWrite::Step::Rename};
  int leftBehind = 0;
  // Every other save is killed at a step chosen at random, the rest at a moment chosen at random;
  // each is followed in turn by two opens and two saves.
  for (int kill = 0; kill < 16; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    page->SQLCommand(kill % 2 ? oldText : newText);
    const bool atStep = kill % 2 == 0;
    const pid_t saver = startSave(atStep ? std::optional(steps[step(random)]) : std::nullopt);
    if (saver < 0) {
      ADD_FAILURE() << "no child to save in";
      continue;
    }
    if (!atStep) {
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      ::kill(saver, SIGKILL);
    }
    ::waitpid(saver, &status, 0);
    const std::string now = TempFolder::Read(file);
    EXPECT_TRUE(now == oldText || now == newText) << now.size() << " bytes";
    leftBehind += UnfinishedFiles(folder, "big.sql").size() > runningFiles.size();
    page->ProcessCommand(kill % 4 < 2 ? "OpenSQL" : "SaveSQL");
    EXPECT_EQ(UnfinishedFiles(folder, "big.sql"), runningFiles);
    EXPECT_EQ(beside(), kept);
  }
  EXPECT_GT(leftBehind, 0) << "no kill came while a save was under way";
  EXPECT_TRUE(Boxes(responder).empty()) << Boxes(responder).front();

  ASSERT_EQ(::write(go[1], "g", 1), 1);
  ::waitpid(other, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(TempFolder::Read(file), "SELECT 'saved by another process';\n");
  EXPECT_EQ(UnfinishedFiles(folder, "big.sql"), std::vector<std::string>{".big.sql.tmp-backup"}) << "the user's own";
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

// An unfinished file of a killed save that cannot be removed (its folder a read-only file system
// here) is told when the file is opened, and when a save of it fails, with the reason.
TEST_F(SQLEditorTest, AnUnfinishedFileThatCannotBeRemovedIsTold) {
  const std::string file = folder / "dump.sql";
  TempFolder::Write(file, "SELECT 1;\n");
  page->SQLCommand("SELECT 2;\n");
  const std::string killed = SaveKilledAt(*page, file, AtomicWrite::Step::Sync);
  if (killed == "unarmed") return CasesNotRun::Only("a save killed", "this build cannot stop a write at a step");
  ASSERT_EQ(killed, "killed");
  const std::vector<std::string> left = UnfinishedFiles(folder, "dump.sql");
  ASSERT_EQ(left.size(), 1u);
  const std::optional<std::string> told = ConfinedFolder::Run(folder.Path(), ConfinedFolder::Kind::ReadOnly, [&] {
    DialogResponder responder;
    responder.PressAlternate();
    responder.ChooseFile(FolderItem::Create(file));
    page->ProcessCommand("OpenSQL");
    responder.ChooseFile(FolderItem::Create(file));
    page->ProcessCommand("SaveSQL");
    std::string boxes;
    for (const std::string& box : Boxes(responder)) boxes += box + "\n";
    return boxes;
  });
  if (!told) return CasesNotRun::Only("a read-only folder", "no mounts can be made here");
  const std::string notice = "An unfinished file of a save of dump.sql was left beside it and could not be removed: \"" +
                             folder / left[0] + "\" (Read-only file system). It holds no part of dump.sql as it is now.";
  EXPECT_EQ(*told, notice + "\nThere was an error saving the SQL file.\n" + notice + "\n");
  EXPECT_EQ(UnfinishedFiles(folder, "dump.sql"), left);
}

TEST_F(SQLEditorTest, TheExportWritesTheGridAsTabSeparatedLines) {
  Run("SELECT a, b FROM t ORDER BY a");
  const std::string file = folder / "data.txt";
  DialogResponder responder;
  responder.ChooseFile(FolderItem::Create(file));
  page->ProcessCommand("ExportData");
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].kind, Kind::SaveFile);
  EXPECT_EQ(responder.Shown()[0].suggestedName, "data.txt");
  EXPECT_EQ(responder.Shown()[0].filter, "");
  EXPECT_EQ(responder.Shown()[0].parent, nullptr);  // the free-standing chooser
  EXPECT_EQ(TempFolder::Read(file), "a\tb\n1\tx\n2\tNULL\n3\tz\n");

  responder.CancelChooser();
  Run("SELECT 'other'");
  page->ProcessCommand("ExportData");
  EXPECT_EQ(TempFolder::Read(file), "a\tb\n1\tx\n2\tNULL\n3\tz\n");
}

}  // namespace
