/*
 * Builds the table details screen. The constructor creates a five-tab control and the controls on
 * each page, gives them fixed bounds and edge locks, styles the lists and the two read-only SQL
 * editors, and then wires their events. Load first saves any typed row that is waiting, then
 * refills every tab for the new object. A view also loses the Indexing tab and the data-editing
 * controls. ProcessCommand runs the Load, Edit and ExportData commands, and EditCommand sends Edit
 * menu items to whichever editor or list has the focus.
 */
#include "screens/TableDetailsScreen.h"

#include "app/MainMenu.h"
#include "framework/Color.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "framework/Timer.h"

namespace {

// The values follow the order of the page names given to mDetailsTab, which are separated by \r.
enum InnerTab { kColumnsTab = 0, kDataTab = 1, kSQLTab = 2, kIndexingTab = 3, kTriggersTab = 4 };

// Each letter among L, T, R and B locks that edge, and other letters are ignored. "LTRB" stretches
// with the parent, while "LT" stays fixed at the top-left.
void Place(Control& c, int left, int top, int width, int height, const char* locks) {
  c.SetBounds(left, top, width, height);
  const std::string l(locks);
  c.LockLeft(l.find('L') != std::string::npos);
  c.LockTop(l.find('T') != std::string::npos);
  c.LockRight(l.find('R') != std::string::npos);
  c.LockBottom(l.find('B') != std::string::npos);
}

// Headings are assigned to columns from 0 in the order given. Every list gets a heading row,
// single selection, alternating row shading and single-line rows.
void SetUpList(ListboxBase& list, int columns, const char* widths, std::initializer_list<const char*> headings,
               bool resizable) {
  list.ColumnCount(columns);
  list.ColumnWidths(widths);
  list.HasHeading(true);
  int i = 0;
  for (const char* heading : headings) list.Heading(i++, heading);
  list.ColumnsResizable(resizable);
  list.SelectionType(Listbox::SelectionSingle);
  list.AlternateHighlight = true;
  list.HighlightSelectedCell = false;
  list.MultilineRows = false;
}

// Both SQL editors are read-only and show line numbers. Autocomplete, folding, auto-closing
// brackets and dirty-line marks are switched off, and matching brackets are highlighted.
void SetUpEditor(CodeEditField& editor) {
  editor.ReadOnly(true);
  editor.TextFont("System");
  editor.TextSize(0);
  editor.TextColor(Color::FromRGB(0x000000));
  editor.TextSelectionColor(Color::FromRGB(0x000000));
  editor.CaretColor(Color::FromRGB(0x000000));
  editor.BackColor(Color::FromRGB(0xFFFFFF));
  editor.Border(true);
  editor.BorderColor(Color::FromRGB(0x888888));
  editor.DisplayLineNumbers(true);
  editor.LineNumbersTextFont("System");
  editor.LineNumbersTextSize(9);
  editor.LineNumbersColor(Color::FromRGB(0x888888));
  editor.GutterBackgroundColor(Color::FromRGB(0xEEEEEE));
  editor.GutterSeparationLineColor(Color::FromRGB(0x888888));
  editor.LeftMarginOffset(4);
  editor.RightScrollMargin = 150;
  editor.DisplayRightMarginMarker(false);
  editor.RightMarginAtPixel(0);
  editor.HighlightMatchingBrackets = true;
  editor.HighlightMatchingBracketsMode = 0;
  editor.BracketHighlightColor = Color::FromRGB(0xFFFF00);
  editor.HighlightBlocksOnMouseOverGutter = true;
  editor.ClearHighlightedRangesOnTextChange = true;
  editor.DisplayDirtyLines(false);
  editor.DirtyLinesColor(Color::FromRGB(0xFF9999));
  editor.DisplayInvisibleCharacters(false);
  editor.EnableAutocomplete = false;
  editor.AutocompleteAppliesStandardCase = true;
  editor.EnableLineFoldings(false);
  editor.AutoCloseBrackets = false;
  editor.AutoIndentNewLines = true;
  editor.ThickInsertionPoint(true);
  editor.IgnoreRepaint(false);
}

}  // namespace

