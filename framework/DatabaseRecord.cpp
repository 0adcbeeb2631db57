/*
 * Holds one row's columns as name/value pairs in a vector, found by a linear search with
 * TextEquals, so setting a column again replaces its value in place and reading an unset column
 * gives empty text.
 */
#include "framework/DatabaseRecord.h"

#include "framework/Exceptions.h"
#include "framework/TextCompare.h"

int DatabaseRecord::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < mColumns.size(); ++i)
    if (TextEquals(mColumns[i].first, name)) return static_cast<int>(i);
  return -1;
}

std::string DatabaseRecord::Column(const std::string& name) const {
  int i = IndexOf(name);
  return i < 0 ? std::string() : mColumns[i].second.StringValue();
}

void DatabaseRecord::ColumnValue(const std::string& name, const Variant& value) {
  int i = IndexOf(name);
  // A new name is appended, so the FieldName and FieldValue indexes follow the order in which
  // columns were first set.
  if (i < 0)
    mColumns.emplace_back(name, value);
  else
    mColumns[i].second = value;
}

const std::string& DatabaseRecord::FieldName(int index) const {
  if (index < 0 || index >= FieldCount()) throw OutOfBoundsException();
  return mColumns[index].first;
}

const Variant& DatabaseRecord::FieldValue(int index) const {
  if (index < 0 || index >= FieldCount()) throw OutOfBoundsException();
  return mColumns[index].second;
}
