// HighlightContext: one kind of text a syntax definition recognises (a block from a start to an end
// pattern, an entry pattern, keywords or patterns), how it is drawn, and the contexts nested in it.
// Built while a definition loads and only read afterwards, except its scanner during a line's scan;
// a scan never yields, since every scan of one definition shares these scanners.
#pragma once

#include "editor/highlight/LineScan.h"
#include "editor/highlight/LiteralPrefilter.h"
#include "editor/highlight/PatternAlternation.h"
#include "framework/Color.h"
#include "framework/Object.h"
#include "framework/RegEx.h"

#include <memory>
#include <string>
#include <vector>

class LineScan;
class TextPlaceholder;
class TextSegment;
class XmlNode;

class HighlightContext : public Object {
public:
  using Segments = std::vector<std::shared_ptr<TextSegment>>;
  using Placeholders = std::vector<std::shared_ptr<TextPlaceholder>>;

  // With whitespace, the context gets a "fieldwhitespace" sub-context first (group 1 of its scan).
  HighlightContext(bool caseSensitive, bool withWhitespace);
  // A new "fieldwhitespace" context: one space, tab, line feed, or carriage return with an optional
  // line feed.
  static std::shared_ptr<HighlightContext> Whitespace();

  // Empty texts are ignored; duplicates are kept.
  void addKeyword(const std::string& keyword);
  void addRegEx(const std::string& pattern);
  // Appends the context's pattern to this context's sub-context alternation, as read now; nil is
  // ignored. Raises RegExException when that pattern is rejected.
  void addSubContext(const std::shared_ptr<HighlightContext>& context);

  // The pattern that finds this context: its start pattern, entry pattern, keywords or patterns, or
  // its sub-contexts' alternation, fixed at the first request.
  std::string contextRegEx();
  // The nested contexts, without "fieldwhitespace".
  std::vector<std::shared_ptr<HighlightContext>> Contexts() const;
  // Appends this context's keywords, then its sub-contexts' ones, depth first.
  void ListKeywords(std::vector<std::string>& list) const;

  // Styles the text this context matched (HighlightContextScan.cpp). `byteOffset` is where the match
  // starts in `enclosing`; `charOffset` places the runs in the line. A block context searches its
  // end in the enclosing text as the caller's scanner would, and leaves in that scanner the byte
  // where the caller goes on. True when the context is still open at the end of the enclosing text.
  bool highlight(const std::string& enclosing, const std::string& match, int charOffset, int byteOffset,
                 RegEx& callerScanner, Segments& segments, Placeholders& placeholders);
  // The same within one line's scan, as the definition runs it: the enclosing text is
  // [textBegin, textEnd) and the match [matchBegin, matchEnd), bytes of the scanned text; `resume`
  // gets the byte where the caller goes on.
  bool Scan(LineScan& scan, size_t textBegin, size_t textEnd, size_t matchBegin, size_t matchEnd,
            const RegExOptions& callerOptions, size_t& resume);
  // How many characters before where it is tried this block's end search may look at, with the
  // caller's options (0 for a context that is no block).
  int EndLookBehind(const RegExOptions& callerOptions);

  // Turns a match of this placeholder context into one placeholder, put in both lists: it covers
  // the whole match and shows the highest group that took part. `charOffset` places it in the line.
  void AddPlaceholder(const RegExMatch& match, RegEx& scanner, int charOffset, Segments& segments,
                      Placeholders& placeholders) const;
  // The same for the scanner's last FindIn match in the scanned text from byte `base` on.
  void AddPlaceholder(LineScan& scan, const RegEx& scanner, size_t base);

  // Reading and writing the context element of a definition file (HighlightXml.cpp).
  void loadFromXmlNode(const XmlNode& node);
  void appendToXMLNode(const XmlNode& parent, int level) const;
  // Compiles every pattern this context and its sub-contexts search with; raises RegExException for
  // one the engine rejects, so a bad definition fails when it loads, not while the user types.
  void CompilePatterns();

