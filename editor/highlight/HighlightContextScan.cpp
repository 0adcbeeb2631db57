// HighlightContext: cutting the text one context matched into styled runs and placeholders.
#include "editor/highlight/HighlightContext.h"

#include "editor/highlight/LineScan.h"
#include "editor/highlight/PatternSyntax.h"
#include "editor/model/RunStyle.h"
#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"
#include "framework/Strings.h"

#include <algorithm>

// Interns the run styles a scan reuses. Blank styles are made before the font flags are set, so
// space, tab and line-end runs carry only the two colours. The text style adds bold, italic and
// underline. The placeholder style keeps those flags but drops the background.
void HighlightContext::Prepare() {
  RunStyle style;
  style.text = mColor;
  style.background = mBackgroundcolor;
  for (int kind : {TextSegment::KindSpace, TextSegment::KindTab, TextSegment::KindLineEnd}) {
    style.kind = kind;
    mBlankStyle[kind] = RunStyles::Intern(style);
  }
  style.kind = TextSegment::KindText;
  style.bold = mBold;
  style.italic = mItalic;
  style.underline = mUnderline;
  mTextStyle = RunStyles::Intern(style);
  style.kind = TextSegment::KindPlaceholder;
  style.background = Color();
  mPlaceholderStyle = RunStyles::Intern(style);
  // A block needs an end pattern and a start pattern that is not only whitespace; a context with
  // an end pattern alone styles just its own match.
  mIsBlock = !mEndRegex.empty() && !Trim(mStartRegex).empty();
  mEndScanner.SearchPattern(mEndRegex);
  // A leaf has no sub-contexts and needs no search; Scan gives it a single run.
  if (!searchPattern.Empty()) {
    // The same matches, found sooner; a rewrite the engine would not take is not used.
    scanner.SearchPattern(PatternSyntax::WithWordTries(searchPattern.Pattern(), scanner.Options.CaseSensitive));
    try {
      scanner.Compile();
    } catch (const RegExException&) {
      scanner.SearchPattern(searchPattern.Pattern());
    }
    mSearch.Prepare(scanner, subContexts, searchPattern);
  }
  mPrepared = true;
}

// The whole range must be exactly one blank to get a blank kind: "\r\n" becomes one line-end run
// of length 2, while two spaces become text. An empty or reversed range adds nothing.
void HighlightContext::AddLeafRun(LineScan& scan, size_t begin, size_t end) const {
  if (end <= begin) return;
  const std::string_view text = scan.text.substr(begin, end - begin);
  int kind = TextSegment::KindText, length = 1;
  if (text == " ") {
    kind = TextSegment::KindSpace;
  } else if (text == "\t") {
    kind = TextSegment::KindTab;
  } else if (text == "\n" || text == "\r") {
    kind = TextSegment::KindLineEnd;
  } else if (text == "\r\n") {
    kind = TextSegment::KindLineEnd;
    length = 2;
  }
  // mBlankStyle is indexed by kind, which holds only while the blank kinds stay within 1 to 3.
  const int offset = scan.Chars(static_cast<int64_t>(begin));
  if (kind != TextSegment::KindText) {
    scan.runs.Add(offset, length, mBlankStyle[kind]);
    return;
  }
  // Byte offsets become characters through the scan, so a multi-byte UTF-8 character counts once
  // in the run's length.
  scan.runs.Add(offset, scan.Chars(static_cast<int64_t>(end)) - offset, mTextStyle);
}

// `base` is where the searched text starts in the scan's text; the scanner's positions are
// relative to it and are shifted by it before conversion.
void HighlightContext::AddPlaceholder(LineScan& scan, const RegEx& found, size_t base) {
  if (!mPrepared) Prepare();
  const int start = scan.Chars(static_cast<int64_t>(base) + found.FoundStart(0));
  const int end = scan.Chars(static_cast<int64_t>(base) + found.FoundEnd(0));
  // The highest group that took part lies in the placeholder's own alternative.
  const int labelGroup = found.FoundCount() - 1;
  // A label group that did not take part (negative start) or ends before it starts gives a
  // zero-length label at `base`. For example, with base 10 and the group at bytes 3 to 7, the
  // label runs from Chars(13) to Chars(17).
  const int64_t labelFrom = found.FoundStart(labelGroup), labelTo = found.FoundEnd(labelGroup);
  const int labelStart = scan.Chars(static_cast<int64_t>(base) + std::max<int64_t>(labelFrom, 0));
  const int labelLength =
      labelFrom < 0 || labelTo < labelFrom ? 0 : scan.Chars(static_cast<int64_t>(base) + labelTo) - labelStart;
  scan.runs.placeholders.push_back(std::make_shared<TextPlaceholder>(
      start, end - start, labelStart, labelLength, mColor, mBackgroundcolor, mBold, mItalic, mUnderline));
  // Besides the placeholder object, the whole match gets a run in the placeholder style.
  scan.runs.Add(start, end - start, mPlaceholderStyle);
}

void HighlightContext::AddPlaceholder(const RegExMatch& match, RegEx& scanner, int charOffset, Segments& segments,
                                      Placeholders& placeholders) const {
  // Positions come from the scanner's character count up to each byte, shifted by `charOffset`;
  // lengths are counted in the match's own views. The same object goes into both lists.
  const int start = scanner.CharsBefore(match.SubExpressionStartB(0));
  const int labelGroup = match.SubExpressionCount() - 1;
  const int labelStart = scanner.CharsBefore(match.SubExpressionStartB(labelGroup));
  auto placeholder = std::make_shared<TextPlaceholder>(
      charOffset + start, Utf8::CharCount(match.SubExpressionView(0)), charOffset + labelStart,
      Utf8::CharCount(match.SubExpressionView(labelGroup)), mColor, mBackgroundcolor, mBold, mItalic, mUnderline);
  segments.push_back(placeholder);
  placeholders.push_back(placeholder);
}

