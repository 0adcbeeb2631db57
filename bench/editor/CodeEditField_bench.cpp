// The code editor's speed targets: loading a 100,000-line, 5 MB SQL text (and how long the
// highlighter then takes), one full repaint of a 1920x1080 editor, a blink redraw with 99,000 lines
// folded under the top line, highlighting a paste of 12,000 blocks beside a fold and without one,
// mapping at the end of a 200,000-character line, and adding 10,000 highlighted ranges with one
// paint. Runs offscreen; run by hand.
#include "EditorBench.h"
#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/LineManager.h"
#include "framework/Clock.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "framework/Window.h"
#include "prefs/BundleResources.h"
#include "bench/OffscreenBenchmarks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// About 50 characters a line: schema now and then, INSERTs otherwise.
std::string Sql(int lines, bool foldAllButFirstThousand = false) {
  std::string text;
  text.reserve(static_cast<size_t>(lines) * 52);
  int made = 0;
  auto add = [&](const std::string& line) {
    text += line;
    text += '\n';
    ++made;
  };
  if (foldAllButFirstThousand) add("CREATE TRIGGER big AFTER INSERT ON customer BEGIN");
  for (int i = 0; made < lines; ++i) {
    if (foldAllButFirstThousand && made == 99000) add("END;");
    if (i % 400 == 0) add("-- table " + std::to_string(i) + ": customers and their invoices");
    add("INSERT INTO customer VALUES (" + std::to_string(i) + ", 'Name " + std::to_string(i % 97) + "', 12.5);");
  }
  return text;
}

void BM_SetText(benchmark::State& state) {
  const std::string text = Sql(100000);
  Window window(800, 600);
  BenchField field(window);
  field.SetBounds(0, 0, 800, 600);
  field.SyntaxDefinition(SqlDefinition());
  window.Show();
  double highlightMs = 0;
  for (auto _ : state) {
    field.Text(text);
    state.PauseTiming();
    QElapsedTimer timer;
    timer.start();
    RunHighlighter();
    highlightMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    field.Text("");
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["highlight_ms"] = highlightMs;
}
BENCHMARK(BM_SetText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullRepaint1920x1080(benchmark::State& state) {
  Window window(1920, 1080);
  BenchField field(window);
  field.SetBounds(0, 0, 1920, 1080);
  field.DisplayLineNumbers(true);
  field.EnableLineFoldings(true);
  field.SyntaxDefinition(SqlDefinition());
  field.Text(Sql(5000));
  window.Show();
  RunHighlighter();
  QApplication::processEvents();
  int draws = 0;
  field.PaintOver = [&](Graphics&) { ++draws; };
  for (auto _ : state) {
    field.InvalidateAllLines();
    field.Redraw(false);
  }
  state.counters["draws"] = draws;
}
BENCHMARK(BM_FullRepaint1920x1080)->Unit(benchmark::kMillisecond);

void BM_BlinkWith99000FoldedLines(benchmark::State& state) {
  Window window(1920, 1080);
  BenchField field(window);
  field.SetBounds(0, 0, 1920, 1080);
  field.DisplayLineNumbers(true);
  field.EnableLineFoldings(true);
  field.SyntaxDefinition(SqlDefinition());
  field.Text(Sql(100000, true));
  window.Show();
  RunHighlighter();
  auto table = field.lines();
  if (!table->getLine(0)->folded) table->toggleLineFolding(0);
  field.SetFocus();
  QApplication::processEvents();
  field.Redraw(false);
  int draws = 0;
  field.PaintOver = [&](Graphics&) { ++draws; };
  for (auto _ : state) field.Redraw(true);
  state.counters["draws"] = draws;
  state.counters["hidden"] = table->invisibleLines();
}
BENCHMARK(BM_BlinkWith99000FoldedLines)->Unit(benchmark::kMillisecond);

// A paste of 12,000 trigger blocks below a first block, folded (argument 1) or not, highlighted to
// the end: the fold must cost the highlighting of the blocks next to nothing (the marks each new
// block line brings settle no fold it cannot move).
void BM_HighlightBlocksPastedBesideAFold(benchmark::State& state) {
  std::string blocks;
  for (int i = 0; i < 12000; ++i)
    blocks += "CREATE TRIGGER t" + std::to_string(i) + " AFTER INSERT ON customer BEGIN\n  SELECT 1;\nEND;\n";
  Window window(800, 600);
  BenchField field(window);
  field.SetBounds(0, 0, 800, 600);
  field.EnableLineFoldings(true);
  field.SyntaxDefinition(SqlDefinition());
  window.Show();
  for (auto _ : state) {
    state.PauseTiming();
    field.Text("CREATE TRIGGER first AFTER INSERT ON customer BEGIN\n  SELECT 1;\nEND;\n");
    RunHighlighter();
    if (state.range(0) != 0) field.lines()->toggleLineFolding(0);
    state.ResumeTiming();
    field.Insert(field.TextLength(), blocks);
    RunHighlighter();
  }
  state.counters["folded"] = field.lines()->getLine(0)->folded ? 1 : 0;
  state.counters["lines"] = field.lines()->Count();
}
BENCHMARK(BM_HighlightBlocksPastedBesideAFold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EndOf200000CharacterLine(benchmark::State& state) {
  std::string text = "INSERT INTO t VALUES ";
  for (int i = 0; text.size() < 200000; ++i) text += "(" + std::to_string(i) + ", 'v'),";
  text.resize(200000);
  Window window(800, 600);
  BenchField field(window);
  field.SetBounds(0, 0, 800, 600);
  field.SyntaxDefinition(SqlDefinition());
  field.Text(text);
  window.Show();
  RunHighlighter();
  QApplication::processEvents();
  auto line = field.lines()->getLine(0);
  int32_t x = 0, y = 0;
  for (auto _ : state) {
    field.XYAtCharPos(200000, 0, x, y);
    benchmark::DoNotOptimize(field.offsetForXPos(*line, x + field.ScrollPositionX()));
  }
}
BENCHMARK(BM_EndOf200000CharacterLine)->Unit(benchmark::kMillisecond);

void BM_Add10000RangesAndPaint(benchmark::State& state) {
  Window window(1920, 1080);
  BenchField field(window);
  field.SetBounds(0, 0, 1920, 1080);
  field.SyntaxDefinition(SqlDefinition());
  field.Text(Sql(20000));
  window.Show();
  RunHighlighter();
  QApplication::processEvents();
  int draws = 0;
  field.PaintOver = [&](Graphics&) { ++draws; };
  for (auto _ : state) {
    field.ClearHighlightedCharacterRanges();
    for (int i = 0; i < 10000; ++i) field.HighlightCharacterRange(i * 7, 4, Color::FromRGB(0xFFFF00), false);
    field.Redraw(false);
  }
  state.counters["draws"] = draws;
}
BENCHMARK(BM_Add10000RangesAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

ORVANE_OFFSCREEN_BENCHMARK_MAIN("DejaVu Sans")
