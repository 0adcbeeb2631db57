// TextLine: keeping the runs and their measured widths across an edit of the line and across its
// next highlighting, so that a long line is measured again only where it changed. Measuring a run
// draws its text off-screen, and a line of 200,000 characters has some 70,000 runs.
#include "editor/model/TextLine.h"

#include "editor/model/RunStyle.h"
#include "editor/model/TextEdit.h"
#include "framework/Graphics.h"

#include <algorithm>
#include <vector>

namespace {

bool IsPlaceholder(const LineRuns::Run& run) { return RunStyles::Get(run.style).kind == TextSegment::KindPlaceholder; }
bool IsText(const LineRuns::Run& run) { return RunStyles::Get(run.style).kind == TextSegment::KindText; }

// The same range after the edit: a range after it moves, one across it shrinks by what it lost.
void MoveRange(DataRange& range, const TextEdit& edit) {
  const int32_t start = edit.Moved(range.offset());
  range.length(std::max(0, edit.Moved(range.EndOffset()) - start));
  range.offset(start);
}

struct Scratch {
  std::vector<LineRuns::Run> runs;
  std::vector<double> widths;
};

Scratch& TheScratch() {
  thread_local Scratch scratch;
  return scratch;
}

}  // namespace

void TextLine::TextEdited(int32_t at, int32_t removed, int32_t inserted) {
  width = -1;
  editedSinceHighlight = true;
  const TextEdit edit{at, removed, inserted};
  NoteEdit(edit);
  if (words.Empty()) return;
  if (placeholders) {
    for (auto& p : *placeholders) {
      MoveRange(*p, edit);
      if (p->textRange) MoveRange(*p->textRange, edit);
    }
  }
  if (EditOneRun(at, removed, inserted)) return;
  Scratch& s = TheScratch();
  s.runs.clear();
  for (const auto& run : words) s.runs.push_back(run);
  const bool measured = WidthsFit();
  s.widths.assign(s.runs.size(), -1.0);
  if (measured) s.widths = mWidths->of;

  // The removal: runs across it shrink and are measured again, runs after it move, runs left empty
  // go (with their placeholders).
  const TextEdit removal{at, removed, 0};
  size_t kept = 0, placeholder = 0;
  for (size_t k = 0; k < s.runs.size(); ++k) {
    LineRuns::Run run = s.runs[k];
    double runWidth = s.widths[k];
    if (removed > 0 && run.EndOffset() > at) {
      const int32_t start = removal.Moved(run.offset);
      if (run.offset < removal.RemovedEnd()) runWidth = -1;
      run.length = removal.Moved(run.EndOffset()) - start;
      run.offset = start;
    }
    const bool isPlaceholder = IsPlaceholder(run);
    if (run.length <= 0) {
      if (isPlaceholder && placeholders && placeholder < placeholders->size())
        placeholders->erase(placeholders->begin() + static_cast<ptrdiff_t>(placeholder));
      continue;
    }
    if (isPlaceholder) ++placeholder;
    s.runs[kept] = run;
    s.widths[kept] = runWidth;
    ++kept;
  }
  s.runs.resize(kept);
  s.widths.resize(kept);
  // A line left without placeholders keeps nothing for them.
  if (placeholders && placeholders->empty()) placeholders.reset();

  // The insertion joins the run it falls in, else the text run that ends or starts there, else it
  // becomes a text run of its own; the runs after it move.
  if (inserted > 0) {
    size_t into = s.runs.size();
    for (size_t k = 0; k < s.runs.size() && into == s.runs.size(); ++k) {
      const auto& run = s.runs[k];
      if (run.offset < at && at < run.EndOffset()) into = k;
      if (run.EndOffset() == at && IsText(run)) into = k;
      if (run.offset == at && IsText(run)) into = k;
      if (run.offset > at) break;
    }
    if (into == s.runs.size()) {
      const auto next = std::find_if(s.runs.begin(), s.runs.end(), [&](const LineRuns::Run& r) { return r.offset >= at; });
      RunStyle style = next != s.runs.end() ? RunStyles::Get(next->style)
                       : s.runs.empty()     ? RunStyle()
                                            : RunStyles::Get(s.runs.back().style);
      style.kind = KindText;
      into = static_cast<size_t>(next - s.runs.begin());
      s.runs.insert(next, LineRuns::Run{at, 0, RunStyles::Intern(style)});
      s.widths.insert(s.widths.begin() + static_cast<ptrdiff_t>(into), -1.0);
    }
    for (size_t k = 0; k < s.runs.size(); ++k) {
      if (k == into) {
        s.runs[k].length += inserted;
        s.widths[k] = -1;
      } else if (s.runs[k].offset >= at) {
        s.runs[k].offset += inserted;
      }
    }
  }

  // A run taken out may leave two runs of one text style side by side: packing would join them.
  kept = 0;
  for (size_t k = 0; k < s.runs.size(); ++k) {
    if (kept > 0) {
      LineRuns::Run& last = s.runs[kept - 1];
      if (last.style == s.runs[k].style && last.EndOffset() == s.runs[k].offset && IsText(last)) {
        last.length += s.runs[k].length;
        s.widths[kept - 1] = -1;
        continue;
      }
    }
    s.runs[kept] = s.runs[k];
    s.widths[kept] = s.widths[k];
    ++kept;
  }
  s.runs.resize(kept);
  s.widths.resize(kept);

  words.Assign(s.runs);
  if (measured) {
    mWidths->of = s.widths;
    mWidths->Recount();
  } else {
    mWidths.reset();
  }
}