bool HighlightContext::Scan(LineScan& scan, size_t textBegin, size_t textEnd, size_t matchBegin, size_t matchEnd,
                            const RegExOptions& callerOptions, size_t& resume) {
  if (!mPrepared) Prepare();
  bool open = false;
  size_t ownBegin = matchBegin, ownEnd = matchEnd;
  // A context that is no block resumes its caller right after its match.
  resume = matchEnd;
  if (mIsBlock) {
    // A block runs from its start match to its end pattern, or to the end of the enclosing text.
    const std::string_view enclosing = scan.text.substr(textBegin, textEnd - textBegin);
    // The match start is clamped to the enclosing text.
    const size_t start = std::min(matchBegin - textBegin, enclosing.size());
    // The end pattern is the scanner's since Prepare; the caller's options are the same at every call.
    if (mEndScanner.Options.CaseSensitive != callerOptions.CaseSensitive ||
        mEndScanner.Options.DotMatchAll != callerOptions.DotMatchAll)
      mEndScanner.Options = callerOptions;
    ownBegin = textBegin + start;
    const size_t from = start + (matchEnd - matchBegin);
    // In the line's own text the search is the line's: it may need more of a long line than the
    // scan holds.
    const bool found = enclosing.size() == scan.text.size()
                           ? scan.Search(mEndScanner, from, false)
                           : mEndScanner.FindIn(enclosing, static_cast<int64_t>(from));
    // The search needed more than the scan holds. The block is reported open up to the enclosing
    // end, and the caller sees scan.ranOut and stops.
    if (scan.ranOut) {
      resume = textEnd;
      return true;
    }
    if (found) {
      // FoundEnd is relative to the enclosing text, so textBegin is added back; the block includes
      // its end match.
      ownEnd = textBegin + static_cast<size_t>(mEndScanner.FoundEnd(0));
    } else {
      ownEnd = textEnd;
      open = true;
    }
    resume = ownEnd;
  }

  if (searchPattern.Empty()) {
    AddLeafRun(scan, ownBegin, ownEnd);
    return open;
  }

  // The sub-contexts are searched in this context's own text only, as in a text of its own.
  const std::string_view own = scan.text.substr(ownBegin, ownEnd - ownBegin);
  // Gaps between sub-context matches, and the tail after the last one, get this context's text
  // style.
  int previousEnd = scan.Chars(static_cast<int64_t>(ownBegin));
  size_t at = 0;
  AlternationSearch::Walk walk;
  AlternationSearch::Match found;
  // The loop ends when the search fails or yields no alternative.
  while (mSearch.Next(scan, scanner, own, false, at, walk, found) && found.alternative >= 0) {
    const int start = scan.Chars(static_cast<int64_t>(ownBegin + found.begin));
    if (start > previousEnd) scan.runs.Add(previousEnd, start - previousEnd, mTextStyle);
    const auto& sub = subContexts[static_cast<size_t>(found.alternative)];
    // Defaults to the match end; a nested block overwrites it with the byte after its own end.
    size_t next = ownBegin + found.end;
    if (sub->isPlaceholder) {
      sub->AddPlaceholder(scan, scanner, ownBegin);
    } else {
      // The nested context searches this context's text; what it leaves open ends with it.
      sub->Scan(scan, ownBegin, ownEnd, ownBegin + found.begin, ownBegin + found.end, scanner.Options, next);
    }
    // `at` is relative to `own`, like the search positions.
    at = next - ownBegin;
    previousEnd = scan.Chars(static_cast<int64_t>(next));
  }
  const int total = scan.Chars(static_cast<int64_t>(ownEnd));
  if (total > previousEnd) scan.runs.Add(previousEnd, total - previousEnd, mTextStyle);
  return open;
}

// Gives the look-behind of the end pattern under the caller's options, the same ones Scan will
// use; a context that is no block gives 0.
int HighlightContext::EndLookBehind(const RegExOptions& callerOptions) {
  if (!mPrepared) Prepare();
  if (!mIsBlock) return 0;
  mEndScanner.Options = callerOptions;
  mEndScanner.SearchPattern(mEndRegex);
  return mEndScanner.LookBehind();
}

bool HighlightContext::highlight(const std::string& enclosing, const std::string& match, int charOffset,
                                 int byteOffset, RegEx& callerScanner, Segments& segments,
                                 Placeholders& placeholders) {
  if (!mPrepared) Prepare();
  // Only a block reads past its match; any other context scans the match alone.
  const std::string& text = mIsBlock ? enclosing : match;
  // Only a block scans the enclosing text; its start is clamped to that text's bounds, and a
  // negative offset counts as 0.
  const size_t begin = mIsBlock ? std::min(static_cast<size_t>(std::max(byteOffset, 0)), text.size()) : 0;
  const size_t end = std::min(begin + match.size(), text.size());
  RunCollector runs;
  Utf8Counter counter(text);
  // Shifts the scan's character base so the match start lands on `charOffset`. With charOffset 20
  // and 6 ASCII bytes before `begin`, the scan starts at 14.
  LineScan scan(text, runs, charOffset - counter.CharsBefore(static_cast<int64_t>(begin)));
  size_t resume = end;
  const bool open = Scan(scan, 0, text.size(), begin, end, callerScanner.Options, resume);
  // Only a block moves the caller's scanner, to the byte after its end or to the end of the text.
  if (mIsBlock) callerScanner.SearchStartPosition(static_cast<int>(resume));
  runs.AppendSegments(segments);
  placeholders.insert(placeholders.end(), runs.placeholders.begin(), runs.placeholders.end());
  return open;
}
