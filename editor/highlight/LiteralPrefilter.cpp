/*
 * Builds from a pattern's required literals three tables: a flag per byte, the literals each byte
 * may begin, and a 65536-bit map of the byte pairs the longer literals may begin with. NextLiteral
 * walks the text through them in that order: the byte flag, then the pair bit, then a full
 * comparison against only the literals listed for that byte. The tables are filled once in the
 * constructor; every query after that is const.
 */
#include "editor/highlight/LiteralPrefilter.h"

#include "editor/highlight/PatternSyntax.h"

namespace {

// Ignoring case, "k" also matches the Kelvin sign and "s" the long s, both outside ASCII.
constexpr std::string_view kKelvin = "\xE2\x84\xAA";
constexpr std::string_view kLongS = "\xC5\xBF";

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Every way one character of a literal may be written in the text.
std::vector<std::string> Spellings(char c, bool caseless) {
  std::vector<std::string> out{std::string(1, c)};
  if (!caseless || c < 'a' || c > 'z') return out;
  out.push_back(std::string(1, static_cast<char>(c - 32)));
  if (c == 'k') out.emplace_back(kKelvin);
  if (c == 's') out.emplace_back(kLongS);
  return out;
}

}  // namespace

LiteralPrefilter::LiteralPrefilter(const std::string& pattern, bool caseSensitive) : mCaseless(!caseSensitive) {
  auto literals = PatternSyntax::RequiredLiterals(pattern, caseSensitive);
  // mByFirst stores literal indices as uint8_t, so a set of more than 250 literals is dropped and
  // the prefilter stays inactive, like one built without literals.
  if (!literals || literals->texts.size() > 250) return;
  mLiterals = std::move(literals->texts);
  mLooksBehind = literals->looksBehind;
  for (size_t i = 0; i < mLiterals.size(); ++i) {
    const std::string& literal = mLiterals[i];
    // Case-sensitive literals are compared byte by byte; the others are ASCII (PatternSyntax), so
    // one byte is one character either way.
    const bool single = literal.size() == 1;
    // For a caseless "ks", the first spellings are "k", "K" and the Kelvin sign. Each one marks
    // its first byte, and each is paired with every spelling of "s".
    for (const std::string& first : Spellings(literal[0], mCaseless)) {
      const unsigned char b = static_cast<unsigned char>(first[0]);
      if (single) {
        mFirst[b] |= 1;
        continue;
      }
      mFirst[b] |= 2;
      // Each index is listed at most once per byte, even when two spellings begin with the same
      // byte.
      if (mByFirst[b].empty() || mByFirst[b].back() != i) mByFirst[b].push_back(static_cast<uint8_t>(i));
      if (first.size() > 1) {
        // A multi-byte spelling already supplies the two bytes the pair map needs.
        MarkPair(first);
      } else {
        for (const std::string& second : Spellings(literal[1], mCaseless)) MarkPair(first + second);
      }
    }
  }
  // Set only after the tables are complete; an early return leaves the prefilter letting every
  // search run.
  mActive = true;
}

void LiteralPrefilter::MarkPair(const std::string& start) {
  // The map is allocated on first use as 1024 words of 64 bits. For the pair "ab" (0x61, 0x62),
  // the index is 0x6162 = 24930, which falls in word 389, bit 34.
  if (mPairs.empty()) mPairs.assign(65536 / 64, 0);
  const unsigned pair = (static_cast<unsigned char>(start[0]) << 8) | static_cast<unsigned char>(start[1]);
  mPairs[pair >> 6] |= uint64_t(1) << (pair & 63);
}

// The literal is compared character by character while the text position advances by bytes,
// because a Kelvin sign or long s takes several bytes for one literal letter.
bool LiteralPrefilter::MatchesAt(std::string_view text, size_t at, const std::string& literal) const {
  for (const char wanted : literal) {
    if (at >= text.size()) return false;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (!mCaseless) {
      if (c != static_cast<unsigned char>(wanted)) return false;
      ++at;
    } else if (Lower(c) == static_cast<unsigned char>(wanted)) {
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
  // A literal needed by a look-behind may lie before `from`, so such a pattern is checked over the
  // whole text.
  return NextLiteral(text, mLooksBehind ? 0 : from) != std::string_view::npos;
}

size_t LiteralPrefilter::NextLiteral(std::string_view text, size_t from) const {
  if (!mActive) return from;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  for (size_t at = from; at < size; ++at) {
    const uint8_t first = mFirst[bytes[at]];
    if (first == 0) continue;
    if (first & 1) return at;
    // A literal of two or more characters cannot start at the last byte.
    if (at + 1 >= size) continue;
    const unsigned pair = (bytes[at] << 8) | bytes[at + 1];
    // Flag 2 is set only beside a MarkPair call, so mPairs is allocated whenever this line is
    // reached.
    if (!(mPairs[pair >> 6] & (uint64_t(1) << (pair & 63)))) continue;
    for (uint8_t i : mByFirst[bytes[at]])
      if (MatchesAt(text, at, mLiterals[i])) return at;
  }
  return std::string_view::npos;
}
