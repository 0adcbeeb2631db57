// Start-up's settings work with a long history: open the settings database (schema at version 1)
// and load the recent files, with 10,000 rows in DatabaseInfo. Target: well under 100 ms (judged as
// under 100 ms); missed, it makes the exit status 1.
#include "framework/Application.h"
#include "framework/Base64.h"
#include "framework/Date.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "store/DBConnection.h"
#include "store/SettingsDatabase.h"
#include "bench/RecordedRuns.h"
#include "bench/Targets.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kRows = 10000;

// A data folder whose settings database holds kRows files, the newest ten of them existing.
struct History {
  std::string folder;

  History() {
    char name[] = "/tmp/orvane-bench-XXXXXX";
    folder = ::mkdtemp(name);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    if (SettingsDatabase::InitializeTrevast().State != SettingsDatabase::Health::Usable) std::abort();
    auto db = Trevast::DBConnection::Default()->Database();
    auto executable = ExecutableFile();
    for (int i = 0; i < kRows; ++i) {
      std::string path = folder + "/file" + std::to_string(i) + ".sqlite";
      if (i >= kRows - 10) std::ofstream(path) << "x";
      Date when;
      when.SetTotalSeconds(when.TotalSeconds() - (kRows - i) * 60.0);
      std::string saveInfo = EncodeBase64(FolderItem(path).GetSaveInfo(executable.get(), 0), 76);
      db->SQLExecute("INSERT INTO DatabaseInfo (FullPath, Name, SaveInfo, LastAccessedTimestamp) VALUES ('" + path +
                     "', 'file.sqlite', '" + saveInfo + "', '" + when.SQLDateTime() + "')");
    }
    db->Commit();
  }
  ~History() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void OpenSettingsAndLoadRecentFiles(benchmark::State& state) {
  static History history;
  size_t recent = 0;
  for (auto _ : state) {
    if (SettingsDatabase::InitializeTrevast().State != SettingsDatabase::Health::Usable) state.SkipWithError("settings database did not open");
    recent = 0;
    SettingsDatabase::LoadRecentItems([&](const std::shared_ptr<FolderItem>&) { ++recent; });
  }
  if (recent != 5) state.SkipWithError("expected five recent files");
  state.counters["rows"] = kRows;
}
BENCHMARK(OpenSettingsAndLoadRecentFiles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application app;  // the bundle's schema script is found through it
  benchmark::Initialize(&argc, argv);
  RecordedRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  Targets targets;
  std::printf("\n");
  runs.Under(targets, "OpenSettingsAndLoadRecentFiles", "settings opened and recent files loaded under 100 ms",
             RecordedRuns::Time, 100, "ms");
  return targets.ExitStatus();
}
