// TableDetailsScreen: the Columns, SQL, Indexing and Triggers tabs, filled from the schema
// records. Nothing here changes the database.
#include "screens/TableDetailsScreen.h"

#include <algorithm>

#include "editor/highlight/HighlightDefinition.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "prefs/BundleResources.h"
#include "prefs/ProjectPictures.h"

namespace {

// Pictures stand at the cell's top, centred across it.
void DrawCentred(Graphics& g, const std::shared_ptr<Picture>& picture) {
  // A null picture draws nothing, so a missing picture leaves the cell empty. The left edge is
  // half the spare width: in a 100-pixel cell, a 16-pixel picture starts at (100 - 16) / 2.0 = 42.
  if (!picture) return;
  g.DrawPicture(picture, Numbers::RealToInt32((g.Width() - picture->Width()) / 2.0), 0);
}

}  // namespace

void TableDetailsScreen::LoadColumns() {
  // The filter column's name is read before the menu is emptied, so the loop below can choose it
  // again after the refill.
  const std::string chosenColumn = mColumnMenu.Text();
  mColumnList.DeleteAllRows();
  mColumnMenu.DeleteAllRows();
  // The SQL text is set before the type check, so an object that is neither table nor view still
  // shows its SQL, while its column lists stay empty.
  mSQLField.Text(mTable->SQL);
  if (!TextEquals(mTable->Type, "table") && !TextEquals(mTable->Type, "view")) return;

  // A failed column read gives no value and is treated as a table with no columns.
  const DBColumnList columns = mTable->Columns().value_or(DBColumnList());
  for (const auto& column : columns) {
    mColumnMenu.AddRow(column->Name);
    mColumnList.AddRow(column->Name);
    // The row just added is the last one. Its tag keeps the column record so the paint handler can
    // read PrimaryKey and NotNull. Only the Type (1) and Default (4) cells get text; Key (2) and
    // NotNull (3) are painted.
    const int row = mColumnList.LastIndex();
    mColumnList.RowTag(row, column);
    mColumnList.Cell(row, 1, 1, column->Type);
    mColumnList.Cell(row, 4, 1, column->DefaultValue);
    Thread::YieldPoint();
  }
  // A filter column the user chose stays chosen across reloads, as long as the table has it.
  for (int i = 0; i < mColumnMenu.ListCount() && !chosenColumn.empty(); ++i)
    if (mColumnMenu.List(i) == chosenColumn) {
      mColumnMenu.ListIndex(i);
      break;
    }

  // Grid headings are rebuilt only while the data grid is empty, and at most 64 columns are shown.
  // For 100 columns, last = min(99, 63) = 63, giving 64 columns. For no columns, last = -1: the
  // count becomes 0 and the loop is skipped.
  if (mTableDataList.ListCount() == 0) {
    const int last = std::min(int(columns.size()) - 1, 63);
    mTableDataList.ColumnCount(last + 1);
    for (int i = 0; i <= last; ++i) {
      mTableDataList.Heading(i, columns[size_t(i)]->Name);
      mTableDataList.ColumnWidthExpression(i, "100");
      Thread::YieldPoint();
    }
  }
}

void TableDetailsScreen::LoadIndexes() {
  mIndexList.DeleteAllRows();
  const auto indexes = mTable->Indexes();
  if (!indexes) return;
  // An index list that can't be read leaves the Indexing tab empty.
  for (const auto& index : *indexes) {
    mIndexList.AddRow(index->Name);
    const int row = mIndexList.LastIndex();
    mIndexList.RowTag(row, index);
    std::string names;
    // An index whose columns can't be read gets an empty Columns cell. Names are joined with ", ",
    // so "a" and "b" become "a, b".
    for (const std::string& name : index->Columns().value_or(std::vector<std::string>()))
      names += (names.empty() ? "" : ", ") + name;
    mIndexList.Cell(row, 2, 1, names);
    Thread::YieldPoint();
  }
}

void TableDetailsScreen::LoadTriggers() {
  mTriggerList.DeleteAllRows();
  // Triggers are found by scanning every object passed to Load. A trigger is kept when its table
  // name and schema match the shown table. Null entries are skipped.
  for (const auto& object : mDBObjects) {
    if (object && TextEquals(object->Type, "trigger") && TextEquals(object->TableName, mTable->Name) &&
        TextEquals(object->Schema, mTable->Schema)) {
      mTriggerList.AddRow(object->Name);
      mTriggerList.RowTag(mTriggerList.LastIndex(), object);
    }
    Thread::YieldPoint();
  }
  // The first trigger, if there is one, is selected.
  mTriggerList.ListIndex(0);
}

void TableDetailsScreen::TriggerList_Change() {
  const int row = mTriggerList.ListIndex();
  // With no selection (-1), or a tag that isn't a DBObject, the trigger editor is emptied.
  auto trigger = row < 0 ? nullptr : mTriggerList.RowTag(row).As<DBObject>();
  mTriggerSQLField.Text(trigger ? trigger->SQL : std::string());
}

void TableDetailsScreen::SQLField_Open() {
  mSQLField.SetScrollbars(&mHorizontalScroller, &mVerticalScroller);
  auto definition = std::make_shared<HighlightDefinition>();
  // If the definition fails to load, the field is left without syntax highlighting.
  if (definition->loadFromXml(SQLDefinitions())) mSQLField.SyntaxDefinition(definition);
}

void TableDetailsScreen::ColumnList_Open() {
  // Key and NotNull are centred to match the pictures painted in them.
  mColumnList.ColumnAlignment(2, Listbox::AlignCenter);
  mColumnList.ColumnAlignment(3, Listbox::AlignCenter);
}

void TableDetailsScreen::IndexList_Open() { mIndexList.ColumnAlignment(1, Listbox::AlignCenter); }

bool TableDetailsScreen::ColumnList_CellBackgroundPaint(Graphics& g, int row, int column) {
  // Rows past the list's end and rows without a column tag draw nothing. Every path returns false.
  if (row >= mColumnList.ListCount()) return false;
  auto tag = mColumnList.RowTag(row).As<DBColumn>();
  if (!tag) return false;
  if (column == 2 && tag->PrimaryKey) DrawCentred(g, bullet_key16());
  if (column == 3 && tag->NotNull) DrawCentred(g, tick16());
  return false;
}

bool TableDetailsScreen::IndexList_CellBackgroundPaint(Graphics& g, int row, int column) {
  if (row >= mIndexList.ListCount()) return false;
  auto tag = mIndexList.RowTag(row).As<DBIndex>();
  if (!tag) return false;
  if (column == 1 && tag->Unique) DrawCentred(g, tick16());
  return false;
}

// Clicks on the Key and Default cells leave the selection alone.
bool TableDetailsScreen::ColumnList_CellClick(int, int column, int, int) { return column == 2 || column == 4; }
