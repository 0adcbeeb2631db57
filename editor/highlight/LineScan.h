// LineScan: one line's scan while the syntax definition and its contexts cut it into runs: the
// line's UTF-8 text, its characters counted along it, and the collector the runs go to. Positions
// are bytes of that text; runs get character offsets (plus a fixed bias when the text is only part
// of a line). Made on the stack for one highlight call; never kept.
#pragma once

#include "editor/model/LineRuns.h"
#include "framework/RegEx.h"

#include <string_view>
#include <vector>

class LineScan {
public:
  LineScan(std::string_view text, RunCollector& runs, int charBias = 0);

  // Characters before the byte (a byte past the end counts the whole text), plus the bias.
  int Chars(int64_t byte) {
    if (byte > static_cast<int64_t>(text.size())) byte = static_cast<int64_t>(text.size());
    if (byte < 0) byte = 0;
    return (mAscii ? static_cast<int>(byte) : mCounter.CharsBefore(byte)) + mBias;
  }

  const std::string_view text;
  RunCollector& runs;

private:
  bool mAscii;
  int mBias;
  Utf8Counter mCounter;
};

// Which alternative of an alternation made the scanner's last match in the subject: the lowest
// group whose text equals the whole match, traced to the pattern it wraps (-1 when it wraps none);
// `whenNone` when no group equals the match. The same rule as PatternAlternation::AlternativeFor.
int AlternativeOf(const RegEx& scanner, std::string_view subject, const std::vector<int>& wrapping, int whenNone);
