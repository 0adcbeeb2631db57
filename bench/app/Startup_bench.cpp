// Start-up as the user waits for it, whole process: from starting an executable to its first window
// mapped on the X server, the CPU time its threads used up to then, and its resident memory then,
// half a second later (at rest, before the silent update check), at its peak over the first three
// seconds (the check loads the network module about a second after the map) and four seconds after
// the map (the check has run, against a closed port on this machine). Four programs, each run the same way in a
// fresh process: the empty Qt Widgets program built beside this benchmark (empty_qt_window: one
// empty main window), the same with a menu bar (so it loads the fonts before it is shown, as any
// window with text does), orvane on a small database file (its database window), and orvane
// without a file (the database chooser). Rounds are interleaved, the order turning each round; the
// first run of each program is reported apart from the warm rounds; ratios are the median of
// per-round ratios, with their range. Where the memory goes is printed by mapping (each shared
// library, the heap, the rest): what the first three seconds add to the rest, and what orvane at rest
// holds beyond the empty program with a menu bar.
// Targets: orvane's time to its first window at most 1.2x the empty program's; its memory at its
// peak over the first three seconds under 40 MB. A target missed makes the exit status 1.
//
// Needs an X server:  xvfb-run -a -s "-screen 0 1280x1024x24" bench_Startup_bench [--rounds=N]
// [--also=PATH]: another orvane executable (an earlier build, say) run on the database file beside them,
// with a settings folder of its own.
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "bench/ResidentMemory.h"
#include "bench/MachineLoad.h"
#include "bench/Targets.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef ORVANE_BENCH_XCB
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

// Watches the X server for top-level windows being mapped.
class MapWatcher {
public:
  bool Open() {
    mConnection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(mConnection)) return false;
    mRoot = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data->root;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(mConnection, mRoot, XCB_CW_EVENT_MASK, &mask);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(mConnection, xcb_intern_atom(mConnection, 0, 11, "_NET_WM_PID"), nullptr);
    mPidAtom = atom ? atom->atom : XCB_NONE;
    free(atom);
    xcb_flush(mConnection);
    return true;
  }
  ~MapWatcher() {
    if (mConnection) xcb_disconnect(mConnection);
  }
  void Drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(mConnection)) free(e);
  }
  // Waits for a window of process pid to be mapped; false after limitSeconds.
  bool WaitForWindowOf(pid_t pid, int limitSeconds) {
    auto limit = Clock::now() + std::chrono::seconds(limitSeconds);
    while (Clock::now() < limit) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(mConnection)) {
        bool mapped = false;
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
          auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
          mapped = !map->override_redirect && OwnerOf(map->window) == pid;
        }
        free(e);
        if (mapped) return true;
      }
      pollfd p{xcb_get_file_descriptor(mConnection), POLLIN, 0};
      ::poll(&p, 1, 5);
    }
    return false;
  }

private:
  pid_t OwnerOf(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        mConnection, xcb_get_property(mConnection, 0, window, mPidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4) pid = pid_t(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    free(reply);
    return pid;
  }

  xcb_connection_t* mConnection = nullptr;
  xcb_window_t mRoot = 0;
  xcb_atom_t mPidAtom = XCB_NONE;
};

MapWatcher gWatcher;
std::string gWorkFolder;

double ResidentMB(pid_t pid) { return double(ResidentKiBOf(pid)) / 1024.0; }

// The time all threads of the process have spent on a CPU, in milliseconds.
double CpuMilliseconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    double nanoseconds = 0;
    if (stat >> nanoseconds) total += nanoseconds / 1e6;
  }
  return total;
}

struct Launch {
  double ms = -1;  // to the first window mapped; -1 when none came
  double cpuMs = 0;
  double mappedMB = 0;
  double restMB = 0;     // half a second later
  double peakMB = 0;     // the most it held in its first three seconds
  double checkedMB = 0;  // four seconds after the map, the update check done
  // Resident KiB by mapping at rest and at three seconds, to tell where the memory goes.
  std::map<std::string, long> restKiB, threeSecondsKiB;
};