// Each child control is constructed on the tab page it belongs to. mLine gets its text from
// RowCountText each time it asks.
TableDetailsScreen::TableDetailsScreen(ControlHost host, std::shared_ptr<SQLiteDatabase> db)
    : ContainerControl(host),
      mLine(StatusText, [this] { return RowCountText(); }),
      mSqliteDB(std::move(db)),
      mDetailsTab(*this, "Columns\rData\rSQL\rIndexing\rTriggers"),
      mColumnList(mDetailsTab.Page(kColumnsTab)),
      mSQLField(mDetailsTab.Page(kSQLTab)),
      mTableDataList(mDetailsTab.Page(kDataTab)),
      mIndexList(mDetailsTab.Page(kIndexingTab)),
      mTriggerList(mDetailsTab.Page(kTriggersTab)),
      mTriggerSQLField(mDetailsTab.Page(kTriggersTab)),
      mLimitRowsCheck(mDetailsTab.Page(kDataTab), "Limit to "),
      mRowLimitField(mDetailsTab.Page(kDataTab), "50"),
      mStaticText1(mDetailsTab.Page(kDataTab), "rows"),
      mStaticText2(mDetailsTab.Page(kDataTab), "containing value"),
      mFilterCheck(mDetailsTab.Page(kDataTab), "Filter on"),
      mFilterValueField(mDetailsTab.Page(kDataTab), ""),
      mColumnMenu(mDetailsTab.Page(kDataTab)),
      mLoadDataButton(mDetailsTab.Page(kDataTab), "&Load"),
      mDataActionBar(mDetailsTab.Page(kDataTab)),
      mHorizontalScroller(mDetailsTab.Page(kSQLTab)),
      mVerticalScroller(mDetailsTab.Page(kSQLTab)),
      mEditDataButton(mDetailsTab.Page(kDataTab), "&Edit") {
  // Bounds are laid out for a 577 by 332 screen, and the lock letters decide how each control
  // follows a resize.
  Place(*this, 0, 0, 577, 332, "LTRB");
  Place(mDetailsTab, 0, 0, 577, 332, "LTRB");
  Place(mColumnList, 0, 40, 577, 292, "LTRB");
  Place(mSQLField, 0, 43, 550, 269, "LTRB");
  Place(mTableDataList, 0, 127, 577, 185, "LTRB");
  Place(mIndexList, 0, 40, 577, 292, "LTRB");
  Place(mTriggerList, 0, 40, 577, 149, "LTRB");
  // The trigger SQL field is locked to the bottom but not the top. When the screen grows it keeps
  // its height and moves down, while the trigger list above it stretches.
  Place(mTriggerSQLField, 0, 201, 577, 131, "LRB");
  Place(mLimitRowsCheck, 20, 40, 73, 20, "LT");
  Place(mRowLimitField, 105, 39, 46, 22, "LT");
  Place(mStaticText1, 163, 39, 44, 20, "LT");
  Place(mStaticText2, 258, 71, 107, 20, "LT");
  Place(mFilterCheck, 20, 70, 100, 20, "LT");
  Place(mFilterValueField, 370, 69, 187, 22, "LTR");
  Place(mColumnMenu, 105, 69, 141, 20, "LT");
  Place(mLoadDataButton, 20, 101, 80, 22, "LT");
  Place(mDataActionBar, 0, 310, 577, 22, "LRB");
  // The scrollers border the SQL field: it is 550 wide, so the vertical bar starts at x = 550, and
  // the horizontal bar sits just under its bottom at y = 312.
  Place(mHorizontalScroller, 0, 312, 550, 16, "LRB");
  Place(mVerticalScroller, 550, 43, 16, 269, "TRB");
  Place(mEditDataButton, 112, 101, 80, 22, "LT");

  SetUpList(mColumnList, 5, "40%,20%,10%,10%,20%", {"Name", "Type", "Key", "NotNull", "Default"}, true);
  // The data grid starts with a single blank-headed column. LoadColumns replaces it with the
  // table's columns while the grid is empty.
  SetUpList(mTableDataList, 1, "", {" "}, true);
  SetUpList(mIndexList, 3, "40%,10%,50%", {"Name", "Unique", "Columns"}, false);
  SetUpList(mTriggerList, 1, "", {"Name"}, false);
  SetUpEditor(mSQLField);
  SetUpEditor(mTriggerSQLField);

  // By default, rows are limited to 50 and filtering is off, so the filter value field and column
  // menu start disabled.
  mLimitRowsCheck.Value(true);
  mFilterCheck.Value(false);
  mFilterValueField.Enabled(false);
  mColumnMenu.Enabled(false);
  mDataActionBar.hasAddButton(true);
  mDataActionBar.hasRemovebutton(true);
  mDataActionBar.hasActionMenu(true);
  mDataActionBar.hasResizeThumb(false);
  // Both bars start with a 0 to 0 range. SQLField_Open hands them to the SQL editor through
  // SetScrollbars.
  for (ScrollBar* bar : {&mHorizontalScroller, &mVerticalScroller}) {
    bar->Minimum(0);
    bar->Maximum(0);
    bar->Value(0);
    bar->LineStep(1);
    bar->PageStep(20);
  }
  mDetailsTab.Value(kColumnsTab);

  // A refused edit is told once the event that ended it is done: a message shown from inside a
  // focus change or a click would run under it.
  mTellRefusals = std::make_unique<Timer>();
  // The action is set here with a period of 0. This constructor does not start the timer.
  mTellRefusals->Period(0);
  mTellRefusals->Action = [this] { TellRefusedEdits(); };

  WireEvents();
}

