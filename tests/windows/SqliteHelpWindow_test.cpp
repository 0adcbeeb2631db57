// The help window as a user meets it: the SQLite pages from the (local) site, links, its own
// history, the toolbar, pages that cannot be had, and a window that lives for the whole run.
#include "HelpTesting.h"

#include "framework/DialogResponder.h"
#include "windows/MainToolbar.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QScrollBar>
#include <cstdlib>
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// Wraps a body fragment in html and body tags; every page this file serves is built with it, so
// only the fragment changes from case to case.
std::string Page(const std::string& body) { return "<html><body>" + body + "</body></html>"; }

// Puts depth copies of open before inside and depth copies of close after it, so the text sits
// depth levels down; for example open "<div>", close "</div>" and depth 2 give
// "<div><div>inside</div></div>". Each close must undo one open, as "</li></ul>" undoes
// "<ul><li>", or the levels do not close.
std::string Nested(const std::string& open, const std::string& close, int depth, const std::string& inside) {
  std::string page;
  for (int i = 0; i < depth; ++i) page += open;
  page += inside;
  for (int i = 0; i < depth; ++i) page += close;
  return Page(page);
}

}  // namespace

class HelpWindowTest : public HelpTest {
protected:
  void SetUp() override {
    HelpTest::SetUp();
    // One link is relative ("lang.html") and one is a root path with a fragment, so following them
    // checks that links resolve against the page and that a place on another page is reached.
    server.Serve("/", HttpReply::Body(Page("<h1>SQLite Home Page</h1><p>Read about the <a href=\"lang.html\">SQL "
                                           "language</a> and <a href=\"/pragma.html#pragma_foo\">one pragma</a>."
                                           "</p>")));
    server.Serve("/lang.html", HttpReply::Body(Page("<h1>SQL As Understood By SQLite</h1>")));
    std::string filler;
    for (int i = 0; i < 200; ++i) filler += "<p>Paragraph " + std::to_string(i) + "</p>";
    server.Serve("/pragma.html", HttpReply::Body(Page("<h1>PRAGMA Statements</h1>" + filler +
                                                      "<a name=\"pragma_foo\"></a><h2>foo</h2>")));
    // The redirect target lies in /docs/, so its relative link "page2.html" must resolve against
    // /docs/new.html and not against /old.html.
    server.Serve("/old.html", HttpReply::Redirect(server.Url("/docs/new.html")));
    server.Serve("/docs/new.html", HttpReply::Body(Page("<p>Moved here. <a href=\"page2.html\">Next page</a></p>")));
    server.Serve("/docs/page2.html", HttpReply::Body(Page("<p>The second page.</p>")));
  }
};

