// SQLCompletionWords: the completion word list of an SQL editor page: SQL keywords and the names
// of a database's tables, columns, views and triggers. Adding a word that is already there (same
// text exactly) moves it to the end, as the last added; a hash map finds the earlier entry, so
// building the list stays linear in the number of words. Used only by SQLEditorScreen; it knows
// nothing of databases or editors.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SQLCompletionWords {
public:
  // The 121 upper-case SQL keywords, blank-separated, in ascending order.
  static const char* const kKeywords;

  // Puts the word at the end of the list, removing an earlier entry with exactly the same text.
  void Add(const std::string& word);
  // Sorts the list in ascending order, letter case ignored, the exact text breaking ties.
  void Sort();
  void Clear();

  // The entries whose first characters (as many as the prefix has) equal the prefix, letter case
  // ignored, in list order; an empty prefix matches every entry.
  std::vector<std::string> WordsWithPrefix(std::string_view prefix) const;
  // Every entry in list order.
  std::vector<std::string> Words() const;
  size_t Count() const { return mIndex.size(); }

private:
  struct Entry {
    std::string text;
    bool live = true;
  };
  // Drops the places of removed words.
  void Compact();

  std::vector<Entry> mEntries;
  std::unordered_map<std::string, size_t> mIndex;  // word -> its live place in mEntries
};
