/*
 * Implements the text functions over UTF-8 bytes, turning character positions into byte offsets at
 * the edges through Utf8 and working in bytes inside. Searching, replacing and splitting all go
 * through Matches. It runs a byte search when case counts or both texts are ASCII, and otherwise
 * compares case-folded code points. ReplaceMatches and Split then cut the source at the byte
 * ranges it returns. Case mapping and white-space tests use Qt's Unicode tables.
 */
#include "framework/Strings.h"

#include "framework/TextCompare.h"

#include <QChar>
#include <QString>
#include <algorithm>

namespace {

// Lowers only A to Z; every other byte, including each byte of a multi-byte character, passes
// unchanged.
inline char AsciiFold(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

using Utf8::DecodeAt;
using Utf8::PreviousStart;

// White space is whatever Qt counts as a space, plus U+FEFF, so a byte-order mark is trimmed and
// also starts a new word in Titlecase.
bool IsWhite(char32_t cp) { return QChar::isSpace(cp) || cp == 0xFEFF; }

// Case-folded code points with the byte offset of each (plus one past the end).
struct FoldedText {
  std::u32string codePoints;
  std::vector<size_t> offsets;
};

FoldedText Fold(std::string_view t) {
  FoldedText f;
  f.codePoints.reserve(t.size());
  // Holds one offset per code point plus a final one at the text's size, so a match that ends at
  // the last code point still maps back to a byte end.
  f.offsets.reserve(t.size() + 1);
  size_t i = 0;
  while (i < t.size()) {
    f.offsets.push_back(i);
    // DecodeAt moves i past the character. Each code point folds to exactly one code point, so
    // indexes into codePoints line up with offsets.
    f.codePoints.push_back(QChar::toCaseFolded(DecodeAt(t, i)));
  }
  f.offsets.push_back(t.size());
  return f;
}

size_t FindAsciiFolded(std::string_view source, std::string_view find, size_t from) {
  if (find.size() > source.size()) return std::string_view::npos;
  // Compares bytes from `from` onward; a byte is a character here only because the caller checked
  // both texts are ASCII.
  for (size_t i = from; i + find.size() <= source.size(); ++i) {
    size_t k = 0;
    while (k < find.size() && AsciiFold(source[i + k]) == AsciiFold(find[k])) ++k;
    if (k == find.size()) return i;
  }
  return std::string_view::npos;
}

struct Match {
  size_t begin, end;  // bytes
};

// Non-overlapping matches of find, left to right, from byte `from` (a character start).
std::vector<Match> Matches(std::string_view source, std::string_view find, bool ignoreCase, size_t from,
                           size_t maxCount) {
  std::vector<Match> out;
  // An empty find yields no matches; otherwise each search would land at the same position again
  // without moving forward.
  if (find.empty() || maxCount == 0) return out;
  if (!ignoreCase || (IsAscii(source) && IsAscii(find))) {
    size_t at = from;
    while (out.size() < maxCount) {
      at = ignoreCase ? FindAsciiFolded(source, find, at) : source.find(find, at);
      if (at == std::string_view::npos) break;
      out.push_back({at, at + find.size()});
      // Resuming after the match keeps matches apart. "aa" in "aaa" matches only at byte 0,
      // because the next search starts at byte 2.
      at += find.size();
    }
    return out;
  }
  FoldedText s = Fold(source);
  FoldedText f = Fold(find);
  std::u32string_view hay(s.codePoints);
  // Turns the byte start into a code-point index. Since from is a character start, lower_bound
  // lands exactly on its entry.
  size_t at = size_t(std::lower_bound(s.offsets.begin(), s.offsets.end(), from) - s.offsets.begin());
  while (out.size() < maxCount) {
    at = hay.find(f.codePoints, at);
    if (at == std::u32string_view::npos) break;
    size_t stop = at + f.codePoints.size();
    // Maps the match bounds back to bytes through offsets, so callers cut the original, unfolded
    // text.
    out.push_back({s.offsets[at], s.offsets[stop]});
    at = stop;
  }
  return out;
}

std::string ReplaceMatches(std::string_view source, const std::vector<Match>& matches,
                           std::string_view replacement) {
  if (matches.empty()) return std::string(source);
  std::string out;
  out.reserve(source.size() + matches.size() * replacement.size());
  size_t copied = 0;
  for (const auto& m : matches) {
    // Copies the gap from the previous match's end to this match's start; matches arrive in order
    // and never overlap.
    out.append(source.substr(copied, m.begin - copied));
    out.append(replacement);
    copied = m.end;
  }
  out.append(source.substr(copied));
  return out;
}

int FindFrom(int start, std::string_view source, std::string_view find, bool ignoreCase) {
  if (start < 1) start = 1;
  // An empty find answers start itself. In "abc", start 3 or 4 gives that start, and 5 gives 0.
  if (find.empty()) return start <= Len(source) + 1 ? start : 0;
  size_t from = Utf8::ByteOffset(source, start - 1);
  auto found = Matches(source, find, ignoreCase, from, 1);
  if (found.empty()) return 0;
  return Utf8::CharIndex(source, found.front().begin) + 1;
}

std::string MapCase(std::string_view text, bool upper) {
  // ASCII text changes byte by byte; any other text goes through QString's Unicode case mapping.
  if (IsAscii(text)) {
    std::string out(text);
    for (char& c : out) {
      if (upper && c >= 'a' && c <= 'z') c = char(c - 32);
      if (!upper && c >= 'A' && c <= 'Z') c = char(c + 32);
    }
    return out;
  }
  QString q = QString::fromUtf8(text.data(), qsizetype(text.size()));
  return (upper ? q.toUpper() : q.toLower()).toStdString();
}

}  // namespace


int InStr(std::string_view source, std::string_view find) { return FindFrom(1, source, find, true); }
int InStr(int start, std::string_view source, std::string_view find) { return FindFrom(start, source, find, true); }
int InStrExact(int start, std::string_view source, std::string_view find) {
  return FindFrom(start, source, find, false);
}

int Len(std::string_view text) { return Utf8::CharCount(text); }

std::string Left(std::string_view text, int count) {
  return std::string(text.substr(0, Utf8::ByteOffset(text, count)));
}

std::string Right(std::string_view text, int count) {
  if (count <= 0) return {};
  int total = Utf8::CharCount(text);
  // A count at or past the length gives the whole text, so Right("abc", 5) is "abc".
  if (count >= total) return std::string(text);
  return std::string(text.substr(Utf8::ByteOffset(text, total - count)));
}

std::string Mid(std::string_view text, int start) {
  if (start < 1) start = 1;
  return std::string(text.substr(Utf8::ByteOffset(text, start - 1)));
}

std::string Mid(std::string_view text, int start, int length) {
  if (start < 1) {
    // A start before 1 eats into the length. Mid("abcdef", -1, 4) keeps 4 + (-1 - 1) = 2
    // characters, giving "ab".
    length += start - 1;
    start = 1;
  }
  if (length <= 0) return {};
  std::string_view rest = text.substr(Utf8::ByteOffset(text, start - 1));
  return std::string(rest.substr(0, Utf8::ByteOffset(rest, length)));
}

std::string Replace(std::string_view source, std::string_view find, std::string_view replacement) {
  return ReplaceMatches(source, Matches(source, find, true, 0, 1), replacement);
}

std::string ReplaceAll(std::string_view source, std::string_view find, std::string_view replacement) {
  return ReplaceMatches(source, Matches(source, find, true, 0, std::string_view::npos), replacement);
}

std::string ReplaceAllExact(std::string_view source, std::string_view find, std::string_view replacement) {
  return ReplaceMatches(source, Matches(source, find, false, 0, std::string_view::npos), replacement);
}

std::string LTrim(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t next = i;
    // DecodeAt advances a copy of the position, so i moves only past characters that are white.
    if (!IsWhite(DecodeAt(text, next))) break;
    i = next;
  }
  return std::string(text.substr(i));
}

