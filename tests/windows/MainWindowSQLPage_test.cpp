// The SQL editor page reached from the database window's menus and toolbar: Run and Explain, .sql
// files opened and saved, the grid's export enabled by the page, Create View from SQL with the
// page's text, and Ctrl+Shift+O choosing Open SQL over Show Details while an editor is in front.
#include "WindowCommandTesting.h"

#include "controls/ListboxBase.h"
#include "editor/control/CodeEditField.h"
#include "screens/SQLEditorScreen.h"
#include "windows/ViewEditorWindow.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Texts = std::vector<std::string>;

class MainWindowSQLPageTest : public WindowCommandTest {
protected:
  // A new SQL editor tab in front, holding the text.
  std::shared_ptr<SQLEditorScreen> Editor(MainWindow& w, const std::string& sql) {
    w.WinToolbar().SQLEditorButton->Push();
    auto page = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
    EXPECT_TRUE(page);
    if (page) page->SQLCommand(sql);
    return page;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Press(MainWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.NativeWidget()));
    QTest::keyClick(w.NativeWidget(), key, modifiers);
  }
};

}  // namespace

TEST_F(MainWindowSQLPageTest, RunAndExplainFromTheMenuAndTheToolbarFillThePageInFront) {
  MainWindow& w = Open(SampleFile());
  auto page = Editor(w, "SELECT name FROM b ORDER BY id");
  EXPECT_TRUE(Command("SQLRunSQL"));
  ASSERT_EQ(page->ResultList().ListCount(), 2);
  EXPECT_EQ(page->ResultList().Cell(1, 0), "two");
  EXPECT_TRUE(StatusShows(w, "2 rows found"));

  page->SQLCommand("SELECT count(*) FROM A");
  w.WinToolbar().RunSQLButton->Push();
  EXPECT_EQ(page->ResultList().Cell(0, 0), "1");

  page->SQLCommand("SELECT * FROM A");
  EXPECT_TRUE(Command("SQLExplainSQL"));
  EXPECT_GT(page->ResultList().ListCount(), 2);
  EXPECT_EQ(page->ResultList().Heading(1), "opcode");

  // Another tab in front: the commands have no page to go to.
  w.Tabs().value(0);
  EXPECT_TRUE(Command("SQLRunSQL"));
  EXPECT_FALSE(w.WinToolbar().RunSQLButton->Enabled());
  EXPECT_GT(page->ResultList().ListCount(), 2);
}

TEST_F(MainWindowSQLPageTest, FilesAndTheExportGoThroughThePageInFront) {
  MainWindow& w = Open(SampleFile());
  auto page = Editor(w, "SELECT name FROM b ORDER BY id");
  DialogResponder responder;

  const std::string sql = mFolder / "query.sql";
  responder.ChooseFile(FolderItem::Create(sql));
  EXPECT_TRUE(Command("FileSave"));
  EXPECT_EQ(ReadFile(sql), "SELECT name FROM b ORDER BY id\n");
  EXPECT_EQ(responder.Shown().back().suggestedName, "SQLCommand.sql");

  page->SQLCommand("");
  responder.PressAlternate();  // the emptied editor is not to be saved
  responder.ChooseFile(FolderItem::Create(sql));
  EXPECT_TRUE(Command("FileOpenSQL"));
  EXPECT_EQ(responder.Shown().back().filter, "SQL");
  EXPECT_EQ(page->SQLCommand(), "SELECT name FROM b ORDER BY id\n");

  // Export Data: enabled by the page once its grid has rows.
  EXPECT_FALSE(ItemEnabled("FileExportData"));
  Command("SQLRunSQL");
  EXPECT_TRUE(ItemEnabled("FileExportData"));
  const std::string data = mFolder / "data.txt";
  responder.ChooseFile(FolderItem::Create(data));
  EXPECT_TRUE(Command("FileExportData"));
  EXPECT_EQ(responder.Shown().back().suggestedName, "data.txt");
  EXPECT_NE(ReadFile(data).find("one"), std::string::npos);
  EXPECT_NE(ReadFile(data).find("two"), std::string::npos);
}

TEST_F(MainWindowSQLPageTest, CreateViewFromSQLStartsTheViewEditorWithThePagesText) {
  MainWindow& w = Open(SampleFile());
  // Without an SQL editor in front nothing opens.
  EXPECT_TRUE(Command("SQLCreateViewfromSQL"));

  Editor(w, "SELECT x FROM A WHERE y = 'é'");
  WhenShown<ViewEditorWindow>([&](ViewEditorWindow& s) {
    EXPECT_EQ(s.ViewSQLField.Text(), "SELECT x FROM A WHERE y = 'é'");
    Type(s.ViewNameField, "FromEditor");
    UiEvents::Click(s.OKCancelControl1.RightButton(), 5, 5);
  });
  EXPECT_TRUE(Command("SQLCreateViewfromSQL"));
  EXPECT_EQ(Items(w, 1), (Texts{"BigOrders", "FromEditor"}));
}

TEST_F(MainWindowSQLPageTest, CtrlShiftOOpensSQLWhileAnEditorIsInFrontAndShowsDetailsOtherwise) {
  MainWindow& w = Open(SampleFile());
  DialogResponder responder;
  Editor(w, "");
  // A table selected while the editor stays in front: both items are on; Open SQL wins.
  Click(w, "A");
  ASSERT_EQ(w.Tabs().type(w.Tabs().value()), "SQLEditor");
  responder.CancelChooser();
  Press(w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(responder.Shown()[0].kind, DialogRequest::Kind::OpenFile);
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "SQL Editor 1"}));

  // The "Database" tab in front: the same keys show the selected table's details.
  w.Tabs().value(0);
  Click(w, "A");
  Press(w, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(responder.Shown().size(), 1u);
  EXPECT_EQ(TabCaptions(w), (Texts{"Database", "SQL Editor 1", "A"}));
  EXPECT_EQ(w.Tabs().value(), 2);
}