// The first call to ShowSQLiteReference builds the window, and a later call must return that same
// window rather than a second one.
TEST_F(HelpWindowTest, TheFirstRequestBuildsTheWindowOnTheHomePageAndLaterRequestsReuseIt) {
  DialogResponder responder;
  int code = RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("");
    SqliteHelpWindow& help = Help();
    EXPECT_TRUE(help.Visible());
    EXPECT_EQ(help.Title(), "SQLite Help");
    EXPECT_EQ(help.Width(), 600);
    EXPECT_EQ(help.Height(), 480);
    HTMLViewer& view = View();
    // The view fills the window's width and is one pixel shorter than it: a 600 by 480 window
    // gives a view at 0,0 that is 600 by 479.
    EXPECT_EQ(std::vector<int>({view.Left(), view.Top(), view.Width(), view.Height()}),
              std::vector<int>({0, 0, 600, 479}));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(view.URL(), server.Url("/"));
    EXPECT_TRUE(Shows("SQLite Home Page")) << view.Text();

    // Records each toolbar button's name, caption, style and pushed state, so the whole bar can be
    // compared in order with the expected list.
    struct Item {
      std::string name, caption;
      int style;
      bool pushed;
    };
    std::vector<Item> items;
    SQLiteHelpToolbar& bar = help.SQLiteHelpToolbar1();
    for (int i = 0; i < bar.Count(); ++i) {
      ToolButton& b = *bar.Item(i);
      EXPECT_TRUE(b.Enabled()) << b.Name();
      items.push_back({b.Name(), b.Caption(), b.Style(), b.Pushed()});
    }
    // On the first show only SQLiteHomeButton is pushed; the order here must match the toolbar's
    // own order, because items are compared by index.
    std::vector<Item> expected{{"BackButton", "Back", 0, false},
                               {"ForwardButton", "Forward", 0, false},
                               {"ToolItem1", "Untitled", 5, false},
                               {"SQLiteHomeButton", "SQLite Home", 2, true},
                               {"LangRefButton", "SQL Reference", 2, false},
                               {"PragmaRefButton", "Pragma Reference", 2, false}};
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].name, expected[i].name);
      EXPECT_EQ(items[i].caption, expected[i].caption);
      EXPECT_EQ(items[i].style, expected[i].style);
      EXPECT_EQ(items[i].pushed, expected[i].pushed);
    }
    // The Window menu is read only after EnableMenuItems has refreshed it, so its entries reflect
    // the windows that are open now.
    MainMenu::Shared()->EnableMenuItems();
    EXPECT_THAT(EntryTexts(WindowMenu()), Contains("SQLite Help"));

    // Help > SQL reference shows the language page in the same window.
    EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("HelpSQLiteSQLReference"));
    // The menu command reuses the window that is already open, so exactly one SqliteHelpWindow
    // exists.
    EXPECT_EQ(WindowsOf<SqliteHelpWindow>().size(), 1u);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(view.URL(), server.Url("/lang.html"));
    EXPECT_TRUE(Shows("SQL As Understood By SQLite"));

    // Closing only hides it; the next request shows the same window on the same page, unloaded.
    help.Close();
    // After Close the window is hidden but not closed, which keeps the help reference valid for
    // the rest of the test.
    EXPECT_FALSE(help.Visible());
    EXPECT_FALSE(help.IsClosed());
    app.ShowSQLiteReference("");
    EXPECT_EQ(&Help(), &help);
    EXPECT_TRUE(help.Visible());
    EXPECT_FALSE(view.IsLoading());
    EXPECT_EQ(view.URL(), server.Url("/lang.html"));
    // Showing the window again does not reload the page: /lang.html has still been requested only
    // once.
    EXPECT_EQ(server.RequestCount("/lang.html"), 1);
    MainMenu::Shared()->EnableMenuItems();
    EXPECT_THAT(EntryTexts(WindowMenu()), Contains("SQLite Help"));
  });
  // The program must quit with code 0, and the responder must have seen no dialog during the run.
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(responder.Shown().empty());
}

// The saved position and size are set before ShowSQLiteReference, because the window takes them
// from the preferences when it is built.
TEST_F(HelpWindowTest, TheWindowOpensAtItsSavedSizeAndTheViewFollowsItsSize) {
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    PreferencesModule::Preferences->Set("SQLite HelpLeft", 20);
    PreferencesModule::Preferences->Set("SQLite HelpTop", 30);
    PreferencesModule::Preferences->Set("SQLite HelpWidth", 700);
    PreferencesModule::Preferences->Set("SQLite HelpHeight", 500);
    app.ShowSQLiteReference("");
    SqliteHelpWindow& help = Help();
    EXPECT_EQ(help.Left(), 20);
    EXPECT_EQ(help.Top(), 30);
    EXPECT_EQ(help.Width(), 700);
    EXPECT_EQ(help.Height(), 500);
    EXPECT_EQ(View().Width(), 700);
    EXPECT_EQ(View().Height(), 499);
    // UiEvents::Process runs after the resize so that the layout has caught up before the view's
    // size is checked (760 by 440 gives a view of 760 by 439).
    help.Resize(760, 440);
    UiEvents::Process();
    EXPECT_EQ(View().Width(), 760);
    EXPECT_EQ(View().Height(), 439);
  });
}

