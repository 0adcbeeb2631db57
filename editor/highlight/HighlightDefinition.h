// HighlightDefinition: one loaded syntax definition: its contexts joined into one alternation, the
// colour of unclaimed text, the placeholder context, block markers and symbol kinds. A page builds
// one for its editor; the editor, its lines and its background highlighter share it, unchanged
// after loading. A line's scan never yields: every scan shares the one scanner.
#pragma once

#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/LineScan.h"
#include "editor/highlight/LiteralPrefilter.h"
#include "editor/highlight/PatternAlternation.h"
#include "editor/highlight/SymbolsDefinition.h"
#include "framework/Color.h"
#include "framework/Object.h"
#include "framework/RegEx.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Dictionary;
struct RunCollector;
class TextPlaceholder;
class TextSegment;

class HighlightDefinition : public Object {
public:
  using Segments = HighlightContext::Segments;
  using Placeholders = HighlightContext::Placeholders;

  // The empty definition: only the whitespace context (group 1) and empty marker tables.
  HighlightDefinition();

  // Appends to the combined pattern; nil is ignored. A context added after the placeholder context
  // exists gets it first. Raises RegExException when the context's pattern is rejected.
  void addContext(const std::shared_ptr<HighlightContext>& context);
  void addSymbol(const std::shared_ptr<SymbolsDefinition>& symbol);

  // Styles one line (UTF-8): appends runs (character offsets from the line's start) and
  // placeholders, starting inside the open context when one is given. Returns the context still
  // open at the end, or nil. A search that hits the engine's limits ends the scan: the rest of the
  // line stays plain.
  std::shared_ptr<HighlightContext> highlight(const std::string& text, Segments& segments, Placeholders& placeholders,
                                              const std::shared_ptr<HighlightContext>& openContext);
  // The same into a collector, as lines highlight: nothing is made per run but the run itself.
  std::shared_ptr<HighlightContext> highlight(std::string_view text, RunCollector& runs,
                                              const std::shared_ptr<HighlightContext>& openContext);

  // Asked, while part of a line is scanned, at every place where the scan stands between two
  // matches outside every context: from such a place the rest of the line scans alike whatever
  // came before it, so a long line edited far from its start is scanned again only near the edit.
  class TopLevelStops {
  public:
    virtual ~TopLevelStops() = default;
    // The character (counted from the line's start) where the scan stands, and the character
    // before which every search since the last stop read the text (never less than `character`):
    // an edit from there on cannot change what the scan did up to here. True ends the scan here.
    virtual bool StopAt(int character, int seen) = 0;
  };
  // Scans part of a line into the collector: `text` holds the line's characters from `textStart`
  // on (UTF-8; the characters before `startByte` are only looked back at), up to the line's end
  // when `lineEnd`, and the scan starts at `startByte` outside every context, or in the open
  // context at the line's start. Returns what highlight returns; `stoppedAt` gets the character
  // where `stops` ended the scan, -1 when it did not stop. `ranOut`: a search needed more of the
  // line than the text holds; the runs are then good up to the last stop only. Every search
  // reads only a stretch past where it starts, so what the stops are told stays close to them.
  std::shared_ptr<HighlightContext> highlightPart(std::string_view text, int textStart, size_t startByte, bool lineEnd,
                                                  RunCollector& runs,
                                                  const std::shared_ptr<HighlightContext>& openContext,
                                                  TopLevelStops& stops, int& stoppedAt, bool& ranOut);
  // How many characters before where they stand the line's searches may look at: a scan of part
  // of a line needs that much text before where it starts, and an edit reaches a scan standing
  // that far after it.
  int LookBehind();
  // Whether the text holds any of the words the whole-line searches (block markers, symbols) need
  // to match: an edit that brings none into a line that had none leaves their findings as they were.
  bool LineSearchesMayMatch(std::string_view text) const;
  // The length of the longest of those words: an edit brings one in only within that many
  // characters of itself.
  int LongestSearchWord() const;
  // The first block start marker's indent amount when the line matches it, else 0.
  int isBlockStart(std::string_view text) const;
  // Whether the line matches the first block end marker.
  bool isBlockEnd(std::string_view text) const;
  bool SupportsCodeBlocks() const { return !blockStartDef.empty() && !blockEndDef.empty(); }
  // The symbols of one line by name (DocumentSymbol values), or nil when it has none
  // (HighlightSymbols.cpp). A line that holds none of the words a symbol needs is not searched.
  std::shared_ptr<Dictionary> ScanSymbols(std::string_view text) const;

  // The contexts without "fieldwhitespace" (the placeholder context is listed).
  std::vector<std::shared_ptr<HighlightContext>> Contexts() const;
  // Every keyword of every context, nested ones included, sorted; duplicates stay.
  std::vector<std::string> Keywords() const;

