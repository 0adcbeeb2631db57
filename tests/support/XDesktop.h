// XDesktop: a private X server (Xvfb, one 1280 x 1024 screen) with the openbox window manager on
// it, for the tests that need a real desktop, and what the server says about a window, read with
// xwininfo. Start answers false, with the reason, where those programs are not installed; the
// server and the manager end with the object. Tests only.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>

class XDesktop {
public:
  static constexpr int kWidth = 1280, kHeight = 1024;

  XDesktop() = default;
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // Starts the server and the window manager and waits until the manager runs; false with the
  // reason when either cannot be started.
  bool Start(std::string& why);
  // The display name, ":N".
  const QString& Display() const { return mDisplay; }
  // An environment for a program to run on the server with Qt's X platform.
  QProcessEnvironment Environment() const;

  // A top-level window as the server has it: its inner area (without the manager's frame) in
  // screen pixels, and whether it is shown.
  struct XWindow {
    int left = 0, top = 0, width = 0, height = 0;
    bool viewable = false;
  };
  // The window with exactly this name, as the server has it now; nothing when there is none.
  std::optional<XWindow> Find(const std::string& name) const;

private:
  QString Run(const QString& program, const QStringList& arguments) const;

  QTemporaryDir mHome;
  QProcess mServer;
  QProcess mManager;
  QString mDisplay;
};
