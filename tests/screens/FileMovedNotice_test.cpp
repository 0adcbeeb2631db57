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

// A file in write-ahead-log mode with a commit in its log, replaced by another file (or deleted,
// leaving no file at the name, where `fresh` is "") and closed.
std::shared_ptr<SQLiteDatabase> ClosedAfterItMoved(const std::string& path, const std::string& fresh) {
  for (const std::string& made : {path, fresh}) {
    if (made.empty()) continue;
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
  EXPECT_EQ(fresh.empty() ? std::remove(path.c_str()) : std::rename(fresh.c_str(), path.c_str()), 0);
  db->Close();
  return db;
}

}  // namespace

TEST(FileMovedNoticeTest, WhatTheClosedConnectionLeftBesideTheNameIsToldWithWhatToDo) {
  const std::string longName = std::string(235, 'f') + ".db";
  auto kept = [](const std::string& file) {
    return "The write-ahead log of \"" + file + "\" was kept as \"" + file + "-wal.orvane-kept-" + Today() +
           "-1\" beside it.";
  };
  auto stays = [](const std::string& file) {
    return "The write-ahead log of \"" + file + "\" could not be moved out of the way (" + std::strerror(ENAMETOOLONG) +
           "): it is still beside it as \"" + file + "-wal\". The shared-memory index of \"" + file +
           "\" could not be moved out of the way (" + std::strerror(ENAMETOOLONG) + "): it is still beside it as \"" +
           file + "-shm\".";
  };
  const char* keptAdvice = "Under its own name it would be read as part of any file that has that name, now or later.";
  const char* staysAdvice = "not to any file that has the name now or gets it later, which would read it as its own: "
                            "move it elsewhere before a file of that name is opened.";
  // The words hold whether a file is at the name now or none is.
  const struct {
    std::string file;
    bool replaced;  // else deleted
    std::string message;
    const char* advice;  // a part of the explanation
  } cases[] = {
      {"f.db", true, kept("f.db"), keptAdvice},
      {"g.db", false, kept("g.db"), keptAdvice},
      {longName, true, stays(longName), staysAdvice},
      {"g" + longName.substr(1), false, stays("g" + longName.substr(1)), staysAdvice},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    auto db = ClosedAfterItMoved(folder / c.file, c.replaced ? folder / ("fresh-" + c.file.substr(0, 8)) : "");
    DialogResponder told;
    FileMovedNotice::TellKept(*db);
    if (told.Shown().size() != 1) {
      ADD_FAILURE() << c.file << ": " << told.Shown().size() << " messages";
      continue;
    }
    EXPECT_EQ(told.Messages()[0], c.message) << c.file;
    const std::string& explanation = told.Shown()[0].explanation;
    EXPECT_NE(explanation.find(c.advice), std::string::npos) << c.file << ": " << explanation;
    EXPECT_EQ(explanation.find("the file that has the name now"), std::string::npos) << c.file << ": " << explanation;
  }
}