  // The definition file format (HighlightXml.cpp). loadFromXml answers false for text that is not
  // a definition, a version above 1.2, an empty marker, placeholder or symbol pattern, or any
  // pattern the engine rejects; the caller then drops the definition.
  bool loadFromXml(const std::string& text);
  bool loadFromXmlFile(const std::string& path);
  // Raises XmlException when there is a block start marker but no block end marker.
  std::string toXml() const;
  bool saveAsXml(const std::string& path) const;

  bool CaseSensitive() const { return mCaseSensitive; }
  // Changes only the combined search; each context keeps the case sensitivity it was made with.
  void CaseSensitive(bool value);
  Color DefaultColor() const { return mDefaultColor; }
  void DefaultColor(Color value) {
    mDefaultColor = value;
    mPrepared = false;
  }
  const std::string& Name() const { return mName; }
  void Name(const std::string& value) { mName = value; }
  const std::shared_ptr<HighlightContext>& PlaceholderContextDef() const { return mPlaceholderContextDef; }
  void PlaceholderContextDef(const std::shared_ptr<HighlightContext>& context) { mPlaceholderContextDef = context; }
  const std::vector<std::shared_ptr<SymbolsDefinition>>& Symbols() const { return mSymbols; }

  // Every context in the order of the alternation, the built-in "fieldwhitespace" first.
  const std::vector<std::shared_ptr<HighlightContext>>& SubContexts() const { return subContexts; }
  // The block markers in file order, each with its indent amount (an end marker's is 0).
  const std::vector<std::pair<std::string, int>>& BlockStartMarkers() const { return blockStartDef; }
  const std::vector<std::pair<std::string, int>>& BlockEndMarkers() const { return blockEndDef; }
  // The combined patterns and the group that wraps each context or symbol kind in them.
  const std::string& SearchPattern() const { return searchPattern.Pattern(); }
  const std::vector<int>& SubExpressionIndex() const { return searchPattern.WrappingGroups(); }
  const std::string& SymbolPattern() const { return symbolPattern.Pattern(); }
  const std::vector<int>& SymbolIndex() const { return symbolPattern.WrappingGroups(); }

  // Block markers in file order; the same pattern again replaces its amount. Raises RegExException
  // for a pattern the engine rejects.
  void AddBlockStartMarker(const std::string& pattern, int indent);
  void AddBlockEndMarker(const std::string& pattern);

private:
  // A prefilter kept with the pattern it was made for (searches with default options).
  struct CachedPrefilter {
    const LiteralPrefilter& For(const std::string& pattern);
    std::string pattern;
    bool made = false;
    LiteralPrefilter filter;
  };

  // The prefilter of the block markers' and symbols' patterns as one alternation (nil when there is
  // none of them).
  const LiteralPrefilter* LineSearchesPrefilter() const;
  // Compiles every pattern a scan will use; raises RegExException for a rejected one.
  void CompilePatterns();
  // The scan of highlight and highlightPart (stops may be nil).
  std::shared_ptr<HighlightContext> ScanLine(std::string_view text, int textStart, size_t startByte, bool lineEnd,
                                             RunCollector& runs, const std::shared_ptr<HighlightContext>& openContext,
                                             TopLevelStops* stops, int& stoppedAt, bool& ranOut);
  // Readies the combined search (word tries) and the plain run style; setters make it read again.
  void Prepare();

  std::vector<std::pair<std::string, int>> blockEndDef;
  std::vector<std::pair<std::string, int>> blockStartDef;
  std::shared_ptr<HighlightContext> mPlaceholderContextDef;
  RegEx scanner;
  // The marker tests and the symbol scan have scanners of their own, with default options; none of
  // them yields, so a call on the main thread never meets one half done on the highlighter's.
  mutable RegEx mBlockStartScanner;
  mutable RegEx mBlockEndScanner;
  mutable RegEx mSymbolScanner;
  PatternAlternation searchPattern;  // every context's pattern
  std::vector<std::shared_ptr<HighlightContext>> subContexts;
  PatternAlternation symbolPattern;  // every symbol kind's pattern
  std::vector<std::shared_ptr<SymbolsDefinition>> mSymbols;
  bool mCaseSensitive = false;
  Color mDefaultColor;
  std::string mName;
  bool mPrepared = false;
  AlternationSearch mSearch;  // the line's search over the contexts
  uint32_t mPlainStyle = 0;
  int mLookBehind = 0;
  mutable CachedPrefilter mBlockStartPrefilter;
  mutable CachedPrefilter mBlockEndPrefilter;
  mutable CachedPrefilter mSymbolPrefilter;
  // What all three need, made when first asked for (nothing when there are none).
  mutable std::optional<LiteralPrefilter> mLineSearches;
  mutable bool mLineSearchesKnown = false;
};
