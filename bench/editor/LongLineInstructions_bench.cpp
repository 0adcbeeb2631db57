// Instructions of a long line's colouring, counted by callgrind, each case in a fresh process with its
// definition loaded (and its patterns compiled) before the count starts:
//   first_50k   the first colouring of a 50,000-character INSERT (rows of numbers, strings with
//               quotes doubled, a two-byte letter), as a file opened in the editor gets it;
//   quote_200k  a quote deleted near the start of a 200,000-character INSERT ("(n, 'v'),"
//               groups) that was coloured whole before, and every part of the colouring again it
//               sets off (the rest of the line changes colour);
//   quote_middle_200k  the same with the first quote after the middle of the line;
// and the first colouring of lines the patterns are hardest on, after a short first line:
//   run_<what>_last, run_<what>_ended  100,000 characters of one thing the SQL definition's
//               patterns open with (quote, dquote, bracket, backquote, comment, dashes, backslash),
//               as the text's last line without a line end, and followed by one;
//   doubled_150k  a definition whose strings are '(?:[^']|'')*', on a 150,000-character line with
//               a string left open holding doubled quotes;
//   escaped_150k  the same with "(?:[^"\\]|\\.)*" and one escaped quote, a number after it;
//   lookahead_100k  a definition of q(?=.*>>) on 100,000 characters of "q " and ">>".
// Run by hand:
//   bench_LongLineInstructions_bench [--case=<name>] [--runs=N] [--time]
// which runs every case (or the one named) under valgrind --tool=callgrind (--runs times, 1 by
// default) and prints the instructions counted; with --time it runs them without valgrind and
// prints the seconds the counted stretch took. `--child --case=...` is one such process (under
// strace, getppid calls mark where the counted stretch begins and ends). Built the same way at an
// older commit, the two binaries compare in one run:
//   bench_LongLineInstructions_bench --compare=<other binary> [--case=<name>] [--runs=N] [--time]
// runs both in turn, round after round, and prints each side's median and the median of the
// per-round ratios (this binary / the other) with their range.
#include "bench/ChildRounds.h"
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
#include <chrono>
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

// The lines the patterns are hardest on: what each run case repeats.
struct Run {
  const char* name;
  const char* piece;
};
constexpr Run kRuns[] = {{"quote", "'"},    {"dquote", "\""}, {"bracket", "["},     {"backquote", "`"},
                         {"comment", "/*"}, {"dashes", "--"}, {"backslash", "\\"}};

std::string Repeated(const std::string& piece, size_t characters) {
  std::string out;
  while (out.size() < characters) out += piece;
  return out;
}

// A definition of one context per pattern, as a definition file gives it.
std::shared_ptr<HighlightDefinition> DefinitionOf(const std::vector<std::string>& patterns) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><highlightDefinition version=\"1.2\"><name>T</name>"
                    "<contexts defaultColor=\"000000\" caseSensitive=\"no\">";
  for (size_t i = 0; i < patterns.size(); ++i) {
    std::string pattern;
    for (char c : patterns[i]) pattern += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    xml += "<highlightContext name=\"rule " + std::to_string(i) + "\" highlightColor=\"A31515\"><entryRegEx>" + pattern +
           "</entryRegEx></highlightContext>";
  }
  auto definition = std::make_shared<HighlightDefinition>();
  if (!definition->loadFromXml(xml + "</contexts></highlightDefinition>")) {
    std::fprintf(stderr, "The benchmark's definition was not taken.\n");
    std::exit(2);
  }
  return definition;
}

