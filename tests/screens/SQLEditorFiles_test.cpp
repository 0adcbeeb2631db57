// .sql files into and out of the SQL editor page, and the export of its result grid: the dialogs
// asked for, the bytes written, and what a cancel or a failure leaves.
#include "SQLEditorFixture.h"

#include "framework/DialogResponder.h"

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
