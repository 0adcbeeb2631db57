// On a real desktop (an X server with the openbox window manager, skipped where they are not
// installed) a question or message about a database window appears centred over that window and
// wholly on the screen: the save question of the window's typed SQL (a sheet of the window), and a
// message box about it (over the whole program), for the second of two windows, also where the
// window reaches past the screen's corner. The window shows in a second run of this program on
// that desktop; the positions are the X server's.
#include "WindowCommandTesting.h"

#include "editor/control/CodeEditField.h"
#include "screens/SQLEditorScreen.h"
#include "support/XDesktop.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <optional>

namespace {

constexpr const char* kCaseVariable = "ORVANE_QUESTION_CASE";
constexpr const char* kDoneVariable = "ORVANE_QUESTION_DONE";

struct Case {
  const char* name;
  int left, top;  // where the window is put
  bool sheet;     // the save question rather than a message box
};
const Case kCases[] = {
    {"sheet", 115, 412, true},
    {"message", 115, 412, false},
    {"corner", 900, 800, true},
};

// The shown program's half: run by the test below with kCaseVariable set, skipped otherwise.
class QuestionOnTheDesktop : public WindowCommandTest {};

}  // namespace

TEST_F(QuestionOnTheDesktop, AsksAboutTheSecondWindow) {
  const char* name = std::getenv(kCaseVariable);
  if (!name) GTEST_SKIP() << "shown on a desktop by QuestionsOverTheirWindow";
  const Case* c = nullptr;
  for (const Case& candidate : kCases)
    if (std::string(candidate.name) == name) c = &candidate;
  ASSERT_TRUE(c) << name;

  Open(MakeFile("a.db", "CREATE TABLE t (x);"));
  MainWindow& w = Open(MakeFile("b.db", "CREATE TABLE t (x);"));
  w.Left(c->left);
  w.Top(c->top);
  UiEvents::Process(500);
  // The question is answered (cancelled) once the test has read where it is.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (!QFile::exists(qEnvironmentVariable(kDoneVariable))) return;
    if (auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget())) question->reject();
  });
  answer.start(100);
  if (c->sheet) {
    w.WinToolbar().SQLEditorButton->Push();
    auto page = std::dynamic_pointer_cast<SQLEditorScreen>(w.Tabs().Screen(w.Tabs().value()));
    ASSERT_TRUE(page);
    page->SQLField().SetFocus();
    QTest::keyClicks(page->SQLField().NativeWidget(), "SELECT 1");
    w.Close();
    EXPECT_FALSE(w.IsClosed()) << "the question was cancelled";
  } else {
    EXPECT_TRUE(Command("DatabaseAnalyze"));
  }
}

TEST(QuestionsOverTheirWindow, EachQuestionIsCentredOverItsWindowAndWhollyOnTheScreen) {
  XDesktop desktop;
  std::string why;
  if (!desktop.Start(why)) GTEST_SKIP() << why;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir scratch;
    const QString done = scratch.filePath("done");
    QProcessEnvironment env = desktop.Environment();
    env.insert(kCaseVariable, c.name);
    env.insert(kDoneVariable, done);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=QuestionOnTheDesktop.*"});

    // The question ("Orvane") and its window ("b.db"), once the question has stood still.
    std::optional<XDesktop::XWindow> question, window, before;
    QElapsedTimer clock;
    clock.start();
    while (!question && clock.elapsed() < 30000 && program.state() != QProcess::NotRunning) {
      QThread::msleep(200);
      auto now = desktop.Find("Orvane");
      if (now && !now->viewable) now.reset();
      if (now && before && now->left == before->left && now->top == before->top) {
        question = now;
        window = desktop.Find("b.db");
      }
      before = now;
    }
    QFile(done).open(QIODevice::WriteOnly);
    const bool ended = program.waitForFinished(30000);
    if (!ended) program.kill();
    const std::string output = QString::fromLocal8Bit(program.readAll()).toStdString();
    EXPECT_TRUE(ended && program.exitCode() == 0) << output;
    EXPECT_TRUE(question && window) << output;
    if (!question || !window) continue;

    // Centres compared at twice their value, so they stay whole numbers.
    const int questionX = 2 * question->left + question->width, questionY = 2 * question->top + question->height;
    const int windowX = 2 * window->left + window->width, windowY = 2 * window->top + window->height;
    EXPECT_TRUE(question->left >= 0 && question->top >= 0 && question->left + question->width <= XDesktop::kWidth &&
                question->top + question->height <= XDesktop::kHeight)
        << "question at " << question->left << "," << question->top;
    if (c.left + 800 <= XDesktop::kWidth) {
      EXPECT_NEAR(questionX, windowX, 6) << "question at " << question->left << ", window at " << window->left;
      EXPECT_NEAR(questionY, windowY, 6) << "question at " << question->top << ", window at " << window->top;
    } else {
      // Its window reaches past the corner: the question goes as far towards its centre as the
      // screen lets it, into the corner (up to the frame the desktop draws around it).
      EXPECT_GE(question->left + question->width, XDesktop::kWidth - 8) << question->left;
      EXPECT_GE(question->top + question->height, XDesktop::kHeight - 8) << question->top;
    }
  }
}
