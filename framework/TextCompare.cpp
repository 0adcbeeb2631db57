/*
 * Case-insensitive comparison, equality and folding of UTF-8 text. When every byte is below 0x80,
 * only A to Z are lowered, byte by byte. Otherwise both texts go through Qt's Unicode case folding
 * and are compared as QStrings. TextCompare returns only -1, 0 or 1, whichever path it takes.
 */
#include "framework/TextCompare.h"

#include <QString>

namespace {
// Only A to Z move (by 32, so 'Q' becomes 'q'); every other byte passes unchanged.
inline char AsciiFold(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
}

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

int TextCompare(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      char x = AsciiFold(a[i]), y = AsciiFold(b[i]);
      // Bytes are compared as unsigned so the result is the same whatever the sign of plain char.
      if (x != y) return (unsigned char)x < (unsigned char)y ? -1 : 1;
    }
    // With equal common prefixes, the shorter text sorts first: "ab" comes before "abc".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  }
  // Folding both texts before comparing them makes, for example, "STRASSE" and "straße" fold to
  // the same form and compare equal.
  QString qa = QString::fromUtf8(a.data(), qsizetype(a.size())).toCaseFolded();
  QString qb = QString::fromUtf8(b.data(), qsizetype(b.size())).toCaseFolded();
  int c = qa.compare(qb);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool TextEquals(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    // Differing byte lengths can only mean inequality when both texts are ASCII, because there one
    // byte is one character.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (AsciiFold(a[i]) != AsciiFold(b[i])) return false;
    return true;
  }
  // Non-ASCII text can fold to a different length, so equality goes through the full comparison
  // instead.
  return TextCompare(a, b) == 0;
}

std::string TextFold(std::string_view text) {
  if (IsAscii(text)) {
    std::string out(text);
    for (char& c : out) c = AsciiFold(c);
    return out;
  }
  return QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded().toStdString();
}

char32_t FoldChar(char32_t c) {
  // Mirrors AsciiFold for code points below 0x80; every other code point goes to Qt's
  // per-character fold.
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  return char32_t(QChar::toCaseFolded(c));
}
