// The framework's DatabaseField: one field of a record set's current row, with its column name and
// its value read as the engine stores it (NULL nil, INTEGER a 32-bit or 64-bit integer by size, REAL
// a double, TEXT text, BLOB its bytes). A handle: it keeps its record set alive and never copies rows.
#pragma once

#include "framework/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class RecordSet;

class DatabaseField {
public:
  DatabaseField() = default;  // nil

  bool IsNil() const { return !mOwner; }

  // Each read raises NilObjectException on a nil field; a field of an ended record set reads as nil.
  std::string Name() const;
  Variant Value() const;
  std::string StringValue() const;  // NULL gives ""
  int32_t IntegerValue() const;
  int64_t Int64Value() const;
  double DoubleValue() const;
  bool BooleanValue() const;  // an integer other than 0, or the text "true" or a non-zero number

  // How the engine stores the value (Null for a field of an ended record set): a BLOB's Value is
  // its bytes as a String, so only this tells it from a text.
  enum class Storage { Null, Integer, Real, Text, Blob };
  Storage StorageClass() const;
  // The bytes of a TEXT or BLOB value without a copy ("" for any other), valid until the record
  // set moves on or closes.
  std::string_view Bytes() const;
  // The value read once as the engine stores it, without a Variant or a copy: its storage class
  // and, by that, its integer, its real or its bytes (valid until the record set moves on or
  // closes). For walking big results.
  struct Stored {
    Storage storage = Storage::Null;
    int64_t integer = 0;
    double real = 0;
    std::string_view bytes;
  };
  Stored StoredValue() const;

  // Sets the field's new value while its record set is being edited (RecordSet::Edit/Update).
  void Value(const Variant& value);
  void StringValue(const std::string& text) { Value(Variant(text)); }

private:
  friend class RecordSet;
  DatabaseField(std::shared_ptr<RecordSet> owner, int column) : mOwner(std::move(owner)), mColumn(column) {}
  RecordSet& Owner() const;

  std::shared_ptr<RecordSet> mOwner;
  int mColumn = -1;  // 0-based column of the statement
};
