// The editor's text model under an edit script, checked after every edit against a plain model (a
// string of code points and the lines cut from it): the gap buffer holds the same text and the line
// table the same lines, whether the lines were asked for before or not. The table's own consistency
// checks run after every edit too.
#include "FuzzCheck.h"

#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "framework/Invariants.h"
#include "framework/Utf8.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace {

using Line = std::tuple<int32_t, int32_t, int32_t>;  // start, length with the line end, line end length

// CR, LF and CR LF each end a line; the text after the last line end is one more line.
std::vector<Line> PlainLines(const std::u32string& text) {
  std::vector<Line> lines;
  int32_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int32_t ending = 0;
    if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ending = 2;
    else if (text[i] == U'\r' || text[i] == U'\n') ending = 1;
    if (!ending) continue;
    const int32_t end = int32_t(i) + ending;
    lines.emplace_back(start, end - start, ending);
    start = end;
    i = size_t(end - 1);
  }
  lines.emplace_back(start, int32_t(text.size()) - start, 0);
  return lines;
}

Line TableLine(const LineManager& lines, int32_t index) {
  auto line = lines.getLine(index);
  return {line->offset(), line->length(), line->delimiterLength};
}

std::string Pieces(FuzzedDataProvider& in) {
  static const char* const kPieces[] = {"a", "bc", " ", "\t", "\r", "\n", "\r\n", "\u00E9", "\U0001F600", "{", "}"};
  std::string text;
  for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n)
    text += kPieces[in.ConsumeIntegralInRange<size_t>(0, std::size(kPieces) - 1)];
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Invariants::SetActive(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  auto buffer = std::make_shared<GapBuffer>();
  LineManager lines(buffer, 4, in.ConsumeIntegralInRange(2, 8));
  const std::string first = Pieces(in) + Pieces(in);
  buffer->setText(first);
  lines.setText(buffer->Length());
  std::u32string plain = Utf8::Decode(first);

  while (in.remaining_bytes() > 0) {
    const int32_t length = int32_t(plain.size());
    const int32_t offset = in.ConsumeIntegralInRange(0, length);
    const int32_t removed = in.ConsumeIntegralInRange(0, std::min(length - offset, 8));
    const std::string inserted = Pieces(in);
    buffer->replace(offset, removed, inserted);
    lines.replace(offset, removed, inserted);
    plain.replace(size_t(offset), size_t(removed), Utf8::Decode(inserted));

    Require(buffer->getUnits(0, buffer->Length()) == plain, "the buffer holds the plain text");
    const std::vector<Line> expected = PlainLines(plain);
    Require(lines.Count() == int32_t(expected.size()), "the table has the plain text's line count");
    // Most steps ask for one line only, so lines never asked for meet the edits too.
    if (in.ConsumeBool()) {
      for (int32_t i = 0; i < lines.Count(); ++i)
        Require(TableLine(lines, i) == expected[size_t(i)], "every line is where the plain text has it");
    } else {
      const int32_t i = in.ConsumeIntegralInRange(0, lines.Count() - 1);
      Require(TableLine(lines, i) == expected[size_t(i)], "the line asked for is where the plain text has it");
    }
    const int32_t at = in.ConsumeIntegralInRange(0, int32_t(plain.size()));
    int32_t holder = 0;
    while (holder + 1 < int32_t(expected.size()) && std::get<0>(expected[size_t(holder + 1)]) <= at) ++holder;
    Require(lines.getLineNumberForOffset(at, 0) == holder, "an offset is found in the line that holds it");
  }
  return 0;
}
