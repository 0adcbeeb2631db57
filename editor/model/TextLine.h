// TextLine: one line of the code editor's text. It holds no characters, only where it lies in the
// GapBuffer, its styled runs (packed, LineRuns) and placeholders (line-relative offsets), what
// highlighting found (the contexts it started and ended in, block flags, symbols) and editor state
// (folded, visible, dirty, icon). The line table owns lines; only it changes offset and length.
// Drawing lives in TextLinePaint.cpp.
//
// With a syntax definition, Highlight calls on it, for the line's UTF-8 text:
//   highlight(text + CR, runs, open context) -> context open at the end (or nil),
//   isBlockStart(text) -> indent amount (0: not a block start), isBlockEnd(text), ScanSymbols(text).
#pragma once

#include "editor/model/LineBlock.h"
#include "editor/model/LineRecolouring.h"
#include "editor/model/LineRuns.h"
#include "editor/model/TextPlaceholder.h"
#include "editor/model/TextSegment.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CharSelection;
class Dictionary;
class GapBuffer;
class Graphics;
class HighlightContext;
class HighlightDefinition;
class Picture;

class TextLine : public TextSegment {
public:
  using Segments = std::vector<std::shared_ptr<TextSegment>>;
  using Placeholders = std::vector<std::shared_ptr<TextPlaceholder>>;

  TextLine(int32_t offset, int32_t length, int32_t delimiterLength, int32_t tabWidth);
  // A copy would share the line's block without the table knowing of it.
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;

  // The start in the text; in the line table it is stored relative to the line's block.
  int32_t offset() const override { return DataRange::offset() + (mBlock ? mBlock->Delta() : 0); }
  void offset(int32_t value) override { DataRange::offset(mBlock ? value - mBlock->Delta() : value); }

  // n spaces stand for one tab (none for n <= 0); every run must be measured again.
  void TabWidth(int32_t n);

  // Styles the line with the definition, starting in the context the previous line left open, and
  // returns the context open at its end. Without a definition the line is cut plainly (nil result);
  // a line of length 0 gets no runs, no open context and no block flags, as a new empty line.
  std::shared_ptr<HighlightContext> Highlight(HighlightDefinition* definition, const GapBuffer& buffer,
                                              const std::shared_ptr<HighlightContext>& context, Color textColor);
  // The context the last highlighting started in (nil for a plain cut).
  const std::shared_ptr<HighlightContext>& IncomingContext() const { return mIncoming; }
  // Reads the block marks alone, as the line's next highlighting will set them (none without a
  // definition), for a fold command that cannot wait for it; true when they changed.
  bool ReadBlockMarks(HighlightDefinition* definition, const GapBuffer& buffer);
  // The next highlighting colours the whole line and searches it for its block marks again, also
  // when its text is as it was (a fold took a mark away).
  void SearchAgain() { mRecolouring.reset(); }

  bool HasPlaceholders() const { return placeholders && !placeholders->empty(); }
  // The first placeholder that starts after the absolute position.
  std::shared_ptr<TextPlaceholder> NextPlaceholderFromOffset(int32_t position) const;
  // The placeholder whose inside (both ends excluded) holds the absolute position.
  std::shared_ptr<TextPlaceholder> PlaceholderForOffset(int32_t position) const;
  // What one character shows as: a space as " ", a tab as its spaces, a line end as "¶" or nothing.
  std::string CharToDisplayAt(const GapBuffer& buffer, int32_t index, bool showInvisibles) const;
  // The run under a pixel position from the cached widths (a border belongs to the earlier run);
  // the last run when none, nil when the line has no runs. A copy of the run (its cached width
  // included), or the line's own placeholder for a placeholder run.
  std::shared_ptr<TextSegment> LocalSegmentForXPos(int32_t x) const;
  // Appends one range per background-coloured run, in absolute offsets.
  void AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>>& ranges, int32_t lineIndex) const;

  // Drawing and measuring (TextLinePaint.cpp).
  void Paint(const GapBuffer& buffer, Graphics& g, double x, double y, Color textColor, bool showInvisibles,
             int32_t selectionStart, int32_t selectionLength, bool drawLeadingBlanks);
  float TextWidth(const GapBuffer& buffer, Graphics& g, bool showInvisibles, int32_t n);
  int32_t TotalWidth() const;
  int32_t ScreenWidth() const { return TotalWidth(); }
  // Draws with word wrap; returns the number of rows used.
  int32_t PrinterPaint(const GapBuffer& buffer, Graphics& g, double x, double y, int32_t wrapWidth, Color textColor,
                       bool showInvisibles, bool wrap);

  // Keeps the runs and their widths in step with an edit of the line's text (line-relative: removed
  // characters at `at` replaced by inserted ones) until it is highlighted again; only the runs the
  // edit touched need measuring (TextLineEdits.cpp). A long line also notes where it was edited, so
  // its next highlighting scans only near the edit (TextLineRecolour.cpp). Only the line table
  // calls it.
  void TextEdited(int32_t at, int32_t removed, int32_t inserted);
  // Lines at least this long keep the places their scan passed outside every context (one every
  // LineRecolouring::kEvery characters or so) and are coloured again from the last such place
  // before an edit up to the first one after it where the colours meet what was there, at most
  // about kRecolourPart characters at a time (TextLineRecolour.cpp).
  static constexpr int32_t kRecolourFrom = 4096;
  static constexpr int32_t kRecolourPart = LineRecolouring::kPart;
  // Whether the last Highlight stopped part way through a long line, which must be highlighted
  // again to go on: until then its open context is the one from before, and the runs after the
  // place it reached keep their old colours.
  bool HighlightPending() const { return mRecolouring && mRecolouring->Pending(); }

  // What is wrong with the runs, their marks or their widths ("" when nothing): the line table's
  // consistency checks ask.
  std::string RunsProblem() const;
  // Whether every run knows its width in the graphics' font, size and resolution.
  bool AllRunsMeasured(const Graphics& g, bool showInvisibles) const;

  // The runs as segments, made afresh: changing them changes nothing in the line. A placeholder
  // run is the line's own placeholder.
  Segments Words() const;
  int32_t RunCount() const { return words.Count(); }
  const Placeholders& PlaceholderList() const;
  bool Highlighted() const { return highlighted; }
  // Whether the last Highlight changed how the line looks: its text was edited since the one
  // before, or it comes out in other runs, placeholders or block marks. A line that looks as it
  // did needs no repaint (the highlighter styles the lines on screen again after every scroll).
  bool Restyled() const { return restyled; }

  std::shared_ptr<HighlightContext> Context;
  std::shared_ptr<Picture> icon;
  std::shared_ptr<Dictionary> LineSymbols;
  int32_t delimiterLength = 0;
  bool folded = false;
  bool isBlockEnd = false;
  bool isBlockStart = false;
  bool isDirty = false;
  bool visible = true;

