// .sql files into and out of the SQL editor page, and the export of its result grid: the dialogs
// asked for, the bytes written, and what a cancel or a failure leaves.
#include "SQLEditorFixture.h"

#include "framework/DialogResponder.h"
#include "framework/Utf8.h"

#include <filesystem>
#include <sys/stat.h>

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
  EXPECT_EQ(TempFolder::Read(saved), text + "\n");
  EXPECT_EQ(folder.EntryCount(), 3u);  // page.sqlite, in.sql, out.sql: no temporary file left

  page->SQLCommand("");
  responder.PressAlternate();
  responder.ChooseFile(FolderItem::Create(saved));
  page->ProcessCommand("OpenSQL");
  EXPECT_EQ(page->SQLCommand(), text + "\n");
}

// Opened and saved with nothing typed, every file comes back byte for byte (with the one line end
// a save adds): valid UTF-8 as it is, and a file that is not valid UTF-8 read as Latin-1, every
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
      {"bom.sql", "\xEF\xBB\xBFSELECT 1;", ""},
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
    if (!std::string(c.shown).empty()) EXPECT_EQ(page->SQLCommand(), c.shown);
    EXPECT_EQ(Utf8::CharCount(page->SQLCommand()), latin1 ? int(c.bytes.size()) : Utf8::CharCount(c.bytes));
    EXPECT_TRUE(StatusReads(latin1 ? c.name + notice : ""));

    responder.ChooseFile(FolderItem::Create(saved));
    page->ProcessCommand("SaveSQL");
    EXPECT_EQ(TempFolder::Read(saved), c.bytes + "\n");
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

TEST_F(SQLEditorTest, SavingWritesTheTextAndOneLineEnd) {
  const std::string file = folder / "s.sql";
  DialogResponder responder;
  for (const std::string text : {"", "SELECT 1", "SELECT 1\n"}) {
    page->SQLCommand(text);
    responder.ChooseFile(FolderItem::Create(file));
    page->ProcessCommand("savesql");
    EXPECT_EQ(TempFolder::Read(file), text + "\n");
  }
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

  // A save that cannot be done is reported, and the old file stays as it was.
  const std::string locked = folder / "locked";
  std::filesystem::create_directory(locked);
  TempFolder::Write(locked + "/kept.sql", "old");
  chmod(locked.c_str(), 0555);
  responder.ChooseFile(FolderItem::Create(locked + "/kept.sql"));
  page->ProcessCommand("SaveSQL");
  chmod(locked.c_str(), 0755);
  if (geteuid() != 0) {  // root writes anywhere
    EXPECT_EQ(Boxes(responder).back(), "There was an error saving the SQL file.");
    EXPECT_EQ(TempFolder::Read(locked + "/kept.sql"), "old");
  }
  responder.ChooseFile(FolderItem::Create(folder.Path()));  // a folder in the file's place
  page->ProcessCommand("SaveSQL");
  EXPECT_EQ(Boxes(responder), std::vector<std::string>(geteuid() != 0 ? 2 : 1, "There was an error saving the SQL file."));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path()));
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
