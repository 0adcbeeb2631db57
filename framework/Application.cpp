#include "framework/Application.h"

#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Unhandled.h"

#include <QApplication>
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
  Unhandled::RunGuarded([&] { OnOpen(); });
  if (!mQuitting) {
    Unhandled::RunGuarded([&] {
      if (mLaunchDocuments.empty()) NewDocument();
      for (const auto& path : mLaunchDocuments) OpenDocument(GetFolderItem(path));
    });
  }
  int code = mExitCode;
  if (!mQuitting) {
    mLooping = true;
    code = QApplication::exec();
    mLooping = false;
  }
  mQuitting = true;
  Unhandled::RunGuarded([&] { OnClose(); });
  mRunning = false;
  return mExitCode ? mExitCode : code;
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
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return FolderItem::Create(ec ? std::string("orvane") : path.string());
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
