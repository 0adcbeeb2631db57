/*
 * Keeps completion words in insertion order with a map from each word to its place, so adding a
 * word again moves it to the end instead of listing it twice. Replaced places stay in the vector
 * marked not live until Compact drops them and renumbers the map; Sort compacts first and
 * reindexes after, so the map matches the vector once each call returns. Lookups scan the vector
 * and skip places that are not live.
 */
#include "screens/SQLCompletionWords.h"

#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "framework/Utf8.h"

#include <algorithm>

// One space-separated string of SQL keywords.
const char* const SQLCompletionWords::kKeywords =
    "ABORT ACTION ADD AFTER ALL ALTER ANALYZE AND AS ASC ATTACH AUTOINCREMENT BEFORE BEGIN BETWEEN BY CASCADE "
    "CASE CAST CHECK COLLATE COLUMN COMMIT CONFLICT CONSTRAINT CREATE CROSS CURRENT_DATE CURRENT_TIME "
    "CURRENT_TIMESTAMP DATABASE DEFAULT DEFERRABLE DEFERRED DELETE DESC DETACH DISTINCT DROP EACH ELSE END "
    "ESCAPE EXCEPT EXCLUSIVE EXISTS EXPLAIN FAIL FOR FOREIGN FROM FULL GLOB GROUP HAVING IF IGNORE IMMEDIATE IN "
    "INDEX INDEXED INITIALLY INNER INSERT INSTEAD INTERSECT INTO IS ISNULL JOIN KEY LEFT LIKE LIMIT MATCH NATURAL "
    "NO NOT NOTNULL NULL OF OFFSET ON OR ORDER OUTER PLAN PRAGMA PRIMARY QUERY RAISE REFERENCES REGEXP REINDEX "
    "RELEASE RENAME REPLACE RESTRICT RIGHT ROLLBACK ROW SAVEPOINT SELECT SET TABLE TEMP TEMPORARY THEN TO "
    "TRANSACTION TRIGGER UNION UNIQUE UPDATE USING VACUUM VALUES VIEW VIRTUAL WHEN WHERE";

namespace {

// Whether the entry's first characters, as many as the prefix has, equal it ignoring case; an
// entry with fewer characters never matches.
bool StartsWith(std::string_view entry, std::string_view prefix, int prefixChars) {
  // end is stepped one character at a time with Utf8::DecodeAt, so the comparison covers whole
  // characters, not bytes.
  size_t end = 0;
  int count = 0;
  while (count < prefixChars && end < entry.size()) {
    Utf8::DecodeAt(entry, end);
    ++count;
  }
  if (count < prefixChars) return false;
  return TextEquals(entry.substr(0, end), prefix);
}

}  // namespace

void SQLCompletionWords::Add(const std::string& word) {
  // try_emplace inserts only a new word; for a repeat it returns the existing place.
  auto [at, added] = mIndex.try_emplace(word, mEntries.size());
  if (!added) {
    // The old place stops being live, and the map points at the place push_back is about to fill.
    mEntries[at->second].live = false;
    at->second = mEntries.size();
  }
  // With 10 live words the vector is compacted when it reaches 85 places, more than 2 * 10 + 64.
  mEntries.push_back({word, true});
  // Removed places are dropped once they outnumber the words, so the list stays linear in size.
  if (mEntries.size() > 2 * mIndex.size() + 64) Compact();
}

// Moves live entries down in order, rewrites each one's place in the map, then cuts the tail.
void SQLCompletionWords::Compact() {
  size_t kept = 0;
  for (size_t i = 0; i < mEntries.size(); ++i) {
    if (!mEntries[i].live) continue;
    if (kept != i) mEntries[kept] = std::move(mEntries[i]);
    mIndex[mEntries[kept].text] = kept;
    ++kept;
  }
  mEntries.resize(kept);
}

void SQLCompletionWords::Sort() {
  Compact();
  // TextCompare orders the words; byte order breaks its ties, so words it finds equal still sort
  // the same way every time.
  std::sort(mEntries.begin(), mEntries.end(), [](const Entry& a, const Entry& b) {
    const int order = TextCompare(a.text, b.text);
    return order != 0 ? order < 0 : a.text < b.text;
  });
  // Sorting moved every entry, so every place in the map is rewritten.
  for (size_t i = 0; i < mEntries.size(); ++i) mIndex[mEntries[i].text] = i;
}

void SQLCompletionWords::Clear() {
  mEntries.clear();
  mIndex.clear();
}

std::vector<std::string> SQLCompletionWords::WordsWithPrefix(std::string_view prefix) const {
  // Counted in characters, as StartsWith counts the entry.
  const int prefixChars = Utf8::CharCount(prefix);
  std::vector<std::string> found;
  for (const Entry& entry : mEntries) {
    if (entry.live && StartsWith(entry.text, prefix, prefixChars)) found.push_back(entry.text);
    // Yields at each entry, since the scan is linear in the vector's size.
    Thread::YieldPoint();
  }
  return found;
}

std::vector<std::string> SQLCompletionWords::Words() const {
  std::vector<std::string> words;
  // The map holds one key per live word, so its size is the exact count to reserve.
  words.reserve(mIndex.size());
  for (const Entry& entry : mEntries)
    if (entry.live) words.push_back(entry.text);
  return words;
}
