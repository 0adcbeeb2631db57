// MainWindow: the database window of one open SQLite file. At the left the schema tree (TABLES and
// VIEWS) with its action bar, above it the toolbar, at the right the tab strip with its pages (the
// "Database" information page, SQL editors, table and view details), along the bottom the status
// line. The window owns the connection; pages borrow it and never close it. The tree and the tab
// strip follow each other through the current object and a one-shot flag.
// Opening, tree and title: MainWindow.cpp; tabs, pages and the toolbar's state: MainWindowTabs.cpp;
// menu commands and toolbar clicks: MainWindowCommands.cpp; saved tabs, commit and closing:
// MainWindowClosing.cpp; work the file itself undid: MainWindowUndoneWork.cpp; schema actions and
// the schema dialogs: MainWindowSchema.cpp; the tree's object menu and button bar:
// MainWindowObjectMenu.cpp; the sample database: MainWindowSample.cpp. Main thread only.
#pragma once

#include "app/WindowBase.h"
#include "data/DBObject.h"
#include "framework/FlagScope.h"
#include "framework/SQLiteDatabase.h"
#include "screens/FileMovedNotice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionBar;
class Control;
class CustomTabPanelTabs;
class DatabaseController;
class DatabaseInfoScreen;
class FolderItem;
class MainToolbar;
class PagePanel;
class SourceList;
class SourceListElement;
class SourceListItem;
class SourceListScroller;
class SQLEditorScreen;
class StatusBar;
class TableDetailsScreen;
class Timer;
class ToolButton;

class MainWindow : public WindowBase {
public:
  MainWindow();
  ~MainWindow() override;

  // Opens the file in this window: connect, fill the tree and the "Database" page, title, settings
  // database, recent files. A file that cannot be opened is reported with the engine's code and
  // message and leaves the window as it was (blank), recorded nowhere; the answer is then false.
  // Nothing for nil.
  bool OpenDatabase(std::shared_ptr<FolderItem> file);
  // Fills the open database with the bundled sample database, one statement at a time inside the
  // window's open transaction (committed when the user commits or the window closes). Each failing
  // statement is shown and the rest still runs.
  void CreateSampleDatabase();

  // True while no file has been opened in the window.
  bool Blank() const { return mDBController == nullptr; }
  // The connection's database; nil while the window is blank.
  std::shared_ptr<SQLiteDatabase> SqliteDB() const;

  SourceList& DBSourceList() const { return *mDBSourceList; }
  SourceListScroller& DBSourceListScroller() const { return *mDBSourceListScroller; }
  MainToolbar& WinToolbar() const { return *mWinToolbar; }
  ActionBar& DBActionBar() const { return *mDBActionBar; }
  CustomTabPanelTabs& Tabs() const { return *mTabs; }
  PagePanel& TabPages() const { return *mTabPages; }
  StatusBar& MainStatus() const { return *mMainStatus; }

  // The front tab's page, when it answers menu commands.
  MenuHandlers* FrontPageMenuHandlers() const override;

protected:
  void Event_Open() override;
  void Event_Close() override;
  void Event_EnableMenuItems() override;
  bool Event_CancelClose(bool appQuitting) override;

private:
  void CreateControls();

