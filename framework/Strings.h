// The framework's text functions under the names the program uses (InStr, Len, Left, Mid, Right,
// ReplaceAll, Trim, Titlecase, Split, NthField, Asc, Chr, ...) over UTF-8 std::string, with the
// UTF-8 walking of Utf8.h. Positions and lengths count characters (code points), never bytes or
// UTF-16 units; InStr, Replace, ReplaceAll and Split ignore letter case as TextCompare does.
#pragma once

#include "framework/Utf8.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The platform line end.
inline const std::string EndOfLine = "\n";


// 1-based position of the first occurrence of find at or after character `start`, ignoring case;
// 0 when there is none. An empty find answers start (when start lies within the text or just past it).
int InStr(std::string_view source, std::string_view find);
int InStr(int start, std::string_view source, std::string_view find);
// As InStr, but letter case counts.
int InStrExact(int start, std::string_view source, std::string_view find);

int Len(std::string_view text);
// Character ranges; start is 1-based. Counts past either end are clipped, never raise.
std::string Left(std::string_view text, int count);
std::string Right(std::string_view text, int count);
std::string Mid(std::string_view text, int start);
std::string Mid(std::string_view text, int start, int length);

// Replace the first (Replace) or every (ReplaceAll) occurrence, ignoring case; an empty find
// changes nothing. The Exact form lets case count.
std::string Replace(std::string_view source, std::string_view find, std::string_view replacement);
std::string ReplaceAll(std::string_view source, std::string_view find, std::string_view replacement);
std::string ReplaceAllExact(std::string_view source, std::string_view find, std::string_view replacement);

// Trim white space (Unicode spaces, tabs and line ends) from both ends, the left, or the right.
std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);

std::string Lowercase(std::string_view text);
std::string Uppercase(std::string_view text);
// Every word (a run of characters between white space) begins with its title-case letter and the
// rest of the word is lowered: "the QUICK fox" gives "The Quick Fox".
std::string Titlecase(std::string_view text);

// Split at every occurrence of delimiter (case ignored). An empty text gives no fields; an empty
// delimiter splits into single characters.
std::vector<std::string> Split(std::string_view text, std::string_view delimiter);
std::string Join(const std::vector<std::string>& fields, std::string_view delimiter);
// Fields separated by separator, counted from 1. CountFields of an empty text is 0; NthField out of
// range is "".
int CountFields(std::string_view text, std::string_view separator);
std::string NthField(std::string_view text, std::string_view separator, int index);

// Code point of the first character (0 for an empty text), and the text of one code point.
int Asc(std::string_view text);
std::string Chr(int codePoint);
