// A cell edit written back with AutoCommit on while the disk fails, once per failure point: the
// status line tells of every failure, and what the grid shows is what the file holds (read from
// outside) or what still waits in the open transaction for the window's Commit.
#include "prefs/Preferences.h"
#include "screens/DatabaseErrorDisplay.h"
#include "screens/DetailsFixture.h"
#include "support/FailureWalk.h"

#include <filesystem>

namespace {

class DetailsFailuresTest : public DetailsFixture {
protected:
  void SetUp() override {
    if (!PreferencesModule::Preferences) PreferencesModule::Initialize();
    PreferencesModule::Preferences->Set("AutoCommit", true);
  }

  // A new file with one row, shown in a new page.
  void Fresh() {
    TearDown();
    for (const char* suffix : {"", "-journal"}) std::filesystem::remove(folder / ("test.sqlite" + std::string(suffix)));
    Open("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'old');");
    Show("t");
    mOldBytes = TempFolder::Read(folder / "test.sqlite");
  }

  std::string mOldBytes;
};

TEST_F(DetailsFailuresTest, ACellEditThatFailsAnywhereIsToldAndTheGridNeverShowsWhatIsLost) {
  auto stored = [&] { return Scalar(Outside(), "SELECT name FROM t WHERE id = 1"); };
  const int points = FailureWalk::Sqlite(
      "test.sqlite",
      {.prepare = [&] { Fresh(); },
       .action =
           [&] {
             DoubleClickCell(grid(), 0, 1);
             UiEvents::Process();
             ASSERT_NE(Editor(), nullptr);
             TypeAndReturn("new");
           },
       // Not in the file: told on the status line.
       .promise = {.state = stored,
                   .told =
                       [&] {
                         // A commit refused with its work waiting says what the refusal holds up.
                         const std::string refused = DatabaseExtensions::CommitRefusedText(*db);
                         const std::string error = refused.empty() ? DatabaseExtensions::ErrorText(*db) : refused;
                         return !error.empty() && StatusShows(error);
                       },
                   .allowed = {{"new", false}, {"old", true}}},
       .check =
           [&](const std::string& point) {
             // The grid shows what the file holds, or what still waits to be committed.
             if (stored() == "new" || !db->InTransaction()) {
               EXPECT_EQ(grid().Cell(0, 1), stored()) << point;
             }
             // What waits is committed by the next commit; the file is whole either way.
             db->Commit();
             EXPECT_EQ(stored(), grid().Cell(0, 1)) << point;
             if (grid().Cell(0, 1) == "old") {
               TearDown();
               EXPECT_EQ(TempFolder::Read(folder / "test.sqlite"), mOldBytes) << point << ": the old file changed";
             }
           }});
  EXPECT_GT(points, 5);
}

}  // namespace