// Covers links, Back and Forward, the page buttons and an anchor link, and then a link on a page
// reached through a redirect.
TEST_F(HelpWindowTest, LinksTheToolbarAndTheHistoryMoveBetweenPages) {
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("");
    ASSERT_TRUE(Loaded());
    HTMLViewer& view = View();

    ClickLink("SQL language");
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(view.URL(), server.Url("/lang.html"));
    EXPECT_TRUE(Shows("SQL As Understood By SQLite"));

    // Back and Forward show the pages they already have, without asking the server again.
    ClickTool("BackButton");
    EXPECT_EQ(view.URL(), server.Url("/"));
    EXPECT_TRUE(Shows("SQLite Home Page"));
    ClickTool("ForwardButton");
    EXPECT_EQ(view.URL(), server.Url("/lang.html"));
    EXPECT_TRUE(Shows("SQL As Understood By SQLite"));
    EXPECT_EQ(server.RequestCount("/"), 1);
    EXPECT_EQ(server.RequestCount("/lang.html"), 1);

    // At either end of the history the buttons stay enabled and do nothing.
    ClickTool("ForwardButton");
    // Forward at the end of the history leaves the page as it is; two Backs then go past the
    // start, and the second one does nothing.
    EXPECT_EQ(view.URL(), server.Url("/lang.html"));
    ClickTool("BackButton");
    ClickTool("BackButton");
    EXPECT_EQ(view.URL(), server.Url("/"));
    EXPECT_TRUE(Tool("BackButton").Enabled() && Tool("ForwardButton").Enabled());

    // A page button loads its page and drops the pages ahead; the toggles keep their own state.
    ClickTool("PragmaRefButton");
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(view.URL(), server.Url("/pragma.html"));
    EXPECT_FALSE(view.CanGoForward());
    EXPECT_TRUE(Tool("SQLiteHomeButton").Pushed());
    EXPECT_TRUE(Tool("PragmaRefButton").Pushed());
    // Clicking the pushed home button loads the home page and also unpushes that button.
    ClickTool("SQLiteHomeButton");
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(view.URL(), server.Url("/"));
    EXPECT_FALSE(Tool("SQLiteHomeButton").Pushed());

    // A link to a place on another page shows that place.
    ClickLink("one pragma");
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(view.URL(), server.Url("/pragma.html#pragma_foo"));
    // A scroll bar value above zero shows that the view moved to the anchor and is not at the top
    // of the page.
    EXPECT_GT(qobject_cast<QTextBrowser*>(view.NativeWidget())->verticalScrollBar()->value(), 0);

    // Links on a page reached through a redirect are taken from where it came from.
    Help().LoadPage("/old.html");
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(view.URL(), server.Url("/docs/new.html"));
    ClickLink("Next page");
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(view.URL(), server.Url("/docs/page2.html"));
    EXPECT_TRUE(Shows("The second page."));
  });
}

TEST_F(HelpWindowTest, APageThatCannotBeHadShowsAShortErrorPageWithTheReason) {
  // A reply that is never answered fails only by timeout, which the low Timeout set below makes
  // quick.
  server.Serve("/slow.html", HttpReply{200, "", {}, true, HttpReply::Delivery::NeverAnswer});
  const std::string plainLang = "http://127.0.0.1:" + std::to_string(server.Port()) + "/lang.html";
  server.Serve("/insecure.html", HttpReply::Redirect(plainLang));
  // These few bytes are labelled image/png, so the Content-Type alone decides that the page cannot
  // be shown.
  server.Serve("/logo.png", HttpReply{200, "\x89PNG\r\n", {{"Content-Type", "image/png"}}});
  // A second server with an untrusted certificate; its text must never appear on the screen.
  LocalHttpsServer stranger(TestCertificates::Untrusted());
  stranger.Serve("/", HttpReply::Body(Page("<p>Not to be shown.</p>")));
  // Both pages pass the 2 MB bound, one with its length announced and one without, and they must
  // give the same reason.
  server.Serve("/huge.html", HttpReply::Streamed(50 << 20));
  HttpReply endless = HttpReply::Streamed(HttpReply::kEndless);
  endless.announceLength = false;
  server.Serve("/endless.html", endless);
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("");
    ASSERT_TRUE(Loaded());
    // The timeout is made low so that the slow page fails within the loop instead of holding it
    // up.
    View().Timeout = 1;
    struct Case {
      std::string page, reason;
    } cases[] = {
        {server.Url("/missing.html"), "status 404"},
        {server.Url("/insecure.html"), "not secure"},
        {plainLang, "Only secure (https) addresses"},
        {stranger.Url("/"), "certificate"},
        {server.Url("/logo.png"), "cannot be shown here (image/png)"},
        {server.Url("/slow.html"), "did not answer in time"},
        {server.Url("/huge.html"), "The page is larger than 2 MB and was not read."},
        {server.Url("/endless.html"), "The page is larger than 2 MB and was not read."},
    };
    for (const Case& c : cases) {
      Help().LoadPage(c.page);
      EXPECT_TRUE(Loaded()) << c.page;
      // If the view is still loading after Loaded has waited, the checks on that case's error page
      // are skipped.
      if (View().IsLoading()) continue;
      EXPECT_EQ(View().URL(), c.page);
      EXPECT_TRUE(Shows("The page could not be shown")) << View().Text();
      // The error page names both the address that failed and the reason, and shows nothing of any
      // page fetched before it.
      EXPECT_TRUE(Shows(c.page)) << View().Text();
      EXPECT_TRUE(Shows(c.reason)) << View().Text();
      EXPECT_FALSE(Shows("SQL As Understood")) << c.page;
      EXPECT_FALSE(Shows("Not to be shown")) << c.page;
    }
    EXPECT_EQ(server.RequestCount("/lang.html"), 0);  // the redirect to http was never followed
    // Back still reaches the page before the failures.
    for (size_t i = 0; i < std::size(cases); ++i) ClickTool("BackButton");
    // Each failed case left one history entry, so one Back per case gets back to the home page.
    EXPECT_EQ(View().URL(), server.Url("/"));
    EXPECT_TRUE(Shows("SQLite Home Page"));
  });
}

