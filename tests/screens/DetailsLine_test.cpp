// A details page's line on a real status bar's lane, over a real grid whose row changes it follows
// as the page wires it: a count made from the grid again whenever lines come or go, kept while the
// lane is behind and shown when it comes to the front; a message stays as it is; a note stands
// before either until it is dropped, and the success report stands alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/StatusBar.h"
#include "data/DatabaseExtensions.h"
#include "framework/Listbox.h"
#include "framework/Window.h"
#include "screens/DetailsLine.h"
#include "support/UiEvents.h"

TEST(DetailsLine, ACountFollowsTheLinesAndANoteStandsBeforeWhatTheLineSays) {
  Window window(400, 300);
  StatusBar bar(window);
  Listbox grid(window);
  window.Show();
  UiEvents::Process();
  int page = 0, other = 0;
  StatusLine* lane = bar.Lane(&page);
  DetailsLine line(lane, [&] { return std::to_string(grid.ListCount()) + " rows"; });
  grid.RowsChanged = [&] { line.LinesChanged(); };
  const std::string note = "The page of t may still show changes the rollback discarded, until Load.";
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string says;
  };
  const Step steps[] = {
      {"the count", [&] { line.Count(); }, "0 rows"},
      {"lines added",
       [&] {
         grid.AddRow("a");
         grid.AddRow("b");
         grid.AddRow("c");
       },
       "3 rows"},
      {"a line taken off", [&] { grid.RemoveRow(1); }, "2 rows"},
      {"a note", [&] { line.Note(note); }, note + " 2 rows"},
      {"a line added under the note", [&] { grid.AddRow("d"); }, note + " 3 rows"},
      {"a message under the note", [&] { line.Text("Row deleted"); }, note + " Row deleted"},
      {"lines gone under a message", [&] { grid.DeleteAllRows(); }, note + " Row deleted"},
      {"the success report", [&] { line.Text(DatabaseExtensions::SuccessText); }, DatabaseExtensions::SuccessText},
      {"the count again", [&] { line.Count(); }, note + " 0 rows"},
      {"the note dropped", [&] { line.Note(""); }, "0 rows"},
  };
  for (const Step& step : steps) {
    // The page's lane behind another's while the lines change: shown when it comes to the front.
    bar.ShowLane(&other);
    bar.Text("another page's report");
    step.act();
    EXPECT_EQ(bar.ShownText(), "another page's report") << step.name;
    bar.ShowLane(&page);
    EXPECT_EQ(bar.ShownText(), step.says) << step.name;
    EXPECT_EQ(line.Shown(), step.says) << step.name;
    EXPECT_TRUE(line.Current()) << step.name;
  }
}
