// The framework's Application: the one application object, reached everywhere through App(). The
// program's application class derives from it and handles its events by overriding the On...
// methods. It owns the Qt event loop (Run), the quit sequence, and the one path for exceptions
// that nothing caught: "Orvane has encountered an internal error and will now quit." through the
// dialog service, then the program ends with exit code 1. No code may end the program by other means.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "framework/MenuHandlers.h"

class FolderItem;
class MenuBar;
class QApplication;

class Application : public MenuHandlers {
public:
  static constexpr const char* kInternalErrorMessage = "Orvane has encountered an internal error and will now quit.";

  // Becomes the one application object and installs the unhandled-exception path. Makes the Qt
  // application (with exceptions from any Qt event routed to that path) when none exists yet;
  // under an existing one (the tests) it uses that. The arguments left after Qt's own options are
  // the documents the program was started with. Raises RuntimeException when one already exists.
  Application(int& argc, char** argv);
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Raises Open, then OpenDocument for each launch document or NewDocument when there is none,
  // then runs the event loop until Quit; raises Close and answers the exit code.
  int Run();
  // Ends the event loop (now, or right after Open when the loop has not started yet).
  void Quit(int exitCode = 0);
  // The normal way to quit, taken by the Quit command, the desktop session and SIGTERM: marks the
  // program as quitting and asks every window to close, front first; when one refuses, the quit is
  // called off (answers false), otherwise the event loop ends and Close follows. An unattended
  // quit (SIGTERM, the session ending) is one that nobody is there to answer questions for.
  bool RequestQuit(bool unattended = false);
  bool Quitting() const { return mQuitting; }
  // True while an unattended quit asks the windows to close: they close without asking the user
  // about unsaved text.
  bool QuittingUnattended() const { return mQuittingUnattended; }
  bool Running() const { return mRunning; }

  // Raise the document events, as the program and the platform do.
  void OpenDocument(std::shared_ptr<FolderItem> file) { OnOpenDocument(std::move(file)); }
  void NewDocument() { OnNewDocument(); }

  // The menu bar that the program's windows show, set once before any window exists.
  void MenuBar(std::shared_ptr<::MenuBar> bar) { mMenuBar = std::move(bar); }
  ::MenuBar* MenuBar() const { return mMenuBar.get(); }

  // The program's executable file (see ::ExecutableFile).
  std::shared_ptr<FolderItem> ExecutableFile() const;

  // Fixed when the program is built; the program's class sets them.
  int MajorVersion = 0;
  int MinorVersion = 0;
  int BugVersion = 0;
  int NonReleaseVersion = 0;

  // Framework only: the unhandled-exception path (Unhandled::Report arrives here).
  void HandleUnhandledException(std::exception_ptr error);
  // Framework only: a window was hidden. When that leaves no visible window while the event loop
  // runs and the program is not quitting, the program quits through RequestQuit.
  void WindowHidden();

protected:
  // The framework's events.
  virtual void OnOpen() {}
  virtual void OnClose() {}
  virtual void OnNewDocument() {}
  virtual void OnOpenDocument(std::shared_ptr<FolderItem> /*file*/) {}
  // An exception that nothing caught. Answer true to keep running. The default shows the
  // internal-error message and answers false; the program then ends with exit code 1. An
  // override that answers false without showing anything leaves the message to itself.
  virtual bool OnUnhandledException(std::exception_ptr error);

private:
  void QuitIfNoWindowShows();

  std::unique_ptr<QApplication> mOwnQt;
  std::shared_ptr<::MenuBar> mMenuBar;
  std::vector<std::string> mLaunchDocuments;
  bool mQuitting = false;
  bool mQuittingUnattended = false;
  bool mRunning = false;
  bool mLooping = false;
  bool mHandlingError = false;
  int mExitCode = 0;
};

// The one application object; raises NilObjectException before it exists.
Application& App();
bool AppExists();

// The program's executable file: the resolved /proc/self/exe, or the file set for tests.
std::shared_ptr<FolderItem> ExecutableFile();
void SetExecutableFileForTesting(std::shared_ptr<FolderItem> file);  // nullptr returns to the real one
// The name of the program's own folder in the application-data folder: the executable's name up to
// its first "." (the whole name without one).
std::string ProgramFolderName();
// The bundle's Resources folder: the executable's parent's parent, child "Resources". Works
// without an application object.
std::shared_ptr<FolderItem> ApplicationBundleResources();
