// The program's SQL highlighting over any text, as the editor runs it: the background highlighter
// colours the text a slice at a time, and between its slices the text is edited as the editor
// edits it (keys, pastes and deletions through the buffer and the line table, each recorded for
// Undo, the caret line coloured at once while the highlighter runs), Undo runs, blocks are folded
// and unfolded and the view moves. Whenever the highlighter comes to rest the test build's checks
// hold the folds against the block marks and every line against a fresh colouring of the whole
// text; at the end every run lies inside its line, in order and without overlap, and colouring a
// line again from the same context gives the same runs and the same context.
//
// The input's last bytes are the script, its first bytes the text: a plain SQL file is a text with
// a few edits.
#include "FuzzCheck.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/highlight/HighlightingEditor.h"
#include "editor/model/TextSegment.h"
#include "framework/Invariants.h"
#include "framework/Thread.h"

#include <QCoreApplication>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// What a key, a paste or a deletion brings in: pieces that open and close strings, comments and
// blocks, line ends of each kind and letters of several bytes.
const char* const kPieces[] = {"x",     " ",      "'",         "\"",     "/*",        "*/",       "--",    "\n",
                               "\r\n",  "\r",     "BEGIN\n",   "END;\n", "CASE x ",   " END",     "[",     "]",
                               "`",     "\t",     "\u00E9",    "\U0001F600", "a'\nb /* c\nd */ e", "x\n'y", "42",
                               "BEGIN", "END",    "<#p#>",     "SELECT 1;\n"};

struct Step {
  int kind;
  uint32_t at, length, piece;
  int slices;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Invariants::SetActive(true);
  static QCoreApplication app(*argc, *argv);
  gDefinition = std::make_shared<HighlightDefinition>();
  if (!gDefinition->loadFromXmlFile(ORVANE_SOURCE_DIR "/resources/SQL.xmldata")) std::abort();
  Thread::SetSliceMilliseconds(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<Step> script(in.ConsumeIntegralInRange<size_t>(0, 12));
  for (Step& step : script) {
    step.kind = in.ConsumeIntegralInRange(0, 9);
    step.at = in.ConsumeIntegral<uint32_t>();
    step.length = in.ConsumeIntegralInRange<uint32_t>(0, 40);
    step.piece = in.ConsumeIntegralInRange<uint32_t>(0, std::size(kPieces) - 1);
    step.slices = in.ConsumeIntegralInRange(0, 6);
  }
  HighlightingEditor editor;
  editor.LoadText(in.ConsumeRemainingBytesAsString());
  editor.SyntaxDefinition(gDefinition);
  editor.VisibleLineRange()->length(8);
  auto table = editor.lines();
  for (const Step& step : script) {
    for (int k = 0; k < step.slices && Thread::RunNextSlice(); ++k) {
    }
    const int32_t length = editor.TextLength();
    const auto at = static_cast<int32_t>(step.at % static_cast<uint32_t>(length + 1));
    const int32_t span = std::min(static_cast<int32_t>(step.length), length - at);
    const std::string piece = kPieces[step.piece];
    const auto line = static_cast<int32_t>(step.at % static_cast<uint32_t>(table->Count()));
    switch (step.kind) {
      case 0:
      case 1:
        // Keys: one character at a time.
        editor.SelStart(at);
        for (size_t i = 0; i < piece.size();) {
          size_t n = 1;
          while (i + n < piece.size() && (static_cast<unsigned char>(piece[i + n]) & 0xC0) == 0x80) ++n;
          editor.Insert(editor.CaretPos(), piece.substr(i, n));
          i += n;
        }
        break;
      case 2: editor.Replace(at, span, piece, -1); break;
      case 3:
        if (at < length) editor.Remove(at, std::max(span, 1), false);
        break;
      case 4: editor.UndoMgr()->Undo(); break;
      case 5: editor.FoldAllLines(); break;
      case 6: table->unfoldAll(); break;
      case 7: editor.ToggleLineFold(line); break;
      default: {
        // The view moves: the lines on screen are coloured first again.
        auto visible = editor.VisibleLineRange();
        visible->offset(line);
        visible->ResetIndex();
        break;
      }
    }
  }
  while (editor.highlighter()->State() == Thread::Running) Thread::RunNextSlice();

  std::shared_ptr<HighlightContext> open;
  auto& buffer = *editor.TextStorage();
  for (int32_t i = 0; i < table->Count(); ++i) {
    auto line = table->getLine(i);
    const std::shared_ptr<HighlightContext> incoming = open;
    open = line->Context;
    const std::vector<Run> runs = RunsOf(*line);
    int32_t end = 0;
    for (const Run& run : runs) {
      Require(run.offset >= end && run.length >= 0, "runs are in order and do not overlap");
      end = run.offset + run.length;
    }
    Require(end <= line->length(), "runs lie inside their line");
    Require(line->Highlight(gDefinition.get(), buffer, incoming, Color()) == open && RunsOf(*line) == runs,
            "highlighting a line again gives the same runs and context");
  }
  return 0;
}
