#include "framework/Application.h"

#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FlagScope.h"
#include "framework/FolderItem.h"
#include "framework/MenuBar.h"
#include "framework/QuitRequests.h"
#include "framework/Unhandled.h"
#include "framework/Window.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

Application* gApp = nullptr;
std::shared_ptr<FolderItem> gTestExecutable;

// The Qt application of the program: an exception that escapes any Qt event (paint, mouse, key,
// timer) takes the unhandled-exception path instead of unwinding through Qt.
class GuardedQtApplication : public QApplication {
public:
  GuardedQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    return Unhandled::RunGuardedOr(false, [&] { return QApplication::notify(receiver, event); });
  }
};

int gNoArgc = 1;
char gNoName[] = "orvane";
char* gNoArgv[] = {gNoName, nullptr};

}  // namespace

Application::Application() : Application(gNoArgc, gNoArgv) {}

Application::Application(int& argc, char** argv) {
  if (gApp) throw RuntimeException("There is already an application object.");
  if (!QCoreApplication::instance()) mOwnQt = std::make_unique<GuardedQtApplication>(argc, argv);
  for (int i = 1; i < argc; ++i)
    if (argv[i] && argv[i][0]) mLaunchDocuments.emplace_back(argv[i]);
  gApp = this;
  Unhandled::SetHandler([this](std::exception_ptr error) { HandleUnhandledException(error); });
}

Application::~Application() {
  if (gApp == this) {
    gApp = nullptr;
    Unhandled::SetHandler(nullptr);
  }
}

int Application::Run() {
  mRunning = true;
  // The program decides when it ends (RequestQuit), not the last window closing.
  QApplication::setQuitOnLastWindowClosed(false);
  QuitRequests::QuitEventRoute quitEvents;
  if (mOwnQt) QuitRequests::InstallSignalAndSessionRoutes();
  Unhandled::RunGuarded([&] { OnOpen(); });
  if (!mQuitting) {
    Unhandled::RunGuarded([&] {
      if (mLaunchDocuments.empty()) NewDocument();
      for (const auto& path : mLaunchDocuments) OpenDocument(GetFolderItem(path));
    });
  }
  int code = mExitCode;
  if (!mQuitting) {
    FlagScope looping(mLooping);
    code = QApplication::exec();
  }
  mQuitting = true;
  Unhandled::RunGuarded([&] { OnClose(); });
  Window::ReleaseRetained();
  mRunning = false;
  return mExitCode ? mExitCode : code;
}

bool Application::RequestQuit(bool unattended) {
  bool wasQuitting = mQuitting;
  mQuitting = true;
  mQuittingUnattended = unattended;
  for (Window* window : Window::List()) {
    // A window may go while another closes; only those still listed are asked.
    auto windows = Window::List();
    if (std::find(windows.begin(), windows.end(), window) == windows.end() || window->IsClosed()) continue;
    window->Close();
    if (!window->IsClosed()) {
      mQuitting = wasQuitting;
      mQuittingUnattended = false;
      return false;
    }
  }
  mQuittingUnattended = false;
  Quit(mExitCode);
  return true;
}

void Application::WindowHidden() {
  if (!mLooping || mQuitting) return;
  // Asked once the current event is over: the window that hides may be making way for another.
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    if (AppExists()) Unhandled::RunGuarded([] { App().QuitIfNoWindowShows(); });
  });
}

void Application::QuitIfNoWindowShows() {
  if (!mLooping || mQuitting) return;
  for (Window* window : Window::List())
    if (window->Visible()) return;
  RequestQuit();
}

void Application::Quit(int exitCode) {
  if (!mQuitting || exitCode) mExitCode = exitCode;
  mQuitting = true;
  if (mLooping) QCoreApplication::exit(mExitCode);
}

std::shared_ptr<FolderItem> Application::ExecutableFile() const { return ::ExecutableFile(); }

bool Application::OnUnhandledException(std::exception_ptr) {
  MsgBox(kInternalErrorMessage);
  return false;
}

void Application::HandleUnhandledException(std::exception_ptr error) {
  // A second failure while the first is being reported, or while quitting after one, ends the
  // program at once: nothing more can be trusted.
  if (mHandlingError) {
    std::fprintf(stderr, "%s\n", kInternalErrorMessage);
    std::_Exit(1);
  }
  mHandlingError = true;
  bool handled = false;
  try {
    handled = OnUnhandledException(error);
  } catch (...) {
    handled = false;
  }
  if (handled) {
    mHandlingError = false;
    return;
  }
  Quit(1);
  if (!mRunning) std::exit(1);  // nothing will return to an event loop
}

Application& App() {
  if (!gApp) throw NilObjectException("There is no application object.");
  return *gApp;
}

bool AppExists() { return gApp != nullptr; }

std::shared_ptr<FolderItem> ExecutableFile() {
  if (gTestExecutable) return gTestExecutable;
  // Read once: every picture and resource of the bundle is found from it.
  static const std::string path = [] {
    std::error_code ec;
    auto link = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("orvane") : link.string();
  }();
  return FolderItem::Create(path);
}

void SetExecutableFileForTesting(std::shared_ptr<FolderItem> file) { gTestExecutable = std::move(file); }

std::string ProgramFolderName() {
  const std::string name = ExecutableFile()->Name();
  return name.substr(0, name.find('.'));
}

std::shared_ptr<FolderItem> ApplicationBundleResources() {
  auto bin = ExecutableFile()->Parent();
  auto bundle = bin ? bin->Parent() : nullptr;
  return bundle ? bundle->Child("Resources") : nullptr;
}