// Pages nested past a depth bound still show their text, with kTooDeepNote above it; a page within
// the bound shows no note.
TEST_F(HelpWindowTest, APageNestedTooDeeplyShowsItsTextUnderANote) {
  std::string open;
  // Twenty thousand divs are opened here and never closed, so depth is also tested on markup that
  // never comes back up.
  for (int i = 0; i < 20000; ++i) open += "<div>";
  struct Case {
    std::string path, page, text;
    bool tooDeep;
  } cases[] = {
      {"/lists.html", Nested("<ul><li>", "</li></ul>", 20000, "Deep in lists."), "Deep in lists.", true},
      {"/tables.html", Nested("<table><tr><td>", "</td></tr></table>", 2000, "Deep in tables."), "Deep in tables.",
       true},
      {"/divs.html", Nested("<div>", "</div>", 100000, "Deep in divisions."), "Deep in divisions.", true},
      {"/open.html", Page(open + "Never closed."), "Never closed.", true},
      {"/shallow.html",
       Nested("<ul><li>", "</li></ul>", 100, "<table><tr><td><table><tr><td>Deep enough.</td></tr></table></td></tr>"
                                             "</table>"),
       "Deep enough.", false},
  };
  // Every case is served before the program starts.
  for (const Case& c : cases) server.Serve(c.path, HttpReply::Body(c.page));
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("");
    ASSERT_TRUE(Loaded());
    for (const Case& c : cases) {
      Help().LoadPage(c.path);
      EXPECT_TRUE(Loaded()) << c.path;
      if (View().IsLoading()) continue;
      EXPECT_EQ(View().URL(), server.Url(c.path));
      EXPECT_FALSE(Shows("could not be shown")) << c.path;
      // The note appears exactly for the cases marked tooDeep; the shallow case, with 100 lists
      // and 2 tables, must not get it.
      EXPECT_EQ(Shows(HTMLViewer::kTooDeepNote), c.tooDeep) << c.path;
      EXPECT_TRUE(Shows(c.text)) << c.path;
      if (const char* folder = std::getenv("ORVANE_SNAPSHOTS"))
        Help().NativeWidget()->grab().save(QString(folder) + "/HelpWindow " + QString::fromStdString(c.path.substr(1)) + ".png");
    }
    // Back shows the flattened page again as it was.
    ClickTool("BackButton");
    // open.html is the case just before shallow.html, so one Back lands on it, and the note shows
    // again, which confirms the flattened page was kept in the history.
    EXPECT_EQ(View().URL(), server.Url("/open.html"));
    EXPECT_TRUE(Shows(HTMLViewer::kTooDeepNote));
  });
}