TableDetailsScreen::~TableDetailsScreen() = default;

// Every handler captures this. All the controls are members, so they are destroyed along with the
// screen.
void TableDetailsScreen::WireEvents() {
  mColumnList.Open = [this] { ColumnList_Open(); };
  mColumnList.CellClick = [this](int r, int c, int x, int y) { return ColumnList_CellClick(r, c, x, y); };
  mColumnList.CellBackgroundPaint = [this](Graphics& g, int r, int c) { return ColumnList_CellBackgroundPaint(g, r, c); };
  mSQLField.Open = [this] { SQLField_Open(); };
  mTableDataList.CellAction = [this](int r, int c) { TableDataList_CellAction(r, c); };
  mTableDataList.CellKeyDown = [this](int r, int c, const std::string& key) {
    return TableDataList_CellKeyDown(r, c, key);
  };
  mTableDataList.CellClick = [this](int r, int c, int x, int y) { return TableDataList_CellClick(r, c, x, y); };
  mTableDataList.Change = [this] { TableDataList_Change(); };
  // However the grid's lines come and go, a line that counts them counts them again.
  mTableDataList.RowsChanged = [this] { mLine.LinesChanged(); };
  mTableDataList.DoubleClick = [this] { TableDataList_DoubleClick(); };
  mTableDataList.ContextualClick = [this](int x, int y) { TableDataList_ContextualClick(x, y); };
  mIndexList.CellBackgroundPaint = [this](Graphics& g, int r, int c) { return IndexList_CellBackgroundPaint(g, r, c); };
  mIndexList.Open = [this] { IndexList_Open(); };
  mTriggerList.Change = [this] { TriggerList_Change(); };
  mLimitRowsCheck.Action = [this] { LimitRowsCheck_Action(); };
  mFilterCheck.Action = [this] { FilterCheck_Action(); };
  mLoadDataButton.Action = [this] { LoadDataButton_Action(); };
  mDataActionBar.RemoveButtonPressed = [this] { DataActionBar_RemoveButtonPressed(); };
  mDataActionBar.AddButtonPressed = [this] { DataActionBar_AddButtonPressed(); };
  mDataActionBar.ActionButtonAction = [this] { DataActionBar_ActionButtonAction(); };
  // The horizontal bar sets the SQL editor's X scroll position, and the vertical bar sets its
  // plain scroll position.
  mHorizontalScroller.ValueChanged = [this] { mSQLField.ScrollPositionX(mHorizontalScroller.Value()); };
  mVerticalScroller.ValueChanged = [this] { mSQLField.ScrollPosition(mVerticalScroller.Value()); };
  mEditDataButton.Action = [this] { EditDataButton_Action(); };

  // Each handler keeps its own copy of the item name, so EditCommand knows which of the five items
  // was chosen.
  for (const char* item : {"EditClear", "EditCopy", "EditCut", "EditPaste", "EditSelectAll"})
    AddMenuHandler(item, [this, name = std::string(item)] { return EditCommand(name); });
}

