// CodeEditField: automatic indentation from the syntax definition's block rules. A new line takes
// the indentation of the line above, tabs deeper after a block start; a block-end line takes the
// indentation of the line that opened its block. Every change is an ordinary Replace of the whole
// line (its line end included), recorded under the current event id; nothing that would leave the
// text as it is gets recorded, and a read-only control is left alone.
#include "editor/control/CodeEditField.h"

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/TextLine.h"
#include "editor/model/TextUnits.h"
#include "framework/FlagScope.h"
#include "framework/Thread.h"

#include <algorithm>
#include <optional>

namespace {

int32_t CharCount(const std::string& text) { return static_cast<int32_t>(TextUnits::CountChars(text)); }

// The indentation after a line whose block-start rule says n: n tabs more, or n characters fewer.
std::string ApplyBlockStart(const std::string& indentation, int32_t n, const std::string& tabs) {
  if (n > 0) return indentation + tabs;
  if (n == 0) return indentation;
  std::u32string units = TextUnits::ToUnits(indentation);
  const int32_t keep = static_cast<int32_t>(units.size()) + n;
  return keep > 0 ? TextUnits::ToUtf8(std::u32string_view(units).substr(0, static_cast<size_t>(keep))) : "";
}

}  // namespace

std::string CodeEditField::indentStr(int32_t count) {
  return count > 0 ? std::string(static_cast<size_t>(count), '\t') : std::string();
}

// The end of a line's leading whitespace: its first other character, or the end of its text.
int32_t CodeEditField::LeadingWhitespaceEnd(const TextLine& line) {
  return nextNonWhitespace(line.offset() - 1, line.offset() + line.length() - line.delimiterLength);
}

std::string CodeEditField::LeadingWhitespace(const TextLine& line) {
  return TextStorage()->getText(line.offset(), LeadingWhitespaceEnd(line) - line.offset());
}

// What a line below this one starts with: its leading whitespace, changed by its block-start rule.
std::string CodeEditField::IndentationAfter(const TextLine& above) {
  std::string indentation = LeadingWhitespace(above);
  if (!mSyntaxDefinition) return indentation;
  const int32_t n = mSyntaxDefinition->isBlockStart(TextStorage()->getText(above.offset(), above.length()));
  return ApplyBlockStart(indentation, n, indentStr(n));
}

// Replaces the line's leading whitespace when it differs, so an unchanged line records nothing.
void CodeEditField::SetIndentation(const TextLine& line, const std::string& indentation) {
  const int32_t offset = line.offset();
  const int32_t length = LeadingWhitespaceEnd(line) - offset;
  if (TextStorage()->getText(offset, length) != indentation) Replace(offset, length, indentation, -1);
}

int32_t CodeEditField::IndentNewLine(int32_t index, const std::shared_ptr<TextLine>& line, bool moveCaret) {
  if (!AutoIndentNewLines || mReadOnly || !line) return 0;
  auto above = lines()->getLine(index - 1);
  if (!above) return 0;
  auto buffer = TextStorage();
  const std::string indentation = IndentationAfter(*above);
  if (indentation.empty()) return 0;
  const int32_t caret = mCaretPos;
  const int32_t offset = line->offset(), length = line->length();
  Replace(offset, length, indentation + buffer->getText(offset, length), -1);
  const int32_t added = CharCount(indentation);
  if (moveCaret) changeSelection(caret + added, 0, false);
  return added;
}

int32_t CodeEditField::IndentBlockEndLine(int32_t index, bool keepCaret) {
  if (!AutoIndentNewLines || !mSyntaxDefinition || mReadOnly) return 0;
  auto table = lines();
  auto line = table->getLine(index);
  if (!line) return 0;
  auto buffer = TextStorage();
  const int32_t offset = line->offset(), length = line->length();
  if (!mSyntaxDefinition->isBlockEnd(buffer->getText(offset, length))) return 0;
  auto opening = table->getLine(table->previousBlockStartLine(index, false));
  if (!opening) return 0;
  const std::string wanted = LeadingWhitespace(*opening);
  const int32_t oldEnd = LeadingWhitespaceEnd(*line);
  const std::string present = buffer->getText(offset, oldEnd - offset);
  if (wanted == present) return 0;
  const int32_t caret = mCaretPos;
  Replace(offset, length, wanted + buffer->getText(oldEnd, offset + length - oldEnd), -1);
  const int32_t now = CharCount(wanted);
  if (keepCaret) CaretPos(caret - (oldEnd - offset) + now);
  return now;
}

int32_t CodeEditField::ReindentLine(int32_t index) {
  if (mReadOnly) return 0;
  auto table = lines();
  auto above = table->getLine(index - 1);
  auto line = table->getLine(index);
  if (!above || !line) return 0;
  const std::string indentation = IndentationAfter(*above);
  SetIndentation(*line, indentation);
  return CharCount(indentation);
}

void CodeEditField::ReindentText() { ReindentText(0, lines()->Count() - 1); }

// Each line gets the indentation from the line above, or its opening line's when it ends a block,
// in one change (never a change and its undoing). The block marks are read from each line's text
// as the pass reaches it: a line the table builds anew carries none until it is highlighted again,
// so the marks of the lines an edit touches (the line and the one before) are put back after it.
void CodeEditField::ReindentText(int32_t first, int32_t last) {
  if (mReadOnly) return;
  const int32_t caret = mCaretPos;
  // The pass draws nothing itself, and a caller that held drawing still holds it afterwards.
  FlagScope holding(mIgnorerepaint);
  auto table = lines();
  auto buffer = TextStorage();
  struct Marks {
    bool start = false, end = false;
  };
  auto marksOf = [&](int32_t index) {
    auto line = table->getLine(index);
    return line ? Marks{line->isBlockStart, line->isBlockEnd} : Marks{};
  };
  auto restore = [&](int32_t index, Marks marks) {
    if (auto line = table->getLine(index)) {
      line->isBlockStart = marks.start;
      line->isBlockEnd = marks.end;
    }
  };
  for (int32_t i = std::max(first, 0); i <= last; ++i) {
    auto line = table->getLine(i);
    if (!line) continue;
    if (mSyntaxDefinition) {
      const std::string text = buffer->getText(line->offset(), line->length());
      restore(i, {mSyntaxDefinition->isBlockStart(text) != 0, mSyntaxDefinition->isBlockEnd(text)});
    }
    auto above = table->getLine(i - 1);
    std::optional<std::string> indentation;
    if (above) indentation = IndentationAfter(*above);
    if (AutoIndentNewLines && mSyntaxDefinition && line->isBlockEnd) {
      if (auto opening = table->getLine(table->previousBlockStartLine(i, false)))
        indentation = LeadingWhitespace(*opening);
    }
    if (indentation) {
      const Marks before = marksOf(i - 1), own = marksOf(i);
      SetIndentation(*line, *indentation);
      restore(i - 1, before);
      restore(i, own);
    }
    Thread::YieldPoint();
  }
  CaretPos(caret);
}