Launch Run(const std::vector<std::string>& args, const std::string& home) {
  gWatcher.Drain();
  auto start = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::unsetenv("QT_QPA_PLATFORM");
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Launch launch;
  if (gWatcher.WaitForWindowOf(pid, 60)) {
    launch.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    launch.cpuMs = CpuMilliseconds(pid);
    launch.mappedMB = ResidentMB(pid);
    const auto mapped = Clock::now();
    std::this_thread::sleep_until(mapped + std::chrono::milliseconds(500));
    launch.restMB = ResidentMB(pid);
    launch.restKiB = ResidentKiBByMappingOf(pid);
    // The kernel keeps the high-water mark: read at three seconds it is the peak of the first three,
    // the silent update check's network module included.
    std::this_thread::sleep_until(start + std::chrono::seconds(3));
    launch.peakMB = double(PeakKiBOf(pid)) / 1024.0;
    launch.threeSecondsKiB = ResidentKiBByMappingOf(pid);
    std::this_thread::sleep_until(mapped + std::chrono::seconds(4));
    launch.checkedMB = ResidentMB(pid);
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return launch;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Program {
  std::string name;
  std::vector<std::string> args;
  std::string home;  // its settings folder's parent: an earlier build keeps settings of its own
  Launch first;
  std::vector<Launch> warm;
};

template <class F>
std::vector<double> Each(const std::vector<Launch>& runs, F f) {
  std::vector<double> values;
  for (const Launch& l : runs) values.push_back(f(l));
  return values;
}

// What grew from `from` to `to`, round by round: the medians of the per-round differences of the
// mappings that moved by at least 0.1 MB, largest first, then the rest together, in MB.
std::string Growth(const std::vector<std::pair<const std::map<std::string, long>*, const std::map<std::string, long>*>>& rounds) {
  std::map<std::string, std::vector<double>> differences;
  std::vector<double> totals;
  for (const auto& [from, to] : rounds) {
    std::map<std::string, long> difference;
    long total = 0;
    for (const auto& [name, kib] : *to) difference[name] += kib;
    for (const auto& [name, kib] : *from) difference[name] -= kib;
    for (const auto& entry : difference) total += entry.second;
    totals.push_back(double(total) / 1024.0);
    for (const auto& [name, kib] : difference) differences[name];  // every round has every name
    for (auto& [name, values] : differences) {
      auto found = difference.find(name);
      values.push_back(found == difference.end() ? 0.0 : double(found->second) / 1024.0);
    }
  }
  std::vector<std::pair<double, std::string>> moved;
  double rest = 0;
  for (auto& [name, values] : differences) {
    values.resize(rounds.size(), 0.0);  // names first seen in a later round were absent before it
    const double median = Median(values);
    if (median >= 0.1 || median <= -0.1)
      moved.emplace_back(median, name);
    else
      rest += median;
  }
  std::sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  char text[160];
  std::snprintf(text, sizeof text, "%+.1f MB:", Median(totals));
  std::string line = text;
  for (const auto& [median, name] : moved) {
    std::snprintf(text, sizeof text, " %s %+.2f,", name.c_str(), median);
    line += text;
  }
  std::snprintf(text, sizeof text, " others %+.2f", rest);
  return line + text;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  std::string also;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
    if (std::strncmp(argv[i], "--also=", 7) == 0) also = argv[i] + 7;
  }
  if (!std::getenv("DISPLAY") || !gWatcher.Open()) {
    std::printf("No X server: run under xvfb-run -a -s \"-screen 0 1280x1024x24\".\n");
    return 1;
  }
  std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
  std::string empty = bin / "empty_qt_window";
  std::string orvane = bin.parent_path().parent_path() / "bundle/bin/orvane";
  char name[] = "/tmp/orvane-startup-XXXXXX";
  gWorkFolder = ::mkdtemp(name);
  std::string database = gWorkFolder + "/sample.sqlite";
  {
    SQLiteDatabase db;
    db.DatabaseFile(FolderItem::Create(database));
    db.CreateDatabaseFile();
    db.SQLExecute("CREATE TABLE t (x)");
    db.Commit();
  }
  // The silent update check asks a port on this machine where nothing listens.
  const std::string alsoHome = gWorkFolder + "/also";
  for (const std::string& home : {gWorkFolder, alsoHome}) {
    std::filesystem::create_directories(home + "/orvane");
    std::ofstream(home + "/orvane/Orvane.plist")
        << "<plist version=\"1.0\"><dict><key>UpdateServer</key><string>https://127.0.0.1:9/Download</string>"
           "</dict></plist>";
  }

  std::vector<Program> programs{{"empty Qt program", {empty}, gWorkFolder, {}, {}},
                                {"empty + menu bar", {empty, "--menu-bar"}, gWorkFolder, {}, {}},
                                {"orvane, database", {orvane, database}, gWorkFolder, {}, {}},
                                {"orvane, chooser", {orvane}, gWorkFolder, {}, {}}};
  if (!also.empty()) programs.push_back({"also, database", {also, database}, alsoHome, {}, {}});
  std::string loadBefore = LoadAverage();
  for (Program& p : programs) p.first = Run(p.args, p.home);
  for (int r = 0; r < rounds; ++r)
    for (size_t k = 0; k < programs.size(); ++k) {
      Program& p = programs[(k + size_t(r)) % programs.size()];
      p.warm.push_back(Run(p.args, p.home));
    }
  std::string loadAfter = LoadAverage();

  std::printf("Start-up to the first window mapped (X server %s), %d interleaved warm rounds.\n",
              std::getenv("DISPLAY"), rounds);
  std::printf("Machine load before: %s; after: %s.\n\n", loadBefore.c_str(), loadAfter.c_str());
  std::printf("%-18s %9s | %8s %8s %8s | %8s | %8s %8s %8s %8s\n", "", "first ms", "p50 ms", "min ms", "max ms",
              "cpu ms", "map MB", "rest MB", "peak 3s", "check MB");
  for (const Program& p : programs) {
    for (const Launch& l : p.warm)
      if (l.ms < 0) {
        std::printf("%s showed no window.\n", p.name.c_str());
        return 1;
      }
    auto ms = Each(p.warm, [](const Launch& l) { return l.ms; });
    std::printf("%-18s %9.0f | %8.0f %8.0f %8.0f | %8.0f | %8.1f %8.1f %8.1f %8.1f\n", p.name.c_str(), p.first.ms,
                Median(ms), *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                Median(Each(p.warm, [](const Launch& l) { return l.cpuMs; })),
                Median(Each(p.warm, [](const Launch& l) { return l.mappedMB; })),
                Median(Each(p.warm, [](const Launch& l) { return l.restMB; })),
                Median(Each(p.warm, [](const Launch& l) { return l.peakMB; })),
                Median(Each(p.warm, [](const Launch& l) { return l.checkedMB; })));
  }
  std::printf("\n");
  // Each of the others beside each empty program, and orvane beside the earlier build, round by round.
  std::vector<std::pair<size_t, size_t>> pairs;  // (program, reference)
  for (size_t reference : {size_t(0), size_t(1)})
    for (size_t k = reference + 1; k < programs.size(); ++k) pairs.emplace_back(k, reference);
  if (!also.empty()) pairs.emplace_back(2, programs.size() - 1);
  Targets targets;
  for (const auto& [k, reference] : pairs) {
    std::vector<double> time, cpu;
    for (int r = 0; r < rounds; ++r) {
      time.push_back(programs[k].warm[r].ms / programs[reference].warm[r].ms);
      cpu.push_back(programs[k].warm[r].cpuMs / programs[reference].warm[r].cpuMs);
    }
    const bool targeted = reference == 0 && k > 1;
    const bool met = !targeted || targets.Judge(programs[k].name + " / " + programs[reference].name +
                                                    ": time to the first window at most 1.20x",
                                                Median(time) <= 1.2);
    std::printf("%-16s / %-16s: time %.2fx (range %.2f-%.2f%s), cpu %.2fx (range %.2f-%.2f)\n",
                programs[k].name.c_str(), programs[reference].name.c_str(), Median(time),
                *std::min_element(time.begin(), time.end()), *std::max_element(time.begin(), time.end()),
                !targeted ? "" : met ? "; target at most 1.20x: pass" : "; target at most 1.20x: FAIL",
                Median(cpu),
                *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()));
  }
  for (size_t k = 2; k < programs.size(); ++k) {
    const auto peaks = Each(programs[k].warm, [](const Launch& l) { return l.peakMB; });
    const double worst = std::max(*std::max_element(peaks.begin(), peaks.end()), programs[k].first.peakMB);
    const bool met =
        targets.Judge(programs[k].name + ": peak memory over the first three seconds under 40 MB", worst < 40);
    std::printf("%s: peak memory over the first three seconds: first run %.1f MB, warm median %.1f MB (range "
                "%.1f-%.1f); target under 40 MB: %s. At rest %.1f MB, after the update check %.1f MB\n",
                programs[k].name.c_str(), programs[k].first.peakMB, Median(peaks),
                *std::min_element(peaks.begin(), peaks.end()), *std::max_element(peaks.begin(), peaks.end()),
                met ? "pass" : "FAIL", Median(Each(programs[k].warm, [](const Launch& l) { return l.restMB; })),
                Median(Each(programs[k].warm, [](const Launch& l) { return l.checkedMB; })));
  }
  // Where the memory goes: what the first three seconds add to the rest (the update check), and
  // what orvane at rest holds beyond the empty program with a menu bar, by mapping.
  std::printf("\nResident memory by mapping, medians of per-round differences:\n");
  for (size_t k = 2; k < programs.size(); ++k) {
    std::vector<std::pair<const std::map<std::string, long>*, const std::map<std::string, long>*>> check, beyond;
    for (int r = 0; r < rounds; ++r) {
      check.emplace_back(&programs[k].warm[r].restKiB, &programs[k].warm[r].threeSecondsKiB);
      beyond.emplace_back(&programs[1].warm[r].restKiB, &programs[k].warm[r].restKiB);
    }
    std::printf("%s, rest to three seconds %s\n", programs[k].name.c_str(), Growth(check).c_str());
    std::printf("%s at rest beyond %s at rest %s\n", programs[k].name.c_str(), programs[1].name.c_str(),
                Growth(beyond).c_str());
  }
  std::filesystem::remove_all(gWorkFolder);
  return targets.ExitStatus();
}

#else

#include <cstdio>

int main() {
  std::printf("Built without xcb (libxcb1-dev): the start-up benchmark cannot watch the X server.\n");
  return 1;
}

#endif
