// Scripts of any length run through a database window's SQL page as the user runs them (the text in
// the editor, SQL > Run SQL from the menu, the automatic commit, until the status line tells the
// outcome), beside the engine's own sqlite3_exec of the same text on a connection of its own, in the
// same run, the two sides' rounds interleaved and each on a fresh file.
// Scripts: single-row INSERTs (10,000, 100,000 and 1,000,000) and CREATE and DROP TABLE pairs (1,000,
// 10,000 and 100,000 statements); each in one transaction (the text's own BEGIN and COMMIT) and with
// the page's automatic commit (the statements alone, committed by the page after the run; the engine
// runs BEGIN, the text and COMMIT); and in one transaction with a second file attached (the text's
// own ATTACH first) and every other statement (every other CREATE and DROP pair) written into it,
// which the connection's check of moved files must not make dearer. The rounds of a kind and mode
// interleave its sizes, the order turning each round. Every round checks that the page ran the text
// timed (its editor holds the script before and after the run) and that each side's files hold
// what the script writes (the rows and tables of the main file and of the attached one).
// Targets: at every size the median of the per-round ratios page / engine at most 1.5; the largest
// size at most 110 times the smallest (the page's medians); the peak memory of running the
// 1,000,000-INSERT script (about 100 MB) at most twice the script beyond what the window held with
// the script in its editor. A target missed, or a round that failed its check, makes the exit
// status 1.
// Beside the page's growth from the smallest size to the largest the engine's own is printed: a
// larger file costs the engine more for each statement too (its page cache, 2 MB by default, spills
// once the table outgrows it).
// Arguments: --rounds N (each size's rounds; by default 15, 9 and 5, the short runs being the
// noisiest on a shared machine), --only inserts|schema,
// --smallest (the smallest size of each kind alone, for a quick look), --count N (that size alone).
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
#include <algorithm>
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
constexpr const char* kSchema = "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount REAL, note TEXT)";

enum class Kind { Inserts, Schema };
enum class Mode { OneTransaction, AutomaticCommit, FileAttached };

// The statements alone: INSERTs of about 100 bytes each, or CREATE and DROP TABLE in pairs; with a
// file attached, every other INSERT (every other pair) is written into it.
std::string Statements(Kind kind, Mode mode, int count) {
  std::string text;
  text.reserve(size_t(count) * 106);
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    const bool attached = mode == Mode::FileAttached && (kind == Kind::Inserts ? i : i / 2) % 2 == 1;
    const std::string schema = attached ? "o." : "";
    if (kind == Kind::Inserts) {
      text += "INSERT INTO " + schema + "t (id, name, amount, note) VALUES (" + n + ", 'name " + n + "', " + n +
              ".25, 'a usual note');\n";
    } else if (i % 2 == 0) {
      text += "CREATE TABLE " + schema + "s" + n + " (id INTEGER PRIMARY KEY, name TEXT NOT NULL, amount REAL);\n";
    } else {
      text += "DROP TABLE " + schema + "s" + std::to_string(i - 1) + ";\n";
    }
  }
  return text;
}

std::string AttachedPath() { return gFolder + "/attached.sqlite"; }

std::string Script(Kind kind, Mode mode, int count) {
  if (mode == Mode::AutomaticCommit) return Statements(kind, mode, count);
  const std::string attach = mode == Mode::FileAttached ? "ATTACH '" + AttachedPath() + "' AS o;\n" : "";
  return attach + "BEGIN;\n" + Statements(kind, mode, count) + "COMMIT;\n";
}

// What a file holds once the script ran: the rows of t, and the tables beside it.
std::string FileHolds(int rows) { return std::to_string(rows) + " rows, 1 tables"; }

// What the main file and the attached one hold once the script ran.
std::string ScriptWrites(Kind kind, Mode mode, int count) {
  const int rows = kind == Kind::Inserts ? count : 0;
  const int attached = mode == Mode::FileAttached ? rows / 2 : 0;
  return "main " + FileHolds(rows - attached) + "; attached " + FileHolds(attached);
}

// A fresh file of the name, and a fresh file to attach with the same table (a connection that may
// not create files may not attach a missing one).
std::string FreshFile(const std::string& name) {
  const std::string path = gFolder + "/" + name;
  for (const char* beside : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::remove(path + beside);
    std::filesystem::remove(AttachedPath() + beside);
  }
  for (const std::string& file : {path, AttachedPath()}) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  return path;
}

// What the file holds: the rows of t, and the tables beside it.
std::string Holds(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string held;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT (SELECT count(*) FROM t) || ' rows, ' ||"
                     " (SELECT count(*) FROM sqlite_master) || ' tables'",
                     -1, &stmt, nullptr);
  if (sqlite3_step(stmt) == SQLITE_ROW) held = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return held;
}