std::string RTrim(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    // Steps back to the start of the last character, then decodes it forward from a copy of that
    // start.
    size_t start = PreviousStart(text, end);
    size_t probe = start;
    if (!IsWhite(DecodeAt(text, probe))) break;
    end = start;
  }
  return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string Lowercase(std::string_view text) { return MapCase(text, false); }
std::string Uppercase(std::string_view text) { return MapCase(text, true); }

std::string Titlecase(std::string_view text) {
  std::u32string cps = Utf8::Decode(text);
  bool wordStart = true;
  for (char32_t& cp : cps) {
    if (IsWhite(cp)) {
      wordStart = true;
      continue;
    }
    cp = wordStart ? QChar::toTitleCase(cp) : QChar::toLower(cp);
    wordStart = false;
  }
  return Utf8::Encode(cps);
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  if (delimiter.empty()) {
    size_t i = 0;
    while (i < text.size()) {
      size_t start = i;
      // With an empty delimiter each field is one code point, so multi-byte characters stay whole.
      DecodeAt(text, i);
      fields.emplace_back(text.substr(start, i - start));
    }
    return fields;
  }
  size_t copied = 0;
  for (const auto& m : Matches(text, delimiter, true, 0, std::string_view::npos)) {
    fields.emplace_back(text.substr(copied, m.begin - copied));
    copied = m.end;
  }
  // The last field is always added, so a trailing delimiter gives an empty field: "a," split at
  // "," gives "a" and "".
  fields.emplace_back(text.substr(copied));
  return fields;
}

std::string Join(const std::vector<std::string>& fields, std::string_view delimiter) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out.append(delimiter);
    out.append(fields[i]);
  }
  return out;
}

int CountFields(std::string_view text, std::string_view separator) {
  // With no separator the whole text is a single field, or there are none when the text is empty.
  if (separator.empty()) return text.empty() ? 0 : 1;
  return static_cast<int>(Split(text, separator).size());
}

std::string NthField(std::string_view text, std::string_view separator, int index) {
  if (index < 1) return {};
  if (separator.empty()) return index == 1 ? std::string(text) : std::string();
  auto fields = Split(text, separator);
  return size_t(index) <= fields.size() ? fields[size_t(index - 1)] : std::string();
}

int Asc(std::string_view text) {
  if (text.empty()) return 0;
  size_t i = 0;
  return static_cast<int>(DecodeAt(text, i));
}

std::string Chr(int codePoint) {
  // A negative value gives an empty text; any other value goes to Utf8::Encode unchanged.
  if (codePoint < 0) return {};
  return Utf8::Encode(static_cast<char32_t>(codePoint));
}
