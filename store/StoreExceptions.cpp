/*
 * Builds each store exception's message in its constructor, reading the record's TableName and
 * DatabaseName at the moment the exception is made.
 */
#include "store/StoreExceptions.h"

#include "store/DBObject.h"

namespace Trevast {

// Column "Age" on table "People" gives: There is no column named 'Age' on table 'People'.
ColumnNotFoundException::ColumnNotFoundException(const DBObject& record, const std::string& column)
    : RuntimeException("There is no column named '" + column + "' on table '" + record.TableName() + "'.") {}

TableNotFoundException::TableNotFoundException(const DBObject& record)
    : RuntimeException("There is no table named '" + record.TableName() + "' in database '" +
                       record.DatabaseName() + "'.") {}

DatabaseNotConnectedException::DatabaseNotConnectedException(const DBObject& record)
    : RuntimeException("Table '" + record.TableName() + "' does not have a DBConnection.") {}

InvalidSQLException::InvalidSQLException(const std::string&)
    : RuntimeException("The database could not process the submitted SQL.") {}

}  // namespace Trevast
