/*
 * Parses a stored CREATE VIEW text with a token cursor that skips blanks and both comment styles
 * and reads upper-cased words, single characters and bare or quoted names. The cursor moves only
 * on a match. Parse walks the clauses in fixed order, and ColumnList writes the parsed names back
 * through SQLNameWrap.
 */
#include "data/ViewDefinition.h"

#include "data/StringExtensions.h"

#include <cctype>

namespace {

// A cursor over the statement's tokens.
class Tokens {
public:
  explicit Tokens(std::string_view text) : mText(text) {}

  size_t Position() const { return mAt; }

  void SkipBlanksAndComments() {
    while (mAt < mText.size()) {
      unsigned char c = static_cast<unsigned char>(mText[mAt]);
      if (std::isspace(c)) {
        ++mAt;
      } else if (mText.compare(mAt, 2, "--") == 0) {
        size_t end = mText.find('\n', mAt);
        // A line comment runs through its line feed; one on the last line ends the text.
        mAt = end == std::string_view::npos ? mText.size() : end + 1;
      } else if (mText.compare(mAt, 2, "/*") == 0) {
        size_t end = mText.find("*/", mAt + 2);
        mAt = end == std::string_view::npos ? mText.size() : end + 2;
      } else {
        return;
      }
    }
  }

  // The next keyword or bare name, upper-cased; empty when the next token is not a word.
  std::string PeekWord() {
    SkipBlanksAndComments();
    std::string word;
    for (size_t i = mAt; i < mText.size() && IsWordByte(mText[i]); ++i)
      word += char(std::toupper(static_cast<unsigned char>(mText[i])));
    return word;
  }

  bool TakeWord(std::string_view upper) {
    // PeekWord reads a whole word, so "TEMPORARY" never matches "TEMP"; on a match the cursor
    // moves by the keyword's length.
    if (PeekWord() != upper) return false;
    mAt += upper.size();
    return true;
  }

  bool TakeChar(char c) {
    SkipBlanksAndComments();
    if (mAt >= mText.size() || mText[mAt] != c) return false;
    ++mAt;
    return true;
  }

  // A name: a bare word, or quoted with "", [], `` or '' (the closing mark doubled inside stands
  // for itself, except in brackets). False when there is none or its quote is not closed.
  bool TakeName(std::string& name) {
    SkipBlanksAndComments();
    if (mAt >= mText.size()) return false;
    char open = mText[mAt];
    if (open == '"' || open == '`' || open == '\'' || open == '[') {
      char close = open == '[' ? ']' : open;
      name.clear();
      for (size_t i = mAt + 1; i < mText.size(); ++i) {
        if (mText[i] != close) {
          name += mText[i];
          continue;
        }
        // A doubled closing mark stands for itself: "a""b" reads as a"b, while in brackets the
        // first "]" always closes.
        if (close != ']' && i + 1 < mText.size() && mText[i + 1] == close) {
          name += close;
          ++i;
          continue;
        }
        mAt = i + 1;
        return true;
      }
      return false;
    }
    size_t start = mAt;
    while (mAt < mText.size() && IsWordByte(mText[mAt])) ++mAt;
    name = std::string(mText.substr(start, mAt - start));
    return !name.empty();
  }

private:
  // Letters, digits, "_", "$" and every byte of a non-ASCII character.
  static bool IsWordByte(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Bytes at or above 0x80 count as word bytes, so a UTF-8 name is read whole without decoding.
    return std::isalnum(u) || u == '_' || u == '$' || u >= 0x80;
  }

  std::string_view mText;
  size_t mAt = 0;
};

}  // namespace

ViewDefinition ViewDefinition::Parse(std::string_view text) {
  ViewDefinition whole;
  whole.Query = std::string(text);
  ViewDefinition found;
  Tokens t(text);
  // Any mismatch answers the untouched whole text, not the half-filled result.
  if (!t.TakeWord("CREATE")) return whole;
  if (!t.TakeWord("TEMP")) t.TakeWord("TEMPORARY");
  if (!t.TakeWord("VIEW")) return whole;
  if (t.PeekWord() == "IF") {
    if (!t.TakeWord("IF") || !t.TakeWord("NOT") || !t.TakeWord("EXISTS")) return whole;
  }
  std::string name;
  if (!t.TakeName(name)) return whole;
  // A "." means the first name was the schema and the view's name follows; neither is kept in the
  // result.
  if (t.TakeChar('.') && !t.TakeName(name)) return whole;
  // The column list is optional, but each comma must be followed by another name or the text is
  // not understood.
  if (t.TakeChar('(')) {
    do {
      std::string column;
      if (!t.TakeName(column)) return whole;
      found.Columns.push_back(column);
    } while (t.TakeChar(','));
    if (!t.TakeChar(')')) return whole;
  }
  if (!t.TakeWord("AS")) return whole;
  size_t at = t.Position();
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  found.Query = std::string(text.substr(at));
  found.Understood = true;
  return found;
}

std::string ViewDefinition::ColumnList() const {
  // Without columns nothing is added, so the result can follow a view name as is.
  if (Columns.empty()) return "";
  std::string list = " (";
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (i) list += ", ";
    list += StringExtensions::SQLNameWrap(Columns[i]);
  }
  return list + ")";
}
