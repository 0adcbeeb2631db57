// The program's SQL highlighting over any text, line by line as the editor does it: every run lies
// inside its line, in order and without overlap, and highlighting a line again from the same
// context gives the same runs and the same context.
#include "FuzzCheck.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextSegment.h"
#include "framework/Invariants.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::shared_ptr<HighlightDefinition> gDefinition;

struct Run {
  int32_t offset, length, kind;
  bool operator==(const Run&) const = default;
};

std::vector<Run> RunsOf(const TextLine& line) {
  std::vector<Run> runs;
  for (const auto& run : line.Words()) runs.push_back({run->offset(), run->length(), run->Type});
  return runs;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Invariants::SetActive(true);
  gDefinition = std::make_shared<HighlightDefinition>();
  if (!gDefinition->loadFromXmlFile(ORVANE_SOURCE_DIR "/resources/SQL.xmldata")) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText(std::string_view(reinterpret_cast<const char*>(data), size));
  LineManager lines(buffer, 4);
  lines.setText(buffer->Length());
  std::shared_ptr<HighlightContext> open;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    auto line = lines.getLine(i);
    const std::shared_ptr<HighlightContext> incoming = open;
    open = line->Highlight(gDefinition.get(), *buffer, incoming, Color());
    const std::vector<Run> runs = RunsOf(*line);
    int32_t end = 0;
    for (const Run& run : runs) {
      Require(run.offset >= end && run.length >= 0, "runs are in order and do not overlap");
      end = run.offset + run.length;
    }
    Require(end <= line->length(), "runs lie inside their line");
    Require(line->Highlight(gDefinition.get(), *buffer, incoming, Color()) == open && RunsOf(*line) == runs,
            "highlighting a line again gives the same runs and context");
  }
  return 0;
}
