// DetailsLine: what a details page says on its lane of the window's status line, the lane the
// window shows again whenever the page's tab comes to the front. The line states the page's last
// message or its row count; a count is never kept as text but made from the grid, again whenever
// the grid's lines change, so that it never counts lines the grid no longer shows, wherever the
// user is. A note (the rows may still show changes the end of a transaction discarded) stands
// before either until the rows are read again. Everything the page reports goes through it, the
// database error report and the moved-file notice too.
#pragma once

#include <functional>
#include <string>

#include "controls/StatusLine.h"

class DetailsLine : public StatusLine {
public:
  // lane: the page's lane, as the window lends it (nil: nothing is shown). count: the count as the
  // line states it, made from the grid now ("3 rows").
  DetailsLine(StatusLine* const& lane, std::function<std::string()> count);

  // A message: the line states it, after the note, until the next message or count.
  void Text(const std::string& text) override;
  // The line states the row count from now on.
  void Count();
  // The grid's lines changed: a line that states the count states the grid's now.
  void LinesChanged();
  // Stands before whatever the line states until it is dropped ("").
  void Note(const std::string& note);

  // What the line says now; the window may have put its own report over it on the lane since.
  const std::string& Shown() const { return mShown; }
  // Whether the line says what it states now (a count made from the grid as it is).
  bool Current() const { return mShown == Composed(); }

private:
  std::string Composed() const;
  void Show();

  StatusLine* const& mLane;
  std::function<std::string()> mCount;
  bool mCounts = false;
  std::string mMessage;
  std::string mNote;
  std::string mShown;
};
