// The details page's grid read again, beside its first fill, for the memory it holds at its peak:
// the page's Load with the row limit off fills the grid, then one reload follows, by the Load
// button, by a click on the table in the tree (the page's Load again) or as after a commit
// (ReloadData), at 200,000 and 1,000,000 rows. Each measurement is a process of its own: its
// resident memory before the first fill, the peak of the first fill, and the peak of the reload
// alone (the kernel's high-water mark set back to the memory then resident as the reload begins),
// both over the memory before the first fill, the view taking the rows in included. Target: a
// reload's peak at most 1.05 times the first fill's. Rounds turn the order of the kinds; the report
// gives the median of the per-round ratios, their range, and each process's figures; a target
// missed, or a child that failed, makes the exit status 1.
//
//   bench_GridReload_bench [rounds]      (default 3)
#include <QApplication>
#include <QFont>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ChildRounds.h"
#include "bench/MachineLoad.h"
#include "bench/ResidentMemory.h"
#include "bench/Targets.h"
#include "bench/screens/DetailsPageWindow.h"
#include "bench/screens/OrderRows.h"
#include "framework/Application.h"
#include "prefs/Preferences.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Sets the kernel's high-water mark of this process back to what is resident now; false where the
// kernel does not allow it.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return bool(clear);
}

long PeakKiBNow() { return PeakKiBOf(::getpid()); }

struct Figures {
  double fillKiB = 0, reloadKiB = 0, fillMs = 0, reloadMs = 0, rows = 0;
};

// One page, filled and read again the given way, in this process; printed for the parent.
int Child(int argc, char** argv, const std::string& kind, const std::string& path) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 10));
  Application app;
  PreferencesModule::Initialize();
  DetailsPageOnFile opened(path, "t");
  TableDetailsScreen& page = opened.window->Page;
  const auto& table = opened.table;
  const auto& objects = opened.objects;

  const long before = ResidentKiB();
  if (!ResetPeak()) return 2;
  auto start = Clock::now();
  page.Load(table, objects);
  QApplication::processEvents();
  Figures f;
  f.fillMs = Millis(start);
  f.fillKiB = double(PeakKiBNow() - before);

  if (!ResetPeak()) return 2;
  start = Clock::now();
  if (kind == "load")
    page.LoadDataButton().Push();
  else if (kind == "click")
    page.Load(table, objects);
  else
    page.ReloadData(table, objects, TableDetailsScreen::TypedRow::Keep);
  QApplication::processEvents();
  f.reloadMs = Millis(start);
  f.reloadKiB = double(PeakKiBNow() - before);
  f.rows = page.TableDataList().ListCount();
  std::printf("%.0f %.0f %.3f %.3f %.0f\n", f.fillKiB, f.reloadKiB, f.fillMs, f.reloadMs, f.rows);
  return 0;
}

Figures RunChild(const std::string& self, const std::string& kind, const std::string& path) {
  const std::string command = "'" + self + "' --child " + kind + " '" + path + "' 2>/dev/null";
  Figures f;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    if (std::fscanf(pipe, "%lf %lf %lf %lf %lf", &f.fillKiB, &f.reloadKiB, &f.fillMs, &f.reloadMs, &f.rows) != 5)
      f = Figures();
    pclose(pipe);
  }
  return f;
}

const char* KindName(const std::string& kind) {
  return kind == "load" ? "Load button" : kind == "click" ? "tree click" : "after a commit";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argc, argv, argv[2], argv[3]);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  char folder[] = "/tmp/orvane-gridreload-XXXXXX";
  const std::string dir = mkdtemp(folder);
  const std::vector<int> sizes = {200000, 1000000};
  const std::vector<std::string> kinds = {"load", "click", "commit"};
  std::map<int, std::string> files;
  for (int rows : sizes) {
    files[rows] = dir + "/rows" + std::to_string(rows) + ".sqlite";
    MakeOrderRows(files[rows], rows);
  }

  // Per size and kind: the per-round ratios of the reload's peak to the first fill's.
  std::map<std::pair<int, std::string>, std::vector<double>> ratios;
  std::map<int, std::vector<double>> fills;
  Targets targets;
  for (int round = 0; round < rounds; ++round)
    for (int rows : sizes)
      for (size_t k = 0; k < kinds.size(); ++k) {
        const std::string& kind = kinds[(k + size_t(round)) % kinds.size()];
        const Figures f = RunChild(self, kind, files[rows]);
        if (f.rows != rows || f.fillKiB <= 0) {
          std::printf("round %d %7d rows %-14s: the child failed\n", round + 1, rows, KindName(kind));
          targets.Unmeasured("round " + std::to_string(round + 1) + ", " + std::to_string(rows) + " rows, reload (" +
                             KindName(kind) + ")");
          continue;
        }
        ratios[{rows, kind}].push_back(f.reloadKiB / f.fillKiB);
        fills[rows].push_back(f.fillKiB / 1024);
        std::printf("round %d %7d rows %-14s: first fill %6.1f MiB in %5.0f ms, reload %6.1f MiB in %5.0f ms, "
                    "ratio %.3f\n",
                    round + 1, rows, KindName(kind), f.fillKiB / 1024, f.fillMs, f.reloadKiB / 1024, f.reloadMs,
                    f.reloadKiB / f.fillKiB);
        std::fflush(stdout);
      }

  std::printf("\npeak resident memory over the memory before the first fill, %d rounds; machine load %s\n", rounds,
              LoadAverage().c_str());
  for (int rows : sizes) {
    std::printf("%7d rows: first fill median %.1f MiB\n", rows, Median(fills[rows]));
    for (const std::string& kind : kinds) {
      const std::vector<double>& r = ratios[{rows, kind}];
      if (r.empty()) continue;
      const double median = Median(r);
      const bool met = targets.Judge(
          std::to_string(rows) + " rows, reload (" + KindName(kind) + ") / first fill at most 1.05x", median <= 1.05);
      std::printf("  reload, %-14s / first fill: median %.3fx (range %.3f-%.3f)   target <= 1.05x: %s\n",
                  KindName(kind), median, Quantile(r, 0), Quantile(r, 1), met ? "pass" : "FAIL");
    }
  }
  std::filesystem::remove_all(dir);
  return targets.ExitStatus();
}
