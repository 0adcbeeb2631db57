/*
 * Encodes bytes three at a time into four alphabet characters, padding a final one or two bytes
 * with "=", then optionally cuts the text into lines joined by CR LF. Decodes by shifting six bits
 * per alphabet character into a buffer and giving out a byte whenever eight or more are held. The
 * decode table is built once, on the first decode.
 */
#include "framework/Base64.h"

#include <array>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::array<int, 256> DecodeTable() {
  std::array<int, 256> t{};
  t.fill(-1);
  // A character's index in the alphabet is its six-bit value; every other byte keeps -1, which the
  // decoder skips.
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
  return t;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes, int lineLength) {
  std::string plain;
  plain.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Runs while three whole bytes remain: 5 bytes give one group here and leave i at 3 for the
  // tail.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
    plain += kAlphabet[v >> 18];
    plain += kAlphabet[(v >> 12) & 63];
    plain += kAlphabet[(v >> 6) & 63];
    plain += kAlphabet[v & 63];
  }
  // One leftover byte gives two characters and "==", two leftover bytes give three characters and
  // one "=".
  if (i < bytes.size()) {
    unsigned v = (unsigned char)bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= (unsigned char)bytes[i + 1] << 8;
    plain += kAlphabet[v >> 18];
    plain += kAlphabet[(v >> 12) & 63];
    plain += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    plain += '=';
  }
  if (lineLength <= 0 || plain.size() <= size_t(lineLength)) return plain;

  std::string wrapped;
  wrapped.reserve(plain.size() + plain.size() / size_t(lineLength) * 2);
  for (size_t at = 0; at < plain.size(); at += size_t(lineLength)) {
    if (at) wrapped += "\r\n";
    wrapped.append(plain, at, size_t(lineLength));
  }
  return wrapped;
}

std::string DecodeBase64(std::string_view text) {
  static const std::array<int, 256> table = DecodeTable();
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    int v = table[static_cast<unsigned char>(c)];
    if (v < 0) continue;
    // Old bits stay in the buffer shifted left, but the 0xFF mask keeps only the byte due: "TQ"
    // gives 19 then 16, so after 12 bits one byte (19 << 6 | 16) >> 4 = 77 comes out and 4 bits
    // wait.
    buffer = (buffer << 6) | unsigned(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((buffer >> bits) & 0xFF);
    }
  }
  return out;
}
