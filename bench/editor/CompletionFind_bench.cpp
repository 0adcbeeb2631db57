// The code editor's completion and find targets: typing 200 characters at the end of a 5 MB SQL
// text with completion on (each key: the dispatcher's fetch, the text change with its inline
// suggestion, the highlighting of the changed line and one redraw), and find-next in the same text
// (a frequent word, a rare one, and one that is nowhere so each call reads the text twice and
// wraps). Runs offscreen; run by hand.
#include "editor/control/AutocompleteOptions.h"
#include "EditorBench.h"
#include "editor/highlight/HighlightDefinition.h"
#include "framework/FolderItem.h"
#include "framework/Strings.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "framework/Window.h"
#include "prefs/BundleResources.h"
#include "bench/OffscreenBenchmarks.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// About 5 MB: 100,000 lines of about 50 characters.
std::string Sql() {
  std::string text;
  text.reserve(5'300'000);
  for (int i = 0; i < 100000; ++i) {
    if (i % 400 == 0) text += "-- table " + std::to_string(i) + ": customers and their invoices\n";
    text += "INSERT INTO customer VALUES (" + std::to_string(i) + ", 'Name " + std::to_string(i % 97) + "', 12.5);\n";
  }
  return text;
}

// The SQL editor page's way: the words of its list that begin with the prefix, in list order.
std::vector<std::string> CompletionWords() {
  std::vector<std::string> words = {"SELECT", "SET",    "SAVEPOINT", "FROM",    "WHERE",   "INSERT", "INTO",
                                    "VALUES", "UPDATE", "DELETE",    "CREATE",  "TABLE",   "VIEW",   "INDEX",
                                    "TRIGGER", "BEGIN", "END",       "ORDER",   "GROUP",   "BY",     "HAVING",
                                    "LIMIT",  "OFFSET", "JOIN",      "LEFT",    "INNER",   "ON",     "AS",
                                    "AND",    "OR",     "NOT",       "NULL",    "IS",      "IN",     "LIKE",
                                    "customer", "customer.id", "customer.name", "invoice", "invoice.total"};
  for (int i = 0; i < 200; ++i) words.push_back("column_" + std::to_string(i));
  return words;
}

struct Editor {
  Editor() : window(1200, 800), field(window) {
    field.SetBounds(0, 0, 1200, 800);
    field.SyntaxDefinition(SqlDefinition());
    field.Text(Sql());
    window.Show();
    RunHighlighter();
    QApplication::processEvents();
  }
  Window window;
  BenchField field;
};

void BM_TypeAtTheEndOf5MBWithCompletion(benchmark::State& state) {
  Editor editor;
  BenchField& field = editor.field;
  const std::vector<std::string> words = CompletionWords();
  field.EnableAutocomplete = true;
  field.AutocompleteOptionsForPrefix = [&](const std::string& prefix) {
    auto options = std::make_shared<AutocompleteOptions>();
    for (const std::string& word : words)
      if (TextEquals(Left(word, Len(prefix)), prefix)) options->Options.push_back(word);
    return options;
  };
  field.SetFocus();
  const std::string typing = "SELECT name FROM customer WHERE customer.id = 1 ORDER BY column_12; ";
  int64_t keys = 0;
  size_t next = 0;
  for (auto _ : state) {
    // A run of 200 keys at the end of the text, then the text goes back as it was (not timed).
    state.PauseTiming();
    if (keys % 200 == 0) {
      field.Text(Sql());
      RunHighlighter();
      field.SelStart(field.TextLength());
      next = 0;
    }
    const std::string key(1, typing[next++ % typing.size()]);
    state.ResumeTiming();
    field.fetchAutocompleteOptions();
    field.Insert(field.CaretPos(), key);
    RunHighlighter();
    field.Redraw(false);
    ++keys;
  }
  state.counters["MB"] = static_cast<double>(field.TextLength()) / 1e6;
}
BENCHMARK(BM_TypeAtTheEndOf5MBWithCompletion)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_FindNextIn5MB(benchmark::State& state) {
  static Editor* editor = new Editor();  // one 5 MB editor for every case
  BenchField& field = editor->field;
  const char* needles[] = {"'Name 42'", "table 96000:", "no such text anywhere"};
  const std::string needle = needles[state.range(0)];
  const bool ignoreCase = state.range(1) != 0;
  field.SelStart(0);
  int found = 0;
  for (auto _ : state) {
    if (field.Find(needle, ignoreCase, true, false, -1) >= 0) ++found;
  }
  state.SetLabel(needle + (ignoreCase ? " (case ignored)" : " (exact case)"));
  state.counters["found"] = found;
}
BENCHMARK(BM_FindNextIn5MB)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

ORVANE_OFFSCREEN_BENCHMARK_MAIN("DejaVu Sans")
