// Large changes through a database window's SQL page as the user runs them (the text in the editor,
// SQL > Run SQL from the menu, the automatic commit, until the status line tells the outcome), beside
// the engine's own run of the same work on a connection of its own with its default spilling (BEGIN,
// the text, COMMIT), in the same run, the two sides' rounds interleaved, each on a fresh copy of the
// file:
// - an UPDATE of every row of a table of more than 1 GB (1,100,000 rows of 1,000 bytes). Targets: the
//   median of the per-round ratios of time page / engine at most 1.2; the peak memory the page's run
//   added at most the connection's threshold for a waiting change plus 64 MB;
// - a script of 1,000,000 single-row INSERTs (about 100 MB of text). Target: the peak memory the
//   run added, beyond what the window held with the script in its editor and beyond a copy of the
//   script's text, at most the threshold plus 64 MB.
// The engine's peak memory is printed beside the page's.
// Arguments: --rounds N (3 by default), --rows N (the table's rows), --inserts N (the script's
// statements), --limit MB (the connection's threshold, to compare thresholds), --only update|script.
// Exits non-zero when a target is missed or a side's file does not hold what the work wrote.
#include "app/MainMenu.h"
#include "app/OrvaneApp.h"
#include "bench/ChildRounds.h"
#include "bench/MachineLoad.h"
#include "bench/ResidentMemory.h"
#include "bench/Targets.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/StatusBar.h"
#include "framework/DialogResponder.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "prefs/Preferences.h"
#include "screens/SQLEditorScreen.h"
#include "store/SettingsDatabase.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string gFolder;
int64_t gLimit = 0;  // 0: the connection's default

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The peak resident memory of this process starts again from what it holds now.
long ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return ResidentKiB();
}
double PeakAddedMB(long before) { return double(StatusKiBOf(::getpid(), "VmHWM") - before) / 1024.0; }

std::string Holds(const std::string& path, const std::string& query) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string held = "<nothing>";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    held = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return held;
}

void Remove(const std::string& path) {
  for (const char* beside : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + beside);
}

std::string FreshCopy(const std::string& original, const std::string& name) {
  const std::string path = gFolder + "/" + name;
  Remove(path);
  std::filesystem::copy_file(original, path);
  return path;
}

struct Run {
  double seconds = 0;
  double peakMB = 0;
  std::string held;
  std::string told;
};

// The engine alone: its own connection (without the lock around every call, as the program opens
// files), BEGIN, the text, COMMIT.
Run EngineRun(const std::string& original, const std::string& text, const std::string& check) {
  const std::string path = FreshCopy(original, "engine.sqlite");
  Run run;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  bool ok = true;
  const long before = ResetPeak();
  run.seconds = Seconds([&] {
    ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  });
  run.peakMB = PeakAddedMB(before);
  if (!ok) run.told = sqlite3_errmsg(db);
  sqlite3_close(db);
  run.held = Holds(path, check);
  Remove(path);
  return run;
}

