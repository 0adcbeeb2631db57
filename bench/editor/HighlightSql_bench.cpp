// Highlighting speed of the real SQL definition: a 50,000-line dump line by line through the text
// model (lines per second), and single-line INSERTs of growing length (the time must grow linearly;
// 200,000 characters under 0.5 s). The "compiles" counter shows patterns are not rebuilt per line.
#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "prefs/BundleResources.h"
#include "framework/FolderItem.h"
#include "framework/RegEx.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <string>

namespace {

std::shared_ptr<HighlightDefinition> SqlDefinition() {
  static std::shared_ptr<HighlightDefinition> definition = [] {
    auto def = std::make_shared<HighlightDefinition>();
    auto resources = BundleResources::GetApplicationBundleResources();
    if (!resources || !def->loadFromXmlFile(resources->Child("SQL.xmldata")->NativePath())) def.reset();
    return def;
  }();
  return definition;
}

std::string Row(int i) {
  return "(" + std::to_string(i) + ", 'Customer " + std::to_string(i) + "', 'Zürich', " +
         std::to_string(i * 7 % 1000) + ".25, NULL, 'it''s row " + std::to_string(i) + "')";
}

// A dump as a shell would write it: schema, comments, one INSERT per row, a trigger now and then.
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
  for (int i = 0; made < lines; ++i) {
    if (i % 500 == 0) {
      add("/* table " + std::to_string(i) + ":");
      add("   customers and their invoices */");
      add("CREATE TABLE IF NOT EXISTS \"Customer" + std::to_string(i) + "\" (");
      add("    CustomerId INTEGER PRIMARY KEY AUTOINCREMENT, -- key");
      add("    Name NVARCHAR(40) NOT NULL DEFAULT 'none', Total NUMERIC(10,2)");
      add(");");
      add("CREATE TRIGGER trg" + std::to_string(i) + " AFTER INSERT ON Customer BEGIN");
      add("  UPDATE Customer SET Total = round(Total, 2) WHERE CustomerId = NEW.CustomerId;");
      add("END;");
    }
    add("INSERT INTO \"Customer\" VALUES" + Row(i) + ";");
  }
  add("COMMIT;");
  return text;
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
    std::shared_ptr<HighlightContext> open;
    for (int i = 0; i < lines.Count(); ++i) open = lines.getLine(i)->Highlight(definition.get(), *buffer, open, Color());
    highlighted += lines.Count();
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(highlighted), benchmark::Counter::kIsRate);
  state.counters["compiles"] = static_cast<double>(RegEx::CompileCount() - compilesBefore);
  state.counters["cached"] = RegEx::CachedPatternCount();
}
BENCHMARK(BM_HighlightDump)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HighlightLongInsert(benchmark::State& state) {
  auto definition = SqlDefinition();
  if (!definition) {
    state.SkipWithError("SQL.xmldata did not load");
    return;
  }
  std::string line = "INSERT INTO t VALUES";
  for (int i = 0; static_cast<int64_t>(line.size()) < state.range(0); ++i) line += (i ? "," : "") + Row(i);
  line += ";";
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText(line);
  LineManager lines(buffer, 4);
  lines.setText(buffer->Length());
  for (auto _ : state) lines.getLine(0)->Highlight(definition.get(), *buffer, nullptr, Color());
  state.counters["runs"] = static_cast<double>(lines.getLine(0)->Words().size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HighlightLongInsert)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
