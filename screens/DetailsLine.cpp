#include "screens/DetailsLine.h"

#include <utility>

#include "data/DatabaseExtensions.h"

DetailsLine::DetailsLine(StatusLine* const& lane, std::function<std::string()> count)
    : mLane(lane), mCount(std::move(count)) {}

void DetailsLine::Text(const std::string& text) {
  mCounts = false;
  mMessage = text;
  Show();
}

void DetailsLine::Count() {
  mCounts = true;
  mMessage.clear();
  Show();
}

void DetailsLine::LinesChanged() {
  // The same count said again would only take the place of a report the window put over it.
  if (mCounts && Composed() != mShown) Show();
}

void DetailsLine::Note(const std::string& note) {
  if (note == mNote) return;
  mNote = note;
  Show();
}

std::string DetailsLine::Composed() const {
  const std::string stated = mCounts ? mCount() : mMessage;
  // A success report stands alone on a line; the note comes back with the next count or message.
  if (mNote.empty() || stated == DatabaseExtensions::SuccessText) return stated;
  return stated.empty() ? mNote : mNote + " " + stated;
}

void DetailsLine::Show() {
  mShown = Composed();
  if (mLane) mLane->Text(mShown);
}
