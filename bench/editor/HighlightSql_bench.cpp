// Highlighting speed and memory of the real SQL definition.
// In-process (Google Benchmark): a dump highlighted line by line through the text model, and
// single-line INSERTs of growing length (the time must grow linearly).
// Fresh processes (after the benchmarks; --no_reference skips the reference's, --runs=N sets how many rounds): the
// whole open and first highlight of a 50,000-line, 7 MB dump and of one 200,000-character INSERT,
// beside KSyntaxHighlighting (the optional ksyntax_reference beside this executable) on the same
// files, in rounds of one child of each (every figure the first run of a fresh process), the order
// turning each round; with --compare=<the same benchmark built at another commit>, beside that build
// the same way. Both sides do the same work in their timers: the file is read whole and split
// into lines and the SQL definition loaded whole before it; the timer covers highlighting every
// line from the top and keeping each line's runs; comment and string characters are counted after
// it. The ratios printed are the medians of the rounds' ratios (reference time / ours, our
// processor time and page faults while highlighting / the reference's, our memory above the
// baseline / the reference's) with their ranges. Targets: at least the reference's lines
// per second; peak memory no more than the reference's and under 64 MB above the process's
// baseline; the long line within 1.5x of the reference; the long INSERTs' time growing linearly
// (per character, the longest under twice the shortest). A target missed, or a child that failed,
// makes the exit status 1.
#include "EditorBench.h"
#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "framework/FolderItem.h"
#include "framework/RegEx.h"
#include "prefs/BundleResources.h"
#include "bench/MachineLoad.h"
#include "bench/RecordedRuns.h"
#include "bench/ResidentMemory.h"
#include "bench/Targets.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Row(int i) {
  const std::string n = std::to_string(i);
  return "(" + n + ", 'Customer " + n + "', 'Seestr. " + std::to_string(i % 97 + 1) +
         "', 'Z\u00FCrich', 'it''s paid in full', " + std::to_string(i * 7 % 1000) + ".25, NULL, " +
         std::to_string(i % 9) + ", '2024-01-" + std::to_string(i % 28 + 10) + " 10:22:33')";
}

// A dump as a shell writes it: schema blocks with comments, indexes and triggers, and one INSERT
// of about 140 characters per row. No comment holds "/*", so nesting comments read it alike.
std::string Dump(int lines) {
  std::string text;
  int made = 0;
  auto add = [&](const std::string& line) {
    text += line;
    text += '\n';
    ++made;
  };
  add("PRAGMA foreign_keys=OFF;");
  add("BEGIN TRANSACTION;");
  for (int i = 0; made < lines - 1; ++i) {
    if (i % 400 == 0) {
      const std::string t = "\"invoice_lines_" + std::to_string(i / 400) + "\"";
      add("-- Table " + t + ", written by the exporter");
      add("CREATE TABLE IF NOT EXISTS " + t + " (");
      add("    LineId INTEGER PRIMARY KEY AUTOINCREMENT, -- key");
      add("    InvoiceId INTEGER NOT NULL REFERENCES invoices(InvoiceId) ON DELETE CASCADE,");
      add("    Amount NUMERIC(10,2) NOT NULL DEFAULT 0.0, Note TEXT COLLATE NOCASE");
      add(");");
      add("/* Lines of the invoices: one per product,");
      add("   with amounts in the invoice's currency */");
      add("CREATE INDEX idx_lines_" + std::to_string(i) + " ON " + t + "(InvoiceId);");
      add("CREATE TRIGGER trg_lines_" + std::to_string(i) + " AFTER INSERT ON " + t + " BEGIN");
      add("  UPDATE invoices SET Total = round(Total + NEW.Amount, 2) WHERE InvoiceId = NEW.InvoiceId;");
      add("END;");
    }
    add("INSERT INTO \"invoice_lines\" VALUES" + Row(i) + ";");
  }
  add("COMMIT;");
  return text;
}

std::string LongInsert(int64_t characters) {
  std::string line = "INSERT INTO t VALUES";
  for (int i = 0; static_cast<int64_t>(line.size()) < characters; ++i) line += (i ? "," : "") + Row(i);
  return line + ";";
}

void HighlightAll(LineManager& lines, GapBuffer& buffer, HighlightDefinition& definition) {
  std::shared_ptr<HighlightContext> open;
  for (int i = 0; i < lines.Count(); ++i) open = lines.getLine(i)->Highlight(&definition, buffer, open, Color());
}