  const std::string& Name() const { return mName; }
  void Name(const std::string& value) { mName = value; }
  const std::string& StartRegEx() const { return mStartRegex; }
  void StartRegEx(const std::string& value) {
    mStartRegex = value;
    mPrepared = false;
  }
  const std::string& EndRegEx() const { return mEndRegex; }
  void EndRegEx(const std::string& value) {
    mEndRegex = value;
    mPrepared = false;
  }
  const std::string& EntryRegEx() const { return mEntryRegEx; }
  void EntryRegEx(const std::string& value) { mEntryRegEx = value; }
  Color HighlightColor() const { return mColor; }
  void HighlightColor(Color value) {
    mColor = value;
    mPrepared = false;
  }
  Color BackgroundColor() const { return mBackgroundcolor; }
  // Black counts as no background; the "fieldwhitespace" sub-context takes the same background.
  void BackgroundColor(Color value);
  bool HasBackgroundColor() const { return mHasbackgroundcolor; }
  bool Bold() const { return mBold; }
  void Bold(bool value) {
    mBold = value;
    mPrepared = false;
  }
  bool Italic() const { return mItalic; }
  void Italic(bool value) {
    mItalic = value;
    mPrepared = false;
  }
  bool Underline() const { return mUnderline; }
  void Underline(bool value) {
    mUnderline = value;
    mPrepared = false;
  }
  bool CaseSensitive() const { return scanner.Options.CaseSensitive; }

  const std::shared_ptr<HighlightContext>& PlaceholderContextDef() const { return mPlaceholderContextDef; }
  // The first assignment is final; it becomes the last sub-context here and in every descendant
  // that has none yet.
  void PlaceholderContextDef(const std::shared_ptr<HighlightContext>& context);

  // Every sub-context in the order of the alternation, "fieldwhitespace" included.
  const std::vector<std::shared_ptr<HighlightContext>>& SubContexts() const { return subContexts; }
  // The sub-context alternation and the group that wraps each sub-context in it.
  const std::string& SubContextPattern() const { return searchPattern.Pattern(); }
  const std::vector<int>& SubExpressionIndex() const { return searchPattern.WrappingGroups(); }
  int SubExpressionCount() const { return searchPattern.GroupCount(); }

  bool isPlaceholder = false;

private:
  std::string subContextRegEx();
  // Readies what a scan reads many times: the run styles, whether this is a block, the pattern the
  // sub-context scan searches with (word tries) and its shortcuts. Setters make it read again.
  void Prepare();
  // A leaf's one run: kinds 1 to 3 for a lone space, tab or line end, else text in this style.
  void AddLeafRun(LineScan& scan, size_t begin, size_t end) const;

  // Run styles (RunStyles ids): text in this style, blanks (by kind) and placeholders.
  uint32_t mTextStyle = 0;
  uint32_t mBlankStyle[4] = {};
  uint32_t mPlaceholderStyle = 0;
  bool mIsBlock = false;
  bool mPrepared = false;
  AlternationSearch mSearch;  // the search over the sub-contexts

  std::vector<std::string> keywords;
  Color mBackgroundcolor;
  bool mBold = false;
  bool mHasbackgroundcolor = false;
  bool mItalic = false;
  std::shared_ptr<HighlightContext> mPlaceholderContextDef;
  bool mUnderline = false;
  std::vector<std::string> regexes;
  RegEx scanner;
  RegEx mEndScanner;  // searches the caller's text for the end of a block, with the caller's options
  PatternAlternation searchPattern;  // the sub-contexts' patterns
  std::vector<std::shared_ptr<HighlightContext>> subContexts;
  Color mColor;
  std::string mContextRegEx;
  std::string mEndRegex;
  std::string mEntryRegEx;
  std::string mName;
  std::string mStartRegex;
  std::string mSubContextRegEx;
};

// The pattern of the built-in whitespace context: a space, a tab, a line feed, or a carriage return
// with an optional line feed.
inline const std::string kWhitespacePattern = "([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))";
inline const std::string kWhitespaceName = "fieldwhitespace";
