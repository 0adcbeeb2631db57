/*
 * Turns outside requests to end the program into App().RequestQuit(true): a Qt quit event, caught
 * by the filter a QuitEventRoute installs; SIGTERM, relayed through a socket pair to a notifier in
 * the event loop; and the session's commit-data request. Each runs inside Unhandled::RunGuarded
 * and is skipped once the application is quitting.
 */
#include "framework/QuitRequests.h"

#include "framework/Application.h"
#include "framework/Unhandled.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QuitRequests {

namespace {

class QuitEventFilter : public QObject {
protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || !AppExists())
      return QObject::eventFilter(watched, event);
    Unhandled::RunGuarded([] {
      // The platform's own quit (the X session ending sends it): nobody is there to answer.
      if (!App().Quitting()) App().RequestQuit(true);
    });
    // Returning true consumes the event, so Qt never quits by itself.
    return true;
  }
};

QuitEventFilter* gQuitFilter = nullptr;
int gSignalPipe[2] = {-1, -1};

void OnTerminate(int) {
  const char byte = 1;
  // write() is async-signal-safe, and the write end is non-blocking, so a full socket fails the
  // call rather than stalling the handler.
  [[maybe_unused]] auto written = ::write(gSignalPipe[1], &byte, 1);
}

}  // namespace

QuitEventRoute::QuitEventRoute() {
  if (gQuitFilter || !QCoreApplication::instance()) return;
  gQuitFilter = new QuitEventFilter();
  QCoreApplication::instance()->installEventFilter(gQuitFilter);
}

QuitEventRoute::~QuitEventRoute() {
  delete gQuitFilter;
  gQuitFilter = nullptr;
}

void InstallSignalAndSessionRoutes() {
  static bool installed = false;
  auto* qt = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (installed || !qt) return;
  installed = true;
  // The signal handler only writes a byte; the quit itself runs in the event loop.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) == 0) {
    ::fcntl(gSignalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, qt);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      char bytes[16];
      // Drains up to 16 pending bytes at once; later SIGTERMs find Quitting already set.
      [[maybe_unused]] auto got = ::read(gSignalPipe[0], bytes, sizeof bytes);
      Unhandled::RunGuarded([] {
        if (AppExists() && !App().Quitting()) App().RequestQuit(true);
      });
    });
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
  }
  QObject::connect(qt, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
    Unhandled::RunGuarded([&] {
      // A refused quit cancels the session's shutdown.
      if (AppExists() && !App().Quitting() && !App().RequestQuit(true)) manager.cancel();
    });
  });
}

}  // namespace QuitRequests
