// The framework's DatabaseRecord: the named column values of one new row, in the order they were
// first set, handed to Database::InsertRecord. Holds values only; it never builds SQL text, so a
// value can never change what the insert does.
#pragma once

#include "framework/Variant.h"

#include <string>
#include <utility>
#include <vector>

class DatabaseRecord {
public:
  // Sets a column's text; setting a column again (name compared ignoring case) replaces its value
  // and keeps its place.
  void Column(const std::string& name, const std::string& text) { ColumnValue(name, Variant(text)); }
  // The column's text; "" for a column that was never set.
  std::string Column(const std::string& name) const;

  void ColumnValue(const std::string& name, const Variant& value);

  int FieldCount() const { return static_cast<int>(mColumns.size()); }
  // 0-based; raise OutOfBoundsException outside 0..FieldCount-1.
  const std::string& FieldName(int index) const;
  const Variant& FieldValue(int index) const;

private:
  int IndexOf(const std::string& name) const;

  std::vector<std::pair<std::string, Variant>> mColumns;
};
