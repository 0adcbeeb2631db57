// The schema tree with 5,000 items under TABLES in the database window's 204 x 460 tree: one
// whole paint (every shown row is laid out, only those in view are drawn) against 16 ms, and a
// click on another item until ItemSelected reaches the owner against 5 ms (the mean of each). A
// target missed makes the exit status 1.
#include "controls/SourceList.h"
#include "controls/SourceListScroller.h"
#include "framework/Graphics.h"
#include "framework/Window.h"
#include "bench/OffscreenBenchmarks.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kItems = 5000;

struct Tree {
  Window window{600, 500};
  SourceList list{window};
  SourceListScroller bar{window, &list};
  std::shared_ptr<SourceListTitle> tables;
  int selections = 0;

  Tree() {
    list.SetBounds(0, 0, 204, 460);
    bar.SetBounds(158, 20, 16, 420);
    list.RowHeight(20);
    tables = std::make_shared<SourceListTitle>(&list, "TABLES", true);
    for (int i = 0; i < kItems; ++i) tables->AddItem("table_" + std::to_string(i), nullptr, i);
    tables->expanded(true);
    list.AddTitle(tables);
    auto views = std::make_shared<SourceListTitle>(&list, "VIEWS", true);
    views->AddItem("a_view", nullptr, 0);
    views->expanded(true);
    list.AddTitle(views);
    list.ItemSelected = [this](const std::shared_ptr<SourceListItem>&) { ++selections; };
    window.Show();
    QApplication::processEvents();
    list.NativeWidget()->repaint();
    QApplication::processEvents();
  }

  void Mouse(QEvent::Type type, int y) {
    QWidget* w = list.NativeWidget();
    QPointF p(100, y);
    QMouseEvent e(type, p, w->mapTo(w->window(), p), w->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

void BM_PaintFiveThousandItems(benchmark::State& state) {
  Tree tree;
  tree.bar.Value(int(state.range(0)));
  QApplication::processEvents();
  Graphics::ResetCounts();
  for (auto _ : state) tree.list.NativeWidget()->repaint();
  state.counters["texts"] = benchmark::Counter(double(Graphics::DrawStringCount()) / double(state.iterations()));
  state.SetLabel("scrolled to " + std::to_string(state.range(0)));
}
BENCHMARK(BM_PaintFiveThousandItems)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ClickToItemSelected(benchmark::State& state) {
  Tree tree;
  tree.bar.Value(int(state.range(0)));
  QApplication::processEvents();
  tree.list.NativeWidget()->repaint();
  int click = 0;
  for (auto _ : state) {
    // Alternate between two rows, so every click moves the selection and none is a double click.
    int y = 50 + 20 * (click++ % 2);
    tree.Mouse(QEvent::MouseButtonPress, y);
    tree.Mouse(QEvent::MouseButtonRelease, y);
  }
  if (tree.selections == 0) state.SkipWithError("no ItemSelected");
  state.SetLabel("scrolled to " + std::to_string(state.range(0)));
}
BENCHMARK(BM_ClickToItemSelected)->Arg(0)->Arg(50000)->Unit(benchmark::kMillisecond);

void Judge(const RecordedRuns& runs, Targets& targets) {
  for (const std::string at : {"0", "50000"}) {
    runs.Under(targets, "BM_PaintFiveThousandItems/" + at, "one whole paint, scrolled to " + at + ", under 16 ms",
               RecordedRuns::Time, 16, "ms");
    runs.Under(targets, "BM_ClickToItemSelected/" + at, "a click to ItemSelected, scrolled to " + at + ", under 5 ms",
               RecordedRuns::Time, 5, "ms");
  }
}

}  // namespace

ORVANE_OFFSCREEN_BENCHMARK_MAIN_JUDGED(nullptr, Judge)