// The page: a window opened on a fresh copy, an SQL page added from the menu and the text put in its
// editor; then timed, Run SQL from the menu and the events that follow, until the status line tells.
Run PageRun(const std::string& original, const std::string& text, const std::string& check) {
  const std::string path = FreshCopy(original, "page.sqlite");
  Run run;
  auto window = std::make_shared<MainWindow>();
  if (!window->OpenDatabase(FolderItem::Create(path))) std::fprintf(stderr, "the window could not open the file\n");
  window->Show();
  QApplication::processEvents();
  if (gLimit > 0 && window->SqliteDB()) window->SqliteDB()->WaitingChangeLimit(gLimit);
  MainMenu::Shared()->HandleMenuCommand("SQLAddSQLEditor");
  auto page = std::dynamic_pointer_cast<SQLEditorScreen>(window->Tabs().Screen(window->Tabs().value()));
  if (!page) {
    std::fprintf(stderr, "no SQL page\n");
    std::exit(1);
  }
  page->SQLCommand(text);
  QApplication::processEvents();
  if (page->SQLCommand() != text) run.told = "the editor holds another text than the one run";
  const long before = ResetPeak();
  DialogResponder asked;  // nothing may ask during the run
  run.seconds = Seconds([&] {
    MainMenu::Shared()->HandleMenuCommand("SQLRunSQL");
    QApplication::processEvents();
  });
  run.peakMB = PeakAddedMB(before);
  if (!asked.Shown().empty()) run.told = "a dialog: " + asked.Shown().front().message;
  if (run.told.empty()) run.told = window->MainStatus().ShownText();
  page.reset();
  DialogResponder unsaved;  // the text typed into the page is not saved
  unsaved.Respond = [](const DialogRequest&) { return DialogAnswer{DialogAnswer::Button::Alternate, nullptr}; };
  window->Close();
  window.reset();
  QApplication::processEvents();
  run.held = Holds(path, check);
  Remove(path);
  return run;
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

struct Work {
  const char* name;
  std::string original;  // the file both sides start from
  std::string text;
  std::string check;     // a query of what the file holds afterwards
  std::string expected;  // its answer
  double beyondMB;       // memory the page's run may take beyond the bound, for the text's own copy
};

// Runs the rounds, interleaved, prints the figures and judges the targets.
void Measure(const Work& work, int rounds, Targets& targets) {
  std::vector<double> page, engine, ratios, pagePeak, enginePeak;
  for (int r = 0; r < rounds; ++r) {
    Run p, e;
    // The order turns each round, so neither side always runs on a warmer machine.
    if (r % 2 == 0) {
      p = PageRun(work.original, work.text, work.check);
      e = EngineRun(work.original, work.text, work.check);
    } else {
      e = EngineRun(work.original, work.text, work.check);
      p = PageRun(work.original, work.text, work.check);
    }
    if (p.held != work.expected || e.held != work.expected || p.told != "No rows found" || !e.told.empty()) {
      std::fprintf(stderr, "round %d: the page's file holds %s and its line says \"%s\"; the engine's holds %s (%s)\n",
                   r, p.held.c_str(), p.told.c_str(), e.held.c_str(), e.told.c_str());
      targets.Unmeasured(std::string(work.name) + ", round " + std::to_string(r + 1));
      continue;
    }
    page.push_back(p.seconds);
    engine.push_back(e.seconds);
    ratios.push_back(p.seconds / e.seconds);
    pagePeak.push_back(p.peakMB);
    enginePeak.push_back(e.peakMB);
  }
  const double limitMB = double(gLimit > 0 ? gLimit : SQLiteDatabase::DefaultWaitingChangeLimit()) / (1024.0 * 1024.0);
  const double bound = limitMB + 64 + work.beyondMB;
  const bool timed = std::string(work.name) == "update";
  const bool timeMet =
      !timed || targets.Judge(std::string(work.name) + ": page / engine at most 1.2", !ratios.empty() && Median(ratios) <= 1.2);
  const bool memoryMet = targets.Judge(std::string(work.name) + ": the page's memory within the threshold and 64 MB",
                                       !pagePeak.empty() && Quantile(pagePeak, 1.0) <= bound);
  std::printf("  %-7s page p50 %8.3f s  p99 %8.3f s  max %8.3f s | engine p50 %8.3f s  max %8.3f s | ratio median "
              "%.2f%s over %zu rounds\n",
              work.name, Median(page), Quantile(page, 0.99), Quantile(page, 1.0), Median(engine), Quantile(engine, 1.0),
              Median(ratios), timed ? (timeMet ? " (target <= 1.2: met)" : " (target <= 1.2: NOT MET)") : "",
              ratios.size());
  std::printf("          peak memory added: page max %.1f MB (target <= %.0f MB threshold + 64 MB%s: %s) | engine max "
              "%.1f MB\n",
              Quantile(pagePeak, 1.0), limitMB, work.beyondMB > 0 ? " + the text's copy" : "", Verdict(memoryMet),
              Quantile(enginePeak, 1.0));
  std::fflush(stdout);
}

void MakeFile(const std::string& path, const std::string& sql) {
  Remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "the file could not be made: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The offscreen platform's notes on every window would bury the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  int rounds = 3, rows = 1100000, inserts = 1000000;
  std::string only;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--rows")) rows = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--inserts")) inserts = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--limit")) gLimit = int64_t(std::atoi(argv[++i])) << 20;
    else if (!std::strcmp(argv[i], "--only")) only = argv[++i];
  }
  gFolder = std::filesystem::temp_directory_path() / ("orvane-large-change-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(gFolder + "/data");
  setenv("XDG_DATA_HOME", (gFolder + "/data").c_str(), 1);
  Targets targets;
  {
    OrvaneApp app(argc, argv);
    SettingsDatabase::InitializeTrevast();
    if (!PreferencesModule::Preferences) PreferencesModule::Initialize();
    PreferencesModule::Preferences->Set("AutoCommit", true);
    std::printf("Large changes through the SQL page beside the engine (default spilling); threshold %lld MB; machine "
                "load %s\n",
                static_cast<long long>((gLimit > 0 ? gLimit : SQLiteDatabase::DefaultWaitingChangeLimit()) >> 20),
                LoadAverage().c_str());
    if (only.empty() || only == "update") {
      const std::string original = gFolder + "/big.sqlite";
      MakeFile(original, "PRAGMA journal_mode = OFF; BEGIN;"
                         "CREATE TABLE big (id INTEGER PRIMARY KEY, n INTEGER, v TEXT);"
                         "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
                             std::to_string(rows) + ") INSERT INTO big SELECT i, i, randomblob(900) FROM c; COMMIT;");
      std::printf("  a table of %d rows, %.2f GB\n", rows,
                  double(std::filesystem::file_size(original)) / (1024.0 * 1024.0 * 1024.0));
      Measure({"update", original, "UPDATE big SET n = n + 1", "SELECT sum(n) - sum(id) FROM big", std::to_string(rows),
               0},
              rounds, targets);
      Remove(original);
    }
    if (only.empty() || only == "script") {
      const std::string original = gFolder + "/empty.sqlite";
      MakeFile(original, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount REAL, note TEXT)");
      std::string script;
      script.reserve(size_t(inserts) * 104);
      for (int i = 0; i < inserts; ++i) {
        const std::string n = std::to_string(i);
        script += "INSERT INTO t (id, name, amount, note) VALUES (" + n + ", 'name " + n + "', " + n +
                  ".25, 'a usual note');\n";
      }
      const double scriptMB = double(script.size()) / (1024.0 * 1024.0);
      std::printf("  a script of %d single-row INSERTs, %.1f MB\n", inserts, scriptMB);
      Measure({"script", original, script, "SELECT count(*) FROM t", std::to_string(inserts), scriptMB}, rounds, targets);
      Remove(original);
    }
  }
  std::filesystem::remove_all(gFolder);
  return targets.ExitStatus();
}
