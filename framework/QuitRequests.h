// The platform's ways of ending the program, routed into the normal quit path
// (Application::RequestQuit): the platform's quit event while the event loop runs, and for the
// program's own Qt application also SIGTERM and the desktop session's request to save before it
// ends. All three are unattended quits: no question about unsaved text holds them up. Used by
// Application::Run only; nothing else ends the program from outside.
#pragma once

namespace QuitRequests {
// While the returned guard lives, a quit event sent to the Qt application becomes RequestQuit.
class QuitEventRoute {
public:
  QuitEventRoute();
  ~QuitEventRoute();
  QuitEventRoute(const QuitEventRoute&) = delete;
  QuitEventRoute& operator=(const QuitEventRoute&) = delete;
};
// SIGTERM and the session's commit-data request; installed once for the process.
void InstallSignalAndSessionRoutes();
}  // namespace QuitRequests
