// Both pages' grids filled from the same 1,000,000-row query, side by side with two bare engine
// loops: one that reads every field as text (the engine turns each number into text), and one that
// reads numbers as numbers (sqlite3_column_int64 / _double) and only text as text, as the grids do.
// Targets: each page fills within 1.3x the text loop, and the memory the fill adds stays within 2x
// the cell text the grid holds; the typed loop is reported beside it. Every figure is a first run
// in a fresh process: each round starts the two loops, the SQL page and the details page in
// processes of their own, in a rotating order; the report gives the median of the per-round ratios
// with their range (by the wall clock, and by the processes' own processor time, which a loaded
// machine disturbs less), and each process's own figures. With --instructions it counts instead the
// instructions each of the four runs (under callgrind, only the measured part): a figure that no
// load on the machine changes. A target missed, or a figure a child could not give, makes the exit
// status 1.
//
//   bench_GridFill_bench [rounds]      (default 5)
//   bench_GridFill_bench --instructions
#include <QApplication>
#include <QFont>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/screens/DetailsPageWindow.h"
#include "bench/screens/OrderRows.h"
#include "controls/ListboxBase.h"
#include "controls/StatusBar.h"
#include "data/DatabaseController.h"
#include "data/DatabaseExtensions.h"
#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Window.h"
#include "prefs/Preferences.h"
#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"
#include "bench/ResidentMemory.h"
#include "bench/MachineLoad.h"
#include "bench/Targets.h"

namespace {

constexpr int kRows = 1000000;
constexpr const char* kQuery = "SELECT rowid, * FROM [t]";
using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// The process's own processor time (user and kernel, page faults included): less disturbed than
// the wall clock by the other work of a shared machine.
double CpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Figures {
  double ms = 0, grownMB = 0, textMB = 0, rows = 0, cpuMs = 0;
  double viewMs = 0;  // of ms: the view taking the rows in, after the page filled the grid
  double faults = 0, kernelMs = 0;  // page faults, and the kernel's share of cpuMs (mostly theirs)
};

// The clock, the processor time, the page faults and the resident memory from its making to Stop.
class Meter {
public:
  Meter() : mResident(ResidentMegabytes()), mStart(Clock::now()), mCpu(CpuMillis()) { getrusage(RUSAGE_SELF, &mUsage); }
  void Stop(Figures& f) const {
    f.ms = Millis(mStart);
    f.cpuMs = CpuMillis() - mCpu;
    rusage now{};
    getrusage(RUSAGE_SELF, &now);
    f.faults = double(now.ru_minflt - mUsage.ru_minflt + now.ru_majflt - mUsage.ru_majflt);
    f.kernelMs = Milliseconds(now.ru_stime) - Milliseconds(mUsage.ru_stime);
    f.grownMB = ResidentMegabytes() - mResident;
  }

private:
  static double Milliseconds(timeval t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }
  double mResident;
  Clock::time_point mStart;
  double mCpu;
  rusage mUsage{};
};

double TextMegabytes(const Listbox& list) {
  double bytes = 0;
  for (int r = 0; r < list.ListCount(); ++r)
    for (int c = 0; c < list.ColumnCount(); ++c) bytes += double(list.CellView(r, c).size());
  return bytes / (1024.0 * 1024.0);
}

// The measured parts are functions of their own, named Measured..., which the instruction count
// collects alone.

// The bare loop: the same query, every field read as text, as the engine gives it.
[[gnu::noinline]] size_t MeasuredBareLoop(sqlite3* db, size_t& rows) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
  size_t bytes = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < 5; ++c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      bytes += text ? size_t(sqlite3_column_bytes(stmt, c)) : 4;
    }
    ++rows;
  }
  sqlite3_finalize(stmt);
  return bytes;
}

// The same query, numbers read as numbers and only text as text: what a fill needs of the engine.
[[gnu::noinline]] size_t MeasuredTypedLoop(sqlite3* db, size_t& rows) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
  size_t bytes = 0;
  int64_t integers = 0;
  double reals = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < 5; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER: integers += sqlite3_column_int64(stmt, c); break;
        case SQLITE_FLOAT: reals += sqlite3_column_double(stmt, c); break;
        case SQLITE_NULL: break;
        default:
          if (sqlite3_column_text(stmt, c)) bytes += size_t(sqlite3_column_bytes(stmt, c));
          break;
      }
    }
    ++rows;
  }
  sqlite3_finalize(stmt);
  // Kept, so the reads are not optimised away.
  return bytes + size_t(integers & 1) + size_t(reals > 0);
}

// A bare loop over a connection opened as the program opens it.
Figures BareLoop(const std::string& path, bool typed = false) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  const Meter meter;
  size_t rows = 0;
  const size_t bytes = typed ? MeasuredTypedLoop(db, rows) : MeasuredBareLoop(db, rows);
  Figures f;
  meter.Stop(f);
  f.rows = double(rows);
  f.textMB = double(bytes) / (1024.0 * 1024.0);
  sqlite3_close(db);
  return f;
}

