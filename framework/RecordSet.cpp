#include "framework/RecordSet.h"

#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <string_view>

namespace {

bool SameValue(sqlite3_stmt* a, int ca, sqlite3_stmt* b, int cb) {
  int type = sqlite3_column_type(a, ca);
  if (type != sqlite3_column_type(b, cb)) return false;
  switch (type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_column_int64(a, ca) == sqlite3_column_int64(b, cb);
    case SQLITE_FLOAT: return sqlite3_column_double(a, ca) == sqlite3_column_double(b, cb);
    default: {
      const void* pa = sqlite3_column_blob(a, ca);
      int na = sqlite3_column_bytes(a, ca);
      const void* pb = sqlite3_column_blob(b, cb);
      int nb = sqlite3_column_bytes(b, cb);
      return na == nb && (na == 0 || std::memcmp(pa, pb, na) == 0);
    }
  }
}

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

// ---- Which queries can be edited ----

// One token of SQL text: a word in upper case, a quoted name or literal (kept as one mark), or a
// single punctuation character.
struct Token {
  enum Kind { Word, Quoted, Punct, End } kind = End;
  std::string text;
};

class SqlTokens {
public:
  // From the statement's first word on: the empty statements the engine keeps before it are none.
  explicit SqlTokens(std::string_view sql)
      : mP(SQLiteDatabase::StatementStart(sql.data(), sql.data() + sql.size())), mEnd(sql.data() + sql.size()) {}

  Token Next() {
    if (mHasPeeked) {
      mHasPeeked = false;
      return std::move(mPeeked);
    }
    return Read();
  }
  const Token& Peek() {
    if (!mHasPeeked) {
      mPeeked = Read();
      mHasPeeked = true;
    }
    return mPeeked;
  }

private:
  Token Read() {
    SkipBlanks();
    if (mP >= mEnd) return {};
    const char c = *mP;
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      for (++mP; mP < mEnd; ++mP) {
        if (*mP != close) continue;
        if (close != ']' && mP + 1 < mEnd && mP[1] == close) {
          ++mP;  // a doubled quote stays inside
          continue;
        }
        ++mP;
        break;
      }
      return {Token::Quoted, std::string(1, c)};
    }
    if (IsWordChar(c)) {
      std::string word;
      while (mP < mEnd && IsWordChar(*mP)) word += static_cast<char>(std::toupper(static_cast<unsigned char>(*mP++)));
      return {Token::Word, word};
    }
    ++mP;
    return {Token::Punct, std::string(1, c)};
  }

  static bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
  }
  void SkipBlanks() { mP = SQLiteDatabase::SkipBlanks(mP, mEnd); }
  const char* mP;
  const char* mEnd;
  Token mPeeked;
  bool mHasPeeked = false;
};

bool IsAggregate(const std::string& name) {
  static const char* const kNames[] = {"AVG", "COUNT", "GROUP_CONCAT", "STRING_AGG", "SUM", "TOTAL",
                                       "JSON_GROUP_ARRAY", "JSON_GROUP_OBJECT", "JSONB_GROUP_ARRAY",
                                       "JSONB_GROUP_OBJECT", "MEDIAN", "PERCENTILE", "PERCENTILE_CONT",
                                       "PERCENTILE_DISC"};
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

// True for a plain select of one table's rows, the only kind whose rows are each one row of a
// table: no DISTINCT, grouping, aggregate or window function, compound select, join or
// subquery as the source. What lies inside a subquery elsewhere (in WHERE, say) does not matter.
bool IsPlainSelect(std::string_view sql) {
  SqlTokens tokens(sql);
  Token t = tokens.Next();
  if (t.kind != Token::Word || t.text != "SELECT") return false;
  t = tokens.Next();
  if (t.kind == Token::Word && t.text == "DISTINCT") return false;

  struct Paren {
    bool subquery;
    bool minMax;  // min( or max(: an aggregate with one argument, a scalar with more
    int commas;
  };
  std::vector<Paren> parens;
  int subqueries = 0;  // open parentheses that hold a select of their own
  bool inFrom = false;
  std::string previous;  // the word just before, to know a function call
  for (; t.kind != Token::End; t = tokens.Next()) {
    const bool outside = subqueries == 0;
    if (t.kind == Token::Punct && t.text == "(") {
      const Token& next = tokens.Peek();
      const bool subquery =
          next.kind == Token::Word && (next.text == "SELECT" || next.text == "WITH" || next.text == "VALUES");
      if (outside && parens.empty() && inFrom) return false;  // a subquery or table function as the source
      if (outside && IsAggregate(previous)) return false;
      parens.push_back({subquery, outside && (previous == "MIN" || previous == "MAX"), 0});
      if (subquery) ++subqueries;
      previous.clear();
      continue;
    }
    if (t.kind == Token::Punct && t.text == ")") {
      if (!parens.empty()) {
        const Paren closed = parens.back();
        parens.pop_back();
        if (closed.subquery) --subqueries;
        if (closed.minMax && closed.commas == 0) return false;
      }
      previous.clear();
      continue;
    }
    if (!outside) continue;
    if (t.kind == Token::Punct && t.text == ",") {
      if (parens.empty() && inFrom) return false;  // a second table
      if (!parens.empty()) ++parens.back().commas;
    }
    if (t.kind == Token::Word) {
      const std::string& w = t.text;
      if (parens.empty() && w == "FROM") inFrom = true;
      else if (parens.empty() && (w == "WHERE" || w == "ORDER" || w == "LIMIT")) inFrom = false;
      if (w == "GROUP" || w == "HAVING" || w == "WINDOW" || w == "OVER" || w == "UNION" || w == "INTERSECT" ||
          w == "EXCEPT" || w == "JOIN")
        return false;
    }
    previous = t.kind == Token::Word ? t.text : std::string();
  }
  return true;
}

}  // namespace