  // Opening and the tree (MainWindow.cpp).
  bool LoadSQLiteDatabase(const std::shared_ptr<FolderItem>& file);
  // Every object of the file's schema, as LoadDBInfo lists them; nullopt, the reason in the
  // connection's error state, when the read failed or stopped part way.
  std::optional<DBObjectList> ReadSchema() const;
  // False, the tree and mDBObjects as they were, when the schema cannot be read (another program
  // holds the file): an empty tree would show a file without tables.
  bool LoadDBInfo();
  void LoadProperties();
  void SetWindowTitle();
  void Reload();
  // The Refresh command: Reload, unless another program replaced or deleted the file (then said).
  void Refresh();
  // Reload without clearing the status line; false, with nothing changed (tree, pages, tabs, the
  // current object), when the schema cannot be read.
  bool ReloadSchema();
  // What the user is told when the schema could not be read, from the connection's error state
  // right after the read: why, and what to do.
  std::string SchemaUnreadText() const;
  // Whether the file's schema is no longer the one the tree was built from; nullopt when it cannot
  // be read.
  std::optional<bool> SchemaDiffersFromTree() const;
  void SelectTableOrView(const std::string& name, bool isView);
  void UpdateStatus(const std::string& text);
  int32_t CountDatabaseWindows() const;
  // Finds or makes the file's row of opened files, stamps it and saves it; answers its ID. The save
  // waits a moment so the window does not wait for the settings file's disk: a file never opened
  // before answers 0 and has its ID looked up when its tabs are written.
  int32_t AddToDatabaseInfo(const std::shared_ptr<FolderItem>& file);
  void ReportOpenFailure(const std::shared_ptr<FolderItem>& file);
  void DBSourceList_ItemSelected(const std::shared_ptr<SourceListItem>& item);
  void DBSourceList_ItemDoubleClicked(const std::shared_ptr<SourceListItem>& item);

  // Tabs and pages (MainWindowTabs.cpp).
  void Tabs_Open();
  void Tabs_PanelPageAdded(PagePanel& panel, int index);
  void Tabs_TabChanged(int index);
  void Tabs_TabRemoved(int index);
  void ShowFrontStatus();
  void AddSQLEditorTab();
  void ShowTableDetails(bool onlyIfOpen);
  std::shared_ptr<SQLEditorScreen> SelectedSQLEditor() const;
  std::shared_ptr<TableDetailsScreen> SelectedTableEditor() const;
  void EnableButtons();
  // After the schema was read again: a details tab whose table or view is gone closes (what was
  // typed on its page and went with it is noted); one whose table was renamed, by the renames run
  // since the schema was last read or already in its caption, shows it under its new name,
  // writing nothing.
  void FollowSchemaInTabs();
  // The object a details tab shows once the schema was read again, nil when it is gone: where the
  // renames took its table from the caption's name, the table of the name they end at (whatever
  // now has the old name), or, when that is gone too, the table that now has the caption's name;
  // otherwise the object of the caption.
  std::shared_ptr<DBObject> FollowedObject(const std::string& caption, bool isView,
                                           const std::shared_ptr<DBObject>& shown,
                                           const std::vector<SQLiteDatabase::TableRename>& renames) const;
  // Whether the connection renamed tables the tabs have not followed yet (the schema's text may
  // read as before: two tables that swapped their names).
  bool RenamesToFollow() const;
  // A details page tells its refused cell edits: the line of the page in front, when it is
  // another's, notes them.
  void NoteRefusedEdits(const std::shared_ptr<TableDetailsScreen>& page);
  // The caption of the details tab of a renamed table, before the reload that follows.
  void RetitleDetailsTab(const std::string& oldName, const std::string& newName);

  // Commands (MainWindowCommands.cpp).
  void AddMenuHandlers();
  void AddCommand(const std::string& itemName, std::function<void()> action);
  void WinToolbar_Action(ToolButton& item);
  void ProcessSQLEditorCommand(const std::string& command);
  void FileOpen();
  void FileExportData();
  void AlterCurrentObject();
  void CreateViewFromSQL();
  void VacuumDatabase();

