// The object store's four exceptions for misuse: a missing column, a missing table, a record
// without a connection, and a query the database could not run. Only the store raises them;
// callers see plain RuntimeExceptions with the message. They are made only with their arguments.
#pragma once

#include "framework/Exceptions.h"

#include <string>

namespace Trevast {

class DBObject;

class ColumnNotFoundException : public RuntimeException {
public:
  ColumnNotFoundException(const DBObject& record, const std::string& column);
  std::string ClassName() const override { return "Trevast.ColumnNotFoundException"; }

private:
  ColumnNotFoundException() = default;
};

class TableNotFoundException : public RuntimeException {
public:
  explicit TableNotFoundException(const DBObject& record);
  std::string ClassName() const override { return "Trevast.TableNotFoundException"; }

private:
  TableNotFoundException() = default;
};

class DatabaseNotConnectedException : public RuntimeException {
public:
  explicit DatabaseNotConnectedException(const DBObject& record);
  std::string ClassName() const override { return "Trevast.DatabaseNotConnectedException"; }

private:
  DatabaseNotConnectedException() = default;
};

class InvalidSQLException : public RuntimeException {
public:
  // The statement is not kept: the message is the same for every statement.
  explicit InvalidSQLException(const std::string& sql);
  std::string ClassName() const override { return "Trevast.InvalidSQLException"; }

private:
  InvalidSQLException() = default;
};

}  // namespace Trevast
