// Test helper: seeded random syntax definitions, written as definition files and read by the
// loader as the program reads its own, with every kind of pattern that makes a long line's
// colouring hard: lookbehinds of 1 to 300 characters of every kind (non-atomic ones, verbs, one
// inside another), word boundaries, ^ and $, far lookaheads, blocks with start and end patterns
// (nested ones too), back references, \G, word alternations, Unicode classes, recursion, verbs,
// empty matches, and a placeholder pattern. Also the text such definitions colour: words, marks
// and brackets the patterns look for, letters of one to four bytes, combining marks.
#pragma once

#include "editor/highlight/HighlightDefinition.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

class RandomDefinition {
public:
  explicit RandomDefinition(uint32_t seed) : mRandom(seed) {}

  // A definition the loader took (patterns it refuses are drawn again), and its file.
  std::shared_ptr<HighlightDefinition> Make() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      xml = File();
      auto definition = std::make_shared<HighlightDefinition>();
      if (definition->loadFromXml(xml)) return definition;
    }
    return nullptr;
  }

  // A piece of text for such a definition: one token, or now and then a long run of letters of
  // several bytes.
  std::string Token() {
    static const char* const kTokens[] = {
        "@", "#", "!", "'", "\"", "`", "[", "]", "(", ")", "/*", "*/", "<<", ">>", "x", "y", "ab", "select",
        "SELECT", "from", "begin", "end", "table t1", "\u00E9", "\u00E9t\u00E9", "\u4E2D\u6587", "\U0001F600",
        "e\u0301", "123", " ", " ", " ", "\t", "@x", "x!", "a1b2", "\u00C9T\u00C9"};
    if (Pick(40) == 0) return Letters(50 + Pick(400));
    return kTokens[Pick(sizeof kTokens / sizeof *kTokens)];
  }
  // `count` letters of one to four bytes, with combining marks.
  std::string Letters(int count) {
    static const char* const kLetters[] = {"\u00E9", "\u4E2D", "\U0001F600", "\u0301", "a", "\u00C4", "\u6587"};
    std::string out;
    for (int i = 0; i < count; ++i) out += kLetters[Pick(sizeof kLetters / sizeof *kLetters)];
    return out;
  }

  int Pick(int n) { return static_cast<int>(mRandom() % static_cast<unsigned>(n)); }

  std::string xml;  // the file of the last definition made

