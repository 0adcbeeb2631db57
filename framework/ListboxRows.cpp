/*
 * Forwards every call to its own ListboxStorage, created with the given column count; an integer
 * row tag is stored as the model's integer tag kind, with the tag as the row's value.
 */
#include "framework/ListboxRows.h"

#include "framework/ListboxModel.h"
#include "framework/ListboxStorage.h"

ListboxRows::ListboxRows(int columns) : mStore(std::make_unique<ListboxStorage>()) { mStore->SetColumns(columns); }

ListboxRows::~ListboxRows() = default;

int ListboxRows::Rows() const { return mStore->Rows(); }

void ListboxRows::AddRow(const std::string_view* cells, int count) { mStore->AppendRow(cells, count); }

void ListboxRows::AddRow(const std::string_view* cells, int count, int64_t rowTag) {
  mStore->AppendRow(cells, count, ListboxModel::kIntegerTag, rowTag);
}
