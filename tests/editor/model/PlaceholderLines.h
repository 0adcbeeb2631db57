// Long lines of many styled runs with placeholders at chosen runs, for the tests of measuring,
// hit-testing and painting such lines; and a walk of a line's runs from its start, each measured
// here as the line paints it, to check those against (none of the line's own sums or marks).
#pragma once

#include "editor/highlight/HighlightDefinition.h"
#include "editor/model/GapBuffer.h"
#include "editor/model/TextLine.h"
#include "framework/Graphics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace placeholder_lines {

// Shaded "ab", bold "SELECT", italic shaded "cd", plain words otherwise, placeholders <#label#>.
inline std::shared_ptr<HighlightDefinition> Definition() {
  auto definition = std::make_shared<HighlightDefinition>();
  const bool loaded = definition->loadFromXml(
      R"(<?xml version="1.0" encoding="UTF-8"?><highlightDefinition version="1.2"><name>Shade</name>
      <placeholders highlightColor="#1F3A93">&lt;#([^#\r\n]+)#&gt;</placeholders>
      <contexts defaultColor="#000000" caseSensitive="yes">
        <highlightContext name="Shaded" highlightColor="#0000FF" backgroundColor="#DDEEDD"><keywords><string>ab</string></keywords></highlightContext>
        <highlightContext name="Bold" highlightColor="#AA0000" bold="true"><keywords><string>SELECT</string></keywords></highlightContext>
        <highlightContext name="Lean" highlightColor="#008800" italic="true" backgroundColor="#FFE0C0"><keywords><string>cd</string></keywords></highlightContext>
      </contexts></highlightDefinition>)");
  return loaded ? definition : nullptr;
}

// The shades of the definition's shaded words.
constexpr uint32_t kShadeAb = 0xDDEEDD, kShadeCd = 0xFFE0C0;

struct Line {
  std::string text;
  int32_t runs = 0;
  std::vector<int32_t> placeholderRuns;  // the runs that are placeholders, in order
};

// A line of exactly `runs` runs (each piece below is one run), placeholders at the runs named
// (and past them, one in about `placeholderOdds` of the others).
inline Line Make(uint32_t seed, int32_t runs, const std::set<int32_t>& placeholdersAt, int placeholderOdds = 0) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  auto letters = [&](const char* from, int most) {
    std::string s;
    const int n = 1 + pick(most);
    const int size = static_cast<int>(std::char_traits<char>::length(from));
    for (int i = 0; i < n; ++i) s += from[pick(size)];
    return s;
  };
  Line line;
  enum { None, Word, Separator, Placeholder } previous = None;
  for (int32_t r = 0; r < runs; ++r) {
    if (placeholdersAt.count(r) || (placeholderOdds > 0 && pick(placeholderOdds) == 0)) {
      // A label longer or shorter than its run: it is what the box shows and takes the room of.
      line.text += "<#" + letters("klmnpqrstuvwxyzKLMN", 14) + "#>";
      line.placeholderRuns.push_back(r);
      previous = Placeholder;
    } else if (previous == Word) {
      line.text += pick(4) == 0 ? "\t" : " ";
      previous = Separator;
    } else {
      switch (pick(6)) {
        case 0: line.text += "ab"; break;
        case 1: line.text += "SELECT"; break;
        case 2: line.text += "cd"; break;
        case 3: line.text += "\u00E9\u4E2D\U0001F600" + letters("xyz", 3); break;
        default: line.text += letters("klmnpqrtuvwxyz", 9); break;
      }
      previous = Word;
    }
  }
  line.runs = runs;
  return line;
}

// One run as the walk from the line's start sees it.
struct Run {
  int32_t offset = 0;
  int32_t length = 0;
  int32_t kind = 0;
  bool bold = false, italic = false, underline = false;
  uint32_t background = 0;
  std::shared_ptr<TextSegment> segment;  // the line's placeholder for a placeholder run
  double width = 0;                      // measured here
  double start = 0;                      // the widths of the runs before, added up here
  int32_t EndOffset() const { return offset + length; }
};