  // Saved tabs, commit and closing (MainWindowClosing.cpp).
  // What typed work on the details pages a change of the file left unwritten, each named with its
  // table ("the row typed in tags", "the cell edit in tags").
  struct UnwrittenWork {
    std::vector<std::string> gone;       // went with its table
    std::vector<std::string> refused;    // a cell edit the file refused
    std::vector<std::string> discarded;  // by a rollback, or when its table changed
    std::vector<std::string> waiting;    // not in the commit, still on its page
    std::vector<std::string> typedAgain;  // inserted, undone by the file, on its page again as typed
    // Pages whose rows could not be read again after work that waited was discarded ("the page of
    // tags"): those whose rows, read while the work waited, may still show it until Load, and the
    // others that took off the lines of changes their own writes made.
    std::vector<std::string> takenOff;
    std::vector<std::string> mayShow;
  };
  // How the file changed under the tree and the pages: its transaction ended (the engine itself
  // undoing the work in it as a write failed among the ways), or (inside one, or by the window's
  // own schema actions) its schema changed.
  enum class FileChange { Committed, RolledBack, Undone, SchemaChanged };
  void OpenTabs();
  void WriteTabs();
  void Commit();
  void Rollback();
  // The commit's or rollback's outcome on the status line, after the tree and the tabs have
  // followed a schema it changed (so it lands on the tab then in front), with what the commit left
  // unwritten (the cell edits it refused). `succeeded` says what the command did where a note of
  // what failed beside it would otherwise stand beside the bare success report, and in its place
  // where the command found nothing to do (nothingDone).
  void ReportTransactionEnd(bool rolledBack, const std::string& succeeded, UnwrittenWork work = {},
                            bool nothingDone = false);
  // A file of the step was renamed, moved, replaced or deleted after it was opened: said in a
  // message and on the status line, with what was not done ("Nothing was committed"); true then.
  bool TellFileMoved(FileMovedNotice::Files files, const std::string& notDone);
  // A commit the file refused, its changes still waiting, as DatabaseExtensions::CommitRefusedText
  // says it; "" when the connection's last call was no such commit.
  std::string CommitRefusedText() const;
  // The one way the window follows the end of its transaction, however it ended (its Commit and
  // Rollback, SQL run in a page), and a schema changed by SQL run in a page inside it: the tree
  // follows a schema that changed and every details page reads its rows again, writing nothing.
  // What the pages held typed and unwritten goes with a rollback and with its table, and waits on
  // its page otherwise; answers the note that says what did not reach the file ("" for none), and
  // what could not be read (the tree or the pages then show what they showed).
  std::string FollowFileChange(FileChange change, UnwrittenWork work = {});
  // Pages whose rows may still show work that was discarded, said in a message: why they were not
  // read again (`unread`), and that Load shows the file.
  void TellDiscardedShown(const UnwrittenWork& work, FileChange change, const std::string& unread);
  std::string FollowTransactionEnd(bool rolledBack);
  // The note, what was lost and where first, then the report. Beside a note of what failed, a
  // report of success is said as what the command did ("... never written. The changes were
  // committed."), never as the bare success report.
  static std::string WithNote(const std::string& report, const std::string& note,
                              const std::string& succeeded = "The command was carried out.");
  static std::string Note(const UnwrittenWork& work, FileChange change);
  // Ends the edits of every details page (FinishCellEdits) and inserts their waiting rows; false
  // when a page kept a row it could not insert (its error shown).
  bool SaveWaitingRows(std::vector<std::string>* refused = nullptr);
  // Ends the cell edits still open on the details pages and tells each refusal now: before the
  // commit reports, before a question at the close brings another page to the front, and before a
  // schema dialog changes their tables. A page whose cell edit was refused is named in `refused`
  // when given.
  void FinishCellEdits(std::vector<std::string>* refused = nullptr);
  // The commit before the window closes; false when the user keeps the window open after a
  // refused commit.
  bool CommitBeforeClose();
  // The engine itself undid the work waiting in the transaction as a write failed (an ON CONFLICT
  // ROLLBACK, a trigger's RAISE(ROLLBACK), a failing disk, a failed commit), however the write was
  // made: once the event is done (no message or sheet of it still open), the tree and every page
  // show what the file holds, rows typed and not inserted waiting on, and the user is told once,
  // with why. Armed by the connection.
  void WorkUndone_Action();
  // Set once a file is open: the connection arms the telling.
  void ListenForUndoneWork();
  // Tells the undoing now in a message of its own, unless told already; true when told.
  bool TellWorkUndone();
  // The undoing not told yet, said in another message (a refused cell edit's or new row's), and
  // counted as told; "" when there is none.
  std::string WorkUndoneNote(const std::string& toldWhy);
  // The status line's report of the last undoing: what happened and why (a failed commit's error
  // alone, as the commit reports it).
  std::string UndoneText() const;
  // What a commit that found nothing to commit reports, once the file undid the work that waited
  // and nothing was committed or rolled back since; "" otherwise (and after an error).
  std::string NothingCommittedText() const;
  // The file's name as messages name it.
  std::string FileName() const;
  bool Tabs_CancelRemoveTab(int index);
  // Each SQL editor whose text changed asks whether to save it; false when the user cancels (or
  // the save did not happen).
  bool SaveChangedSQL();

