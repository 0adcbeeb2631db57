/*
 * Formats a number by a pattern of up to three ";"-separated sections: for positive values,
 * negative values and zero. Parse turns a section into digit slots ("0" keeps a digit, "#" may
 * drop it), a point, signs, an exponent and literals, plus grouping and percent flags.
 * FormatSection rounds the magnitude to the number of fraction slots, splits it into integer and
 * fraction digits, and then walks the tokens to place them. Str and Val forward to Numbers,
 * Currency or Format.
 */
#include "framework/Format.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

enum class Kind { Digit, Point, Sign, Exponent, Literal };

struct Token {
  Kind kind;
  std::string text;     // Literal: the text; Digit: "0" or "#"; Sign: "+" or "-"; Exponent: "e" or "E"
  bool fraction = false;  // Digit after the point
  int exponentDigits = 0;
  bool exponentPlus = false;
};

struct Section {
  std::vector<Token> tokens;
  // Set by a "," anywhere before the point; the comma itself adds no token.
  bool grouping = false;
  bool percent = false;
  // A section that places its own sign gets no automatic "-" in front.
  bool hasSign = false;
  bool hasExponent = false;
};

std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The escaped character is skipped so "\;" does not split; the backslash stays for Parse to
    // read. For example, "0.00;(0.00)" gives two sections.
    if (pattern[i] == '\\') {
      ++i;
    } else if (pattern[i] == ';') {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(start));
  return out;
}

Section Parse(std::string_view p) {
  Section s;
  bool afterPoint = false;
  auto literal = [&](std::string_view text) {
    if (!s.tokens.empty() && s.tokens.back().kind == Kind::Literal) s.tokens.back().text += text;
    else s.tokens.push_back({Kind::Literal, std::string(text)});
  };
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '\\') {
      // A backslash at the very end is dropped.
      if (i + 1 < p.size()) literal(p.substr(++i, 1));
    } else if ((c == '0' || c == '#') && !s.hasExponent) {
      s.tokens.push_back({Kind::Digit, std::string(1, c), afterPoint});
    } else if (c == '.' && !afterPoint && !s.hasExponent) {
      afterPoint = true;
      s.tokens.push_back({Kind::Point, "."});
    } else if (c == ',' && !s.hasExponent) {
      if (!afterPoint) s.grouping = true;
    } else if (c == '%') {
      // The value is multiplied by 100 later; "%" appears where it was written.
      s.percent = true;
      literal("%");
    } else if (c == '+' || c == '-') {
      s.hasSign = true;
      s.tokens.push_back({Kind::Sign, std::string(1, c)});
    } else if ((c == 'e' || c == 'E') && !s.hasExponent) {
      size_t j = i + 1;
      bool plus = false;
      // "E+00" gives plus and 2 exponent digits. An "e" with no "0" or "#" after it is plain text,
      // so "Total e" stays literal. After an exponent, digits and points fall through to literals.
      if (j < p.size() && (p[j] == '+' || p[j] == '-')) plus = p[j++] == '+';
      int digits = 0;
      while (j < p.size() && (p[j] == '0' || p[j] == '#')) ++j, ++digits;
      if (digits == 0) {
        literal(p.substr(i, 1));
        continue;
      }
      Token t{Kind::Exponent, std::string(1, c)};
      t.exponentDigits = digits;
      t.exponentPlus = plus;
      s.tokens.push_back(t);
      s.hasExponent = true;
      i = j - 1;
    } else {
      literal(p.substr(i, 1));
    }
  }
  // ".00" still shows the integer digits, in front of the point.
  bool anyInteger = false;
  for (const auto& t : s.tokens) anyInteger |= t.kind == Kind::Digit && !t.fraction;
  if (!anyInteger) {
    // The "#" goes before the first point or digit, so 12.5 with ".00" gives "12.50".
    for (size_t i = 0; i < s.tokens.size(); ++i) {
      if (s.tokens[i].kind == Kind::Point || (s.tokens[i].kind == Kind::Digit)) {
        s.tokens.insert(s.tokens.begin() + long(i), Token{Kind::Digit, "#", false});
        break;
      }
    }
  }
  return s;
}

