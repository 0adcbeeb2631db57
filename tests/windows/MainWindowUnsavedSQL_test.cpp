// Typed SQL is never lost without a question: closing an SQL editor's tab, its window or the
// program, or opening a file over its text, asks whether to save the changes first, and Cancel
// (or a save that does not happen) stops what was asked. An unattended quit (SIGTERM, the session
// ending) still goes without asking.
#include "WindowCommandTesting.h"

#include "editor/control/CodeEditField.h"
#include "screens/SQLEditorScreen.h"

namespace {

using Texts = std::vector<std::string>;
using Button = DialogAnswer::Button;

class MainWindowUnsavedSQLTest : public WindowCommandTest {
protected:
  // A new SQL editor tab in front, with the text typed into it.
  std::shared_ptr<SQLEditorScreen> TypeInNewEditor(MainWindow& w, const std::string& text) {
    w.WinToolbar().SQLEditorButton->Push();
    auto page = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
    EXPECT_TRUE(page);
    if (!page) return page;
    page->SQLField().SetFocus();
    QTest::keyClicks(page->SQLField().NativeWidget(), QString::fromStdString(text));
    EXPECT_EQ(page->SQLCommand(), text);
    return page;
  }
  static bool AskedToSave(const DialogRequest& r, const std::string& caption) {
    return r.kind == DialogRequest::Kind::MessageDialog &&
           r.message == "Save changes to the SQL in " + caption + " before closing?" && r.actionCaption == "Save" &&
           r.alternateCaption == "Don't Save" && r.cancelCaption == "Cancel";
  }
};

}  // namespace

TEST_F(MainWindowUnsavedSQLTest, ClosingATabWithTypedSQLAsksAndCancelOrAFailedSaveKeepsIt) {
  MainWindow& w = Open(SampleFile());
  auto page = TypeInNewEditor(w, "SELECT 1");
  DialogResponder responder;

  responder.PressCancel();
  EXPECT_TRUE(Command("FileCloseTab"));
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_TRUE(AskedToSave(responder.Shown()[0], "SQL Editor 1")) << responder.Shown()[0].message;
  EXPECT_EQ(responder.Shown()[0].parent, &w);
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "SQL Editor 1"}));

  // Save, then the save chooser cancelled: nothing is saved and the tab stays.
  responder.PressAction();
  responder.CancelChooser();
  EXPECT_TRUE(Command("FileCloseTab"));
  ASSERT_EQ(responder.Shown().size(), 3u);
  EXPECT_EQ(responder.Shown()[2].kind, DialogRequest::Kind::SaveFile);
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "SQL Editor 1"}));

  // Save into a file that cannot be written: the error is shown and the tab stays.
  responder.PressAction();
  responder.ChooseFile(FolderItem::Create(mFolder / "no/such/folder/q.sql"));
  EXPECT_TRUE(Command("FileCloseTab"));
  EXPECT_EQ(responder.Shown().back().message, "There was an error saving the SQL file.");
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "SQL Editor 1"}));

  // Save into a real file: the text is written and the tab goes.
  const std::string saved = mFolder / "kept.sql";
  responder.PressAction();
  responder.ChooseFile(FolderItem::Create(saved));
  EXPECT_TRUE(Command("FileCloseTab"));
  EXPECT_EQ(TempFolder::Read(saved), "SELECT 1\n");
  EXPECT_EQ(TabCaptions(w), Texts{"Database"});

  // Don't Save lets the tab go with its text.
  TypeInNewEditor(w, "SELECT 2");
  responder.PressAlternate();
  EXPECT_TRUE(Command("FileCloseTab"));
  EXPECT_TRUE(AskedToSave(responder.Shown().back(), "SQL Editor 1"));
  EXPECT_EQ(TabCaptions(w), Texts{"Database"});
}

