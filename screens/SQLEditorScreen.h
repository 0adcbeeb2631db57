// SQLEditorScreen: the page of an "SQLEditor" tab of a database window: an SQL editor over a result
// grid. It runs the editor's SQL on the window's connection (Ctrl+Return, or the commands the window
// sends), shows every row of the result and reports on the window's status line, opens and saves
// .sql files, exports the grid, and offers completion words from the database's schema. Text
// changed since the editor was made empty, opened from a file or saved is never dropped (closed,
// or replaced by an opened file) without asking whether to save it.
// The page borrows the window's connection and status line: it never opens, connects or closes
// the connection, and it commits only after a successful run while "AutoCommit" is on.
// One class over several files: SQLEditorScreen.cpp (controls, keys, painting, commands),
// SQLEditorScreenRun.cpp (running SQL), SQLEditorScreenFiles.cpp (files and export) and
// SQLEditorScreenWords.cpp (completion words and the editor's syntax definition).
#pragma once

#include "framework/ContainerControl.h"
#include "framework/MenuHandlers.h"
#include "framework/TextEncoding.h"
#include "screens/SQLCompletionWords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AutocompleteOptions;
class CodeEditField;
struct Color;
class DatabaseController;
class Graphics;
class ListboxBase;
class RecordSet;
class ScrollBar;
class SQLiteDatabase;
class StatusLine;
class Timer;

class SQLEditorScreen : public ContainerControl, public MenuHandlers {
public:
  // The page keeps the window's connection for its whole life and reads the completion words from
  // it now. Placed at 0, 0, 556 x 376, following its host on all four sides.
  SQLEditorScreen(ControlHost host, std::shared_ptr<DatabaseController> controller);
  ~SQLEditorScreen() override;

  // The page's controls.
  ListboxBase& ResultList() const { return *mResultList; }
  CodeEditField& SQLField() const { return *mSQLField; }
  ScrollBar& VerticalScroller() const { return *mVerticalScroller; }
  ScrollBar& HorizontalScroller() const { return *mHorizontalScroller; }
  Timer& SetFocusTimer() const { return *mSetFocusTimer; }

  // A command from the window's menus and toolbar, compared ignoring case: "RunSQL", "Commit",
  // "Rollback", "ExplainSQL", "SaveSQL", "OpenSQL", "ExportData". Any other text does nothing.
  void ProcessCommand(const std::string& command);
  // Gives the editor the keyboard focus 300 ms from now (the page's Open, and the window each
  // time it brings this page's tab to the front).
  void SetSQLFieldFocus();
  // The page's part of the menu bar's enabling step: File > Export Data while the grid has rows.
  // It only ever enables. The window calls it from its own enabling step while this page is in front.
  void EnableMenuItems();

  // The editor's whole text, as typed (UTF-8, unchanged); setting replaces it.
  std::string SQLCommand() const;
  void SQLCommand(const std::string& value);
  // The connection's SQLite database object, or nil when it has none.
  std::shared_ptr<SQLiteDatabase> SQliteDB() const;

  // True when the editor's text is not what it was when the page was made (empty), a file was
  // opened into it or it was saved.
  bool SQLChanged() const;
  // Before the text is dropped: when it changed, asks "Save changes to the SQL in <TabCaption>
  // before closing?" with Save, Don't Save and Cancel. True when the text may go (saved, not to
  // be saved, or unchanged); false after Cancel or a save that was cancelled or failed.
  bool SaveChangesBeforeClosing();

  // The page's lane of the window's status line, lent after construction; every report goes there.
  StatusLine* StatusText = nullptr;
  // The caption of the page's tab, set by the window; the questions name the page by it.
  std::string TabCaption;
  // What a run, Commit or Rollback of the page did to the window's transaction: it ended the one
  // open before it (a COMMIT or ROLLBACK in the SQL) or committed changes and left none open, with
  // a commit or only a rollback; or it left one open, whose changes may reach the schema.
  enum class Ending { StillOpen, Committed, RolledBack };
  // Set by the window: called after a run, Commit or Rollback of the page that ended the transaction
  // or left one open, so the tree and the other pages follow. Given the page's last report, and
  // whether it tells what became of the run's work (a script stopped at an error tells it), answers
  // what the status line shows after the following.
  std::function<std::string(Ending ending, const std::string& report, bool workTold)> TransactionEnded;

protected:
  void OnOpen() override;  // Event_Open

private:
  void BuildControls();
  void InstallMenuHandlers();

  // Editor and control events.
  void SQLField_Open();
  bool SQLField_ShouldTriggerAutocomplete(const std::string& key, bool hasOptions);
  bool SQLField_UseBackgroundColorForLine(int32_t line, Color& color);
  void SQLField_PaintBelowLine(int32_t line, Graphics& g, int x, int y, int w, int h);
  bool SQLField_KeyDown(const std::string& key);
  std::shared_ptr<AutocompleteOptions> SQLField_AutocompleteOptionsForPrefix(const std::string& prefix);
  void VerticalScroller_ValueChanged();
  void HorizontalScroller_ValueChanged();
  void SetFocusTimer_Action();
  // Edit menu: the command goes to the page's control that has the focus.
  bool EditCommand(const std::string& name);

  // Running SQL (SQLEditorScreenRun.cpp).
  // Does the work, then calls TransactionEnded when the work ended a transaction or left one open.
  void FollowingTheTransaction(const std::function<void()>& work);
  // Runs the text, then notes on the line a file of the connection that moved since it was opened.
  void RunSQL(bool explain);
  void RunStatements(bool explain);
  // Fills the grid's columns and rows from the record set; answers the number of rows.
  int64_t FillResultList(RecordSet& rs);
  void CheckForDBError();
  void Commit();
  void Rollback();

  // Files (SQLEditorScreenFiles.cpp).
  void OpenSQL();
  // True when the text was written to the file chosen.
  bool SaveSQL();
  void ExportData();
  // The editor's present text is the one kept (opened or saved).
  void MarkSQLKept();

  // Completion words (SQLEditorScreenWords.cpp).
  void PopulateAutocompleteWords();
  void AddAutocompleteWord(const std::string& word);
  std::vector<std::string> GetWords(const std::string& prefix) const;

  SQLCompletionWords mAutocompleteWords;
  std::shared_ptr<DatabaseController> mDBController;
  // The SHA-256 of the text last kept, so that a long text is not held twice.
  std::string mKeptDigest;
  // The encoding of the file last opened or saved: a save writes the text in it.
  TextEncoding mFileEncoding = Encodings::UTF8;
  // False while that file is one kept byte for byte whose mark says UTF-16 or UTF-32: a save then
  // adds no line end.
  bool mLineEndAdded = true;
  // True while that file begins with a byte-order mark: the file's, written first by a save, never
  // a character of the editor's text.
  bool mByteOrderMark = false;
  // The line end a save adds after a text that ends without one, and the form of every line end
  // typed or pasted: the first one of the file last opened, LF when it had none (and for a page
  // never given a file).
  std::string mLineEnd = "\n";
  // True while the file last opened or saved holds the kept text with nothing added after it: saved
  // untouched, the text is written so again (a file that ends without a line end stays so).
  bool mFileHoldsKeptText = false;
  // The last run stopped at an error in a script and said where, and what became of its work.
  bool mStopTold = false;

  std::unique_ptr<ListboxBase> mResultList;
  std::unique_ptr<CodeEditField> mSQLField;
  std::unique_ptr<ScrollBar> mVerticalScroller;
  std::unique_ptr<ScrollBar> mHorizontalScroller;
  std::unique_ptr<Timer> mSetFocusTimer;
};
