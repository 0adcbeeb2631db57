// What the window tells as a connection whose file no longer had its name closes: each log kept aside
// beside the name, and each file of its own that could not be moved out of the way, with the reason
// and what to do. A real connection on real files; the message as the dialog service shows it.
#include "screens/FileMovedNotice.h"

#include "framework/DialogResponder.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

// A file in write-ahead-log mode with a commit in its log, replaced by another file and closed.
std::shared_ptr<SQLiteDatabase> ClosedAfterItWasReplaced(const std::string& path, const std::string& fresh) {
  for (const std::string& made : {path, fresh}) {
    SQLiteDatabase maker;
    maker.DatabaseFile(FolderItem::Create(made));
    EXPECT_TRUE(maker.CreateDatabaseFile()) << maker.ErrorMessage();
    maker.SQLExecuteScript("PRAGMA journal_mode = WAL; CREATE TABLE t (a); INSERT INTO t VALUES (1)");
    maker.Close();
  }
  auto db = std::make_shared<SQLiteDatabase>();
  db->DatabaseFile(FolderItem::Create(path));
  EXPECT_TRUE(db->Connect()) << db->ErrorMessage();
  db->AutoCommit(false);
  db->SQLExecute("INSERT INTO t VALUES (2)");
  db->Commit();
  EXPECT_EQ(std::rename(fresh.c_str(), path.c_str()), 0);
  db->Close();
  return db;
}

}  // namespace

TEST(FileMovedNoticeTest, WhatTheClosedConnectionLeftBesideTheNameIsToldWithWhatToDo) {
  const std::string longName = std::string(235, 'f') + ".db";
  const struct {
    std::string file;
    std::string message;
    const char* advice;  // a part of the explanation
  } cases[] = {
      {"f.db", "The write-ahead log of \"f.db\" was kept as \"f.db-wal.orvane-kept-" + Today() + "-1\" beside it.",
       "Under its own name it would be read as part of the file that has the name now."},
      {longName,
       "The write-ahead log of \"" + longName + "\" could not be moved out of the way (" + std::strerror(ENAMETOOLONG) +
           "): it is still beside it as \"" + longName + "-wal\". The shared-memory index of \"" + longName +
           "\" could not be moved out of the way (" + std::strerror(ENAMETOOLONG) + "): it is still beside it as \"" +
           longName + "-shm\".",
       "move it elsewhere before that file is opened."},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    auto db = ClosedAfterItWasReplaced(folder / c.file, folder / "fresh.db");
    DialogResponder told;
    FileMovedNotice::TellKept(*db);
    if (told.Shown().size() != 1) {
      ADD_FAILURE() << c.file << ": " << told.Shown().size() << " messages";
      continue;
    }
    EXPECT_EQ(told.Messages()[0], c.message) << c.file;
    EXPECT_NE(told.Shown()[0].explanation.find(c.advice), std::string::npos) << c.file << ": " << told.Shown()[0].explanation;
  }
}