// Edit commands go to the control that has the focus: the two editors take all five, the lists
// only Copy.
bool TableDetailsScreen::EditCommand(const std::string& itemName) {
  // Editors are checked before lists. A focused editor returns the result of the matching action,
  // and an unknown item name falls through.
  for (CodeEditField* editor : {&mSQLField, &mTriggerSQLField}) {
    if (!editor->HasFocus()) continue;
    if (itemName == "EditClear") return editor->EditClearAction();
    if (itemName == "EditCopy") return editor->EditCopyAction();
    if (itemName == "EditCut") return editor->EditCutAction();
    if (itemName == "EditPaste") return editor->EditPasteAction();
    if (itemName == "EditSelectAll") return editor->EditSelectAllAction();
  }
  // A focused list handles only Copy. Any other item, or no focused control, returns false.
  if (itemName == "EditCopy")
    for (ListboxBase* list : {&mColumnList, &mTableDataList, &mIndexList, &mTriggerList})
      if (list->HasFocus()) return list->EditCopy_Action();
  return false;
}

// False while no object has been loaded yet.
bool TableDetailsScreen::IsView() const { return mTable && TextEquals(mTable->Type, "view"); }

void TableDetailsScreen::Load(std::shared_ptr<DBObject> obj, const DBObjectList& objects) {
  // Rows typed for the object shown so far go to that object, before anything changes.
  if (!obj || !SaveWaitingRow()) return;
  mTable = std::move(obj);
  mDBObjects = objects;
  // LoadColumns runs before LoadData, so an empty data grid already has this object's column
  // headings. The Indexing list isn't reloaded for a view.
  LoadColumns();
  if (!IsView()) LoadIndexes();
  LoadTriggers();
  LoadData();
  // These changes are made only when the tab control has all five panels.
  if (IsView() && mDetailsTab.PanelCount() == 5) {
    // A view has no indexes (its triggers are still listed), and its rows are not edited.
    mDetailsTab.TabEnabled(kIndexingTab, false);
    mEditDataButton.Enabled(false);
    mDataActionBar.hasActionMenu(false);
    mDataActionBar.hasAddButton(false);
    mDataActionBar.hasRemovebutton(false);
    mDataActionBar.Refresh();
  }
}

void TableDetailsScreen::ProcessCommand(const std::string& cmd) {
  // Focus moves to the screen before any command runs.
  SetFocus();
  if (TextEquals(cmd, "Load")) {
    LoadData();
    // Load fills the grid and then shows the Data tab. Edit shows the Data tab first and then
    // starts editing.
    mDetailsTab.Value(kDataTab);
  } else if (TextEquals(cmd, "Edit")) {
    mDetailsTab.Value(kDataTab);
    EditData();
  } else if (TextEquals(cmd, "ExportData")) {
    // Export stops if ExportOfCutRowsConfirmed returns false. If no file is chosen in the save
    // dialog, which suggests "data.txt", nothing is written.
    if (!ExportOfCutRowsConfirmed()) return;
    if (auto file = GetSaveFolderItem("", "data.txt")) mTableDataList.ExportData(file);
  }
}

void TableDetailsScreen::Event_EnableMenuItems() {
  // Export Data is enabled only while the Data tab is shown. On other tabs the menu item is left
  // as it is.
  if (mDetailsTab.Value() != kDataTab) return;
  if (auto item = FileExportData()) item->Enabled(true);
}
