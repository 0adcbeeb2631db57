// The details page's grid read again holds one grid's rows at its peak: the rows shown go once the
// new read holds its first row, before the rest of it comes, whichever way the page reads again.
// Counted in rows, as the engine hands each row of the page's query over, so neither timing nor
// the allocator plays a part. On a real file.
#include "screens/DetailsFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// While it exists, every connection opened reports each row the page's query of its rows yields:
// the probe then counts the rows held at that moment, those the grid shows and those the read has
// handed over, the one in hand included. Main thread only; one at a time.
class RowsHeldProbe {
public:
  RowsHeldProbe() {
    sProbe = this;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Watch));
  }
  ~RowsHeldProbe() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Watch));
    sProbe = nullptr;
  }
  RowsHeldProbe(const RowsHeldProbe&) = delete;
  RowsHeldProbe& operator=(const RowsHeldProbe&) = delete;

  // The rows the grid shows now.
  std::function<int()> Shown;

  void Start() { mPeak = mHandedOver = 0; }
  // The most rows held at once since Start, and the rows the last read handed over.
  int Peak() const { return mPeak; }
  int HandedOver() const { return mHandedOver; }

private:
  static int Watch(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &Traced, nullptr);
    return SQLITE_OK;
  }
  static int Traced(unsigned type, void*, void* statement, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (!sProbe || !sProbe->Shown || !sql || std::strncmp(sql, "SELECT rowid, ", 14) != 0) return 0;
    if (type == SQLITE_TRACE_STMT) {
      sProbe->mHandedOver = 0;
    } else {
      ++sProbe->mHandedOver;
      sProbe->mPeak = std::max(sProbe->mPeak, sProbe->Shown() + sProbe->mHandedOver);
    }
    return 0;
  }

  static inline RowsHeldProbe* sProbe = nullptr;
  int mPeak = 0;
  int mHandedOver = 0;
};

class DetailsReloadPeakTest : public DetailsFixture {};

TEST_F(DetailsReloadPeakTest, AReadAgainLetsTheRowsShownGoBeforeItsOwnComeEveryWayThePageReads) {
  constexpr int kRows = 300;
  RowsHeldProbe probe;  // before the page's connection opens, so that it watches it
  Open("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
       std::to_string(kRows) + ") INSERT INTO t SELECT i, 'name ' || i FROM n;");
  probe.Shown = [this] { return grid().ListCount(); };
  page().LimitRowsCheck().Value(false);
  Show("t");
  ASSERT_EQ(grid().ListCount(), kRows);

  using TypedRow = TableDetailsScreen::TypedRow;
  auto objects = DatabaseExtensions::GetObjects(db, controller->DBEncoding()).value_or(DBObjectList());
  const struct Case {
    const char* way;
    std::function<void()> read;
  } cases[] = {
      {"the Load button",
       [&] {
         PushButton& load = page().LoadDataButton();
         UiEvents::Click(load, load.Width() / 2, load.Height() / 2);
       }},
      {"the Load command", [&] { page().ProcessCommand("Load"); }},
      {"the table chosen again in the tree", [&] { page().Load(page().Table(), objects); }},
      {"the reload after a commit", [&] { page().ReloadData(page().Table(), objects, TypedRow::Keep); }},
      {"the reload after a rollback", [&] { page().ReloadData(page().Table(), objects, TypedRow::Discard); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    if (grid().ListCount() != kRows) page().ProcessCommand("Load");  // a case before failed
    if (grid().ListCount() != kRows) {
      ADD_FAILURE() << "the grid does not show the table before the read";
      continue;
    }
    probe.Start();
    c.read();
    UiEvents::Process();
    EXPECT_EQ(probe.HandedOver(), kRows) << "the page did not read its rows again";
    EXPECT_EQ(grid().ListCount(), kRows);
    EXPECT_EQ(grid().Cell(kRows - 1, 1), "name " + std::to_string(kRows));
    // One grid and the row in hand: the first row of the new read comes while the old rows are
    // still shown, and they go before the second.
    EXPECT_LE(probe.Peak(), kRows + 1);
  }
}

}  // namespace