class SQLPageWindow : public Window {
public:
  explicit SQLPageWindow(const std::string& path) : Window(800, 600), Status(*this) {
    controller->ConnectToSQLite(FolderItem::Create(path));
    page = std::make_unique<SQLEditorScreen>(*this, controller);
    page->StatusText = &Status;
  }
  std::shared_ptr<DatabaseController> controller = std::make_shared<DatabaseController>();
  StatusBar Status;
  std::unique_ptr<SQLEditorScreen> page;
};

// The run fills the grid; then the rows reach the view.
[[gnu::noinline]] Clock::time_point MeasuredSQLPage(SQLPageWindow& window) {
  window.page->ProcessCommand("RunSQL");
  const auto filled = Clock::now();
  QApplication::processEvents();
  return filled;
}

Figures SQLPage(const std::string& path) {
  SQLPageWindow window(path);
  window.Show();
  QApplication::processEvents();
  window.page->SQLCommand(kQuery);
  const Meter meter;
  const auto filled = MeasuredSQLPage(window);
  Figures f;
  meter.Stop(f);
  f.viewMs = Millis(filled);
  f.rows = window.page->ResultList().ListCount();
  f.textMB = TextMegabytes(window.page->ResultList());
  return f;
}

// Columns, indexes, triggers, then every row into the grid; then the rows reach the view.
[[gnu::noinline]] Clock::time_point MeasuredDetailsPage(DetailsWindow& window, const std::shared_ptr<DBObject>& table,
                                                        const DBObjectList& objects) {
  window.Page.Load(table, objects);
  const auto filled = Clock::now();
  QApplication::processEvents();
  return filled;
}

Figures DetailsPage(const std::string& path) {
  DetailsPageOnFile opened(path, "t");
  DetailsWindow& window = *opened.window;
  const Meter meter;
  const auto filled = MeasuredDetailsPage(window, opened.table, opened.objects);
  Figures f;
  meter.Stop(f);
  f.viewMs = Millis(filled);
  f.rows = window.Page.TableDataList().ListCount();
  f.textMB = TextMegabytes(window.Page.TableDataList());
  return f;
}

// One measurement in this process, printed for the parent.
int Child(int argc, char** argv, const std::string& which, const std::string& path) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 10));
  Application app;
  PreferencesModule::Initialize();
  PreferencesModule::Preferences->Set("AutoCommit", true);
  const Figures f = which == "bare"    ? BareLoop(path)
                    : which == "typed" ? BareLoop(path, true)
                    : which == "sql"   ? SQLPage(path)
                                       : DetailsPage(path);
  std::printf("%.3f %.3f %.3f %.0f %.3f %.3f %.0f %.3f\n", f.ms, f.grownMB, f.textMB, f.rows, f.viewMs, f.cpuMs,
              f.faults, f.kernelMs);
  return 0;
}

Figures RunChild(const std::string& self, const std::string& which, const std::string& path) {
  const std::string command = "'" + self + "' --child " + which + " '" + path + "' 2>/dev/null";
  Figures f;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    if (std::fscanf(pipe, "%lf %lf %lf %lf %lf %lf %lf %lf", &f.ms, &f.grownMB, &f.textMB, &f.rows, &f.viewMs,
                    &f.cpuMs, &f.faults, &f.kernelMs) != 8)
      f = Figures();
    pclose(pipe);
  }
  return f;
}

struct Spread {
  double median, low, high;
};

// The instructions of the measured part of one run in a fresh process under callgrind; 0 when
// valgrind is missing or the run failed.
double CountInstructions(const std::string& self, const std::string& which, const std::string& path,
                         const std::string& dir) {
  const std::string out = dir + "/callgrind." + which;
  const std::string command = "valgrind --tool=callgrind --toggle-collect='*Measured*' --callgrind-out-file='" + out +
                              "' '" + self + "' --child " + which + " '" + path + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return 0;
  double count = 0;
  if (std::FILE* f = std::fopen(out.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "summary: %lf", &count) == 1 || std::sscanf(line, "totals: %lf", &count) == 1) break;
    std::fclose(f);
  }
  return count;
}

int Instructions(const std::string& self, const std::string& path, const std::string& dir) {
  std::map<std::string, double> count;
  for (const char* which : {"bare", "typed", "sql", "details"}) {
    count[which] = CountInstructions(self, which, path, dir);
    std::printf("%-7s %14.0f instructions\n", which, count[which]);
    std::fflush(stdout);
  }
  if (count["bare"] <= 0) {
    std::printf("no count: is valgrind installed?\n");
    return 1;
  }
  std::printf("\ninstructions of the measured part, query %s over %d rows (callgrind)\n", kQuery, kRows);
  Targets targets;
  for (const auto& [name, key] : {std::pair{"SQL page", "sql"}, std::pair{"details page", "details"}}) {
    const double ratio = count[key] / count["bare"];
    const bool met = targets.Judge(std::string(name) + " fill / text loop at most 1.30x (instructions)",
                                   count[key] > 0 && ratio <= 1.3);
    std::printf("%-13s fill / text loop: %.2fx   target <= 1.30x: %s\n", name, ratio, met ? "pass" : "FAIL");
    if (count["typed"] > 0) std::printf("%-13s fill / typed loop: %.2fx\n", name, count[key] / count["typed"]);
  }
  return targets.ExitStatus();
}

