// MainWindow's tabs and pages: the "Database" tab, SQL editor tabs and their numbering, the tab of
// a table or view found again by its caption (and closed or retitled as the schema changes, by the
// renames the connection recorded), the front page, and the toolbar and tree state that follow the
// front tab.
#include "windows/MainWindow.h"

#include "controls/CustomTabPanelTabs.h"
#include "controls/SourceList.h"
#include "controls/StatusBar.h"
#include "framework/Format.h"
#include "framework/PagePanel.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"
#include "prefs/ProjectPictures.h"
#include "screens/DatabaseInfoScreen.h"
#include "screens/FileMovedNotice.h"
#include "screens/SQLEditorScreen.h"
#include "screens/TableDetailsScreen.h"
#include "windows/MainToolbar.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The whole number a caption ends with ("SQL Editor 12" 12, "Sales19" 19); 0 when it ends with
// none. Very long digit runs stop growing rather than overflow.
int64_t TrailingNumber(const std::string& caption) {
  size_t start = caption.size();
  while (start > 0 && caption[start - 1] >= '0' && caption[start - 1] <= '9') --start;
  int64_t n = 0;
  constexpr int64_t kLimit = int64_t(1) << 53;
  for (size_t i = start; i < caption.size() && n < kLimit; ++i) n = n * 10 + (caption[i] - '0');
  return std::min(n, kLimit);
}

}  // namespace

void MainWindow::Tabs_Open() {
  Tabs().attachPanel(&TabPages());
  Tabs().appendTab("Database", database16(), false, "Database");
}

void MainWindow::Tabs_PanelPageAdded(PagePanel& panel, int index) {
  // Each tab's page reports on a lane of its own, shown while its tab is in front.
  StatusLine* lane = MainStatus().Lane(&panel.Page(index));
  if (index == 0) {
    mDBInfo = std::make_shared<DatabaseInfoScreen>(panel.Page(0));
    mDBInfo->SetBounds(0, 0, panel.Width(), panel.Height());
    LoadProperties();
  } else if (TextEquals(Tabs().type(index), "SQLEditor")) {
    auto screen = std::make_shared<SQLEditorScreen>(panel.Page(index), mDBController);
    screen->StatusText = lane;
    screen->TabCaption = Tabs().caption(index);
    screen->TransactionEnded = [this](SQLEditorScreen::Ending ending, const std::string& report, bool workTold) {
      // The run failed and the file undid the work that waited with it: said so, with why (the
      // run's own error), where the page's report does not say it already, and followed as the
      // file's undoing, whose typed rows wait on.
      if (auto db = SqliteDB();
          ending == SQLEditorScreen::Ending::RolledBack && db && db->UndoneCount() != mUndoneFollowed)
        return WithNote(workTold ? report : UndoneText(), FollowFileChange(FileChange::Undone));
      // Inside the transaction the tree and the tabs wait for its end, but a table renamed there
      // is followed at once: a row typed for it must go to it under its new name.
      if (ending == SQLEditorScreen::Ending::StillOpen) {
        // A statement (a COMMIT among them) refused because another program replaced or deleted the
        // file: what waits cannot reach it, said as Commit says it.
        if (auto db = SqliteDB(); db && SQLiteDatabase::TellsFileMoved(report) &&
                                  FileMovedNotice::Tell(db, FileMovedNotice::Files::Any, "Nothing was written",
                                                        nullptr, this))
          return "Nothing was written: " + FileMovedNotice::Moved(*db, FileMovedNotice::Files::Any);
        if (!RenamesToFollow()) return report;
        return WithNote(report, FollowFileChange(FileChange::SchemaChanged));
      }
      const bool rolledBack = ending == SQLEditorScreen::Ending::RolledBack;
      return WithNote(report, FollowTransactionEnd(rolledBack),
                      rolledBack ? "The changes were rolled back." : "The changes were committed.");
    };
    screen->SetBounds(0, 0, panel.Width(), panel.Height());
    Tabs().Screen(index, screen);
  } else {
    auto screen = std::make_shared<TableDetailsScreen>(panel.Page(index), SqliteDB());
    screen->StatusText = lane;
    screen->TellingRefusedEdits = [this, page = std::weak_ptr<TableDetailsScreen>(screen)] {
      NoteRefusedEdits(page.lock());
    };
    screen->UndoneWorkNote = [this](const std::string& why) { return WorkUndoneNote(why); };
    screen->SetBounds(0, 0, panel.Width(), panel.Height());
    screen->Load(mCurrentObject, mDBObjects);
    Tabs().Screen(index, screen);
  }
  // A page added to a window that is already open opens now.
  OpenControls();
}

