// A script run in the SQL page that stops at an error: the status line gives the engine's words,
// then the line its failing statement begins on (as the editor numbers the lines) and what became
// of the statements before it and of the work that waited before the run; what the file then
// holds is read through a second connection, before and after the window's connection commits.
#include "SQLEditorFixture.h"

#include "framework/DialogResponder.h"
#include "framework/Utf8.h"

namespace {

using Texts = std::vector<std::string>;

class ScriptStopTest : public SQLEditorTest {
protected:
  std::string Schema() const override {
    return "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT CHECK (v <> 'bad'));"
           "CREATE TABLE r(k UNIQUE ON CONFLICT ROLLBACK);"
           "INSERT INTO t VALUES (1, 'one'); INSERT INTO r VALUES (1);";
  }

  SQLiteDatabase& Own() { return *controller->SQLiteDB(); }

  // The file back as the schema made it, nothing waiting.
  void Reset() {
    Own().Rollback();
    Own().SQLExecuteScript("DELETE FROM t; INSERT INTO t VALUES (1, 'one'); DELETE FROM r; INSERT INTO r VALUES (1);");
    EXPECT_FALSE(Own().Error()) << Own().ErrorMessage();
    Own().Commit();
  }

  // The ids of t the file holds, as a second connection reads them.
  std::string InFile() {
    const Texts ids = Committed("SELECT coalesce(group_concat(id), '') FROM (SELECT id FROM t ORDER BY id)");
    return ids.empty() ? "<none>" : ids[0];
  }