private:
  std::string Length(int most) { return std::to_string(1 + Pick(most)); }

  // One pattern of the kinds above.
  std::string Pattern() {
    const std::string n = Length(300), half = Length(150), other = Length(150);
    // Lookbehinds, which reach furthest from an edit, come most often.
    switch (Pick(5) < 2 ? Pick(7) : Pick(26)) {
      case 0: return "(?<=@.{" + n + "})\\w+";
      case 1: return "(?<!#.{" + n + "})!+";
      case 2: return "(?<*(?<=@.{" + half + "}).{" + other + "})\\w";
      case 3: return "(*naplb:(*plb:@.{" + half + "}).{" + other + "})x";
      case 4: return "(*non_atomic_positive_lookbehind:@.{" + n + "})[a-z]";
      case 5: return "(*negative_lookbehind:\\w.{" + n + "})\\d";
      case 6: return "(?<=\\b\\w{2}.{" + half + "}(?<=#.{" + other + "}))y";
      case 7: return "\\b\\w{2,5}\\b";
      case 8: return "^\\S+";
      case 9: return "\\S+$";
      case 10: return "\\w+(?=[^@\\n]{0," + n + "}@)";
      case 11: return "x(?![^!]{0," + n + "}!)";
      case 12: return "([\"`])(?:(?!\\g{-1}).)*+\\g{-1}";
      case 13: return "\\G[a-z]+";
      case 14: return "\\p{Han}+";
      case 15: return "\\p{L}\\p{M}+";
      case 16: return "[\\x{E9}\\x{1F600}]+";
      case 17: return "\\X{2}!";
      case 18: return "(\\((?:[^()]++|(?-1))*+\\))";
      case 19: return "\\d+(*SKIP)(*F)|\\w\\d";
      case 20: return "x*";
      case 21: return "(?=@)";
      case 22: return "\\b(?:select|from|\\x{E9}t\\x{E9}|\\x{4E2D}\\x{6587})\\b";
      case 23: return "(?i:\\x{C9}T\\x{C9})";
      case 24: return "@(*COMMIT)@";
      default: return "(?<=(?<=y).)[^\\s@]";
    }
  }
  // The start and end of a block.
  std::pair<std::string, std::string> Span() {
    switch (Pick(7)) {
      case 0: return {"'", "'"};
      case 1: return {"/\\*", "\\*/"};
      case 2: return {"\\[", "\\]"};
      case 3: return {"<<", ">>|$"};
      case 4: return {"@\\(", "\\)(?=.{0,40}@)|\\z"};
      case 5: return {"\"", "(?<=[^\\\\]{3})\""};
      default: return {"#", "(?<*(?<=#.{20}).{20})#"};
    }
  }
  static std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '<') out += "&lt;";
      else if (c == '>') out += "&gt;";
      else if (c == '&') out += "&amp;";
      else out += c;
    }
    return out;
  }
  std::string Colour() {
    static const char* const kColours[] = {"FF0000", "00AA00", "0000FF", "AA00AA", "008888", "884400"};
    return kColours[Pick(sizeof kColours / sizeof *kColours)];
  }
  std::string Context(int depth) {
    std::string out = "<highlightContext name=\"c" + std::to_string(mNames++) + "\" highlightColor=\"" + Colour() + "\"" +
                      (Pick(3) == 0 ? " bold=\"true\"" : "") + (Pick(5) == 0 ? " backgroundColor=\"EEEEEE\"" : "") + ">";
    const int kind = Pick(depth > 0 ? 5 : 4);
    if (kind == 0) {
      out += "<entryRegEx>" + Escaped(Pattern()) + "</entryRegEx>";
    } else if (kind == 1) {
      out += "<keywords>";
      static const char* const kWords[] = {"select", "from", "begin", "end", "\u00E9t\u00E9", "\u4E2D\u6587", "ab", "x"};
      for (int k = 1 + Pick(4); k > 0; --k) out += "<string>" + std::string(kWords[Pick(8)]) + "</string>";
      out += "</keywords>";
    } else if (kind == 2) {
      out += "<regExes>";
      for (int k = 1 + Pick(3); k > 0; --k) out += "<string>" + Escaped(Pattern()) + "</string>";
      out += "</regExes>";
    } else {
      const auto [start, end] = Span();
      out += "<startRegEx>" + Escaped(start) + "</startRegEx><endRegEx>" + Escaped(end) + "</endRegEx>";
      if (kind == 4 || Pick(3) == 0)
        for (int k = 1 + Pick(2); k > 0; --k) out += Context(depth - 1);
    }
    return out + "</highlightContext>";
  }
  std::string File() {
    mNames = 0;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><highlightDefinition version=\"1.2\"><name>Random</name>";
    if (Pick(2)) out += "<blockStartMarker indent=\"1\">\\bbegin\\b</blockStartMarker><blockEndMarker>\\bend\\b</blockEndMarker>";
    if (Pick(2)) out += "<symbols><symbol type=\"table\"><entryRegEx>(?&lt;=\\btable\\s)\\w+</entryRegEx></symbol></symbols>";
    if (Pick(3) == 0) out += "<placeholders highlightColor=\"1F3A93\">&lt;#([^#\\r\\n]+)#&gt;</placeholders>";
    out += std::string("<contexts defaultColor=\"000000\" caseSensitive=\"") + (Pick(2) ? "yes" : "no") + "\">";
    for (int k = 2 + Pick(5); k > 0; --k) out += Context(2);
    return out + "</contexts></highlightDefinition>";
  }

  std::mt19937 mRandom;
  int mNames = 0;
};