RecordSet::RecordSet(std::shared_ptr<SQLiteDatabase> db, sqlite3_stmt* stmt, bool eof)
    : mDB(std::move(db)), mStmt(stmt), mEOF(eof || !stmt) {}

RecordSet::~RecordSet() { Finalize(); }

void RecordSet::Finalize() {
  if (mStmt) sqlite3_finalize(mStmt);
  mStmt = nullptr;
  mEOF = true;
  mEditing = false;
  mPending.clear();
}

bool RecordSet::Live() const {
  return mStmt && mDB && mDB->mHandle && sqlite3_db_handle(mStmt) == mDB->mHandle;
}

bool RecordSet::EOF() const { return mEOF || !Live(); }

void RecordSet::Close() { Finalize(); }

void RecordSet::MoveNext() {
  mEditing = false;
  mPending.clear();
  if (EOF()) {
    mEOF = true;
    return;
  }
  int rc = sqlite3_step(mStmt);
  if (rc == SQLITE_ROW) {
    ++mRowIndex;
    return;
  }
  mEOF = true;
  if (rc != SQLITE_DONE) mDB->SetEngineError(rc);
  sqlite3_reset(mStmt);  // releases the statement's locks at once
  // A write that answered rows commits at its end when no transaction holds it.
  mDB->SettleCommit();
}

int RecordSet::FieldCount() const { return mStmt ? sqlite3_column_count(mStmt) : 0; }

DatabaseField RecordSet::IdxField(int index) {
  if (index < 1 || index > FieldCount()) return DatabaseField();
  return DatabaseField(std::static_pointer_cast<RecordSet>(shared_from_this()), index - 1);
}

DatabaseField RecordSet::Field(const std::string& name) {
  for (int i = 0, n = FieldCount(); i < n; ++i)
    if (TextEquals(TextOf(sqlite3_column_name(mStmt, i)), name))
      return DatabaseField(std::static_pointer_cast<RecordSet>(shared_from_this()), i);
  return DatabaseField();
}

std::string RecordSet::ColumnName(int column) const {
  return mStmt && column < FieldCount() ? TextOf(sqlite3_column_name(mStmt, column)) : std::string();
}

Variant RecordSet::ColumnValue(int column) const {
  if (EOF() || column >= FieldCount()) return Variant();
  switch (const int type = sqlite3_column_type(mStmt, column)) {
    case SQLITE_INTEGER: {
      int64_t v = sqlite3_column_int64(mStmt, column);
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
      return Variant(v);
    }
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(mStmt, column));
    case SQLITE_TEXT:
    case SQLITE_BLOB: return Variant(StoredText(column, type));
    default: return Variant();
  }
}

