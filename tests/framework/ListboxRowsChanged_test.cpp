// The list box tells its owner every time rows come or go (RowsChanged), once per change, with the
// rows already as they are now, and before the Change that the removal of a selected row makes;
// changes of cells, tags or the selection alone do not raise it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Listbox.h"
#include "framework/ListboxRows.h"
#include "framework/Window.h"
#include "support/UiEvents.h"

TEST(ListboxRowsChanged, EveryRowAddedOrRemovedIsToldBeforeTheChangeItMakes) {
  Window window(300, 200);
  Listbox list(window);
  list.SetBounds(0, 0, 300, 200);
  list.ColumnCount(2);
  window.Show();
  UiEvents::Process();
  // The events in order, each RowsChanged with the rows it found.
  std::string told;
  list.RowsChanged = [&] { told += "rows " + std::to_string(list.ListCount()) + ";"; };
  list.Change = [&] { told += "change;"; };
  const std::string_view cells[] = {"x", "y"};
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* told;
  };
  const Step steps[] = {
      {"a row of one text", [&] { list.AddRow("a"); }, "rows 1;"},
      {"a row of texts", [&] { list.AddRow({"b", "c"}); }, "rows 2;"},
      {"a row of a vector", [&] { list.AddRow(std::vector<std::string>{"d"}); }, "rows 3;"},
      {"a row with its tag", [&] { list.AddRow(cells, 2, 7); }, "rows 4;"},
      {"a cell, a tag and a selection",
       [&] {
         list.Cell(0, 1, "z");
         list.RowTag(1, Variant(int64_t(3)));
         list.ListIndex(2);
       },
       "change;"},
      {"a row not selected removed", [&] { list.RemoveRow(0); }, "rows 3;"},
      {"the selected row removed", [&] { list.RemoveRow(1); }, "rows 2;change;"},
      {"all rows put in place of the rows",
       [&] {
         ListboxRows rows(2);
         for (int i = 0; i < 5; ++i) rows.AddRow(cells, 2, i);
         list.ReplaceAllRows(rows);
       },
       "rows 5;"},
      {"every row removed, one selected",
       [&] {
         list.ListIndex(0);
         told.clear();
         list.DeleteAllRows();
       },
       "rows 0;change;"},
      {"every row of an empty list removed", [&] { list.DeleteAllRows(); }, ""},
      {"no rows put in place of none",
       [&] {
         ListboxRows rows(2);
         list.ReplaceAllRows(rows);
       },
       ""},
  };
  for (const Step& step : steps) {
    told.clear();
    step.act();
    EXPECT_EQ(told, step.told) << step.name;
  }
}
