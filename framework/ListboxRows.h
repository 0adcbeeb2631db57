// ListboxRows: rows of a list box filled apart from it and then put in place of all its rows at
// once (Listbox::ReplaceAllRows): the views take them in with one reset, whether the fill ran to
// its end or stopped part way. The texts lie as the list keeps them: putting them in place copies
// nothing. Used by the data grid's load; only the list's model reads what it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class ListboxStorage;

class ListboxRows {
public:
  explicit ListboxRows(int columns);
  ~ListboxRows();
  ListboxRows(const ListboxRows&) = delete;
  ListboxRows& operator=(const ListboxRows&) = delete;

  int Rows() const;
  // As Listbox::AddRow: texts past the last column are dropped; the second sets an integer row tag.
  void AddRow(const std::string_view* cells, int count);
  void AddRow(const std::string_view* cells, int count, int64_t rowTag);

private:
  friend class ListboxModel;
  std::unique_ptr<ListboxStorage> mStore;
};
