// Start-up as the user waits for it: from starting the orvane executable (offscreen, with a
// database file) to its first window being shown, and its resident memory at that moment, beside
// the same two figures for an empty Qt widgets program run the same way.
// Targets: within 1.5 times the empty program's time, and under 100 MB.
//
// This executable is also the empty program: run with --empty-qt-window it shows one QMainWindow.
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"

#include <QApplication>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class EmptyWindow : public QMainWindow {
protected:
  void showEvent(QShowEvent* e) override {
    QMainWindow::showEvent(e);
    if (const char* fd = std::getenv("ORVANE_FIRST_WINDOW_FD")) {
      [[maybe_unused]] auto n = ::write(std::atoi(fd), "shown\n", 6);
    }
  }
};

int EmptyQtProgram(int argc, char** argv) {
  QApplication app(argc, argv);
  EmptyWindow window;
  window.resize(700, 480);
  window.show();
  return app.exec();
}

std::string gSelf;
std::string gWorkFolder;
std::string gDatabase;

std::string OrvaneExecutable() {
  return std::filesystem::path(gSelf).parent_path().parent_path().parent_path() / "bundle/bin/orvane";
}

double ResidentMB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

struct Launch {
  double seconds = 0;
  double residentMB = 0;
};

// Starts the program, waits for its first window, measures, and ends it with SIGTERM.
Launch Run(const std::vector<std::string>& args) {
  int report[2];
  if (::pipe(report) != 0) std::abort();
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_DATA_HOME", gWorkFolder.c_str(), 1);
    ::setenv("ORVANE_FIRST_WINDOW_FD", std::to_string(report[1]).c_str(), 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(report[1]);
  char buffer[16];
  pollfd p{report[0], POLLIN, 0};
  bool shown = ::poll(&p, 1, 60000) > 0 && ::read(report[0], buffer, sizeof buffer) > 0;
  Launch launch;
  launch.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  launch.residentMB = ResidentMB(pid);
  ::close(report[0]);
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!shown) launch.seconds = -1;
  return launch;
}

// The two programs start in turn, so a machine whose load changes affects both alike. The
// benchmark's time is orvane's; the counters give both programs' means and their ratio.
void BM_FirstWindowOrvaneBesideEmptyQt(benchmark::State& state) {
  const std::vector<std::string> empty{gSelf, "--empty-qt-window"};
  const std::vector<std::string> orvane{OrvaneExecutable(), gDatabase};
  Run(empty);  // warm: the settings folder exists and the files are in the page cache
  Run(orvane);
  double emptySeconds = 0, emptyMB = 0, orvaneSeconds = 0, orvaneMB = 0;
  int runs = 0;
  for (auto _ : state) {
    Launch e = Run(empty);
    Launch o = Run(orvane);
    if (e.seconds < 0 || o.seconds < 0) {
      state.SkipWithError("a program showed no window");
      break;
    }
    state.SetIterationTime(o.seconds);
    emptySeconds += e.seconds;
    emptyMB += e.residentMB;
    orvaneSeconds += o.seconds;
    orvaneMB += o.residentMB;
    ++runs;
  }
  if (!runs) return;
  state.counters["empty_ms"] = 1000 * emptySeconds / runs;
  state.counters["orvane_ms"] = 1000 * orvaneSeconds / runs;
  state.counters["ratio"] = orvaneSeconds / emptySeconds;
  state.counters["empty_MB"] = emptyMB / runs;
  state.counters["orvane_MB"] = orvaneMB / runs;
}

BENCHMARK(BM_FirstWindowOrvaneBesideEmptyQt)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--empty-qt-window") == 0) return EmptyQtProgram(argc, argv);
  gSelf = std::filesystem::canonical("/proc/self/exe");
  char name[] = "/tmp/orvane-startup-XXXXXX";
  gWorkFolder = ::mkdtemp(name);
  gDatabase = gWorkFolder + "/sample.sqlite";
  {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(gDatabase));
    db.CreateDatabaseFile();
    db.SQLExecute("CREATE TABLE t (x)");
    db.Commit();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(gWorkFolder);
  return 0;
}
