// TableDetailsScreen: the page of a database window's "Table" or "View" tab. Five inner tabs show
// one table or view of the open file: its columns, its rows in an editable grid (with a row limit
// and a filter), its SQL, its indexes and its triggers. The page borrows the window's connection
// and status line and never opens, commits a delete or closes the connection. A row typed into the
// grid is never dropped unsaid: it is inserted, its error shown, or its loss told (by a rollback,
// with its table); the reload after a transaction's end writes nothing. A stored row is addressed only by its
// rowid, and only while it still holds what its line shows; names and values reach SQL only quoted
// as one token or as literals.
// Layout and commands here; the lists in TableDetailsSchema.cpp, the grid's loading in
// TableDetailsData.cpp, its editing in TableDetailsEditing.cpp, and how the grid follows what a
// write did to other rows in TableDetailsWriteEffects.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "controls/ActionBar.h"
#include "controls/ListboxBase.h"
#include "data/DBObject.h"
#include "editor/control/CodeEditField.h"
#include "framework/CheckBox.h"
#include "framework/ContainerControl.h"
#include "framework/Label.h"
#include "framework/MenuHandlers.h"
#include "framework/PopupMenuControl.h"
#include "framework/PushButton.h"
#include "framework/SQLiteDatabase.h"
#include "framework/ScrollBar.h"
#include "framework/TabPanel.h"
#include "framework/TextField.h"
#include "screens/DetailsLine.h"
#include "screens/TransactionLines.h"

class DatabaseField;
class Graphics;
class ListboxRows;
class RecordSet;
class StatusLine;
class Timer;

class TableDetailsScreen : public ContainerControl, public MenuHandlers {
public:
  // db: the window's connection, borrowed for the page's life (nil: nothing is ever loaded).
  TableDetailsScreen(ControlHost host, std::shared_ptr<SQLiteDatabase> db);
  ~TableDetailsScreen() override;

  // The page's lane of the window's status line, lent before the first Load. The page writes it
  // through its line (DetailsLine), whose row count follows the grid's lines.
  StatusLine* StatusText = nullptr;
  // What the page's line says now: its last message or the count of the lines the grid shows, after
  // the note below when there is one.
  const std::string& LineText() const { return mLine.Shown(); }
  // A note said first on the page's line, before its count or message, until its rows are read
  // again: that they may still show changes a transaction's end discarded.
  void NoteUntilRead(const std::string& note) { mLine.Note(note); }