// The line's runs from its start (Words() counts its placeholders from the start too), each
// measured here in the styles it is painted in: a space as " ", a tab as its spaces, a line end as
// "¶" or nothing, a placeholder as its label with two spaces each side, text as itself. Once
// painted, a line of more than one mark's runs and no placeholder is laid out by its characters'
// advances instead.
inline std::vector<Run> Walk(const TextLine& line, const GapBuffer& buffer, Graphics& g, int32_t tabWidth,
                             bool painted = true, bool showInvisibles = false) {
  const bool byAdvances = painted && line.RunCount() > LineRuns::kMarkEvery && !line.HasPlaceholders();
  std::vector<Run> out;
  double x = 0;
  for (const auto& segment : line.Words()) {
    Run run;
    run.offset = segment->offset();
    run.length = segment->length();
    run.kind = segment->Type;
    run.bold = segment->bold;
    run.italic = segment->italic;
    run.underline = segment->underline;
    run.background = segment->BackgroundColor().ToRGB();
    std::string text;
    switch (run.kind) {
      case TextSegment::KindSpace: text = " "; break;
      case TextSegment::KindTab: text = std::string(static_cast<size_t>(tabWidth), ' '); break;
      case TextSegment::KindLineEnd: text = showInvisibles ? "\u00B6" : ""; break;
      case TextSegment::KindPlaceholder: {
        auto placeholder = std::dynamic_pointer_cast<TextPlaceholder>(segment);
        const auto& label = *placeholder->textRange;
        text = "  " + buffer.getText(line.offset() + label.offset(), label.length()) + "  ";
        run.segment = segment;
        break;
      }
      default: text = buffer.getText(line.offset() + run.offset, run.length); break;
    }
    g.Bold(run.bold);
    g.Italic(run.italic);
    g.Underline(run.underline);
    if (byAdvances) {
      CharacterAdvances& a = g.Advances();
      run.width = 0;
      switch (run.kind) {
        case TextSegment::KindSpace: run.width = a.Of(U' '); break;
        case TextSegment::KindTab: run.width = tabWidth * a.Of(U' '); break;
        case TextSegment::KindLineEnd: run.width = showInvisibles ? a.Of(U'\u00B6') : 0; break;
        default:
          for (int32_t i = 0; i < run.length; ++i) run.width += a.Of(buffer.UnitAt(line.offset() + run.offset + i));
      }
    } else {
      run.width = g.StringWidth(text);
    }
    run.start = x;
    x += run.width;
    out.push_back(run);
  }
  g.Bold(false);
  g.Italic(false);
  g.Underline(false);
  return out;
}

// The width of the line's first n characters: the runs before the one n reaches whole, that one
// cut at n when it is text (any other run counts whole).
inline double WidthTo(const std::vector<Run>& runs, const TextLine& line, const GapBuffer& buffer, Graphics& g,
                      int32_t n) {
  if (n <= 0 || runs.empty()) return 0;
  for (const Run& run : runs) {
    if (run.EndOffset() < n) continue;
    if (run.kind != TextSegment::KindText || n == run.EndOffset()) return run.start + run.width;
    g.Bold(run.bold);
    g.Italic(run.italic);
    g.Underline(run.underline);
    const double cut = g.StringWidth(buffer.getText(line.offset() + run.offset, n - run.offset));
    g.Bold(false);
    g.Italic(false);
    g.Underline(false);
    return run.start + cut;
  }
  return runs.back().start + runs.back().width;
}

// The run under x: the first whose room holds it, a border going to the earlier run; the last run
// when none does (left of the line or past its end).
inline size_t RunAt(const std::vector<Run>& runs, double x) {
  for (size_t i = 0; i < runs.size(); ++i)
    if (runs[i].start <= x && x <= runs[i].start + runs[i].width) return i;
  return runs.size() - 1;
}

// How near x is to a border between runs: closer than a rounding's worth, either run may be meant.
inline double DistanceToBorder(const std::vector<Run>& runs, double x) {
  double best = 1e300;
  for (const Run& run : runs) best = std::min({best, std::fabs(x - run.start), std::fabs(x - run.start - run.width)});
  return best;
}

}  // namespace placeholder_lines
