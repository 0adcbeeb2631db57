// What the help window's tests share: the program run of the shell tests, a local HTTPS server
// whose certificate the test trusts standing in for the SQLite site, and ways to click a link and
// a toolbar button as a user does. Tests only.
#pragma once

#include "app/ShellTesting.h"
#include "app/WebPages.h"
#include "framework/HTMLViewer.h"
#include "framework/HTTPSocket.h"
#include "prefs/Preferences.h"
#include "support/LocalHttpsServer.h"
#include "support/UiEvents.h"
#include "support/Wait.h"
#include "windows/SQLiteHelpToolbar.h"
#include "windows/SqliteHelpWindow.h"

#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QWidget>

class HelpTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    HTTPSocket::TrustCertificateForTesting(TestCertificates::AuthorityPem());
  }
  void TearDown() override {
    HTTPSocket::ForgetTrustedCertificatesForTesting();
    ShellTest::TearDown();
  }

  // Points the program's SQLite site at the local server.
  void UseServer() { PreferencesModule::Preferences->Set(WebPages::SQLiteSiteKey, server.Origin()); }

  static SqliteHelpWindow& Help() {
    auto helps = WindowsOf<SqliteHelpWindow>();
    if (helps.size() != 1) throw std::runtime_error("not exactly one help window");
    return *helps[0];
  }
  static HTMLViewer& View() { return Help().SqliteHtmlViewer(); }
  // Waits for the load in progress to end, shown or failed.
  static bool Loaded() { return WaitUntil([] { return !View().IsLoading(); }); }
  static bool Shows(const std::string& text) { return View().Text().find(text) != std::string::npos; }

  // Clicks the first link whose text is given, as a user does.
  static void ClickLink(const std::string& text) {
    auto* browser = qobject_cast<QTextBrowser*>(View().NativeWidget());
    QTextCursor found = browser->document()->find(QString::fromStdString(text));
    if (found.isNull()) throw std::runtime_error("no link " + text);
    found.setPosition(found.selectionStart() + 1);
    QRect place = browser->cursorRect(found);
    UiEvents::Click(browser->viewport(), place.center().x(), place.center().y());
  }
  static ToolButton& Tool(const std::string& name) {
    auto item = Help().SQLiteHelpToolbar1().Item(name);
    if (!item) throw std::runtime_error("no tool " + name);
    return *item;
  }
  static void ClickTool(const std::string& name) {
    QWidget* button = Help().SQLiteHelpToolbar1().NativeWidget()->widgetForAction(Tool(name).NativeAction());
    UiEvents::Click(button, button->width() / 2, button->height() / 2);
  }

  LocalHttpsServer server;
};