  // Shows the table or view: its columns, SQL, indexes (tables only), triggers (found among the
  // window's schema objects) and rows. A row waiting to be inserted is inserted first; when that
  // fails (its error shown), nothing is reloaded and the row stays.
  void Load(std::shared_ptr<DBObject> obj, const DBObjectList& objects);
  // "Load", "Edit" or "ExportData", compared ignoring case; any other text only moves the focus.
  void ProcessCommand(const std::string& cmd);
  // The page's part of the menu enabling: File > Export Data while the Data tab is in front.
  void Event_EnableMenuItems();
  // Ends a cell edit in progress (FinishCellEdit) and inserts the new row waiting for insert. True
  // when no typed row is left unsaved; false when the insert failed (its error shown, the row
  // kept). The window calls it before it commits, closes, or lets go of the page.
  bool SaveWaitingRow();
  // Ends a cell edit in progress; a refusal of it is told as any other (below).
  void FinishCellEdit();
  // Every edit of a stored cell that is not written (the file refuses it, the row is no longer as
  // shown) is told in a message once the event that ended it is done, wherever the user is then,
  // once: what was not written and why. The cell shows the stored value again and the page's lane
  // keeps the reason. Raised as the page tells them, before the first message, so that the window
  // can note them on the line the user reads.
  std::function<void()> TellingRefusedEdits;
  // Asked as the page tells of a write the file refused (a cell edit, a new row), given the reason
  // its message gives: what the file undid with it that the window has not told yet (the changes
  // waiting to be committed), said in the same message; "" for nothing.
  std::function<std::string(const std::string& why)> UndoneWorkNote;
  // Tells now, rather than once the event is done, each refused edit not told yet, in a message of
  // its own, and forgets it: for a caller whose next step (a commit's report, a question, the
  // page's going) must come after it. True when one was told.
  bool TellRefusedEdits();
  // What the reload after a transaction's end does with a new row typed and not yet inserted.
  enum class TypedRow { Keep, Discard };
  // What was typed and not written when the rows were read again.
  struct Unwritten {
    bool rowWaits = false;     // the typed row is still on the page, the last, waiting to be inserted
    bool rowDropped = false;   // the typed row left the page
    bool editDropped = false;  // a changed cell's open edit was closed
    bool rowTypedAgain = false;  // the row typed and inserted last, undone by the file, waits again as typed
    // Why the rows could not be read, and what to do; the grid then shows what it showed (its
    // typed row with it, unless discarded). When they failed part way, why and which rows the grid
    // now shows (the first, read before the error). "" when they were all read.
    std::string unread;
    // Rows not read again after work that waited was discarded: the lines of rows the page's own
    // writes changed in it were taken off; the rows, read while it waited, may still show it.
    bool linesTakenOff = false;
    bool mayShowDiscarded = false;
  };
  // Once the window's transaction has ended, or the schema changed under the page: the rows as
  // the file holds them now, read again with the current limit and filter, the grid keeping its
  // scroll position and the selected row where that row still is. `object` is the page's table or
  // view as the schema now holds it (under its new name after a rename); when it is another record
  // than the page's, the page takes it (its columns, indexes and triggers shown again). Nothing is
  // written: a cell edit still open is closed without its change, and the typed row stays, with
  // its text (Keep), or goes (Discard). With Keep, the row typed and inserted last, which the file
  // undid since (a transaction the engine ended, never committed), waits again as it was typed
  // where no other typed row waits. Rows that cannot be read leave the grid as it was; rows that
  // fail part way leave it with those read before the error.
  Unwritten ReloadData(const std::shared_ptr<DBObject>& object, const DBObjectList& objects, TypedRow typed);
  // Once the window's transaction has ended and the file could not be read at all (the window says
  // why): the grid stays as it was, as when ReloadData cannot read the rows.
  Unwritten NotReadAgain(TypedRow typed);
  // The page's table or view is gone from the file (the page goes with it): a cell edit still open
  // is closed without its change, and nothing is written. Answers what was typed and went.
  Unwritten TableGone();

  // The object of the last Load; nil before the first.
  const std::shared_ptr<DBObject>& Table() const { return mTable; }
  // True when the object shown is a view (its type compared ignoring case).
  bool IsView() const;

  // The page's controls.
  TabPanel& DetailsTab() { return mDetailsTab; }
  ListboxBase& ColumnList() { return mColumnList; }
  CodeEditField& SQLField() { return mSQLField; }
  ListboxBase& TableDataList() { return mTableDataList; }
  ListboxBase& IndexList() { return mIndexList; }
  ListboxBase& TriggerList() { return mTriggerList; }
  CodeEditField& TriggerSQLField() { return mTriggerSQLField; }
  CheckBox& LimitRowsCheck() { return mLimitRowsCheck; }
  TextField& RowLimitField() { return mRowLimitField; }
  Label& StaticText1() { return mStaticText1; }
  Label& StaticText2() { return mStaticText2; }
  CheckBox& FilterCheck() { return mFilterCheck; }
  TextField& FilterValueField() { return mFilterValueField; }
  PopupMenuControl& ColumnMenu() { return mColumnMenu; }
  PushButton& LoadDataButton() { return mLoadDataButton; }
  ActionBar& DataActionBar() { return mDataActionBar; }
  ScrollBar& HorizontalScroller() { return mHorizontalScroller; }
  ScrollBar& VerticalScroller() { return mVerticalScroller; }
  PushButton& EditDataButton() { return mEditDataButton; }

private:
  void WireEvents();
  bool EditCommand(const std::string& itemName);