  // Schema actions and the schema dialogs (MainWindowSchema.cpp).
  void DropTable();
  void RenameTable();
  void AnalyzeDatabase();
  void IntegrityCheck();
  void ExportSchemaAsSQL();
  void ShowTableDesigner(const std::shared_ptr<DBObject>& table);
  void ShowViewDesigner(const std::shared_ptr<DBObject>& view, const std::string& sql);
  // "<code>: <message>" of the connection's last call.
  std::string DatabaseErrorText() const;

  // The tree's object menu and the button bar under the tree (MainWindowObjectMenu.cpp).
  void DBSourceList_ContextualClickOnRow(const std::shared_ptr<SourceListElement>& row);
  void DBActionBar_ActionButtonAction();
  void DBActionBar_AddButtonPressed();
  void DBActionBar_Resized(int change);
  void ShowObjectMenu(::Control& anchor, int x, int y);

  std::shared_ptr<DatabaseController> mDBController;
  DBObjectList mDBObjects;
  std::shared_ptr<DBObject> mCurrentObject;
  int32_t mDatabaseID = 0;
  std::shared_ptr<FolderItem> mFile;  // the file opened, once it has opened

  // Held while the window itself makes the tree follow its tabs: the ItemSelected events this
  // raises make their object current but bring no tab to the front. Never outlives the change.
  struct TreeFollowsTabs : FlagScope {
    explicit TreeFollowsTabs(MainWindow& window) : FlagScope(window.mTreeFollowingTabs) {}
  };
  bool mTreeFollowingTabs = false;
  // While set, a tab goes without asking its page (its object is gone from the file).
  bool mRemovingGoneTab = false;
  // While set, the schema is read again after a transaction's end: the details pages take their
  // objects' new records from FollowFileChange, which writes nothing, rather than loading.
  bool mFollowingTransactionEnd = false;
  // How many of the connection's table renames the tabs have followed.
  size_t mRenamesFollowed = 0;
  // What the tabs' following of the schema left unwritten, until it is told.
  UnwrittenWork mUnwritten;
  // How many of the connection's undoings of waiting work were told, and followed by the tree and
  // the pages.
  int64_t mUndoneTold = 0;
  int64_t mUndoneFollowed = 0;
  // Whether the last following read the tree and every page again (another program may have held
  // the file).
  bool mFollowedAll = true;
  // The last undoing: why.
  std::optional<SQLiteDatabase::WorkUndone> mUndone;
  std::unique_ptr<Timer> mTellUndone;

  // Controls in the order they are made; the pages (held by the tab strip and mDBInfo) go before
  // the panel that hosts them.
  std::unique_ptr<SourceList> mDBSourceList;
  std::unique_ptr<SourceListScroller> mDBSourceListScroller;
  std::unique_ptr<MainToolbar> mWinToolbar;
  std::unique_ptr<ActionBar> mDBActionBar;
  std::unique_ptr<PagePanel> mTabPages;
  std::unique_ptr<CustomTabPanelTabs> mTabs;
  std::unique_ptr<StatusBar> mMainStatus;
  std::shared_ptr<DatabaseInfoScreen> mDBInfo;
};
