#include "editor/control/CharSelectionManager.h"

#include "framework/Thread.h"

#include <algorithm>

// Only stored ranges that overlap the new one can change, and stored ranges never overlap each
// other, so the ones to visit are found through the starts instead of comparing with every range.
// They are visited in stored order, as a full pass would meet them; growing the new range by a
// same-coloured one never makes it reach a further range (that growth lies inside a stored range).
std::shared_ptr<CharSelection> CharSelectionManager::AddSelection(std::shared_ptr<CharSelection> N) {
  if (!N || N->length() <= 0) return nullptr;
  std::vector<uint64_t> hits;
  auto it = mByStart.upper_bound(N->offset());
  if (it != mByStart.begin()) --it;
  for (; it != mByStart.end() && it->first < N->EndOffset(); ++it) {
    Entry* e = Find(it->second);
    if (e && e->range->OverlapsSelection(*N) != 0) hits.push_back(it->second);
  }
  std::sort(hits.begin(), hits.end());
  std::shared_ptr<CharSelection> piece;  // the part of a cut range from N's start on
  auto visit = [&](const std::shared_ptr<CharSelection>& S, uint64_t stamp) {
    const int32_t c = S->OverlapsSelection(*N);
    if (c == 0) return;
    if (S->SelectionColor == N->SelectionColor) {
      const int32_t start = std::min(S->offset(), N->offset());
      const int32_t length = std::max(S->EndOffset(), N->EndOffset()) - start;
      const int32_t startLine = std::min(S->StartLine, N->StartLine);
      const int32_t endLine = std::max(S->EndLine, N->EndLine);
      N->StartLine = startLine;
      N->EndLine = endLine;
      N->offset(start);
      N->length(length);
      Drop(stamp);
    } else if (c == 1 || c == 5) {
      auto T = std::make_shared<CharSelection>(N->offset(), S->EndOffset() - N->offset(), N->StartLine, S->EndLine,
                                               S->SelectionColor);
      T->LosesFocus = S->LosesFocus;
      T->Rounded = S->Rounded;
      Store(T);
      piece = T;
      S->length(N->offset() - S->offset());
      S->EndLine = N->StartLine;
    } else if (c == 4) {
      const int32_t newLength = S->EndOffset() - N->EndOffset();
      mByStart.erase(S->offset());
      S->length(newLength);
      S->offset(N->EndOffset());
      S->StartLine = N->EndLine;
      mByStart[S->offset()] = stamp;
    } else {
      Drop(stamp);
    }
    Thread::YieldPoint();
  };
  for (uint64_t stamp : hits) {
    if (Entry* e = Find(stamp)) visit(std::shared_ptr<CharSelection>(e->range), stamp);
  }
  if (piece) {
    // The cut-off piece comes last in the pass, after every range that was stored before it.
    const uint64_t stamp = mByStart.at(piece->offset());
    visit(piece, stamp);
  }
  Store(N);
  mSelectioncount = static_cast<int32_t>(mEntries.size() - mHoles);
  return N;
}

void CharSelectionManager::Clear() {
  mEntries.clear();
  mByStart.clear();
  mHoles = 0;
  mSelectioncount = 0;
}

std::vector<std::shared_ptr<CharSelection>> CharSelectionManager::SelectionsForLine(int32_t line) const {
  std::vector<std::shared_ptr<CharSelection>> result;
  for (const Entry& e : mEntries) {
    if (e.range && e.range->IsLineIndexInRange(line)) result.push_back(e.range);
    Thread::YieldPoint();
  }
  return result;
}

std::vector<std::shared_ptr<CharSelection>> CharSelectionManager::Selections() const {
  std::vector<std::shared_ptr<CharSelection>> result;
  for (const Entry& e : mEntries) {
    if (e.range) result.push_back(e.range);
  }
  return result;
}

void CharSelectionManager::Store(const std::shared_ptr<CharSelection>& range) {
  const uint64_t stamp = mNextStamp++;
  mEntries.push_back({stamp, range});
  mByStart[range->offset()] = stamp;
}

void CharSelectionManager::Drop(uint64_t stamp) {
  Entry* e = Find(stamp);
  if (!e) return;
  auto at = mByStart.find(e->range->offset());
  if (at != mByStart.end() && at->second == stamp) mByStart.erase(at);
  e->range.reset();
  if (++mHoles > 64 && mHoles * 2 > mEntries.size()) Compact();
}

CharSelectionManager::Entry* CharSelectionManager::Find(uint64_t stamp) {
  auto it = std::lower_bound(mEntries.begin(), mEntries.end(), stamp,
                             [](const Entry& e, uint64_t s) { return e.stamp < s; });
  if (it == mEntries.end() || it->stamp != stamp || !it->range) return nullptr;
  return &*it;
}

void CharSelectionManager::Compact() {
  mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), [](const Entry& e) { return !e.range; }),
                 mEntries.end());
  mHoles = 0;
}