TEST_F(HelpWindowTest, AServerThatNeverAnswersLeavesTheWindowWorking) {
  server.Serve("/slow.html", HttpReply{200, "", {}, true, HttpReply::Delivery::NeverAnswer});
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("/slow.html");
    // Right after the request the view is still loading, because the server never answers.
    EXPECT_TRUE(View().IsLoading());
    ASSERT_TRUE(WaitUntil([&] { return server.RequestCount("/slow.html") == 1; }));
    // While it waits the user goes on: a page button loads its page, and the abandoned load
    // never replaces it.
    ClickTool("LangRefButton");
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(View().URL(), server.Url("/lang.html"));
    // The wait gives any late result from the abandoned load time to arrive, which must not
    // replace the page or leave the view loading.
    UiEvents::Process(300);
    EXPECT_TRUE(Shows("SQL As Understood By SQLite"));
    EXPECT_FALSE(View().IsLoading());
  });
}

TEST_F(HelpWindowTest, EditCommandsCopyFromThePageThatCannotBeChanged) {
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("/lang.html");
    ASSERT_TRUE(Loaded());
    // The clipboard is cleared first, so the text found on it afterwards can only have come from
    // EditCopy.
    QApplication::clipboard()->clear();
    MainMenu::Shared()->EnableMenuItems();
    EXPECT_TRUE(MainMenu::Shared()->Child("EditSelectAll")->Enabled());
    EXPECT_TRUE(MainMenu::Shared()->Child("EditCopy")->Enabled());
    // The page cannot be changed, so Paste and Cut are disabled while Select All and Copy are
    // enabled.
    EXPECT_FALSE(MainMenu::Shared()->Child("EditPaste")->Enabled());
    EXPECT_FALSE(MainMenu::Shared()->Child("EditCut")->Enabled());
    EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("EditSelectAll"));
    EXPECT_TRUE(MainMenu::Shared()->HandleMenuCommand("EditCopy"));
    EXPECT_THAT(QApplication::clipboard()->text().toStdString(), HasSubstr("SQL As Understood By SQLite"));
  });
}

TEST_F(HelpWindowTest, APageNeverMakesTheViewReadALocalFile) {
  std::string picture = mFolder / "secret.png", sheet = mFolder / "secret.css";
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(picture)));
  TempFolder::Write(sheet, "p { color: red }");
  server.Serve("/local.html", HttpReply::Body("<html><head><link rel=\"stylesheet\" href=\"file://" + sheet +
                                              "\"></head><body><img src=\"file://" + picture +
                                              "\"><p>Shown.</p></body></html>"));
  RunProgram({}, [&](OrvaneApp& app) {
    UseServer();
    app.ShowSQLiteReference("/local.html");
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(Shows("Shown."));
    // The test reads the document's resources for the local file URLs directly; they must hold
    // neither the red pixels nor the sheet's colour rule.
    QTextDocument* document = qobject_cast<QTextBrowser*>(View().NativeWidget())->document();
    auto local = [](const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); };
    QVariant image = document->resource(QTextDocument::ImageResource, local(picture));
    EXPECT_NE(image.value<QImage>().pixel(0, 0), red.pixel(0, 0));
    QVariant style = document->resource(QTextDocument::StyleSheetResource, local(sheet));
    EXPECT_FALSE(style.toString().contains("color"));
  });
}

TEST_F(HelpWindowTest, TheDatabaseWindowsHelpButtonShowsTheLanguagePageFromTheSite) {
  // With this file passed to RunProgram, exactly one database window opens.
  std::string file = NewDatabase("a.sqlite");
  DialogResponder responder;
  RunProgram({file}, [&](OrvaneApp&) {
    UseServer();
    auto windows = WindowsOf<MainWindow>();
    ASSERT_EQ(windows.size(), 1u);
    MainToolbar& bar = windows[0]->WinToolbar();
    // The test finds the toolbar button's widget for the action, so the click lands on a real
    // widget and goes through its normal handling.
    QWidget* button = bar.NativeWidget()->widgetForAction(bar.SQLiteReferenceButton->NativeAction());
    ASSERT_NE(button, nullptr);
    UiEvents::Click(button, button->width() / 2, button->height() / 2);
    ASSERT_TRUE(Loaded());
    EXPECT_TRUE(Help().Visible());
    EXPECT_EQ(View().URL(), server.Url("/lang.html"));
    EXPECT_TRUE(Shows("SQL As Understood By SQLite"));
  });
  // Opening help from the database window must not show any dialog.
  EXPECT_TRUE(responder.Shown().empty());
}