void MainWindow::Tabs_TabChanged(int) {
  EnableButtons();
  ShowFrontStatus();
}

void MainWindow::Tabs_TabRemoved(int) {
  EnableButtons();
  ShowFrontStatus();
}

// The status line shows the front tab's own last message; the lanes of closed tabs go.
void MainWindow::ShowFrontStatus() {
  std::vector<const void*> pages;
  for (int i = 0; i < TabPages().PanelCount(); ++i) pages.push_back(&TabPages().Page(i));
  MainStatus().ForgetLanesExcept(pages);
  const int front = Tabs().value();
  if (front >= 0 && front < TabPages().PanelCount()) MainStatus().ShowLane(&TabPages().Page(front));
}

void MainWindow::AddSQLEditorTab() {
  TreeFollowsTabs following(*this);
  int64_t n = 0;
  for (int i = 0; i < Tabs().tabCount(); ++i) {
    n = std::max(n, TrailingNumber(Tabs().caption(i)));
    Thread::YieldPoint();
  }
  Tabs().appendTab("SQL Editor " + Str(n + 1), cog16(), true, "SQLEditor");
}

void MainWindow::ShowTableDetails(bool onlyIfOpen) {
  if (!mCurrentObject) return;
  // Tab 0 is the "Database" tab, never a table's, even for a table named Database.
  for (int i = 1; i < Tabs().tabCount(); ++i) {
    if (TextEquals(Tabs().caption(i), mCurrentObject->Name)) {
      auto object = mCurrentObject;
      Tabs().value(i);
      if (auto details = std::dynamic_pointer_cast<TableDetailsScreen>(Tabs().Screen(i)))
        details->Load(object, mDBObjects);
      return;
    }
    Thread::YieldPoint();
  }
  if (onlyIfOpen) return;
  if (TextEquals(mCurrentObject->Type, "table"))
    Tabs().appendTab(mCurrentObject->Name, table16(), true, "Table");
  else if (TextEquals(mCurrentObject->Type, "view"))
    Tabs().appendTab(mCurrentObject->Name, table16(), true, "View");
}

void MainWindow::FollowSchemaInTabs() {
  // The renames run since the schema was last read: where a table went, even where a new table
  // took its old name.
  std::vector<SQLiteDatabase::TableRename> renames;
  if (auto db = SqliteDB()) {
    const auto& all = db->Renames();
    renames.assign(all.begin() + std::ptrdiff_t(std::min(mRenamesFollowed, all.size())), all.end());
    mRenamesFollowed = all.size();
  }
  // From the last tab down, so that a removal leaves the tabs still to visit where they were.
  for (int i = Tabs().tabCount() - 1; i >= 1; --i) {
    Thread::YieldPoint();
    const bool isView = TextEquals(Tabs().type(i), "View");
    if (!isView && !TextEquals(Tabs().type(i), "Table")) continue;
    auto details = std::dynamic_pointer_cast<TableDetailsScreen>(Tabs().Screen(i));
    const auto object = FollowedObject(Tabs().caption(i), isView, details ? details->Table() : nullptr, renames);
    if (!object) {
      // Rows typed for a table that is gone have nowhere to go: the tab closes without asking, and
      // what went with it is told.
      if (details && details->Table()) {
        const auto gone = details->TableGone();
        if (gone.editDropped) mUnwritten.gone.push_back("the cell edit in " + details->Table()->Name);
        if (gone.rowDropped) mUnwritten.gone.push_back("the row typed in " + details->Table()->Name);
      }
      {
        FlagScope removing(mRemovingGoneTab);
        Tabs().removeTab(i);
      }
      continue;
    }
    if (Tabs().caption(i) == object->Name && (!details || !details->Table() || details->Table()->Name == object->Name))
      continue;
    Tabs().caption(i, object->Name);
    if (!details || mFollowingTransactionEnd) continue;
    // The page follows its object without writing: a row typed for the table waits on under its
    // new name.
    const auto unwritten = details->ReloadData(object, mDBObjects, TableDetailsScreen::TypedRow::Keep);
    if (unwritten.editDropped) mUnwritten.discarded.push_back("the cell edit in " + object->Name);
    if (unwritten.rowDropped) mUnwritten.discarded.push_back("the row typed in " + object->Name);
  }
}