TEST_F(MainWindowUnsavedSQLTest, TextThatIsEmptyOpenedOrSavedClosesWithoutAQuestion) {
  MainWindow& w = Open(SampleFile());
  DialogResponder responder;
  // Never typed into.
  w.WinToolbar().SQLEditorButton->Push();
  EXPECT_TRUE(Command("FileCloseTab"));
  // Typed, then saved.
  auto page = TypeInNewEditor(w, "SELECT 3");
  responder.ChooseFile(FolderItem::Create(mFolder / "three.sql"));
  EXPECT_TRUE(Command("FileSave"));
  EXPECT_TRUE(Command("FileCloseTab"));
  // Opened from a file.
  w.WinToolbar().SQLEditorButton->Push();
  responder.ChooseFile(FolderItem::Create(mFolder / "three.sql"));
  EXPECT_TRUE(Command("FileOpenSQL"));
  EXPECT_TRUE(Command("FileCloseTab"));
  EXPECT_EQ(TabCaptions(w), Texts{"Database"});
  for (const DialogRequest& r : responder.Shown())
    EXPECT_NE(r.kind, DialogRequest::Kind::MessageDialog) << r.message;
}

TEST_F(MainWindowUnsavedSQLTest, OpeningAFileOverTypedSQLAsksFirst) {
  MainWindow& w = Open(SampleFile());
  const std::string file = mFolder / "other.sql";
  TempFolder::Write(file, "SELECT 'from the file'");
  auto page = TypeInNewEditor(w, "SELECT 'typed'");
  DialogResponder responder;

  responder.PressCancel();
  EXPECT_TRUE(Command("FileOpenSQL"));
  ASSERT_EQ(responder.Shown().size(), 1u) << "no open chooser after Cancel";
  EXPECT_TRUE(AskedToSave(responder.Shown()[0], "SQL Editor 1"));
  EXPECT_EQ(page->SQLCommand(), "SELECT 'typed'");

  responder.PressAlternate();
  responder.ChooseFile(FolderItem::Create(file));
  EXPECT_TRUE(Command("FileOpenSQL"));
  EXPECT_EQ(responder.Shown().back().kind, DialogRequest::Kind::OpenFile);
  EXPECT_EQ(page->SQLCommand(), "SELECT 'from the file'");
  EXPECT_FALSE(page->SQLChanged());
}

TEST_F(MainWindowUnsavedSQLTest, ClosingTheWindowAsksForEachChangedEditorAndCancelKeepsItOpen) {
  MainWindow& w = Open(SampleFile());
  TypeInNewEditor(w, "SELECT 'one'");
  w.WinToolbar().SQLEditorButton->Push();  // left empty: no question
  TypeInNewEditor(w, "SELECT 'three'");
  w.Tabs().value(0);
  DialogResponder responder;

  responder.PressAlternate();
  responder.PressCancel();
  w.Close();
  ASSERT_EQ(responder.Shown().size(), 2u);
  EXPECT_TRUE(AskedToSave(responder.Shown()[0], "SQL Editor 1"));
  EXPECT_TRUE(AskedToSave(responder.Shown()[1], "SQL Editor 3"));
  EXPECT_FALSE(w.IsClosed());
  EXPECT_EQ(w.Tabs().caption(w.Tabs().value()), "SQL Editor 3") << "the editor asked about is in front";

  const std::string saved = mFolder / "three.sql";
  responder.PressAlternate();
  responder.PressAction();
  responder.ChooseFile(FolderItem::Create(saved));
  w.Close();
  EXPECT_TRUE(w.IsClosed());
  EXPECT_EQ(TempFolder::Read(saved), "SELECT 'three'\n");
}

TEST_F(MainWindowUnsavedSQLTest, QuittingAsksAndCancelCallsTheQuitOffButAnUnattendedQuitDoesNot) {
  MainWindow& w = Open(SampleFile());
  TypeInNewEditor(w, "SELECT 'typed'");
  DialogResponder responder;

  responder.PressCancel();
  EXPECT_FALSE(mApp.RequestQuit());
  EXPECT_FALSE(mApp.Quitting());
  EXPECT_FALSE(w.IsClosed());
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_TRUE(AskedToSave(responder.Shown()[0], "SQL Editor 1"));

  // SIGTERM and the session ending: nobody is asked.
  EXPECT_TRUE(mApp.RequestQuit(true));
  EXPECT_TRUE(w.IsClosed());
  EXPECT_EQ(responder.Shown().size(), 1u);
}