  // Columns, indexes, triggers and SQL (TableDetailsSchema.cpp).
  void LoadColumns();
  void LoadIndexes();
  void LoadTriggers();
  void ColumnList_Open();
  bool ColumnList_CellClick(int row, int column, int x, int y);
  bool ColumnList_CellBackgroundPaint(Graphics& g, int row, int column);
  void IndexList_Open();
  bool IndexList_CellBackgroundPaint(Graphics& g, int row, int column);
  void TriggerList_Change();
  void SQLField_Open();

  // The data grid's loading (TableDetailsData.cpp).
  // The load of the Load button and command, and of the page's Load: a typed row goes in first;
  // the rows show from the first.
  void LoadData();
  // Reads the rows with the current limit and filter into the grid, in place of those it shows.
  // The rows shown go only once the read holds the file and its first row, so the grid is held
  // once, never twice. A read refused at once leaves the grid as it was (None); one that fails
  // part way leaves the rows read before the error (Part). Either way the status line says why,
  // and what to do.
  enum class RowsRead { All, Part, None };
  RowsRead ReadRows();
  // The grid without rows, nothing selected and no row waiting.
  void ForgetRows();
  // The page's query of its rows: the rowid (its name, or NULL), the columns shown, the filter's
  // condition ("" for none), the limit (0 for none).
  std::string RowsQuery(const std::string& rowid, const std::string& filter, int limit) const;
  RowsRead RowsUnread();
  std::string RowsUnreadText() const;
  // Asks before the rows of a grid that holds only part of its read are exported; true to export.
  bool ExportOfCutRowsConfirmed();
  // The cells of the typed row by column name, and whether its insert failed; nothing without one.
  struct HeldRow {
    std::vector<std::pair<std::string, std::string>> cells;
    bool failed = false;
    bool selected = false;
  };
  std::optional<HeldRow> HoldTypedRow() const;
  // Puts a held row back as the waiting row under the columns of its names; false when a column
  // of its text is gone or the rows are not edited.
  bool PutBackTypedRow(const HeldRow& row);
  // Closes a cell edit still open without writing it (the caller holds writes) and holds the
  // typed row.
  std::optional<HeldRow> CloseEditUnwritten(Unwritten& unwritten);
  // The rows could not be read again after the transaction's end: the grid keeps its lines, but
  // for those of work the end discarded that the page's own writes made, and the typed row goes
  // (Discard) or waits (Keep); the row typed and inserted last, undone by the file, waits again.
  void FollowUnread(const std::optional<HeldRow>& held, TypedRow typed, Unwritten& unwritten);
  // Whether the row typed and inserted last was undone by the file since, with no commit.
  bool LastInsertUndone() const;
  std::string ShownColumns() const;
  void FillRows(RecordSet& rs, int fields, ListboxRows& rows);
  void LimitRowsCheck_Action();
  void FilterCheck_Action();
  void LoadDataButton_Action();