// The common edit, a key typed or deleted inside one run, changes that run's length in place: the
// runs after it move with it, and only it is measured again. A key typed where no text run touches
// (after a blank at the end of the line, say) is put in as a run of its own, in place too.
bool TextLine::EditOneRun(int32_t at, int32_t removed, int32_t inserted) {
  const int32_t cut = at + removed;
  // Where a run of its own goes: before the first run that starts at or after the edit, in its style.
  int32_t before = -1;
  uint32_t style = 0, lastStyle = 0;
  for (auto it = words.FromMark(words.MarkBefore(at - 1)); it != words.end(); ++it) {
    const LineRuns::Run run = *it;
    lastStyle = run.style;
    if (run.offset >= at && before < 0) {
      before = it.Index();
      style = run.style;
    }
    if (run.offset > at) break;
    if (cut > run.EndOffset()) continue;
    const bool inside = run.offset < at && at < run.EndOffset();
    if (inserted > 0 && !inside && !(IsText(run) && (run.EndOffset() == at || run.offset == at))) continue;
    if (inserted == 0 && run.length == removed && IsPlaceholder(run)) return false;
    const int32_t index = it.Index();
    words.SetLength(index, run.length - removed + inserted);
    if (WidthsFit()) {
      mWidths->Forget(static_cast<size_t>(index));
    } else {
      mWidths.reset();
    }
    return true;
  }
  if (removed > 0 || inserted <= 0) return false;
  // After the last run the new one takes the last run's style.
  if (before < 0) {
    before = words.Count();
    style = lastStyle;
  }
  RunStyle own = RunStyles::Get(style);
  own.kind = KindText;
  const bool measured = WidthsFit();
  words.InsertRun(before, LineRuns::Run{at, inserted, RunStyles::Intern(own)});
  if (measured) {
    mWidths->Inserted(static_cast<size_t>(before));
  } else {
    mWidths.reset();
  }
  return true;
}

bool TextLine::WidthBeforeMark(int32_t mark, double& sum) const {
  sum = 0;
  if (mark <= 0) return true;
  const int32_t marks = words.MarkCount();
  if (!WidthsFit() || mark >= marks) return false;
  RunWidths& w = *mWidths;
  if (static_cast<int32_t>(w.before.size()) != marks) {
    w.before.assign(static_cast<size_t>(marks), 0.0);
    w.valid = 1;
  }
  while (w.valid <= mark) {
    const auto m = static_cast<size_t>(w.valid);
    double total = w.before[m - 1];
    for (size_t i = (m - 1) * LineRuns::kMarkEvery; i < m * LineRuns::kMarkEvery; ++i) {
      if (w.of[i] < 0) return false;
      total += w.of[i];
    }
    w.before[m] = total;
    ++w.valid;
  }
  sum = w.before[static_cast<size_t>(mark)];
  return true;
}

