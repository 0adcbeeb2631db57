// Instructions of a long line's colouring, counted by callgrind, each case in a fresh process with the
// real SQL definition loaded (and its patterns compiled) before the count starts:
//   first_50k   the first colouring of a 50,000-character INSERT (rows of numbers, strings with
//               quotes doubled, a two-byte letter), as a file opened in the editor gets it;
//   quote_200k  a quote deleted near the start of a 200,000-character INSERT ("(n, 'v'),"
//               groups) that was coloured whole before, and every part of the colouring again it
//               sets off (the rest of the line changes colour);
//   quote_middle_200k  the same with the first quote after the middle of the line.
// Run by hand:
//   bench_LongLineInstructions_bench [--case=first_50k|quote_200k|quote_middle_200k] [--runs=N]
// which runs every case under valgrind --tool=callgrind (--runs times, 1 by default) and prints
// the instructions counted; `--child --case=...` is one such process (under strace, getppid calls
// mark where the counted stretch begins and ends). Built the same way at an
// older commit, the two binaries compare in one run:
//   bench_LongLineInstructions_bench --compare=<other binary> [--runs=N]
// runs both in turn, round after round, and prints each side's median and the median of the
// per-round ratios (this binary / the other) with their range.
#include "EditorBench.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"

#include <QCoreApplication>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string Row(int i) {
  const std::string n = std::to_string(i);
  return "(" + n + ", 'Customer " + n + "', 'Z\u00FCrich', 'it''s paid in full', " + std::to_string(i * 7 % 1000) +
         ".25, NULL)";
}

std::string Insert50k() {
  std::string line = "INSERT INTO t VALUES";
  for (int i = 0; line.size() < 50000; ++i) line += (i ? "," : "") + Row(i);
  return line + ";";
}

std::string Insert200k() {
  std::string text = "INSERT INTO t VALUES ";
  for (int i = 0; text.size() < 200000; ++i) text += "(" + std::to_string(i) + ", 'v'),";
  text.resize(200000);
  return text + "\nSELECT 1;";
}

// Every line coloured from the top, again while a long line is coloured only part way.
void ColourAll(LineManager& lines, GapBuffer& buffer, HighlightDefinition& definition) {
  for (bool pending = true; pending;) {
    pending = false;
    std::shared_ptr<HighlightContext> open;
    for (int i = 0; i < lines.Count(); ++i) {
      auto line = lines.getLine(i);
      open = line->Highlight(&definition, buffer, open, Color());
      pending = pending || line->HighlightPending();
    }
  }
}

int Child(const std::string& which) {
  auto definition = SqlDefinition();
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText(which == "first_50k" ? Insert50k() : Insert200k());
  LineManager lines(buffer, 4);
  lines.setText(buffer->Length());
  if (which == "first_50k") {
    // getppid marks the measured stretch for strace (the heap and the mappings it changes).
    getppid();
    CALLGRIND_TOGGLE_COLLECT;
    lines.getLine(0)->Highlight(definition.get(), *buffer, nullptr, Color());
    CALLGRIND_TOGGLE_COLLECT;
    getppid();
  } else {
    ColourAll(lines, *buffer, *definition);
    int32_t quote = which == "quote_middle_200k" ? buffer->Length() / 2 : 20;
    while (buffer->UnitAt(quote) != U'\'') ++quote;
    getppid();
    CALLGRIND_TOGGLE_COLLECT;
    buffer->replace(quote, 1, "");
    lines.replace(quote, 1, "");
    ColourAll(lines, *buffer, *definition);
    CALLGRIND_TOGGLE_COLLECT;
    getppid();
  }
  std::printf("runs=%zu\n", lines.getLine(0)->Words().size());
  return 0;
}

// The instructions one child counted under callgrind (-1 when it failed).
double Count(const std::string& binary, const std::string& which) {
  char name[] = "/tmp/orvane-longline-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return -1;
  close(fd);
  const std::string command = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + std::string(name) +
                              " '" + binary + "' --child --case=" + which + " >/dev/null 2>&1";
  double total = -1;
  if (std::system(command.c_str()) == 0) {
    if (std::FILE* f = std::fopen(name, "r")) {
      char line[1024];
      while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "summary: %lf", &total) == 1 || std::sscanf(line, "totals: %lf", &total) == 1) break;
      std::fclose(f);
    }
  }
  std::filesystem::remove(name);
  return total;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string which, compare;
  bool child = false;
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--case=", 7) == 0) which = argv[i] + 7;
    if (std::strncmp(argv[i], "--compare=", 10) == 0) compare = argv[i] + 10;
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (std::strcmp(argv[i], "--child") == 0) child = true;
  }
  if (child) {
    QCoreApplication app(argc, argv);
    return Child(which);
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> cases;
  if (which.empty() || which == "first_50k") cases.push_back("first_50k");
  if (which.empty() || which == "quote_200k") cases.push_back("quote_200k");
  if (which.empty() || which == "quote_middle_200k") cases.push_back("quote_middle_200k");
  for (const auto& c : cases) {
    std::vector<double> mine, theirs, ratios;
    // Rounds interleave the two binaries, the order turning each round.
    for (int r = 0; r < runs; ++r) {
      double a = -1, b = -1;
      if (compare.empty()) {
        a = Count(self, c);
      } else if (r % 2 == 0) {
        a = Count(self, c);
        b = Count(compare, c);
      } else {
        b = Count(compare, c);
        a = Count(self, c);
      }
      if (a > 0) mine.push_back(a);
      if (b > 0) theirs.push_back(b);
      if (a > 0 && b > 0) ratios.push_back(a / b);
    }
    if (mine.empty()) {
      std::printf("%s: no count (is valgrind installed?)\n", c.c_str());
      continue;
    }
    std::printf("%-18s this binary %10.2f M instructions", c.c_str(), Median(mine) / 1e6);
    if (!theirs.empty()) std::printf(", the other %10.2f M", Median(theirs) / 1e6);
    if (!ratios.empty())
      std::printf(", ratio %.3f (%.3f-%.3f)", Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
    std::printf("\n");
  }
  return 0;
}