void BM_HighlightDump(benchmark::State& state) {
  auto definition = SqlDefinition();
  if (!definition) {
    state.SkipWithError("SQL.xmldata did not load");
    return;
  }
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText(Dump(static_cast<int>(state.range(0))));
  LineManager lines(buffer, 4);
  lines.setText(buffer->Length());
  const auto compilesBefore = RegEx::CompileCount();
  int64_t highlighted = 0;
  for (auto _ : state) {
    HighlightAll(lines, *buffer, *definition);
    highlighted += lines.Count();
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(highlighted), benchmark::Counter::kIsRate);
  state.counters["compiles"] = static_cast<double>(RegEx::CompileCount() - compilesBefore);
}
BENCHMARK(BM_HighlightDump)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HighlightLongInsert(benchmark::State& state) {
  auto definition = SqlDefinition();
  if (!definition) {
    state.SkipWithError("SQL.xmldata did not load");
    return;
  }
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText(LongInsert(state.range(0)));
  LineManager lines(buffer, 4);
  lines.setText(buffer->Length());
  for (auto _ : state) {
    // A line coloured before and not changed since is left as it is: each round colours a new one.
    state.PauseTiming();
    lines.setText(buffer->Length());
    state.ResumeTiming();
    lines.getLine(0)->Highlight(definition.get(), *buffer, nullptr, Color());
  }
  state.counters["runs"] = static_cast<double>(lines.getLine(0)->Words().size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HighlightLongInsert)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ---------------------------------------------------------------------------------------------
// Fresh processes

// Characters other than blanks drawn in the colour of comments and of strings: both highlighters
// must find the same comments and strings in the benchmark's text.
void CountStyled(LineManager& lines, GapBuffer& buffer, long& comment, long& string) {
  for (int i = 0; i < lines.Count(); ++i) {
    auto line = lines.getLine(i);
    for (const auto& run : line->Words()) {
      const uint32_t rgb = run->TextColor().ToRGB();
      if (rgb != 0x3F7F3F && rgb != 0xA31515) continue;
      long& count = rgb == 0x3F7F3F ? comment : string;
      for (int32_t c = 0; c < run->length(); ++c) {
        const char32_t unit = buffer.UnitAt(line->offset() + run->offset() + c);
        if (unit != U' ' && unit != U'\t' && unit != U'\r' && unit != U'\n') ++count;
      }
    }
  }
}

// The child: opens the file as the editor does (buffer, then line table), highlights every line
// from the top, and prints its figures.
int ChildOpen(const char* path) {
  const long baseline = ResidentKiB();
  const auto t0 = std::chrono::steady_clock::now();
  auto definition = SqlDefinition();
  if (!definition) return 3;
  auto buffer = std::make_shared<GapBuffer>();
  LineManager lines(buffer, 4);
  {
    // Read whole in one piece, as the reference reads it.
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(std::filesystem::file_size(path)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    buffer->setText(text);
  }
  lines.setText(buffer->Length());
  const auto t1 = std::chrono::steady_clock::now();
  const long faults0 = MinorFaults();
  const double cpu0 = ProcessorSeconds();
  HighlightAll(lines, *buffer, *definition);
  const auto t2 = std::chrono::steady_clock::now();
  const long faults = MinorFaults() - faults0;
  const double cpu = ProcessorSeconds() - cpu0;
  const double open = std::chrono::duration<double>(t1 - t0).count();
  const double seconds = std::chrono::duration<double>(t2 - t1).count();
  const long peak = PeakKiB();
  long comment = 0, string = 0;
  CountStyled(lines, *buffer, comment, string);
  std::printf("lines=%d\nopen_s=%.6f\nhighlight_s=%.6f\nlines_per_s=%.1f\n", lines.Count(), open, seconds,
              lines.Count() / seconds);
  std::printf("highlight_cpu_s=%.6f\nhighlight_faults=%ld\n", cpu, faults);
  std::printf("baseline_kib=%ld\npeak_kib=%ld\ncomment_chars=%ld\nstring_chars=%ld\n", baseline, peak, comment,
              string);
  return 0;
}

using Figures = std::map<std::string, double>;

bool RunChild(const std::string& command, Figures& out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    if (const char* eq = std::strchr(line, '=')) out[std::string(line, static_cast<size_t>(eq - line))] = std::atof(eq + 1);
  }
  return pclose(pipe) == 0 && !out.empty();
}

struct Series {
  std::vector<Figures> runs;
  double Percentile(const std::string& key, double p) const {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.at(key));
    std::sort(v.begin(), v.end());
    const size_t at = static_cast<size_t>(p * (v.size() - 1) + 0.5);
    return v[at];
  }
  double AboveBaselineMB(double p) const {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back((r.at("peak_kib") - r.at("baseline_kib")) / 1024.0);
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1) + 0.5)];
  }
};