int32_t TextLine::MarkAtX(double x, double& sum) const {
  sum = 0;
  const int32_t marks = words.MarkCount();
  double ignored;
  if (marks < 2 || !WidthBeforeMark(1, ignored)) return 0;
  WidthBeforeMark(marks - 1, ignored);
  const auto& before = mWidths->before;
  const auto known = before.begin() + mWidths->valid;
  auto after = std::lower_bound(before.begin(), known, x);
  const auto mark = std::max<ptrdiff_t>(after - before.begin() - 1, 0);
  sum = before[static_cast<size_t>(mark)];
  return static_cast<int32_t>(mark);
}

void TextLine::CarryWidths(const LineRuns& old, std::unique_ptr<RunWidths> oldWidths) {
  if (!oldWidths || oldWidths->of.size() != static_cast<size_t>(old.Count()) || words.Empty()) return;
  mWidths = std::move(oldWidths);
  std::vector<double> previous;
  previous.swap(mWidths->of);
  mWidths->of.assign(static_cast<size_t>(words.Count()), -1.0);
  // Both lists are in text order: a new run equal to an old one in place, length and style keeps
  // its width.
  auto was = old.begin();
  size_t oldIndex = 0, index = 0;
  const auto end = old.end();
  for (const auto& run : words) {
    while (was != end && was->offset < run.offset) {
      ++was;
      ++oldIndex;
    }
    if (was != end && was->SameAs(run)) mWidths->of[index] = previous[oldIndex];
    ++index;
  }
  mWidths->Recount();
}

bool TextLine::AllRunsMeasured(const Graphics& g, bool showInvisibles) const {
  if (words.Empty()) return length() == 0;
  if (!WidthsFit()) return false;
  if (showInvisibles != showInvisible || mWidths->font != RunStyles::FontId(g.TextFont()) ||
      mWidths->size != g.TextSize() || mWidths->resolution != g.Resolution() || mWidths->byAdvances != ByAdvances())
    return false;
  return mWidths->unknown == 0;
}

std::string TextLine::RunsProblem() const {
  int32_t end = 0;
  size_t placeholderRuns = 0;
  for (const auto& run : words) {
    if (run.offset < end || run.length < 0) return "runs overlap at " + std::to_string(run.offset);
    end = run.EndOffset();
    if (IsPlaceholder(run)) ++placeholderRuns;
  }
  if (end > length()) return "runs reach " + std::to_string(end) + " past the line's " + std::to_string(length());
  // The n-th placeholder run stands for the n-th placeholder.
  if (placeholderRuns != PlaceholderList().size())
    return std::to_string(placeholderRuns) + " placeholder runs for " + std::to_string(PlaceholderList().size()) +
           " placeholders";
  if (placeholders && placeholders->empty()) return "an empty list of placeholders is kept";
  std::string marks = words.MarksProblem();
  if (!marks.empty()) return marks;
  if (!mWidths) return {};
  if (mWidths->of.size() != static_cast<size_t>(words.Count()))
    return std::to_string(mWidths->of.size()) + " widths for " + std::to_string(words.Count()) + " runs";
  const auto unknown = std::count_if(mWidths->of.begin(), mWidths->of.end(), [](double w) { return w < 0; });
  if (unknown != mWidths->unknown)
    return std::to_string(unknown) + " runs unmeasured, counted " + std::to_string(mWidths->unknown);
  double sum = 0;
  for (int32_t m = 1; m < mWidths->valid && static_cast<size_t>(m) < mWidths->before.size(); ++m) {
    for (size_t i = static_cast<size_t>(m - 1) * LineRuns::kMarkEvery; i < static_cast<size_t>(m) * LineRuns::kMarkEvery; ++i)
      sum += mWidths->of[i];
    if (sum != mWidths->before[static_cast<size_t>(m)]) return "the width summed before mark " + std::to_string(m) + " is stale";
  }
  return {};
}
