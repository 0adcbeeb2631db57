// StaleLog: makes a database file what restoring an older copy of it leaves beside a newer
// write-ahead log, the way a user restoring a backup while the program was killed would: the log's
// pages of one table no longer fit the file's, so its rows cannot be read, though the file opens
// and its schema reads. Used by the tests of the settings database and of start-up. Tests only.
#pragma once

#include <string>

namespace StaleLog {

// The file at path must be in write-ahead-log mode and closed. Another process fills table (a table
// with an integer key "ID") with 200 rows of the given column list and values, copies its log into
// the file, deletes most of them again and ends without closing; then the file's bytes from before
// are put back. Answers false when any step failed.
bool RestoreAnOlderCopyBesideANewerLog(const std::string& path, const std::string& table, const std::string& row);

}  // namespace StaleLog
