// PatternSyntax: a cautious reading of a regular expression of a syntax definition, for two speed-ups
// that never change what a search finds: the literal texts one of which every match needs in its
// text (a search over text that holds none of them is skipped), and alternations of plain words
// rewritten as tries (the same matches, tried first character first). A pattern it does not fully
// understand (inline options, back references, recursion, verbs) gets neither. Used by the syntax
// definition and its contexts when they compile their patterns.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace PatternSyntax {

struct Literals {
  // At least one of these occurs in the subject wherever the pattern matches. Letters are lower
  // case when the search ignores case.
  std::vector<std::string> texts;
  // The pattern looks behind: the literal may lie before the search's start position.
  bool looksBehind = false;
};

// The literals for a search with the given case sensitivity; nothing when the pattern can match
// without any (it can match empty text, starts with a class, ...) or is not understood.
std::optional<Literals> RequiredLiterals(const std::string& pattern, bool caseSensitive);

// The pattern with every group that is an alternation of at least four plain words (letters,
// digits, "_") rewritten as a trie of non-capturing groups. Groups and their numbers, and every
// match, stay as they were; a pattern not understood comes back unchanged.
std::string WithWordTries(const std::string& pattern, bool caseSensitive);

}  // namespace PatternSyntax