Spread Of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argc, argv, argv[2], argv[3]);
  const bool instructions = argc > 1 && std::strcmp(argv[1], "--instructions") == 0;
  const int rounds = argc > 1 && !instructions ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  char folder[] = "/tmp/orvane-gridfill-XXXXXX";
  const std::string dir = mkdtemp(folder);
  const std::string path = dir + "/rows.sqlite";
  MakeOrderRows(path, kRows);
  BareLoop(path);  // the file's pages in the system's cache for every process alike
  if (instructions) {
    const int result = Instructions(self, path, dir);
    std::filesystem::remove_all(dir);
    return result;
  }

  const std::vector<std::string> kinds = {"bare", "typed", "sql", "details"};
  std::map<std::string, std::vector<Figures>> runs;
  // Per page and loop, the per-round ratios by the clock and by processor time.
  std::map<std::string, std::vector<double>> ratios, cpuRatios;
  Targets targets;
  for (int round = 0; round < rounds; ++round) {
    std::map<std::string, Figures> now;
    bool measured = true;
    for (size_t k = 0; k < kinds.size(); ++k) {
      const std::string& which = kinds[(k + size_t(round)) % kinds.size()];
      now[which] = RunChild(self, which, path);
      const Figures& f = now[which];
      if (f.rows != kRows) {
        std::printf("round %d %-7s: the child failed\n", round + 1, which.c_str());
        targets.Unmeasured("round " + std::to_string(round + 1) + ", " + which);
        measured = false;
        continue;
      }
      runs[which].push_back(f);
      std::printf("round %d %-7s %5.0f ms (view %3.0f, processor %4.0f, kernel %3.0f, %5.0f faults)  %5.1f MB added  "
                  "%4.1f MB of cell text  %.0f rows\n",
                  round + 1, which.c_str(), f.ms, f.viewMs, f.cpuMs, f.kernelMs, f.faults, f.grownMB, f.textMB, f.rows);
      std::fflush(stdout);
    }
    if (!measured) continue;
    for (const char* page : {"sql", "details"})
      for (const char* loop : {"bare", "typed"}) {
        ratios[std::string(page) + loop].push_back(now[page].ms / now[loop].ms);
        cpuRatios[std::string(page) + loop].push_back(now[page].cpuMs / now[loop].cpuMs);
      }
  }

  std::printf("\nfirst runs in fresh processes, %d rounds, query %s over %d rows; machine load %s\n", rounds, kQuery,
              kRows, LoadAverage().c_str());
  for (const auto& [name, page] : {std::pair{"SQL page", "sql"}, std::pair{"details page", "details"}}) {
    if (ratios[std::string(page) + "bare"].empty()) continue;
    const Spread s = Of(ratios[std::string(page) + "bare"]);
    const Spread c = Of(cpuRatios[std::string(page) + "bare"]);
    const bool met =
        targets.Judge(std::string(name) + " fill / text loop at most 1.30x (processor time)", c.median <= 1.3);
    std::printf("%-13s fill / text loop: median %.2fx (range %.2f-%.2f), processor time %.2fx (range %.2f-%.2f)   "
                "target <= 1.30x: %s\n",
                name, s.median, s.low, s.high, c.median, c.low, c.high, met ? "pass" : "FAIL");
    const Spread t = Of(ratios[std::string(page) + "typed"]);
    const Spread tc = Of(cpuRatios[std::string(page) + "typed"]);
    std::printf("%-13s fill / typed loop: median %.2fx (range %.2f-%.2f), processor time %.2fx (range %.2f-%.2f)\n",
                name, t.median, t.low, t.high, tc.median, tc.low, tc.high);
  }
  for (const auto& [name, key] : {std::pair{"SQL page", "sql"}, std::pair{"details page", "details"}}) {
    std::vector<double> memory;
    for (const Figures& f : runs[key]) memory.push_back(f.textMB > 0 ? f.grownMB / f.textMB : 0);
    if (memory.empty()) continue;
    const Spread s = Of(memory);
    const bool met = targets.Judge(std::string(name) + " memory added / cell text at most 2.00x", s.median <= 2);
    std::printf("%-13s memory added / cell text: median %.2fx (range %.2f-%.2f)   target <= 2.00x: %s\n", name,
                s.median, s.low, s.high, met ? "pass" : "FAIL");
  }
  for (const auto& [name, loop] : {std::pair{"text loop", "bare"}, std::pair{"typed loop", "typed"}}) {
    std::vector<double> ms;
    for (const Figures& f : runs[loop]) ms.push_back(f.ms);
    if (ms.empty()) continue;
    const Spread b = Of(ms);
    std::printf("%s: median %.0f ms (range %.0f-%.0f)\n", name, b.median, b.low, b.high);
  }
  std::filesystem::remove_all(dir);
  return targets.ExitStatus();
}
