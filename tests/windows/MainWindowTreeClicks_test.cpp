// The schema tree and the tab strip under the user's own clicks: a click on a row brings its open
// tab to the front however the tree came to its selection, and the window's own changes of the
// tree never swallow the next click. Real mouse events on the tree and on the tabs.
#include "MainWindowFixture.h"

#include "controls/CustomTab.h"
#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

#include <algorithm>

namespace {

using Texts = std::vector<std::string>;

class MainWindowTreeClicksTest : public MainWindowFixture {
protected:
  // A window on the sample file with the tabs of A and b open, b in front.
  MainWindow& WithTwoTableTabs(const std::string& name = "sample.db") {
    MainWindow& w = Open(SampleFile(name));
    DoubleClick(w, "A");
    DoubleClick(w, "b");
    EXPECT_EQ(TabCaptions(w), (Texts{"Database", "A", "b"}));
    EXPECT_EQ(w.Tabs().value(), 2);
    return w;
  }

  // A click in the middle of tab i, while every tab has room for its whole caption.
  static void ClickTab(MainWindow& w, int index) {
    const int overlap = rightTabOutline()->Width();
    auto length = [&](int i) {
      return std::max(80, CustomTab(w.Tabs().caption(i), table16(), i > 0, 0, "").width());
    };
    int x = 0;
    for (int i = 0; i < index; ++i) x += length(i) - overlap;
    UiEvents::Snapshot(w.Tabs());
    UiEvents::Click(w.Tabs(), x + length(index) / 2, 12);
    UiEvents::Process();
  }

  // The statements the window sends to its file while body runs.
  static Texts Sent(MainWindow& w, const std::function<void()>& body) {
    Texts sent;
    w.SqliteDB()->ObserveStatements([&](const std::string& sql) { sent.push_back(sql); });
    body();
    w.SqliteDB()->ObserveStatements(nullptr);
    return sent;
  }
  static bool ReadsRowsOf(const Texts& sent, const std::string& table) {
    return std::any_of(sent.begin(), sent.end(),
                       [&](const std::string& sql) { return sql.find(" FROM " + table) != std::string::npos; });
  }
};

}  // namespace

TEST_F(MainWindowTreeClicksTest, ClickingARowWhoseTabIsBehindAnotherBringsThatTabToTheFront) {
  MainWindow& w = WithTwoTableTabs();
  Texts sent = Sent(w, [&] { Click(w, "A"); });
  EXPECT_EQ(w.Tabs().value(), 1);
  EXPECT_EQ(SelectedItems(w), Texts{"A"});
  // The tab that went behind keeps its rows; only the one brought forward reads them again.
  EXPECT_TRUE(ReadsRowsOf(sent, "[main].[A]"));
  EXPECT_FALSE(ReadsRowsOf(sent, "[main].[b]"));
}

TEST_F(MainWindowTreeClicksTest, AClickAfterTheUserSwitchedTabsStillBringsItsTabForward) {
  MainWindow& w = WithTwoTableTabs();
  Click(w, "A");
  ASSERT_EQ(w.Tabs().value(), 1);
  ClickTab(w, 2);
  ASSERT_EQ(w.Tabs().value(), 2);
  EXPECT_EQ(SelectedItems(w), Texts{"b"});
  Click(w, "A");
  EXPECT_EQ(w.Tabs().value(), 1);
  EXPECT_EQ(SelectedItems(w), Texts{"A"});
  // And back by the tree alone.
  Click(w, "b");
  EXPECT_EQ(w.Tabs().value(), 2);
}

TEST_F(MainWindowTreeClicksTest, TheFirstClickAfterTheWindowClearedTheTreeIsNeverSwallowed) {
  // Each way the window itself clears or sets the tree, then the user's one click on A.
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> step;
  } cases[] = {
      {"the Database tab clicked with nothing selected", [](MainWindow& w) { ClickTab(w, 0); }},
      {"the Database tab clicked twice", [](MainWindow& w) { ClickTab(w, 0); ClickTab(w, 0); }},
      {"an SQL editor added", [](MainWindow& w) { w.WinToolbar().SQLEditorButton->Push(); }},
      {"a refresh", [](MainWindow& w) { w.WinToolbar().RefreshButton->Push(); }},
      {"the front tab clicked again", [](MainWindow& w) { ClickTab(w, 2); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    MainWindow& w = WithTwoTableTabs("case" + std::to_string(++n) + ".db");
    ClickTab(w, 0);
    c.step(w);
    UiEvents::Process();
    Click(w, "A");
    EXPECT_EQ(w.Tabs().caption(w.Tabs().value()), "A") << c.name;
    EXPECT_EQ(SelectedItems(w), Texts{"A"}) << c.name;
    w.Close();
  }
}

TEST_F(MainWindowTreeClicksTest, ArrowKeysBringTheOpenTabOfTheRowTheyReachForward) {
  MainWindow& w = WithTwoTableTabs();
  Click(w, "A");
  ASSERT_EQ(w.Tabs().value(), 1);
  // Below A in name order comes Database, whose table tab is not open: the front tab stays.
  UiEvents::Key(w.DBSourceList(), Qt::Key_Down);
  EXPECT_EQ(SelectedItems(w), Texts{"Database"});
  EXPECT_EQ(w.Tabs().value(), 1);
  UiEvents::Key(w.DBSourceList(), Qt::Key_Up);
  EXPECT_EQ(SelectedItems(w), Texts{"A"});
  EXPECT_EQ(w.Tabs().value(), 1);
}