std::shared_ptr<DBObject> MainWindow::FollowedObject(const std::string& caption, bool isView,
                                                     const std::shared_ptr<DBObject>& shown,
                                                     const std::vector<SQLiteDatabase::TableRename>& renames) const {
  const std::string schema = shown ? shown->Schema : "main";
  auto find = [&](const std::string& name) -> std::shared_ptr<DBObject> {
    for (const auto& o : mDBObjects)
      if (o && TextEquals(o->Type, isView ? "view" : "table") && TextEquals(o->Name, name) &&
          TextEquals(o->Schema, schema))
        return o;
    return nullptr;
  };
  std::string name = caption;
  if (!isView)
    for (const auto& rename : renames)
      if (TextEquals(rename.schema, schema) && TextEquals(rename.from, name)) name = rename.to;
  // The recorded renames decide, undone ones included: a table that took the old name is another
  // table, even where a drop or a vacuum gave it the old root page.
  if (auto followed = find(name)) return followed;
  // Renamed away and then dropped (a table rebuilt by hand: renamed, made again, its rows copied,
  // the old one dropped): the page stays on the table of its name, as after a drop and a new
  // table of the same name.
  return name == caption ? nullptr : find(caption);
}

bool MainWindow::RenamesToFollow() const {
  auto db = SqliteDB();
  return db && db->Renames().size() != mRenamesFollowed;
}

void MainWindow::NoteRefusedEdits(const std::shared_ptr<TableDetailsScreen>& page) {
  // The page's own lane says why; on another page's line, in front now, the note says where.
  if (!page || !page->Table() || page == SelectedTableEditor()) return;
  UnwrittenWork work;
  work.refused.push_back("the cell edit in " + page->Table()->Name);
  MainStatus().Text(Note(work, FileChange::SchemaChanged));
}

void MainWindow::RetitleDetailsTab(const std::string& oldName, const std::string& newName) {
  // Tab 0 is the "Database" tab, never a table's.
  for (int i = 1; i < Tabs().tabCount(); ++i) {
    Thread::YieldPoint();
    if (TextEquals(Tabs().type(i), "Table") && TextEquals(Tabs().caption(i), oldName)) {
      Tabs().caption(i, newName);
      return;
    }
  }
}

std::shared_ptr<SQLEditorScreen> MainWindow::SelectedSQLEditor() const {
  return std::dynamic_pointer_cast<SQLEditorScreen>(Tabs().Screen(Tabs().value()));
}

std::shared_ptr<TableDetailsScreen> MainWindow::SelectedTableEditor() const {
  return std::dynamic_pointer_cast<TableDetailsScreen>(Tabs().Screen(Tabs().value()));
}

MenuHandlers* MainWindow::FrontPageMenuHandlers() const {
  if (!mTabs) return nullptr;
  return dynamic_cast<MenuHandlers*>(Tabs().Screen(Tabs().value()).get());
}

void MainWindow::EnableButtons() {
  // The tree follows the front tab here; the tab is in front already.
  TreeFollowsTabs following(*this);
  MainToolbar& bar = WinToolbar();
  const int front = Tabs().value();
  const std::string type = Tabs().type(front);
  if (TextEquals(type, "Database")) {
    bar.RunSQLButton->Enabled(false);
    DBSourceList().DeselectAll();
  } else if (TextEquals(type, "SQLEditor")) {
    bar.RunSQLButton->Enabled(true);
    DBSourceList().DeselectAll();
    mCurrentObject = nullptr;
    if (auto editor = SelectedSQLEditor()) editor->SetSQLFieldFocus();
  } else if (TextEquals(type, "Table")) {
    bar.RunSQLButton->Enabled(false);
    SelectTableOrView(Tabs().caption(front), false);
  } else if (TextEquals(type, "View")) {
    bar.RunSQLButton->Enabled(false);
    SelectTableOrView(Tabs().caption(front), true);
  } else {
    bar.RunSQLButton->Enabled(false);
    DBSourceList().DeselectAll();
  }
  if (mDBController) {
    for (const auto& item : {bar.RefreshButton, bar.AddTableButton, bar.ShowTableButton, bar.SQLEditorButton,
                             bar.CommitButton, bar.RollbackButton})
      item->Enabled(true);
  }
}