// The text of a first-colouring case and the definition it is coloured with; false for no such case.
bool FirstColouring(const std::string& which, std::string& text, std::shared_ptr<HighlightDefinition>& definition) {
  definition = SqlDefinition();
  if (which == "first_50k") {
    text = Insert50k();
    return true;
  }
  for (const Run& run : kRuns) {
    const std::string name = std::string("run_") + run.name;
    if (which == name + "_last" || which == name + "_ended") {
      text = "SELECT 1;\n" + Repeated(run.piece, 100000) + (which == name + "_ended" ? "\n" : "");
      return true;
    }
  }
  if (which == "doubled_150k") {
    definition = DefinitionOf({"'(?:[^']|'')*'"});
    text = "select '";
    while (text.size() < 150000) text += text.size() % 50 == 0 ? "''" : "b";
    return true;
  }
  if (which == "escaped_150k") {
    definition = DefinitionOf({"\"(?:[^\"\\\\]|\\\\.)*\"", "\\d+"});
    text = "x \"" + std::string(75000, 'b') + "\\\"" + std::string(75000, 'b') + " 42";
    return true;
  }
  if (which == "lookahead_100k") {
    definition = DefinitionOf({"q(?=.*>>)"});
    text = Repeated("q ", 100000) + ">>";
    return true;
  }
  return false;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names = {"first_50k", "quote_200k", "quote_middle_200k"};
  for (const Run& run : kRuns) {
    names.push_back(std::string("run_") + run.name + "_last");
    names.push_back(std::string("run_") + run.name + "_ended");
  }
  for (const char* name : {"doubled_150k", "escaped_150k", "lookahead_100k"}) names.push_back(name);
  return names;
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

// The counted stretch while it lives: marked for callgrind and for strace (getppid calls, so the
// heap and mapping calls in it can be counted), and timed.
class Counted {
public:
  Counted() {
    getppid();
    CALLGRIND_TOGGLE_COLLECT;
    mStart = std::chrono::steady_clock::now();
  }
  ~Counted() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    CALLGRIND_TOGGLE_COLLECT;
    getppid();
    std::printf("seconds=%.6f\n", seconds);
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

private:
  std::chrono::steady_clock::time_point mStart;
};

int Child(const std::string& which) {
  std::string text;
  std::shared_ptr<HighlightDefinition> definition;
  const bool first = FirstColouring(which, text, definition);
  if (!first && which != "quote_200k" && which != "quote_middle_200k") {
    std::fprintf(stderr, "There is no case %s.\n", which.c_str());
    return 2;
  }
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText(first ? text : Insert200k());
  LineManager lines(buffer, 4);
  lines.setText(buffer->Length());
  if (which == "first_50k") {
    Counted counted;
    lines.getLine(0)->Highlight(definition.get(), *buffer, nullptr, Color());
  } else if (first) {
    Counted counted;
    ColourAll(lines, *buffer, *definition);
  } else {
    ColourAll(lines, *buffer, *definition);
    int32_t quote = which == "quote_middle_200k" ? buffer->Length() / 2 : 20;
    while (buffer->UnitAt(quote) != U'\'') ++quote;
    Counted counted;
    buffer->replace(quote, 1, "");
    lines.replace(quote, 1, "");
    ColourAll(lines, *buffer, *definition);
  }
  std::printf("runs=%zu\n", lines.getLongestLine()->Words().size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string which, compare;
  bool child = false, timed = false;
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--case=", 7) == 0) which = argv[i] + 7;
    if (std::strncmp(argv[i], "--compare=", 10) == 0) compare = argv[i] + 10;
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (std::strcmp(argv[i], "--child") == 0) child = true;
    if (std::strcmp(argv[i], "--time") == 0) timed = true;
  }
  if (child) {
    QCoreApplication app(argc, argv);
    return Child(which);
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> cases;
  for (const auto& name : CaseNames())
    if (which.empty() || which == name) cases.push_back(name);
  const double scale = timed ? 1 : 1e6;
  const char* unit = timed ? "s" : "M instructions";
  for (const auto& c : cases) {
    const std::string args = "--child --case=" + c;
    const auto [mine, theirs, ratios] =
        RunChildRounds(self, compare, runs, [&](const std::string& binary) { return CountChild(binary, args, timed); });
    if (mine.empty()) {
      std::printf("%s: no count (is valgrind installed?)\n", c.c_str());
      continue;
    }
    std::printf("%-20s this binary %10.3f %s", c.c_str(), Median(mine) / scale, unit);
    if (!theirs.empty()) std::printf(", the other %10.3f", Median(theirs) / scale);
    if (!ratios.empty())
      std::printf(", ratio %.3f (%.3f-%.3f)", Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
