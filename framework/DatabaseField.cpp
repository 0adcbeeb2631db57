/*
 * Every accessor goes through Owner, which throws NilObjectException for a default-constructed
 * field, then asks the owning record set about this field's 0-based column. Typed reads convert
 * the record set's Variant, and setting a value only stages it on the record set for its edit.
 */
#include "framework/DatabaseField.h"

#include "framework/Exceptions.h"
#include "framework/RecordSet.h"

RecordSet& DatabaseField::Owner() const {
  if (!mOwner) throw NilObjectException("the database field does not exist");
  return *mOwner;
}

std::string DatabaseField::Name() const { return Owner().ColumnName(mColumn); }
Variant DatabaseField::Value() const { return Owner().ColumnValue(mColumn); }
std::string DatabaseField::StringValue() const { return Owner().ColumnText(mColumn); }
int32_t DatabaseField::IntegerValue() const { return Value().IntegerValue(); }
int64_t DatabaseField::Int64Value() const { return Value().Int64Value(); }
double DatabaseField::DoubleValue() const { return Value().DoubleValue(); }
bool DatabaseField::BooleanValue() const { return Value().BooleanValue(); }
void DatabaseField::Value(const Variant& value) { Owner().SetPending(mColumn, value); }
// StorageClass and Bytes each fetch the stored value again; StoredValue gets all of it in one
// call.
DatabaseField::Storage DatabaseField::StorageClass() const { return Owner().ColumnStored(mColumn).storage; }
std::string_view DatabaseField::Bytes() const { return Owner().ColumnStored(mColumn).bytes; }
DatabaseField::Stored DatabaseField::StoredValue() const { return Owner().ColumnStored(mColumn); }