// What the file of that path and the attached file hold, worded as ScriptWrites words it.
std::string BothHold(const std::string& path) { return "main " + Holds(path) + "; attached " + Holds(AttachedPath()); }

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The engine alone: its own connection (without the lock around every call, as the program opens
// files), the same text; with the page's automatic commit, BEGIN before it and COMMIT after it.
double EngineRun(const std::string& script, Mode mode, std::string& held) {
  const std::string path = FreshFile("engine.sqlite");
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  bool ok = true;
  const double seconds = Seconds([&] {
    if (mode == Mode::AutomaticCommit) ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (mode == Mode::AutomaticCommit) ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  });
  if (!ok) std::fprintf(stderr, "the engine failed: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  held = BothHold(path);
  return seconds;
}

// The page: a window opened on a fresh file, an SQL page added from the menu and the script put in
// its editor; then timed, Run SQL from the menu and the events that follow, until the status line
// tells. With `peak`, the most memory the run added to what the window held before it. `ran` is
// false when the editor did not hold the script before and after the run: the page then ran
// another text than the one timed.
double PageRun(const std::string& script, std::string& held, std::string& told, bool& ran, double* peakMB = nullptr) {
  const std::string path = FreshFile("page.sqlite");
  auto window = std::make_shared<MainWindow>();
  if (!window->OpenDatabase(FolderItem::Create(path))) std::fprintf(stderr, "the window could not open the file\n");
  window->Show();
  QApplication::processEvents();
  MainMenu::Shared()->HandleMenuCommand("SQLAddSQLEditor");
  auto page = std::dynamic_pointer_cast<SQLEditorScreen>(window->Tabs().Screen(window->Tabs().value()));
  if (!page) {
    std::fprintf(stderr, "no SQL page\n");
    std::exit(1);
  }
  page->SQLCommand(script);
  QApplication::processEvents();
  ran = page->SQLCommand() == script;
  long before = 0;
  if (peakMB) {
    before = ResidentKiB();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
  }
  DialogResponder asked;  // nothing may ask during the run
  const double seconds = Seconds([&] {
    MainMenu::Shared()->HandleMenuCommand("SQLRunSQL");
    QApplication::processEvents();
  });
  ran = ran && page->SQLCommand() == script;
  if (!asked.Shown().empty()) told = "a dialog: " + asked.Shown().front().message;
  if (peakMB) *peakMB = double(PeakKiB() - before) / 1024.0;
  if (told.empty()) told = window->MainStatus().ShownText();
  page.reset();
  DialogResponder unsaved;  // the script typed into the page is not saved
  unsaved.Respond = [](const DialogRequest&) { return DialogAnswer{DialogAnswer::Button::Alternate, nullptr}; };
  window->Close();
  window.reset();
  QApplication::processEvents();
  held = BothHold(path);
  return seconds;
}

struct Figures {
  std::vector<double> page, engine, ratios;
};

// One size of a kind and mode: its script, what the files hold after it, the rounds it runs.
struct Size {
  int count = 0;
  int rounds = 0;
  std::string script, expected;
  Figures figures;
  double peakMB = 0, scriptMB = 0;
  bool measureMemory = false;
};

// One round of the size: the page and the engine, the order turning each round so that neither
// side always runs on a warmer machine. A round whose page did not run the text timed, or whose
// files do not hold what the script writes, gives no figures.
bool Round(Size& size, Mode mode, int r) {
  std::string pageHeld, engineHeld, told;
  bool ran = false;
  double page = 0, engine = 0;
  double* peakMB = r == 0 && size.measureMemory ? &size.peakMB : nullptr;
  if (r % 2 == 0) {
    page = PageRun(size.script, pageHeld, told, ran, peakMB);
    engine = EngineRun(size.script, mode, engineHeld);
  } else {
    engine = EngineRun(size.script, mode, engineHeld);
    page = PageRun(size.script, pageHeld, told, ran);
  }
  if (!ran || pageHeld != size.expected || engineHeld != size.expected || told != "No rows found") {
    std::fprintf(stderr,
                 "%d statements, round %d: the page %s the script; its files hold %s and its line says \"%s\"; the "
                 "engine's hold %s; the script writes %s\n",
                 size.count, r + 1, ran ? "ran" : "did not run", pageHeld.c_str(), told.c_str(), engineHeld.c_str(),
                 size.expected.c_str());
    if (peakMB) size.measureMemory = false;
    return false;
  }
  size.figures.page.push_back(page);
  size.figures.engine.push_back(engine);
  size.figures.ratios.push_back(page / engine);
  return true;
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

void Report(const char* what, const char* modeName, int count, const Figures& f, Targets& targets) {
  const bool met = targets.Judge(std::string(what) + ", " + modeName + ", " + std::to_string(count) +
                                     ": page / engine at most 1.5",
                                 !f.ratios.empty() && Median(f.ratios) <= 1.5);
  std::printf("  %-9s %-17s %9d: page p50 %8.3f s  p99 %8.3f s  max %8.3f s | engine p50 %8.3f s | ratio median %.2f "
              "(target <= 1.5: %s) over %zu rounds\n",
              what, modeName, count, Median(f.page), Quantile(f.page, 0.99), Quantile(f.page, 1.0), Median(f.engine),
              Median(f.ratios), Verdict(met), f.ratios.size());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The offscreen platform's notes on every window would bury the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  int rounds = 0;
  std::string only;
  bool smallest = false;
  int onlyCount = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
    if (!std::strcmp(argv[i], "--smallest")) smallest = true;
    if (!std::strcmp(argv[i], "--count") && i + 1 < argc) onlyCount = std::atoi(argv[++i]);
  }
  gFolder = std::filesystem::temp_directory_path() / ("orvane-script-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(gFolder + "/data");
  setenv("XDG_DATA_HOME", (gFolder + "/data").c_str(), 1);
  Targets targets;
  {
    OrvaneApp app(argc, argv);
    SettingsDatabase::InitializeTrevast();
    if (!PreferencesModule::Preferences) PreferencesModule::Initialize();
    PreferencesModule::Preferences->Set("AutoCommit", true);
    std::printf("Scripts through the SQL page beside the engine's sqlite3_exec; machine load %s\n",
                LoadAverage().c_str());
    struct Kinds {
      Kind kind;
      const char* name;
      std::vector<int> counts;
    };
    const Kinds kinds[] = {{Kind::Inserts, "INSERTs", {10000, 100000, 1000000}},
                           {Kind::Schema, "CREATE/DROP", {1000, 10000, 100000}}};
    for (const Kinds& k : kinds) {
      if (!only.empty() && only != (k.kind == Kind::Inserts ? "inserts" : "schema")) continue;
      for (Mode mode : {Mode::OneTransaction, Mode::AutomaticCommit, Mode::FileAttached}) {
        const char* modeName = mode == Mode::OneTransaction    ? "one transaction"
                               : mode == Mode::AutomaticCommit ? "automatic commit"
                                                               : "a file attached";
        const int defaultRounds[] = {15, 9, 5};
        std::vector<Size> sizes;
        for (size_t size = 0; size < k.counts.size(); ++size) {
          const int count = k.counts[size];
          if ((smallest && count != k.counts.front()) || (onlyCount && count != onlyCount)) continue;
          Size s;
          s.count = count;
          s.rounds = rounds ? rounds : defaultRounds[size];
          s.script = Script(k.kind, mode, count);
          s.expected = ScriptWrites(k.kind, mode, count);
          s.scriptMB = double(s.script.size()) / (1024.0 * 1024.0);
          s.measureMemory = count == k.counts.back() && k.kind == Kind::Inserts;
          sizes.push_back(std::move(s));
        }
        // The sizes take turns, round by round, the first of each round turning too.
        int mostRounds = 0;
        for (const Size& s : sizes) mostRounds = std::max(mostRounds, s.rounds);
        for (int r = 0; r < mostRounds; ++r)
          for (size_t j = 0; j < sizes.size(); ++j) {
            Size& s = sizes[(j + size_t(r)) % sizes.size()];
            if (r >= s.rounds || Round(s, mode, r)) continue;
            targets.Unmeasured(std::string(k.name) + ", " + modeName + ", " + std::to_string(s.count) + ", round " +
                               std::to_string(r + 1) + ": the script run as timed");
          }
        std::vector<double> pageMedians, engineMedians;
        for (Size& s : sizes) {
          Report(k.name, modeName, s.count, s.figures, targets);
          pageMedians.push_back(Median(s.figures.page));
          engineMedians.push_back(Median(s.figures.engine));
          if (s.measureMemory) {
            const bool met = targets.Judge(std::string(k.name) + ", " + modeName + ", " + std::to_string(s.count) +
                                               ": peak memory at most twice the script",
                                           s.peakMB <= 2 * s.scriptMB);
            std::printf("    peak memory of the run beyond the window with the script in its editor: %.1f MB for a "
                        "%.1f MB script: %.2fx (target <= 2: %s)\n",
                        s.peakMB, s.scriptMB, s.peakMB / s.scriptMB, Verdict(met));
          }
        }
        if (pageMedians.size() == 3 && pageMedians.front() > 0 && engineMedians.front() > 0) {
          const double grown = pageMedians.back() / pageMedians.front();
          const double engineGrown = engineMedians.back() / engineMedians.front();
          const bool met =
              targets.Judge(std::string(k.name) + ", " + modeName + ": the largest / the smallest at most 110",
                            grown <= 110);
          std::printf("    the largest / the smallest, page medians: %.1f (target <= 110: %s); the engine's own: "
                      "%.1f; the page's growth beyond the engine's: %.2f\n",
                      grown, Verdict(met), engineGrown, grown / engineGrown);
        }
      }
    }
  }
  std::filesystem::remove_all(gFolder);
  return targets.ExitStatus();
}
