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
#include "framework/Thread.h"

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

int32_t CodeEditField::IndentNewLine(int32_t index, const std::shared_ptr<TextLine>& line, bool moveCaret) {
  if (!AutoIndentNewLines || mReadOnly || !line) return 0;
  auto above = lines()->getLine(index - 1);
  if (!above) return 0;
  auto buffer = TextStorage();
  std::string indentation = LeadingWhitespace(*above);
  if (mSyntaxDefinition) {
    const int32_t n = mSyntaxDefinition->isBlockStart(buffer->getText(above->offset(), above->length()));
    indentation = ApplyBlockStart(indentation, n, indentStr(n));
  }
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
  auto buffer = TextStorage();
  std::string indentation = LeadingWhitespace(*above);
  if (mSyntaxDefinition) {
    const int32_t n = mSyntaxDefinition->isBlockStart(buffer->getText(above->offset(), above->length()));
    indentation = ApplyBlockStart(indentation, n, indentStr(n));
  }
  const int32_t offset = line->offset();
  const int32_t oldLength = LeadingWhitespaceEnd(*line) - offset;
  if (buffer->getText(offset, oldLength) != indentation) Replace(offset, oldLength, indentation, -1);
  return CharCount(indentation);
}

void CodeEditField::ReindentText() { ReindentText(0, lines()->Count() - 1); }

void CodeEditField::ReindentText(int32_t first, int32_t last) {
  const int32_t caret = mCaretPos;
  const bool ignoring = mIgnorerepaint;
  mIgnorerepaint = true;
  auto table = lines();
  for (int32_t i = first; i <= last; ++i) {
    if (!table->getLine(i)) continue;
    ReindentLine(i);
    // A rewritten line carries no block marks until it is highlighted again: the pass reads them
    // from its text, so a block end finds its opening line in the same pass.
    if (auto line = table->getLine(i); line && mSyntaxDefinition) {
      const std::string text = TextStorage()->getText(line->offset(), line->length());
      line->isBlockStart = mSyntaxDefinition->isBlockStart(text) != 0;
      line->isBlockEnd = mSyntaxDefinition->isBlockEnd(text);
    }
    IndentBlockEndLine(i, false);
    Thread::YieldPoint();
  }
  CaretPos(caret);
  mIgnorerepaint = ignoring;
}
