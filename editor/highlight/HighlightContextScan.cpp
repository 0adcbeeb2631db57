// HighlightContext: cutting the text one context matched into styled runs and placeholders.
#include "editor/highlight/HighlightContext.h"

#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"
#include "framework/Strings.h"

#include <algorithm>

void HighlightContext::AddLeafRun(Segments& segments, int offset, const std::string& text) const {
  if (text.empty()) return;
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
  if (kind != TextSegment::KindText) {
    segments.push_back(std::make_shared<TextSegment>(offset, length, kind, mColor, mBackgroundcolor, false, false,
                                                     false));
    return;
  }
  segments.push_back(std::make_shared<TextSegment>(offset, Utf8::CharCount(text), kind, mColor, mBackgroundcolor,
                                                   mBold, mItalic, mUnderline));
}

void HighlightContext::AddGapRun(Segments& segments, int offset, int length) const {
  segments.push_back(std::make_shared<TextSegment>(offset, length, TextSegment::KindText, mColor, mBackgroundcolor,
                                                   mBold, mItalic, mUnderline));
}

void HighlightContext::AddPlaceholder(const RegExMatch& match, RegEx& scanner, int charOffset, Segments& segments,
                                      Placeholders& placeholders) const {
  const int start = scanner.CharsBefore(match.SubExpressionStartB(0));
  // The highest group that took part lies in the placeholder's own alternative.
  const int labelGroup = match.SubExpressionCount() - 1;
  const int labelStart = scanner.CharsBefore(match.SubExpressionStartB(labelGroup));
  auto placeholder = std::make_shared<TextPlaceholder>(
      charOffset + start, Utf8::CharCount(match.SubExpressionView(0)), charOffset + labelStart,
      Utf8::CharCount(match.SubExpressionView(labelGroup)), mColor, mBackgroundcolor, mBold, mItalic, mUnderline);
  segments.push_back(placeholder);
  placeholders.push_back(placeholder);
}

bool HighlightContext::highlight(const std::string& enclosing, const std::string& match, int charOffset,
                                 int byteOffset, RegEx& callerScanner, Segments& segments,
                                 Placeholders& placeholders) {
  bool open = false;
  std::string text;
  if (!mEndRegex.empty() && !Trim(mStartRegex).empty()) {
    // A block runs from its start match to its end pattern, or to the end of the enclosing text.
    // Positions here are bytes of the enclosing text, whatever depth the context sits at.
    const size_t start = std::min(static_cast<size_t>(std::max(byteOffset, 0)), enclosing.size());
    // The caller's scanner keeps its pattern; a scanner of this context searches the same text.
    if (&enclosing == &callerScanner.Target())
      mEndScanner.ShareTarget(callerScanner);
    else
      mEndScanner.SetTarget(enclosing);
    mEndScanner.Options = callerScanner.Options;
    mEndScanner.SearchPattern(mEndRegex);
    mEndScanner.SearchStartPosition(static_cast<int>(start + match.size()));
    if (auto end = mEndScanner.Search()) {
      const size_t endByte = static_cast<size_t>(end->SubExpressionStartB(0) + end->SubExpressionLengthB(0));
      text = enclosing.substr(start, endByte - start);
      callerScanner.SearchStartPosition(static_cast<int>(endByte));
    } else {
      text = enclosing.substr(start);
      callerScanner.SearchStartPosition(static_cast<int>(enclosing.size()));
      open = true;
    }
  } else {
    text = match;
  }

  if (searchPattern.Empty()) {
    AddLeafRun(segments, charOffset, text);
    return open;
  }

  scanner.SearchPattern(searchPattern.Pattern());
  scanner.SetTarget(std::move(text));
  auto found = scanner.Search();
  const std::string& own = scanner.Target();
  int previousEnd = 0;
  while (found) {
    const int index = searchPattern.AlternativeFor(*found, 0);
    if (index < 0) break;
    const int startByte = found->SubExpressionStartB(0);
    const int start = scanner.CharsBefore(startByte);
    if (start > previousEnd) AddGapRun(segments, charOffset + previousEnd, start - previousEnd);
    previousEnd = start;
    const auto& sub = subContexts[static_cast<size_t>(index)];
    if (sub->isPlaceholder) {
      sub->AddPlaceholder(*found, scanner, charOffset, segments, placeholders);
    } else {
      // The nested context gets positions in this context's text; only the runs use line offsets.
      sub->highlight(own, found->MatchText(), charOffset + start, startByte, scanner, segments, placeholders);
    }
    previousEnd = scanner.CharsBefore(scanner.SearchStartPosition());
    found = scanner.Search();
  }
  const int total = scanner.CharsBefore(static_cast<int64_t>(own.size()));
  if (total > previousEnd) AddGapRun(segments, charOffset + previousEnd, total - previousEnd);
  return open;
}
