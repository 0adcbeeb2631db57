/*
 * Tests Application: the single App() object and its lifetime, the paths of the executable and its
 * bundle Resources folder, and the event order of Run (Open, then the launch documents or
 * NewDocument, then the Qt loop until Quit, then Close). The tests also cover how exceptions are
 * routed. A handled exception keeps the program running. An unhandled one, from a callback or from
 * a Qt event, shows the internal-error message and exits with code 1, which death tests check in a
 * child process.
 */
#include "framework/Application.h"
#include "framework/DialogResponder.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Unhandled.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Records the framework's events in the order they arrive.
class RecordingApp : public Application {
public:
  using Application::Application;
  // Events records the order of the framework calls; WhenOpen and WhenNewDocument let a test run
  // code inside those calls.
  std::vector<std::string> Events;
  std::function<void()> WhenOpen;
  std::function<void()> WhenNewDocument;

protected:
  void OnOpen() override {
    Events.push_back("Open");
    if (WhenOpen) WhenOpen();
  }
  void OnClose() override { Events.push_back("Close"); }
  void OnNewDocument() override {
    Events.push_back("NewDocument");
    if (WhenNewDocument) WhenNewDocument();
  }
  void OnOpenDocument(std::shared_ptr<FolderItem> file) override {
    Events.push_back("OpenDocument " + file->Name());
    // Quitting from each document still lets the later launch documents arrive before Close, and
    // the loop is never entered.
    Quit(0);
  }
};

// Writes what the dialog service showed to stderr and ends the child process with the code, so
// a death test can check both.
[[noreturn]] void ReportAndExit(const DialogResponder& responder, int code) {
  // Printing the shown messages to stderr lets the death test match them. _Exit ends the child at
  // once with Run's code, without running destructors.
  for (const auto& m : responder.Messages()) std::fprintf(stderr, "shown: %s\n", m.c_str());
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace

TEST(Application, AppIsTheOneApplicationObject) {
  // With no application object, App() throws NilObjectException. A second object while one exists
  // throws RuntimeException and leaves the first in place.
  EXPECT_FALSE(AppExists());
  EXPECT_THROW(App(), NilObjectException);
  {
    RecordingApp app;
    EXPECT_EQ(&App(), &app);
    EXPECT_THROW(RecordingApp second, RuntimeException);
    EXPECT_EQ(&App(), &app);
  }
  EXPECT_THROW(App(), NilObjectException);
}

TEST(Application, ExecutableFileAndBundleResources) {
  auto exe = ExecutableFile();
  EXPECT_EQ(exe->Name(), "test_framework_Application_test");
  EXPECT_EQ(exe->Parent()->Name(), "bin");
  auto resources = ApplicationBundleResources();
  ASSERT_TRUE(resources);
  // Resources sits beside the executable's folder: an executable in .../bin has its resources in
  // .../Resources.
  EXPECT_EQ(resources->NativePath(), exe->Parent()->Parent()->NativePath() + "/Resources");

  SetExecutableFileForTesting(FolderItem::Create("/opt/orvane.app/bin/orvane.bin"));
  {
    RecordingApp app;
    EXPECT_EQ(App().ExecutableFile()->Name(), "orvane.bin");
  }
  EXPECT_EQ(ApplicationBundleResources()->NativePath(), "/opt/orvane.app/Resources");
  SetExecutableFileForTesting(nullptr);
  EXPECT_EQ(ExecutableFile()->NativePath(), exe->NativePath());
}

TEST(Application, RunDeliversOpenThenNewDocumentThenLoopsUntilQuit) {
  RecordingApp app;
  // The timer can fire only once Run's loop is running, so "loop" follows NewDocument and comes
  // before Close.
  app.WhenNewDocument = [&] { QTimer::singleShot(0, [&] { app.Events.push_back("loop"), app.Quit(0); }); };
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.Events, (std::vector<std::string>{"Open", "NewDocument", "loop", "Close"}));
  EXPECT_TRUE(app.Quitting());
}