// Adds one unit in the last place of a decimal digit string ("0.19" -> "0.20", "9" -> "10").
void Increment(std::string& digits) {
  // The point is stepped over and a carry past the first digit prepends "1": "9.99" becomes
  // "10.00".
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// |value| with `decimals` digits after the point, halves rounded away from zero.
std::string FixedText(double magnitude, int decimals) {
  // The 340 extra characters cover the roughly 309 integer digits of the largest double, plus the
  // point and a spare decimal.
  std::string buf(size_t(decimals) + 340, '\0');
  // An exact half at this precision is magnitude * 2 * 10^decimals being odd, that is
  // magnitude * 2^(decimals + 1) being an odd integer; to_chars would round it to even.
  bool half = std::fmod(std::ldexp(magnitude, decimals + 1), 2.0) == 1.0;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed,
                         half ? decimals + 1 : decimals);
  buf.resize(size_t(r.ptr - buf.data()));
  // For example, 2.5 with 0 decimals gives 2.5 * 2 = 5, which is odd. to_chars writes "2.5", the
  // "5" and "." are dropped, and "2" is incremented to "3". Likewise 0.125 with 2 decimals gives
  // "0.13".
  if (half) {
    buf.pop_back();  // the exact trailing "5"
    if (decimals == 0) buf.pop_back();  // and the point that to_chars wrote before it
    Increment(buf);
  }
  return buf;
}

