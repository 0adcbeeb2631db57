// A cell edit written back with AutoCommit on while the disk fails, once per failure point: the
// status line tells of every failure, and what the grid shows is what the file holds (read from
// outside) or what still waits in the open transaction for the window's Commit.
#include "prefs/Preferences.h"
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
  const int points = FailureWalk::Sqlite(
      "test.sqlite", [&] { Fresh(); },
      [&] {
        DoubleClickCell(grid(), 0, 1);
        UiEvents::Process();
        ASSERT_NE(Editor(), nullptr);
        TypeAndReturn("new");
      },
      [&](const std::string& point) {
        const std::string stored = Scalar(Outside(), "SELECT name FROM t WHERE id = 1");
        const std::string shown = grid().Cell(0, 1);
        const bool pending = db->InTransaction();
        const std::string error = DatabaseExtensions::ErrorText(*db);
        ASSERT_TRUE(stored == "old" || stored == "new") << point << ": the file holds " << stored;
        if (stored == "new") {
          EXPECT_EQ(shown, "new") << point;
        } else {
          // Not in the file: told on the status line, and shown only while it waits to be committed.
          EXPECT_FALSE(error.empty()) << point;
          EXPECT_TRUE(StatusShows(error)) << point << ": the status line does not show " << error;
          if (!pending) {
            EXPECT_EQ(shown, "old") << point << ": the engine undid the change";
          }
        }
        // What waits is committed by the next commit; the file is whole either way.
        db->Commit();
        EXPECT_EQ(Scalar(Outside(), "SELECT name FROM t WHERE id = 1"), grid().Cell(0, 1)) << point;
        if (grid().Cell(0, 1) == "old") {
          TearDown();
          EXPECT_EQ(TempFolder::Read(folder / "test.sqlite"), mOldBytes) << point << ": the old file changed";
        }
      });
  EXPECT_GT(points, 5);
}

}  // namespace