std::string RecordSet::ColumnText(int column) const {
  if (EOF() || column >= FieldCount()) return std::string();
  switch (const int type = sqlite3_column_type(mStmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return ColumnValue(column).StringValue();
    case SQLITE_TEXT:
    case SQLITE_BLOB: return StoredText(column, type);
    default: return std::string();
  }
}

DatabaseField::Stored RecordSet::ColumnStored(int column) const {
  if (EOF() || column < 0 || column >= FieldCount()) return {};
  return Stored(sqlite3_column_value(mStmt, column));
}

void RecordSet::StoredRow(int first, int count, DatabaseField::Stored* values) const {
  const int fields = EOF() ? 0 : FieldCount();
  for (int i = 0; i < count; ++i) {
    const int column = first - 1 + i;
    values[i] = column >= 0 && column < fields ? Stored(sqlite3_column_value(mStmt, column)) : DatabaseField::Stored();
  }
}

// A value of the current row, read through the engine's own value: one lookup of the column rather
// than one per call.
DatabaseField::Stored RecordSet::Stored(sqlite3_value* value) {
  using Storage = DatabaseField::Storage;
  DatabaseField::Stored stored;
  const void* bytes = nullptr;
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      stored.storage = Storage::Integer;
      stored.integer = sqlite3_value_int64(value);
      return stored;
    case SQLITE_FLOAT:
      stored.storage = Storage::Real;
      stored.real = sqlite3_value_double(value);
      return stored;
    case SQLITE_TEXT:
      stored.storage = Storage::Text;
      bytes = sqlite3_value_text(value);
      break;
    case SQLITE_BLOB:
      stored.storage = Storage::Blob;
      bytes = sqlite3_value_blob(value);
      break;
    default: return stored;
  }
  const int size = bytes ? sqlite3_value_bytes(value) : 0;
  if (size > 0) stored.bytes = std::string_view(static_cast<const char*>(bytes), size_t(size));
  return stored;
}

std::string RecordSet::StoredText(int column, int type) const {
  if (type == SQLITE_TEXT) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(mStmt, column))) : std::string();
  }
  // Raw bytes, whatever they hold; never read as UTF-8 here.
  auto bytes = static_cast<const char*>(sqlite3_column_blob(mStmt, column));
  int size = sqlite3_column_bytes(mStmt, column);
  return size > 0 ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

// ---- Editing ----

bool RecordSet::FailEdit(const std::string& message) {
  mDB->SetEngineError(SQLITE_ERROR, message);
  return false;
}

void RecordSet::Edit() {
  mPending.clear();
  mEditing = false;
  if (EOF()) {
    if (mDB) FailEdit("the record set has no current row to edit");
    return;
  }
  mDB->ClearError();
  mEditing = true;
}

void RecordSet::SetPending(int column, const Variant& value) {
  if (!mEditing) {
    if (mDB) FailEdit("the record set is not being edited");
    return;
  }
  for (auto& entry : mPending)
    if (entry.first == column) {
      entry.second = value;
      return;
    }
  mPending.emplace_back(column, value);
}