  // Editing the data grid (TableDetailsEditing.cpp).
  void EditData();
  bool TooLongToEdit(int row, int column);
  std::string StandInRefusal(const DatabaseField& stored) const;
  void CheckSaveRow(const char* edit) const;
  bool TableDataList_CellClick(int row, int column, int x, int y);
  bool TableDataList_CellKeyDown(int row, int column, const std::string& key);
  void TableDataList_CellAction(int row, int column);
  void TableDataList_Change();
  void TableDataList_DoubleClick();
  void TableDataList_ContextualClick(int x, int y);
  void DataActionBar_AddButtonPressed();
  void DataActionBar_RemoveButtonPressed();
  void DataActionBar_ActionButtonAction();
  void EditDataButton_Action();
  bool RowsEditable() const;
  bool RefusedAsReadOnly();
  bool IsNewRow(int row) const;
  // Tags the line as a new row, typed in and not yet inserted.
  void MarkNewRow(int row);
  // Takes the new row's line out of the grid, never written.
  void TakeOutNewRow(int row);
  // Whether any cell of the row shows text.
  bool HoldsText(int row) const;
  bool IsStoredRow(int row, int64_t& rowid) const;
  void EndCellEdit();
  // Ends the edit of that line; answers where the line is afterwards (the edit's write may have
  // taken lines above it out), -1 when the write took the line itself out.
  int EndEditOfLine(int row);
  // Whether the stored row still holds what its line shows, before anything is written to it.
  enum class ShownRow { Same, Gone, Changed, Unread };
  ShownRow CheckShownRow(int row, int64_t rowid, int editedColumn = -1, const std::string& original = {},
                         std::shared_ptr<RecordSet>* read = nullptr);
  bool RefusedAsStale(ShownRow found, const std::string& nothingDone);
  // Why nothing was done to a row that is not as its line shows it; "" when it is, and when it
  // could not be read (the connection's error says why then).
  std::string StaleRowText(ShownRow found, const std::string& nothingDone) const;
  // The edited cell shows its text from before the edit again and the status line says why the
  // change was not written (`why`, or the connection's error when it is empty).
  void RefuseEdit(int row, int column, const std::string& original, const std::string& why = "");
  // Keeps the refusal of the edit of that column to be told once the event that ended it is done.
  void KeepRefusal(int column, const std::string& why);
  // What a write of the grid's own did to the table's rows, as the engine tells it (the rows a
  // REPLACE took out, what triggers wrote): each row touched, in the order first touched, whether
  // it was in the table before, and the row as the table holds it now (none when it is gone or the
  // page's query no longer gives it), for the rows a line shows and the rows new to the table.
  // Nothing when the write touched only the row written (its rowid now) or when the rows could not
  // be read (the error shown).
  struct WriteEffects {
    struct Row {
      int64_t rowid = 0;
      bool wasThere = false;
      std::optional<std::vector<std::string>> now;
    };
    std::vector<Row> rows;
    // Under a row limit: the rowids the page's query gives now, in its order, and the rows of them
    // that no line showed, as the table holds them.
    std::optional<std::vector<int64_t>> order;
    std::unordered_map<int64_t, std::vector<std::string>> coming;
  };
  // Read before the commit, whose error must stay.
  WriteEffects ReadWriteEffects(const std::vector<SQLiteDatabase::RowChange>& changes, std::optional<int64_t> written);
  // The lines follow: those of rows no longer there (or no longer the query's) leave the grid, those
  // of rows changed show them as stored, and rows new to the table come in at the end, or under a
  // row limit where the query gives them (ArrangeLines). `line` shows the row written, tagged
  // with its rowid now (-1 for none); it follows its line, -1 when that left too. The row count is
  // shown when lines came or went, unless `showCount` is false.
  void FollowWrite(const WriteEffects& effects, int& line, bool showCount = true);
  // Notes the lines that the page's own write changed, waiting in the transaction: the rows of its
  // table the write changed, and those its lines take in as they follow it (TransactionLines).
  void NoteWrite(const std::vector<SQLiteDatabase::RowChange>& changes, const WriteEffects& effects);
  bool IsTableOf(const SQLiteDatabase::RowChange& change) const;
  // Which of the rows the page's own query (the filter and the limit of the grid's last read) gives
  // now; under a limit, every row it gives in `order` too, in its order. Nothing when they could
  // not be read.
  std::optional<std::unordered_set<int64_t>> InShownQuery(const std::vector<int64_t>& rowids,
                                                          std::vector<int64_t>* order = nullptr);
  // The rowid of the row the statement itself inserted into the table; none when it skipped it.
  std::optional<int64_t> InsertedRowID(const std::vector<SQLiteDatabase::RowChange>& changes) const;
  // Under a row limit the lines of stored rows become those the page's query gives (`order`, in its
  // order), and the row written, which keeps its line where the query leaves it out, as a row typed
  // past the limit does. The lines that stay keep their order; each row that no line showed comes
  // in (its cells from `coming`) after the row before it in the query's order, or at the top. The
  // new row typed stays last; the selection, `line` and the edited line follow their rows.
  void ArrangeLines(const std::vector<int64_t>& order,
                    const std::unordered_map<int64_t, std::vector<std::string>>& coming, int& line);
  // Takes a line out of the grid; the markers, `line` and the edited line move with the lines below.
  void TakeOutLine(int out, int& line);
  // A line for a stored row at the end, above the new row typed when there is one.
  void AppendStoredLine(int64_t rowid, const std::vector<std::string>& cells);
  // What a typed text is written to that column as: the text, or the number whose own text it is.
  Variant TypedValue(const std::string& column, const std::string& text, bool heldNumber) const;
  bool InsertWaitingRow();
  // A write the file refused, in a message with the caution icon: what was not written, why, what
  // follows for the user (when given), and what the file undid with it (when asked for).
  void TellRefusal(const std::string& what, const std::string& why, const std::string& after, bool withUndone);
  // The row typed and inserted last while its transaction is open: its cells, and the connection's
  // commits and undoings then. A reload puts it back as typed when the file undid it since.
  struct InsertedRow {
    HeldRow row;
    int64_t commits = 0;
    int64_t undone = 0;
  };
  std::optional<InsertedRow> mLastInserted;
  TransactionLines mTransactionLines;
  DetailsLine mLine;
  bool ShowStoredRow(int row, int64_t rowid);
  void ShowStatus(const std::string& text);
  // The line states the row count (RowCountText) from now on, as the grid's lines change too.
  void ShowRowCount();
  // "n rows" for the lines the grid shows now; the rows read before an error, where that is all.
  std::string RowCountText() const;
  void ShowDatabaseError();

