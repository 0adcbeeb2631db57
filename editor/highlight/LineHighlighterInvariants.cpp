// LineHighlighter's consistency checks, run in test builds whenever it comes to rest with nothing
// queued (framework/Invariants.h): the folds hide what the folded lines and the block marks say,
// and every line is coloured as a fresh colouring of the whole text colours it, in the same runs,
// leaving the same context open and with the same block marks. A text of up to
// kFreshCheckCharacters characters is coloured afresh at every rest; a larger one is not.
#include "editor/highlight/LineHighlighter.h"

#include "editor/highlight/HighlightContext.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "editor/model/TextPlaceholder.h"
#include "framework/Invariants.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFreshCheckCharacters = 16384;

std::string Runs(const TextLine& line) {
  std::string out;
  for (const auto& run : line.Words()) {
    out += std::to_string(run->offset()) + "+" + std::to_string(run->length()) + " kind " + std::to_string(run->Type) +
           " colour " + std::to_string(run->TextColor().ToRGB());
    if (run->HasBackgroundColor()) out += " background " + std::to_string(run->BackgroundColor().ToRGB());
    if (run->bold) out += " bold";
    if (run->italic) out += " italic";
    if (run->underline) out += " underline";
    if (const auto* placeholder = dynamic_cast<const TextPlaceholder*>(run.get()))
      out += " label " + std::to_string(placeholder->textRange->offset()) + "+" +
             std::to_string(placeholder->textRange->length());
    out += "; ";
  }
  return out;
}

// Two descriptions from the first place they differ, a little of each.
std::string FromWhereTheyDiffer(const std::string& kept, const std::string& fresh) {
  size_t at = 0;
  while (at < kept.size() && at < fresh.size() && kept[at] == fresh[at]) ++at;
  at = kept.rfind("; ", at) == std::string::npos ? 0 : kept.rfind("; ", at) + 2;
  return "kept: ..." + kept.substr(at, 160) + " fresh: ..." + fresh.substr(at, 160);
}

}  // namespace

void LineHighlighter::CheckAtRest() {
  const std::string edit = "the highlighter coming to rest";
  lines->CheckFolds(edit);
  if (buffer->Length() > kFreshCheckCharacters) return;
  // The whole text coloured afresh from its first line, in lines of no table.
  std::vector<std::unique_ptr<TextLine>> fresh;
  std::shared_ptr<HighlightContext> open;
  for (int32_t i = 0; i < lines->Count(); ++i) {
    auto line = lines->getLine(i);
    fresh.push_back(std::make_unique<TextLine>(line->offset(), line->length(), line->delimiterLength, lines->TabWidth()));
    open = fresh.back()->Highlight(definition.get(), *buffer, open, Color());
  }
  for (int32_t i = 0; i < lines->Count(); ++i) {
    auto line = lines->getLine(i);
    const TextLine& made = *fresh[static_cast<size_t>(i)];
    const std::string where = "line " + std::to_string(i) + " of " + std::to_string(lines->Count());
    const std::string kept = Runs(*line), again = Runs(made);
    // Without a definition, a line no highlighting reached is cut plainly when it is drawn.
    const bool cutWhenDrawn = !definition && line->RunCount() == 0;
    if (kept != again && !cutWhenDrawn)
      Invariants::Fail("at rest, every line has the runs a fresh colouring gives it", edit,
                       where + ": " + FromWhereTheyDiffer(kept, again));
    if (line->Context != made.Context)
      Invariants::Fail("at rest, every line leaves open the context a fresh colouring leaves open", edit,
                       where + ": " + (line->Context ? line->Context->Name() : "none") + ", fresh " +
                           (made.Context ? made.Context->Name() : "none"));
    if (line->isBlockStart != made.isBlockStart || line->isBlockEnd != made.isBlockEnd)
      Invariants::Fail("at rest, every line has the block marks a fresh colouring gives it", edit,
                       where + std::string(": block start ") + (line->isBlockStart ? "yes" : "no") + ", fresh " +
                           (made.isBlockStart ? "yes" : "no") + "; block end " + (line->isBlockEnd ? "yes" : "no") +
                           ", fresh " + (made.isBlockEnd ? "yes" : "no"));
  }
}
