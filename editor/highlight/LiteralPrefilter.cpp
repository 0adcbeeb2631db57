#include "editor/highlight/LiteralPrefilter.h"

#include "editor/highlight/PatternSyntax.h"

#include <cctype>

namespace {
// Ignoring case, "k" also matches the Kelvin sign and "s" the long s, both outside ASCII.
constexpr std::string_view kKelvin = "\xE2\x84\xAA";
constexpr std::string_view kLongS = "\xC5\xBF";
}  // namespace

LiteralPrefilter::LiteralPrefilter(const std::string& pattern, bool caseSensitive) : mCaseless(!caseSensitive) {
  auto literals = PatternSyntax::RequiredLiterals(pattern, caseSensitive);
  if (!literals || literals->texts.size() > 250) return;
  mLiterals = std::move(literals->texts);
  mLooksBehind = literals->looksBehind;
  auto mark = [&](unsigned char byte, size_t index) {
    if (mFirst[byte] == 0) mFirst[byte] = static_cast<uint8_t>(index + 1);
  };
  for (size_t i = 0; i < mLiterals.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(mLiterals[i][0]);
    mark(c, i);
    if (mCaseless) {
      mark(static_cast<unsigned char>(std::toupper(c)), i);
      if (c == 'k') mark(static_cast<unsigned char>(kKelvin[0]), i);
      if (c == 's') mark(static_cast<unsigned char>(kLongS[0]), i);
    }
  }
  mActive = true;
}

bool LiteralPrefilter::MatchesAt(std::string_view text, size_t at, const std::string& literal) const {
  for (const char wanted : literal) {
    if (at >= text.size()) return false;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (!mCaseless) {
      if (c != static_cast<unsigned char>(wanted)) return false;
      ++at;
      continue;
    }
    if (std::tolower(c) == static_cast<unsigned char>(wanted) && c < 0x80) {
      ++at;
    } else if (wanted == 'k' && text.substr(at, kKelvin.size()) == kKelvin) {
      at += kKelvin.size();
    } else if (wanted == 's' && text.substr(at, kLongS.size()) == kLongS) {
      at += kLongS.size();
    } else {
      return false;
    }
  }
  return true;
}

bool LiteralPrefilter::MayMatch(std::string_view text, size_t from) const {
  if (!mActive) return true;
  if (mLooksBehind) from = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = from; at < text.size(); ++at) {
    const uint8_t first = mFirst[bytes[at]];
    if (first == 0) continue;
    for (size_t i = first - 1; i < mLiterals.size(); ++i) {
      if (MatchesAt(text, at, mLiterals[i])) return true;
    }
  }
  return false;
}