  std::shared_ptr<SQLiteDatabase> mSqliteDB;
  std::shared_ptr<DBObject> mTable;
  DBObjectList mDBObjects;
  // The name the rows of mTable are addressed by ("rowid", "_rowid_" or "oid"); "" when none is
  // free, and the rows are then shown but not edited.
  std::string mRowIDName;
  // Why the rows of the table shown are not edited here; "" when they are (and for a view).
  std::string mReadOnlyReason;
  // The filter's condition ("" for none) and the limit (0 for none) of the grid's last read,
  // whatever the controls say since.
  std::string mShownFilter;
  int mShownLimit = 0;
  // While the grid holds only the rows its last read gave before an error: why, which rows, and
  // what to do, said wherever the row count would be; "" while it holds all its read asked for.
  std::string mRowsCutText;
  int mColumn = 0;
  int mRow = 0;
  int mLastRow = -1;
  int mSaveRow = -1;
  // The waiting row's last insert failed: a selection change alone does not try it again.
  bool mSaveFailed = false;
  // The line whose edit EndEditOfLine ends, where it is now (-1 once the edit's write took it out).
  int mEditedLine = -1;
  // While the rows are read again after a transaction's end, nothing is written: the end of an
  // edit and a change of the selection only mark what they would have written.
  bool mWritesHeld = false;
  // An edit of a stored row ended while writes were held, its change not written.
  bool mEditDropped = false;
  // The edits of stored cells not written, to be told when the event that ended them is done: the
  // table and column, and why.
  struct Refusal {
    std::string table;
    std::string column;
    std::string why;
  };
  std::vector<Refusal> mRefusalsToTell;
  std::unique_ptr<Timer> mTellRefusals;

  TabPanel mDetailsTab;
  ListboxBase mColumnList;
  CodeEditField mSQLField;
  ListboxBase mTableDataList;
  ListboxBase mIndexList;
  ListboxBase mTriggerList;
  CodeEditField mTriggerSQLField;
  CheckBox mLimitRowsCheck;
  TextField mRowLimitField;
  Label mStaticText1;
  Label mStaticText2;
  CheckBox mFilterCheck;
  TextField mFilterValueField;
  PopupMenuControl mColumnMenu;
  PushButton mLoadDataButton;
  ActionBar mDataActionBar;
  ScrollBar mHorizontalScroller;
  ScrollBar mVerticalScroller;
  PushButton mEditDataButton;
};