TEST(Application, LaunchDocumentsArriveAsOpenDocument) {
  int argc = 3;
  char name[] = "orvane", first[] = "/tmp/a.sqlite", second[] = "b.db";
  char* argv[] = {name, first, second, nullptr};
  // Each argument after the program name becomes one OpenDocument call, in order, named by the
  // file name alone, whether the path is absolute or relative.
  RecordingApp app(argc, argv);
  EXPECT_EQ(app.Run(), 0);  // quit before the loop: it is never entered
  EXPECT_EQ(app.Events, (std::vector<std::string>{"Open", "OpenDocument a.sqlite", "OpenDocument b.db", "Close"}));
}

TEST(Application, AnExceptionTheProgramHandlesKeepsItRunning) {
  struct Forgiving : RecordingApp {
    int seen = 0;
    // Returning true marks the exception as handled, so no dialog is shown and Run goes on to
    // NewDocument.
    bool OnUnhandledException(std::exception_ptr) override { return ++seen, true; }
  } app;
  DialogResponder responder;
  app.WhenOpen = [] { Unhandled::RunGuarded([] { throw IOException("disk gone"); }); };
  app.WhenNewDocument = [&] { app.Quit(0); };
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.seen, 1);
  EXPECT_TRUE(responder.Shown().empty());
  EXPECT_EQ(app.Events, (std::vector<std::string>{"Open", "NewDocument", "Close"}));
}

using ApplicationDeathTest = ::testing::Test;

TEST_F(ApplicationDeathTest, AnUnhandledExceptionShowsTheInternalErrorAndExitsNonZero) {
  // An unguarded throw in OnOpen makes Run return 1 after Close, so only two events arrive, and
  // the internal-error message is shown.
  EXPECT_EXIT(
      {
        DialogResponder responder;
        RecordingApp app;
        app.WhenOpen = [] { throw NilObjectException(); };
        int code = app.Run();
        std::fprintf(stderr, "events: %zu\n", app.Events.size());  // Open and Close only
        ReportAndExit(responder, code);
      },
      ::testing::ExitedWithCode(1),
      "events: 2\nshown: Orvane has encountered an internal error and will now quit\\.");
}

namespace {
[[noreturn]] void ThrowFromATimerUnderTheProgramsQtApplication() {
  // The program's own Qt application routes every event through the guard; make it here in place
  // of the test runner's plain one.
  QCoreApplication::instance()->~QCoreApplication();
  int argc = 1;
  char name[] = "orvane";
  char* argv[] = {name, nullptr};
  DialogResponder responder;
  RecordingApp app(argc, argv);
  // This exception is thrown from inside a Qt timer event, not from a framework callback, and
  // still ends with the internal-error message and code 1.
  app.WhenNewDocument = [] { QTimer::singleShot(0, [] { throw RuntimeException("from a timer"); }); };
  int code = app.Run();
  ReportAndExit(responder, code);
}
}  // namespace

TEST_F(ApplicationDeathTest, AnExceptionEscapingAQtEventTakesTheSamePath) {
  EXPECT_EXIT(ThrowFromATimerUnderTheProgramsQtApplication(), ::testing::ExitedWithCode(1),
              "shown: Orvane has encountered an internal error and will now quit\\.");
}

TEST_F(ApplicationDeathTest, ASecondFailureWhileReportingTheFirstEndsAtOnce) {
  struct Clumsy : RecordingApp {
    // A second failure inside the handler ends the process at once with code 1, so the _Exit(0)
    // after Run is never reached.
    bool OnUnhandledException(std::exception_ptr) override {
      Unhandled::RunGuarded([] { throw IOException(); });
      return true;
    }
  };
  EXPECT_EXIT(
      {
        Clumsy app;
        app.WhenOpen = [] { throw IOException(); };
        app.Run();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "Orvane has encountered an internal error and will now quit\\.");
}