// autoSign is false for the negative and zero sections, which receive a non-negative value and
// show signs only as their pattern writes them.
std::string FormatSection(const Section& s, double value, bool autoSign) {
  bool negative = value < 0;
  double magnitude = std::fabs(value);
  // Scaling comes before rounding: 0.1234 with "0.0%" gives "12.3%".
  if (s.percent) magnitude *= 100;

  std::vector<char> fractionSlots;
  int integerSlots = 0, minInteger = 0;
  const Token* exponent = nullptr;
  for (const auto& t : s.tokens) {
    if (t.kind == Kind::Digit && t.fraction) fractionSlots.push_back(t.text[0]);
    if (t.kind == Kind::Digit && !t.fraction) {
      ++integerSlots;
      // Every integer slot from the first "0" rightward counts toward the minimum: "#,##0" gives
      // 1, and "#0#" gives 2.
      if (t.text[0] == '0' && minInteger == 0) minInteger = 1;
      else if (minInteger) ++minInteger;
    }
    if (t.kind == Kind::Exponent) exponent = &t;
  }
  const int decimals = int(fractionSlots.size());

  std::string number;
  int exponentValue = 0;
  if (exponent) {
    std::string buf(size_t(decimals) + 40, '\0');
    // Scientific form keeps decimals digits after the mantissa's point. For example, 12345 with
    // "0.00E+00" gives "1.23e+04", so the number is "1.23" and the exponent 4.
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific, decimals);
    buf.resize(size_t(r.ptr - buf.data()));
    size_t e = buf.find('e');
    // from_chars takes no leading "+", so it is skipped.
    std::from_chars(buf.data() + e + 1 + (buf[e + 1] == '+'), buf.data() + buf.size(), exponentValue);
    number = buf.substr(0, e);
  } else {
    number = FixedText(magnitude, decimals);
  }
  size_t point = number.find('.');
  std::string integer = number.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);

  // Trailing zeros under "#" go; zeros under "0", and any before a kept digit, stay.
  size_t keep = fraction.size();
  while (keep > 0 && fraction[keep - 1] == '0' && fractionSlots[keep - 1] == '#') --keep;
  fraction.resize(keep);

  integer.erase(0, integer.find_first_not_of('0'));
  if (int(integer.size()) < minInteger) integer.insert(0, size_t(minInteger) - integer.size(), '0');
  // Leading zeros go and the integer part is padded to the minimum; nothing left becomes "0", so
  // 0.5 with "#.##" gives "0.5".
  if (integer.empty()) integer = "0";
  // For example, -0.001 with "0.00" gives "0.00".
  if (integer.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos)
    negative = false;  // no "-0" after rounding

  // Integer digits (each with the grouping comma before it) fill the integer slots from the right;
  // the leftmost slot takes whatever is left over.
  std::vector<std::string> units;
  for (size_t i = 0; i < integer.size(); ++i) {
    size_t fromRight = integer.size() - i;
    std::string unit;
    // For example, 1234567 gives the units "1", ",2", "3", "4", ",5", "6", "7". With the four
    // slots of "#,##0", first is 3, the leftmost slot writes "1,23" and then "4", and the result
    // is "1,234,567".
    if (s.grouping && i > 0 && fromRight % 3 == 0) unit = ",";
    unit += integer[i];
    units.push_back(unit);
  }
  const int first = int(units.size()) - integerSlots;  // unit index of the leftmost slot

  std::string out;
  // Only the first section adds the automatic "-", and only when it has no sign token of its own.
  if (negative && autoSign && !s.hasSign) out = "-";
  int slot = 0;
  size_t fractionIndex = 0;
  for (const auto& t : s.tokens) {
    switch (t.kind) {
      case Kind::Literal: out += t.text; break;
      // A "+" token shows "+" for non-negative values; a "-" token shows nothing for them.
      case Kind::Sign: out += negative ? "-" : (t.text == "+" ? "+" : ""); break;
      case Kind::Point:
        // The point appears only when fraction digits remain: 2 with "0.##" gives "2".
        if (!fraction.empty()) out += '.';
        break;
      case Kind::Digit:
        if (t.fraction) {
          if (fractionIndex < fraction.size()) out += fraction[fractionIndex];
          ++fractionIndex;
        } else {
          int unit = first + slot;
          if (slot == 0)
            for (int u = 0; u < first; ++u) out += units[size_t(u)];
          // With fewer digits than slots, first is negative and the leading slots write nothing: 5
          // with "###0" gives "5".
          if (unit >= 0) out += units[size_t(unit)];
          ++slot;
        }
        break;
      case Kind::Exponent: {
        out += t.text;
        // A negative exponent always shows "-". Its digits are padded with zeros to the slot
        // count.
        if (exponentValue < 0) out += '-';
        else if (t.exponentPlus) out += '+';
        std::string digits = std::to_string(std::abs(exponentValue));
        if (int(digits.size()) < t.exponentDigits) digits.insert(0, size_t(t.exponentDigits) - digits.size(), '0');
        out += digits;
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::string Format(double value, std::string_view pattern) {
  // Infinities and NaN skip the pattern entirely.
  if (!std::isfinite(value)) return Numbers::DoubleText(value);
  auto sections = SplitSections(pattern);
  // The negative section gets the magnitude and must show any sign itself: -3 with "0.00;(0.00)"
  // gives "(3.00)". With one section, a negative value uses the first section with an automatic
  // "-".
  if (value < 0 && sections.size() >= 2) return FormatSection(Parse(sections[1]), -value, false);
  // Zero uses the third section only when one is given; otherwise it uses the first.
  if (value == 0 && sections.size() >= 3) return FormatSection(Parse(sections[2]), 0, false);
  return FormatSection(Parse(sections[0]), value, true);
}

std::string Str(double value) { return Numbers::DoubleText(value); }
std::string Str(float value) { return Numbers::SingleText(value); }
std::string Str(Currency value) { return value.ToText(); }
std::string Str(double value, std::string_view pattern) { return Format(value, pattern); }
// A Currency value is formatted through its double value.
std::string Str(Currency value, std::string_view pattern) { return Format(value.ToDouble(), pattern); }

double Val(std::string_view text) { return Numbers::Val(text); }
