// CodeEditField: the character-class scanners that find word, whitespace and delimiter boundaries
// for word moves, word deletion, double clicks, indentation and the word at the caret. Each walks
// the buffer one character at a time from a position, skipping the character next to it, and
// tests characters with matchesRegex (compiled patterns come from the framework's cache).
#include "editor/control/CodeEditField.h"

#include "editor/model/GapBuffer.h"
#include "framework/RegEx.h"

namespace {

const std::string kWord = "\\w";
const std::string kWhitespace = "\\s";
const std::string kDelimiter = "[^\\w\\.]";

}  // namespace

bool CodeEditField::matchesRegex(const std::string& pattern, const std::string& text) {
  RegEx expression;
  expression.SearchPattern(pattern);
  return expression.Search(text) != nullptr;
}

bool CodeEditField::IsAlpha(const std::string& character) { return matchesRegex(kWord, character); }

bool CodeEditField::IsWhitespace(const std::string& character) { return matchesRegex(kWhitespace, character); }

// Forward: the first character after the position (before the limit) that passes, else the limit.
// The text length is read again at every step.
int32_t CodeEditField::nextAlpha(int32_t offset) {
  auto buffer = TextStorage();
  for (int32_t i = offset + 1; i <= buffer->Length() - 1; ++i)
    if (IsAlpha(buffer->getCharAt(i))) return i;
  return buffer->Length();
}

int32_t CodeEditField::nextNonAlpha(int32_t offset) {
  auto buffer = TextStorage();
  for (int32_t i = offset + 1; i <= buffer->Length() - 1; ++i)
    if (!IsAlpha(buffer->getCharAt(i))) return i;
  return buffer->Length();
}

int32_t CodeEditField::nextCharInSet(int32_t position, const std::string& pattern) {
  const std::string& set = pattern.empty() ? kDelimiter : pattern;
  auto buffer = TextStorage();
  for (int32_t i = position + 1; i <= buffer->Length() - 1; ++i)
    if (matchesRegex(set, buffer->getCharAt(i))) return i;
  return buffer->Length();
}

int32_t CodeEditField::nextNonWhitespace(int32_t offset, int32_t limit) {
  auto buffer = TextStorage();
  if (limit < 0) limit = buffer->Length();
  for (int32_t i = offset + 1; i <= limit - 1; ++i)
    if (!IsWhitespace(buffer->getCharAt(i))) return i;
  return limit;
}

// Backward: the offset just after the nearest character before the position that passes (the
// character right before the position is not tested), else 0.
int32_t CodeEditField::previousAlpha(int32_t offset) {
  auto buffer = TextStorage();
  for (int32_t i = offset - 1; i >= 1; --i)
    if (IsAlpha(buffer->getCharAt(i - 1))) return i;
  return 0;
}

int32_t CodeEditField::previousNonAlpha(int32_t offset) {
  auto buffer = TextStorage();
  for (int32_t i = offset - 1; i >= 1; --i)
    if (!IsAlpha(buffer->getCharAt(i - 1))) return i;
  return 0;
}

int32_t CodeEditField::previousCharInSet(int32_t position, const std::string& pattern) {
  const std::string& set = pattern.empty() ? kDelimiter : pattern;
  auto buffer = TextStorage();
  for (int32_t i = position - 1; i >= 1; --i)
    if (matchesRegex(set, buffer->getCharAt(i - 1))) return i;
  return 0;
}

int32_t CodeEditField::previousNonWhitespace(int32_t offset) {
  auto buffer = TextStorage();
  for (int32_t i = offset - 1; i >= 1; --i)
    if (!IsWhitespace(buffer->getCharAt(i - 1))) return i;
  return 0;
}