// The two files the children open, written to a folder of their own, removed with it.
struct BenchFiles {
  std::filesystem::path folder;
  std::string dump, longLine;
  BenchFiles() {
    char pattern[] = "/tmp/orvane-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder = pattern;
    dump = (folder / "dump.sql").string();
    longLine = (folder / "long.sql").string();
    std::ofstream(dump, std::ios::binary) << Dump(50000);
    std::ofstream(longLine, std::ios::binary) << LongInsert(200000);
  }
  ~BenchFiles() {
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
  bool Made() const { return !folder.empty(); }
};

// One round of two children, the order turning each round so neither always runs on a warmer
// machine.
void InTurns(int round, const std::function<bool()>& first, const std::function<bool()>& second, bool& gotFirst,
             bool& gotSecond) {
  if (round % 2 == 0) {
    gotFirst = first();
    gotSecond = second();
  } else {
    gotSecond = second();
    gotFirst = first();
  }
}

void Compare(const char* self, int times, Targets& targets) {
  const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
  const std::filesystem::path reference = bin / "ksyntax_reference";
  const BenchFiles files;
  if (!files.Made()) return;
  const std::string& dump = files.dump;
  const std::string& longLine = files.longLine;
  const bool haveReference = std::filesystem::exists(reference);

  std::printf("\nFresh processes, %d rounds of one child each, ours and the reference in turns (p50 / worst); "
              "machine load %s\n",
              times, LoadAverage().c_str());
  std::printf("Both sides: file read, split into lines and the SQL definition loaded before the timer; timed: every\n"
              "line highlighted from the top, its runs kept (ours packed in each line, the reference a vector of\n"
              "format spans per line); comment and string characters counted after the timer.\n");
  for (const auto& [name, file] : {std::pair{"50,000-line dump", dump}, std::pair{"200,000-character line", longLine}}) {
    Series ours, ksh;
    std::vector<double> ratios, memoryRatios, cpuRatios, faultRatios;
    for (int round = 0; round < times; ++round) {
      // Rounds interleaved, the order turning each round.
      Figures mine, theirs;
      auto runOurs = [&] { return RunChild(std::string(self) + " --child_open " + file, mine); };
      auto runTheirs = [&] { return haveReference && RunChild(reference.string() + " " + file, theirs); };
      bool gotOurs, gotTheirs;
      InTurns(round, runOurs, runTheirs, gotOurs, gotTheirs);
      if (!gotOurs) continue;
      ours.runs.push_back(mine);
      if (!gotTheirs) continue;
      ksh.runs.push_back(theirs);
      ratios.push_back(theirs.at("highlight_s") / mine.at("highlight_s"));
      memoryRatios.push_back((mine.at("peak_kib") - mine.at("baseline_kib")) /
                             (theirs.at("peak_kib") - theirs.at("baseline_kib")));
      cpuRatios.push_back(mine.at("highlight_cpu_s") / std::max(theirs.at("highlight_cpu_s"), 1e-6));
      faultRatios.push_back(mine.at("highlight_faults") / std::max(theirs.at("highlight_faults"), 1.0));
    }
    if (ours.runs.empty()) {
      std::printf("%s: the child failed\n", name);
      targets.Unmeasured(std::string(name) + ": our highlighting");
      continue;
    }
    std::printf("%s (%.0f lines, %.1f MB)\n", name, ours.Percentile("lines", 0.5),
                std::filesystem::file_size(file) / 1e6);
    std::printf("  Orvane             highlight %8.4f / %8.4f s  %9.0f / %9.0f lines/s  open %.3f s  peak above "
                "baseline %.1f / %.1f MB\n",
                ours.Percentile("highlight_s", 0.5), ours.Percentile("highlight_s", 1), ours.Percentile("lines_per_s", 0.5),
                ours.Percentile("lines_per_s", 0), ours.Percentile("open_s", 0.5), ours.AboveBaselineMB(0.5),
                ours.AboveBaselineMB(1));
    std::printf("  Orvane             highlight processor %8.4f / %8.4f s  page faults while highlighting %.0f / %.0f\n",
                ours.Percentile("highlight_cpu_s", 0.5), ours.Percentile("highlight_cpu_s", 1),
                ours.Percentile("highlight_faults", 0.5), ours.Percentile("highlight_faults", 1));
    if (!haveReference) {
      std::printf("  (no ksyntax_reference beside this program: install libkf5syntaxhighlighting-dev and rebuild)\n");
      continue;
    }
    if (ksh.runs.empty()) {
      std::printf("  ksyntax_reference failed\n");
      targets.Unmeasured(std::string(name) + ": the reference's highlighting");
      continue;
    }
    std::printf("  KSyntaxHighlighting highlight %8.4f / %8.4f s  %9.0f / %9.0f lines/s  open %.3f s  peak above "
                "baseline %.1f / %.1f MB\n",
                ksh.Percentile("highlight_s", 0.5), ksh.Percentile("highlight_s", 1), ksh.Percentile("lines_per_s", 0.5),
                ksh.Percentile("lines_per_s", 0), ksh.Percentile("open_s", 0.5), ksh.AboveBaselineMB(0.5),
                ksh.AboveBaselineMB(1));
    std::printf("  KSyntaxHighlighting highlight processor %8.4f / %8.4f s  page faults while highlighting %.0f / %.0f\n",
                ksh.Percentile("highlight_cpu_s", 0.5), ksh.Percentile("highlight_cpu_s", 1),
                ksh.Percentile("highlight_faults", 0.5), ksh.Percentile("highlight_faults", 1));
    std::sort(ratios.begin(), ratios.end());
    std::sort(memoryRatios.begin(), memoryRatios.end());
    const bool isLongLine = file == longLine;
    const double timeTarget = isLongLine ? 1 / 1.5 : 1.0;
    const double timeRatio = ratios[ratios.size() / 2], memoryRatio = memoryRatios[memoryRatios.size() / 2];
    const bool timeMet = targets.Judge(std::string(name) + ": reference time / ours at least " +
                                           (isLongLine ? "1 / 1.5" : "1"),
                                       timeRatio >= timeTarget);
    std::printf("  ratio, reference time / ours: median of %zu rounds %.2f (range %.2f to %.2f); target at least "
                "%.2f: %s\n",
                ratios.size(), timeRatio, ratios.front(), ratios.back(), timeTarget, timeMet ? "pass" : "FAIL");
    std::sort(cpuRatios.begin(), cpuRatios.end());
    std::sort(faultRatios.begin(), faultRatios.end());
    std::printf("  ratio, our processor time / the reference's while highlighting: median %.2f (range %.2f to %.2f)\n",
                cpuRatios[cpuRatios.size() / 2], cpuRatios.front(), cpuRatios.back());
    std::printf("  ratio, our page faults / the reference's while highlighting: median %.2f (range %.2f to %.2f)\n",
                faultRatios[faultRatios.size() / 2], faultRatios.front(), faultRatios.back());
    const bool memoryMet =
        isLongLine ||
        targets.Judge(std::string(name) + ": our memory above the baseline / the reference's at most 1.00",
                      memoryRatio <= 1);
    std::printf("  ratio, our memory above the baseline / the reference's: median %.2f (range %.2f to %.2f)%s\n",
                memoryRatio, memoryRatios.front(), memoryRatios.back(),
                isLongLine ? "" : memoryMet ? "; target at most 1.00: pass" : "; target at most 1.00: FAIL");
    if (!isLongLine) {
      const bool met = targets.Judge(std::string(name) + ": our peak above the baseline under 64 MB",
                                     ours.AboveBaselineMB(1) < 64);
      std::printf("  our peak above the baseline, worst of the rounds: %.1f MB; target under 64 MB: %s\n",
                  ours.AboveBaselineMB(1), met ? "pass" : "FAIL");
    }
    const bool alike = ours.Percentile("comment_chars", 0.5) == ksh.Percentile("comment_chars", 0.5) &&
                       ours.Percentile("string_chars", 0.5) == ksh.Percentile("string_chars", 0.5);
    std::printf("  %s: comment characters %.0f vs %.0f, string characters %.0f vs %.0f\n",
                alike ? "same text read alike" : "THE TWO READ THE TEXT DIFFERENTLY", ours.Percentile("comment_chars", 0.5),
                ksh.Percentile("comment_chars", 0.5), ours.Percentile("string_chars", 0.5),
                ksh.Percentile("string_chars", 0.5));
  }
}

// Against another build of this benchmark (--compare=<its bench_HighlightSql_bench>): each opens
// and highlights the same files in a fresh process (--child_open), the two in turns, the order
// turning each round. Printed per figure: this build's and the other's p50 / p99 / max, and the
// median of the rounds' ratios (this build / the other) with their range.
void CompareBuilds(const char* self, const std::string& other, int times) {
  const BenchFiles files;
  if (!files.Made()) return;
  const std::string& dump = files.dump;
  const std::string& longLine = files.longLine;
  std::printf("\nThis build beside %s, %d rounds of one child each in turns; machine load %s\n", other.c_str(), times,
              LoadAverage().c_str());
  for (const auto& [name, file] : {std::pair{"50,000-line dump", dump}, std::pair{"200,000-character line", longLine}}) {
    Series mine, theirs;
    for (int round = 0; round < times; ++round) {
      Figures a, b;
      auto runMine = [&] { return RunChild(std::string(self) + " --child_open " + file, a); };
      auto runTheirs = [&] { return RunChild(other + " --child_open " + file, b); };
      bool gotMine, gotTheirs;
      InTurns(round, runMine, runTheirs, gotMine, gotTheirs);
      if (!gotMine || !gotTheirs) continue;
      // Memory as the rest of this benchmark counts it: the peak above the process's baseline.
      for (Figures* f : {&a, &b}) (*f)["above_baseline_mib"] = ((*f)["peak_kib"] - (*f)["baseline_kib"]) / 1024.0;
      mine.runs.push_back(a);
      theirs.runs.push_back(b);
    }
    if (mine.runs.empty()) {
      std::printf("%s: a child failed in every round\n", name);
      continue;
    }
    std::printf("%s, %zu rounds: this build | the other, p50 / p99 / max; ratio this / the other, median (range)\n",
                name, mine.runs.size());
    for (const auto& [key, label] : {std::pair{"above_baseline_mib", "peak above the baseline, MiB"},
                                     std::pair{"highlight_faults", "page faults while highlighting"},
                                     std::pair{"highlight_cpu_s", "processor time while highlighting, s"},
                                     std::pair{"highlight_s", "highlighting, s"}}) {
      std::vector<double> ratios;
      for (size_t r = 0; r < mine.runs.size(); ++r)
        ratios.push_back(mine.runs[r].at(key) / std::max(theirs.runs[r].at(key), 1e-9));
      std::sort(ratios.begin(), ratios.end());
      std::printf("  %-38s %10.3f / %10.3f / %10.3f | %10.3f / %10.3f / %10.3f   ratio %.4f (%.4f to %.4f)\n", label,
                  mine.Percentile(key, 0.5), mine.Percentile(key, 0.99), mine.Percentile(key, 1),
                  theirs.Percentile(key, 0.5), theirs.Percentile(key, 0.99), theirs.Percentile(key, 1),
                  ratios[ratios.size() / 2], ratios.front(), ratios.back());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--child_open") == 0) return ChildOpen(argv[2]);
  // The benchmark's texts for profiling by hand (valgrind, heaptrack): --write_dump file lines.
  if (argc == 4 && std::strcmp(argv[1], "--write_dump") == 0) {
    std::ofstream(argv[2], std::ios::binary) << (std::atoi(argv[3]) > 1 ? Dump(std::atoi(argv[3])) : LongInsert(200000));
    return 0;
  }
  bool reference = true;
  int times = 5;
  std::string other;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no_reference") == 0) reference = false;
    if (std::strncmp(argv[i], "--runs=", 7) == 0) times = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--compare=", 10) == 0) other = argv[i] + 10;
  }
  benchmark::Initialize(&argc, argv);
  RecordedRuns runs;
  benchmark::RunSpecifiedBenchmarks(&runs);
  benchmark::Shutdown();
  Targets targets;
  runs.Linear(targets, "BM_HighlightLongInsert/25000", 25000, "BM_HighlightLongInsert/200000", 200000,
              "long INSERT highlighting grows linearly, 25,000 to 200,000 characters");
  if (!other.empty()) CompareBuilds(argv[0], other, times);
  if (reference) Compare(argv[0], times, targets);
  return targets.ExitStatus();
}