  // The line the editor shows the byte `at` of its text on.
  int EditorLine(const std::string& text, size_t at) {
    int32_t characters = 0;
    for (size_t i = 0; i < at;) {
      Utf8::DecodeAt(text, i);
      ++characters;
    }
    return page->SQLField().LineNumAtCharPos(characters) + 1;
  }
};

struct Case {
  std::string name;
  std::string before;  // run on the window's connection first, its work waiting ("" for none)
  std::string script;
  std::string failing;  // the failing statement, as the script holds it ("" where the error says where)
  std::string told;
  std::string inFile;       // the ids of t the file holds after the run
  std::string afterCommit;  // and once the window's connection committed
  bool reading = false;     // another connection reads the file meanwhile: a commit is refused
};

std::vector<Case> Cases() {
  const std::string unique = "19: UNIQUE constraint failed: t.id";
  std::string many;
  for (int i = 2; i <= 20000; ++i) many += "INSERT INTO t VALUES (" + std::to_string(i) + ", 'row');\n";
  return {
      {"a duplicate key", "",
       "INSERT INTO t VALUES (2, 'a');\nINSERT INTO t VALUES (3, 'b');\nINSERT INTO t VALUES (2, 'c');\n",
       "INSERT INTO t VALUES (2, 'c')", unique + ", in the statement at line 3; the 2 statements before it were undone",
       "1", "1"},
      {"a CHECK", "", "INSERT INTO t VALUES (2, 'a');\nUPDATE t SET v = 'bad' WHERE id = 2;", "UPDATE",
       "19: CHECK constraint failed: v <> 'bad', in the statement at line 2; the statement before it was undone", "1",
       "1"},
      {"a statement over several lines", "", "INSERT INTO t VALUES (2, 'a');\nINSERT INTO t\n  VALUES (2,\n  'c');",
       "INSERT INTO t\n", unique + ", in the statement at line 2; the statement before it was undone", "1", "1"},
      {"comment lines before it", "",
       "INSERT INTO t VALUES (2, 'a');\n-- the same key again:\n/* twice,\n   on purpose */\n"
       "INSERT INTO t VALUES (2, 'c');",
       "INSERT INTO t VALUES (2, 'c')",
       unique + ", in the statement at line 5; the statement before it was undone", "1", "1"},
      {"CR LF and lone CR line ends", "",
       "INSERT INTO t VALUES (2, 'a');\r\nINSERT INTO t VALUES (3, 'b');\r\rINSERT INTO t VALUES (3, 'c');",
       "INSERT INTO t VALUES (3, 'c')",
       unique + ", in the statement at line 4; the 2 statements before it were undone", "1", "1"},
      {"letters beyond ASCII before it", "",
       "INSERT INTO t VALUES (2, 'Café — 東京 😀');\n\nINSERT INTO t VALUES (2, 'c');", "INSERT INTO t VALUES (2, 'c')",
       unique + ", in the statement at line 3; the statement before it was undone", "1", "1"},
      {"the first statement, after blank lines", "",
       "\n\n   INSERT INTO t VALUES (1, 'x');\nINSERT INTO t VALUES (2, 'a');", "INSERT INTO t VALUES (1, 'x')",
       unique + ", in the statement at line 3", "1", "1"},
      // A byte-order mark (pasted from a file that had one) is a blank where a word may begin.
      {"a byte-order mark before a comment line", "",
       "\xEF\xBB\xBF-- the same key again:\nINSERT INTO t VALUES (1, 'x');", "INSERT INTO t VALUES (1, 'x')",
       unique + ", in the statement at line 2", "1", "1"},
      {"a byte-order mark before a later statement", "",
       "INSERT INTO t VALUES (2, 'a');\n\xEF\xBB\xBF\n/* again */\nINSERT INTO t VALUES (2, 'c');",
       "INSERT INTO t VALUES (2, 'c')", unique + ", in the statement at line 4; the statement before it was undone",
       "1", "1"},
      // A vertical tab is a blank only among others: the engine stops at one that begins the blanks.
      {"a vertical tab among blank lines", "",
       "INSERT INTO t VALUES (2, 'a');\n\v\nINSERT INTO t VALUES (2, 'c');", "INSERT INTO t VALUES (2, 'c')",
       unique + ", in the statement at line 3; the statement before it was undone", "1", "1"},
      {"a vertical tab right after a statement", "",
       "INSERT INTO t VALUES (2, 'a');\v\nINSERT INTO t VALUES (3, 'b');", "\v",
       "1: unrecognized token: \"\v\", in the statement at line 1; the statement before it was undone", "1", "1"},
      {"a syntax error", "",
       "INSERT INTO t VALUES (2, 'a');\nINSERT INTO t VALUES (3, 'b');\nINSERT INTO t VALUS (4, 'c');",
       "INSERT INTO t VALUS",
       "1: near \"VALUS\": syntax error, in the statement at line 3; the 2 statements before it were undone", "1", "1"},
      {"a failing read of the last statement's rows", "",
       "INSERT INTO t VALUES (2, 'a');\nSELECT CASE WHEN id = 1 THEN 'ok' ELSE json(v) END FROM t ORDER BY id;",
       "SELECT",
       "1: malformed JSON, in the statement at line 2; the statement before it was undone", "1", "1"},
      {"20,000 statements", "", "-- a dump\n" + many + "INSERT INTO t VALUES (15001, 'again');\n",
       "INSERT INTO t VALUES (15001, 'again')",
       unique + ", in the statement at line 20001; the 19999 statements before it were undone", "1", "1"},
      {"after the script's own COMMIT", "",
       "BEGIN;\nINSERT INTO t VALUES (2, 'a');\nCOMMIT;\nINSERT INTO t VALUES (2, 'c');",
       "INSERT INTO t VALUES (2, 'c')",
       unique + ", in the statement at line 4; the 3 statements before it were committed", "1,2", "1,2"},
      {"after a COMMIT part way", "",
       "INSERT INTO t VALUES (2, 'a');\nCOMMIT;\nINSERT INTO t VALUES (3, 'b');\nINSERT INTO t VALUES (3, 'c');",
       "INSERT INTO t VALUES (3, 'c')",
       unique + ", in the statement at line 4; of the 3 statements before it, the first 2 were committed and the last "
                "was undone",
       "1,2", "1,2"},
      {"with work waiting before the run", "INSERT INTO t VALUES (5, 'waits')",
       "INSERT INTO t VALUES (2, 'a');\nINSERT INTO t VALUES (2, 'c');", "INSERT INTO t VALUES (2, 'c')",
       unique + ", in the statement at line 2; the statement before it was undone; what waited before this run still "
                "waits for Commit",
       "1", "1,5"},
      {"its own BEGIN with work waiting", "INSERT INTO t VALUES (5, 'waits')",
       "BEGIN;\nINSERT INTO t VALUES (2, 'a');\nCOMMIT;", "BEGIN",
       "1: cannot start a transaction within a transaction, in the statement at line 1; what waited before this run "
       "still waits for Commit",
       "1", "1,5"},
      {"the engine's own rollback", "", "INSERT INTO t VALUES (2, 'a');\nINSERT INTO r VALUES (1);", "INSERT INTO r",
       "19: UNIQUE constraint failed: r.k, in the statement at line 2; the statement before it was undone", "1", "1"},
      {"the engine's own rollback with work waiting", "INSERT INTO t VALUES (5, 'waits')",
       "INSERT INTO t VALUES (2, 'a');\nINSERT INTO r VALUES (1);", "INSERT INTO r",
       "19: UNIQUE constraint failed: r.k, in the statement at line 2; the statement before it was undone; what waited "
       "before this run was undone too",
       "1", "1"},
      {"its own COMMIT refused", "", "BEGIN;\nINSERT INTO t VALUES (2, 'a');\nCOMMIT;", "COMMIT",
       "The changes were not committed and were undone: 5: database is locked, in the statement at line 3; the 2 "
       "statements before it were undone",
       "1", "1", true},
      {"its own COMMIT refused with work waiting", "INSERT INTO t VALUES (5, 'waits')",
       "INSERT INTO t VALUES (2, 'a');\nCOMMIT;", "COMMIT",
       "The changes were not committed and still wait: 5: database is locked, in the statement at line 2; the "
       "statement before it was undone. Other programs cannot read the file until Commit succeeds or Rollback "
       "discards the changes.",
       "1", "1,5", true},
      {"a NUL character, which says where itself", "",
       std::string("INSERT INTO t VALUES (2, 'a');\nINSERT INTO t VALUES (3, 'b');\n  ") + '\0' +
           "INSERT INTO t VALUES (4, 'c');",
       "",
       "1: a NUL character at line 3, column 3 ends the text; nothing from there on was run; the 2 statements before "
       "it were undone",
       "1", "1"},
  };
}

TEST_F(ScriptStopTest, AScriptThatStopsSaysWhereAndWhatBecameOfTheStatementsBeforeIt) {
  const std::vector<Case> cases = Cases();
  for (const bool autoCommit : {true, false}) {
    AutoCommit(autoCommit);
    for (const Case& c : cases) {
      const std::string name = c.name + (autoCommit ? ", automatic commit on" : ", automatic commit off");
      Reset();
      if (!c.before.empty()) {
        Own().SQLExecute(c.before);
        EXPECT_FALSE(Own().Error()) << name << ": " << Own().ErrorMessage();
      }
      // A reader on the second connection holds the file's shared lock between two rows.
      std::shared_ptr<RecordSet> reading = c.reading ? observer->SQLSelect("SELECT id FROM t") : nullptr;
      if (c.reading && (!reading || reading->EOF())) {
        ADD_FAILURE() << name << ": the second connection is not reading";
        continue;
      }

      Run(c.script);
      EXPECT_TRUE(StatusReads(c.told)) << name << ": the line reads \"" << window.Shown.ShownText() << "\"";
      EXPECT_EQ(window.Shown.ShownText(), c.told) << name;
      // The line told is the one the editor shows the failing statement on.
      if (!c.failing.empty()) {
        const size_t at = c.script.find(c.failing);
        if (at == std::string::npos) {
          ADD_FAILURE() << name << ": the script has no \"" << c.failing << "\"";
          continue;
        }
        const std::string where = ", in the statement at line " + std::to_string(EditorLine(c.script, at));
        EXPECT_NE(window.Shown.ShownText().find(where), std::string::npos) << name << ": the editor says" << where;
      }
      EXPECT_EQ(InFile(), c.inFile) << name;
      reading.reset();
      // What is left waiting is only what waited before, and a commit writes only that.
      EXPECT_EQ(Own().InTransaction(), c.afterCommit != c.inFile) << name;
      controller->Commit();
      EXPECT_EQ(InFile(), c.afterCommit) << name;
    }
  }
}

// A file opened into the editor keeps its byte-order mark out of the text, and its line ends as
// they are: the line is still the one the editor shows.
TEST_F(ScriptStopTest, AScriptOpenedFromAFileSaysTheLineTheEditorShows) {
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"UTF-8 with a mark and CR LF",
       "\xEF\xBB\xBF-- kept\r\nINSERT INTO t VALUES (2, 'a');\r\n\r\nINSERT INTO t VALUES (2, 'c');\r\n"},
      // UTF-16 LE with its mark and lone CRs.
      {"UTF-16 with a mark and lone CRs",
       [] {
         std::string bytes = "\xFF\xFE";
         for (char ch : std::string("/* kept */\rINSERT INTO t VALUES (2, 'a');\r\rINSERT INTO t VALUES (2, 'c');\r"))
           bytes += std::string(1, ch) + '\0';
         return bytes;
       }()},
  };
  for (const auto& f : files) {
    Reset();
    const std::string path = folder / "opened.sql";
    TempFolder::Write(path, f.bytes);
    DialogResponder responder;  // the text before is the one kept: nothing is asked of it
    responder.ChooseFile(FolderItem::Create(path));
    page->ProcessCommand("OpenSQL");
    const std::string text = page->SQLCommand();
    const size_t failing = text.find("INSERT INTO t VALUES (2, 'c')");
    if (failing == std::string::npos) {
      ADD_FAILURE() << f.name << ": the file was not opened: \"" << text << "\"";
      continue;
    }
    EXPECT_EQ(text.find("\uFEFF"), std::string::npos) << f.name << ": the mark is no character of the text";
    page->ProcessCommand("RunSQL");
    const std::string told =
        "19: UNIQUE constraint failed: t.id, in the statement at line 4; the statement before it was undone";
    EXPECT_TRUE(StatusReads(told)) << f.name << ": the line reads \"" << window.Shown.ShownText() << "\"";
    EXPECT_EQ(EditorLine(text, failing), 4) << f.name;
    EXPECT_EQ(InFile(), "1") << f.name;
  }
}

}  // namespace