// The first of the rowid's names that no column of the table has taken; "" when all three are taken.
// A column called "rowid" hides the real one, and an update through it could change many rows.
// Runs the record set's own query again with the rowid in front, walks to the current row and
// checks that every field still matches, so that the rowid is surely this row's.
bool RecordSet::FindRowID(const std::string& table, const std::string& rowidName, int64_t& rowid) {
  std::string sql = sqlite3_sql(mStmt);
  const char* begin = sql.data();
  const char* end = begin + sql.size();
  const char* p = SQLiteDatabase::StatementStart(begin, end);
  if (SQLiteDatabase::LeadingKeyword(sql) != "SELECT") return false;
  p += 6;
  size_t at = static_cast<size_t>(p - begin);
  int count = FieldCount();
  for (const std::string& expr : {rowidName, SQLiteDatabase::QuoteIdentifier(table) + "." + rowidName}) {
    std::string again = sql.substr(0, at) + " " + expr + "," + sql.substr(at);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(mDB->mHandle, again.c_str(), -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
      sqlite3_finalize(stmt);
      continue;
    }
    bool found = sqlite3_column_count(stmt) == count + 1 && TextEquals(TextOf(sqlite3_column_table_name(stmt, 0)), table);
    if (found) {
      mDB->Starting(stmt);
      int rc = SQLITE_ROW;
      for (int64_t i = 0; i <= mRowIndex && rc == SQLITE_ROW; ++i) rc = sqlite3_step(stmt);
      found = rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER;
      for (int c = 0; found && c < count; ++c) found = SameValue(mStmt, c, stmt, c + 1);
      if (found) rowid = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    if (found) return true;
  }
  return false;
}

// Whether the statement's own program aggregates its rows: an aggregate or window function of the
// query itself runs under the engine's aggregate steps, whatever it is called (a function added
// by an extension included). Steps inside a subquery's subroutine (from its BeginSubrtn to the
// Return through the same register) are that subquery's and leave the rows alone. A program that
// cannot be read is not trusted.
bool RecordSet::ProgramAggregates() const {
  const std::string_view own = sqlite3_sql(mStmt);
  // Of the statement itself: an EXPLAIN of the empty statements before it explains nothing.
  const std::string sql = "EXPLAIN " + std::string(SQLiteDatabase::StatementStart(own.data(), own.data() + own.size()),
                                                   own.data() + own.size());
  sqlite3_stmt* program = nullptr;
  if (sqlite3_prepare_v2(mDB->mHandle, sql.c_str(), -1, &program, nullptr) != SQLITE_OK || !program) {
    sqlite3_finalize(program);
    return true;
  }
  mDB->Starting(program);
  constexpr int kOpcode = 1, kP1 = 2, kP2 = 3;
  std::vector<int64_t> subroutines;  // the return registers of the subroutines we are inside
  bool aggregates = false;
  int rc = SQLITE_ROW;
  while (!aggregates && (rc = sqlite3_step(program)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(program, kOpcode));
    const std::string_view opcode = text ? text : "";
    if (opcode == "BeginSubrtn")
      subroutines.push_back(sqlite3_column_int64(program, kP2));
    else if (opcode == "Return" && !subroutines.empty() && sqlite3_column_int64(program, kP1) == subroutines.back())
      subroutines.pop_back();
    else if (opcode.substr(0, 3) == "Agg" && subroutines.empty())
      aggregates = true;
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) aggregates = true;
  sqlite3_finalize(program);
  return aggregates;
}

// Runs the update, which answers the row's rowid as it is after the write. No row answered means
// nothing was written: the row has gone meanwhile, or the engine skipped the change.
bool RecordSet::WriteBack(const std::string& sql, const std::vector<Variant>& values, const std::string& stillThere) {
  sqlite3_stmt* stmt = mDB->PrepareBound(sql, values);
  if (!stmt || !mDB->Start(stmt)) return false;
  bool wrote = false;
  int64_t rowid = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rowid = sqlite3_column_int64(stmt, 0);
    wrote = true;
  }
  const bool ran = mDB->Ended(stmt, rc);
  sqlite3_finalize(stmt);
  if (!ran) return false;
  if (!wrote) {
    auto there = mDB->SelectBound(stillThere, {values.back()});
    mUpdateIgnored = there && !there->EOF();
    there.reset();
    FailEdit(mUpdateIgnored ? "the change was ignored, as an ON CONFLICT IGNORE or a trigger's RAISE(IGNORE) of "
                              "the table says: nothing was written"
                            : "the row of the record set is no longer there");
    return false;
  }
  mUpdatedRowID = rowid;
  return true;
}

void RecordSet::Update() {
  if (!mDB) return;
  if (!mEditing || EOF()) {
    FailEdit("the record set is not being edited");
    return;
  }
  mEditing = false;
  mUpdateIgnored = false;
  std::vector<std::pair<int, Variant>> pending;
  pending.swap(mPending);
  mDB->ClearError();
  if (pending.empty()) return;
  // A row of a grouped, joined or combined result is no one row of a table: writing it back
  // would change whichever row the engine happened to pick. The words are a quick first answer;
  // the column origins and the statement's program below decide.
  const std::string notEditable = "the rows of this query cannot be edited: only a plain select of one table's rows can be";
  if (!IsPlainSelect(sqlite3_sql(mStmt))) {
    FailEdit(notEditable);
    return;
  }

  std::string table, schema, assignments;
  std::vector<Variant> values;
  for (auto& [column, value] : pending) {
    const char* t = sqlite3_column_table_name(mStmt, column);
    const char* d = sqlite3_column_database_name(mStmt, column);
    const char* o = sqlite3_column_origin_name(mStmt, column);
    if (!t || !d || !o) {
      FailEdit("the field " + ColumnName(column) + " is not a column of a table");
      return;
    }
    if (table.empty()) {
      table = t;
      schema = d;
    } else if (table != t || schema != d) {
      FailEdit("the fields come from more than one table");
      return;
    }
    assignments += (assignments.empty() ? "" : ", ") + SQLiteDatabase::QuoteIdentifier(o) + " = ?";
    values.push_back(value);
  }
  if (ProgramAggregates()) {
    FailEdit(notEditable);
    return;
  }
  const std::string rowidName = mDB->RowIDName(table, schema);
  int64_t rowid = 0;
  if (rowidName.empty() || !FindRowID(table, rowidName, rowid)) {
    FailEdit("the row of the record set cannot be found in " + table);
    return;
  }
  values.emplace_back(rowid);
  const std::string target = SQLiteDatabase::QuoteIdentifier(schema) + "." + SQLiteDatabase::QuoteIdentifier(table);
  WriteBack("UPDATE " + target + " SET " + assignments + " WHERE " + rowidName + " = ? RETURNING " + rowidName, values,
            "SELECT 1 FROM " + target + " WHERE " + rowidName + " = ?");
}
