/*
 * Runs a private X display for tests: Xvfb and openbox run as child processes owned by the object,
 * and are queried through short-lived helper programs. Start must come first, since it sets the
 * display name that Environment, and through it Run and Find, hand to every helper. The destructor
 * stops the manager before the server, terminating each one and killing it if it has not ended
 * after three seconds.
 */
#include "support/XDesktop.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

// One budget on a single clock covers both the server reporting its display and the manager coming
// up.
constexpr int kStartMilliseconds = 10000;

}  // namespace

XDesktop::~XDesktop() {
  for (QProcess* p : {&mManager, &mServer}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    if (!p->waitForFinished(3000)) {
      p->kill();
      p->waitForFinished(3000);
    }
  }
}

bool XDesktop::Start(std::string& why) {
  // All four programs are checked before any of them starts, so a missing one leaves no process
  // behind.
  for (const char* program : {"Xvfb", "openbox", "xwininfo", "xprop"}) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
      why = std::string(program) + " is not installed";
      return false;
    }
  }
  // The server picks a free display and writes its number to the descriptor named.
  mServer.start("Xvfb", {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(kWidth).arg(kHeight),
                         "-nolisten", "tcp"});
  QString number;
  QElapsedTimer clock;
  clock.start();
  // Output can arrive in pieces, so it gathers until the newline that ends the number, the time
  // limit, or Xvfb's exit.
  while (!number.endsWith('\n') && clock.elapsed() < kStartMilliseconds && mServer.state() != QProcess::NotRunning) {
    mServer.waitForReadyRead(100);
    number += QString::fromLocal8Bit(mServer.readAllStandardOutput());
  }
  if (!number.endsWith('\n')) {
    why = "Xvfb did not start: " + QString::fromLocal8Bit(mServer.readAllStandardError()).toStdString();
    return false;
  }
  mDisplay = ":" + number.trimmed();

  // The manager runs with a home of its own, so no one's settings change how it places windows.
  mManager.setProcessEnvironment(Environment());
  mManager.start("openbox", {"--sm-disable"});
  while (clock.elapsed() < kStartMilliseconds) {
    // xprop prints "window id" once the root window carries the property that a running window
    // manager sets on it.
    if (Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id")) return true;
    if (mManager.state() == QProcess::NotRunning) break;
    QThread::msleep(50);
  }
  why = "openbox did not start: " + QString::fromLocal8Bit(mManager.readAllStandardError()).toStdString();
  return false;
}

QProcessEnvironment XDesktop::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", mDisplay);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("HOME", mHome.path());
  env.insert("XDG_CONFIG_HOME", mHome.path() + "/config");
  env.remove("WAYLAND_DISPLAY");
  return env;
}

QString XDesktop::Run(const QString& program, const QStringList& arguments) const {
  QProcess p;
  p.setProcessEnvironment(Environment());
  p.start(program, arguments);
  // A helper still running after five seconds is killed and reads as empty output, which Start and
  // Find treat as no answer.
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(1000);
    return {};
  }
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

std::optional<XDesktop::XWindow> XDesktop::Find(const std::string& name) const {
  const QString info = Run("xwininfo", {"-name", QString::fromStdString(name)});
  auto number = [&](const char* label) -> std::optional<int> {
    const QRegularExpressionMatch m = QRegularExpression(QString(label) + R"(:\s*(-?\d+))").match(info);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
  };
  const auto left = number("Absolute upper-left X"), top = number("Absolute upper-left Y");
  const auto width = number("Width"), height = number("Height");
  if (!left || !top || !width || !height) return std::nullopt;
  return XWindow{*left, *top, *width, *height, info.contains("Map State: IsViewable")};
}