protected:
  void Event_LengthChanged() override { isDirty = true; }
  void ParseLine(const GapBuffer& buffer, Color textColor);
  // The spaces that stand for a tab.
  std::string TABCHAR() const { return std::string(mTabWidth > 0 ? static_cast<size_t>(mTabWidth) : 0, ' '); }

  bool highlighted = false;
  bool restyled = true;
  bool editedSinceHighlight = false;
  bool showInvisible = false;
  int32_t mTabWidth = 0;
  LineRuns words;

private:
  struct RunView;
  // Highlight without the check of the runs after it.
  std::shared_ptr<HighlightContext> Colour(HighlightDefinition* definition, const GapBuffer& buffer,
                                           const std::shared_ptr<HighlightContext>& context, Color textColor);
  // The cached drawn width of each run, for the font, size and device resolution they were
  // measured in (a printed page is much finer than the screen). A long line's runs are as wide as
  // the sums of their characters' advances (`byAdvances`), which cost no measuring.
  struct RunWidths {
    uint32_t font = 0;
    double size = 0;
    int resolution = 0;
    bool byAdvances = false;
    std::vector<double> of;
    // The summed width of the runs before each marked run (LineRuns::kMarkEvery), the first
    // `valid` of them known; made and extended when a long line is walked.
    std::vector<double> before;
    int32_t valid = 0;
    int32_t unknown = 0;  // runs not measured
    // A run was measured: the sums after its mark are summed again.
    void Measured(size_t run) {
      --unknown;
      valid = std::min(valid, static_cast<int32_t>(run / LineRuns::kMarkEvery) + 1);
    }
    void Forget(size_t run) {
      if (of[run] >= 0) ++unknown;
      of[run] = -1;
      valid = std::min(valid, static_cast<int32_t>(run / LineRuns::kMarkEvery) + 1);
    }
    // A run was put in at the index, unmeasured: the runs after it are counted one further on.
    void Inserted(size_t run) {
      of.insert(of.begin() + static_cast<ptrdiff_t>(run), -1.0);
      ++unknown;
      valid = std::min(valid, static_cast<int32_t>(run / LineRuns::kMarkEvery) + 1);
    }
    // After the widths were set wholesale.
    void Recount() {
      unknown = static_cast<int32_t>(std::count_if(of.begin(), of.end(), [](double w) { return w < 0; }));
      before.clear();
    }
  };

  // TextEdited's usual cases, in place: the edit inside one run (or a text run it touches), or text
  // typed where no text run touches, which becomes a text run of its own; false otherwise.
  bool EditOneRun(int32_t at, int32_t removed, int32_t inserted);
  // After highlighting anew: each new run equal to an old one (place, length, style) keeps its width.
  void CarryWidths(const LineRuns& old, std::unique_ptr<RunWidths> oldWidths);
  // Colours a long line again from near its edit or its new incoming context (TextLineRecolour.cpp);
  // false when it must be coloured whole.
  bool Recolour(HighlightDefinition& definition, const GapBuffer& buffer,
                const std::shared_ptr<HighlightContext>& context);
  // The scan of a colouring near an edit, as planned: its runs in the line scratch, where it ended
  // and the places it passed, the context open at the line's end when it got there. False when it
  // found placeholders (the line is then coloured whole).
  bool ScanNear(const LineRecolouring::Plan& plan, HighlightDefinition& definition, const GapBuffer& buffer,
                const std::shared_ptr<HighlightContext>& context, LineRecolouring::Scanned& scanned,
                std::shared_ptr<HighlightContext>& open);
  // Colours the whole line with the definition, noting where the scan passed outside every
  // context when the line is long; the open context at its end.
  std::shared_ptr<HighlightContext> ColourWhole(HighlightDefinition& definition, const GapBuffer& buffer,
                                                const std::shared_ptr<HighlightContext>& context);
  // The block marks and symbols of the line's whole text.
  void SearchWholeLine(HighlightDefinition& definition, std::string_view text);
  // The block marks of the line's whole text; `mayMatch`: it may hold the words they need.
  void MarkBlocks(HighlightDefinition& definition, std::string_view text, bool mayMatch);
  // After a colouring near an edit: the block marks and symbols searched again, unless the line held
  // none of the words they need and the edit brought none in.
  void FollowLineSearches(HighlightDefinition& definition, const GapBuffer& buffer, const LineRecolouring::Plan& plan);
  // The edit of the line's text, for the next colouring of a long line.
  void NoteEdit(const TextEdit& edit);
  // Puts the new runs of [from, end) in place of the old ones there, joined with their neighbours
  // as packing keeps them; a new run the same as an old one keeps its width. True when the new runs
  // differ from the old ones.
  bool SpliceRuns(int32_t from, int32_t end, const std::vector<LineRuns::Run>& fresh);
  // The summed width of the runs before the mark-th marked run; false when one is not measured.
  bool WidthBeforeMark(int32_t mark, double& sum) const;
  // The last mark at or left of x whose runs before are all measured, and their summed width.
  int32_t MarkAtX(double x, double& sum) const;
  // Measures the runs that lack a width (styled as they are drawn), walking only to them.
  void MeasureMissing(const GapBuffer& buffer, Graphics& g, Color textColor, bool showInvisibles);
  // Gives every run that lacks a width the sum of its characters' advances (a long line's runs).
  void AddUpMissing(const GapBuffer& buffer, Graphics& g, bool showInvisibles);
  // Whether the line is laid out by its characters' advances rather than by measuring its runs: a
  // line of more than one mark's runs, which would otherwise measure what no one sees.
  bool ByAdvances() const { return words.Count() > LineRuns::kMarkEvery && !HasPlaceholders(); }
  // Whether there are cached widths, one for each run (an edit or a colouring that changes the
  // runs without keeping them in step drops them).
  bool WidthsFit() const { return mWidths && mWidths->of.size() == static_cast<size_t>(words.Count()); }
  // The width cache, made for the runs when missing, emptied when the context's font, size or
  // resolution differs from the one the widths were measured in.
  RunWidths& WidthsFor(const Graphics& g);
  void ForgetWidths();
  // The placeholder of the n-th placeholder run.
  const TextPlaceholder* PlaceholderAt(size_t n) const;
  // The placeholder a placeholder run at the index stands for, found without walking the runs before.
  const TextPlaceholder* PlaceholderOfRun(int32_t index) const {
    return PlaceholderAt(static_cast<size_t>(words.PlaceholdersBefore(index)));
  }
  // Each placeholder takes the measured width of its run, for those that read it (a drag's hit test).
  void PlaceholderWidthsFromRuns();
  // The text a run is measured with, by kind (spaces and tabs take their room; a line end "¶" or "").
  std::string MeasuredText(const GapBuffer& buffer, const RunView& run, bool showInvisibles) const;
  std::string PlaceholderText(const GapBuffer& buffer, const RunView& run) const;
  // Sets the context's colour and styles for a run, measures it when its width is not known (below
  // 0) and returns the text it is measured with.
  std::string StyleAndMeasure(const GapBuffer& buffer, Graphics& g, const RunView& run, double& runWidth,
                              Color textColor, bool showInvisibles) const;

  std::unique_ptr<RunWidths> mWidths;
  std::unique_ptr<LineRecolouring> mRecolouring;  // long lines only
  std::unique_ptr<Placeholders> placeholders;
  std::shared_ptr<HighlightContext> mIncoming;

  // Block membership, changed only by the line table; every move keeps the line's start.
  friend class LineManager;
  void MoveToBlock(LineBlock* block) {
    const int32_t start = offset();
    mBlock = block;
    offset(start);
  }
  // Moves the start as stored, relative to the block, by n characters.
  void ShiftStoredStart(int32_t n) { DataRange::offset(DataRange::offset() + n); }
  LineBlock* mBlock = nullptr;  // nil outside the table
};
