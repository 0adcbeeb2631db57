// SQLEditorScreen: its controls and their settings, the commands the window sends, the Edit menu,
// Ctrl+Return, the caret line's paint, the scroll bars and the focus timer.
#include "screens/SQLEditorScreen.h"

#include "app/MainMenu.h"
#include "controls/ListboxBase.h"
#include "controls/StatusLine.h"
#include "data/DatabaseController.h"
#include "editor/control/CodeEditField.h"
#include "framework/Graphics.h"
#include "framework/Keyboard.h"
#include "framework/ScrollBar.h"
#include "framework/SQLiteDatabase.h"
#include "framework/TextCompare.h"
#include "framework/Timer.h"

namespace {

constexpr Color kCaretLineColor = Color::FromRGB(0xFFFEE4);
constexpr Color kCaretLineFrameColor = Color::FromRGB(0xCCCCCC);

void LockAll(Control& c, bool left, bool top, bool right, bool bottom) {
  c.LockLeft(left);
  c.LockTop(top);
  c.LockRight(right);
  c.LockBottom(bottom);
}

}  // namespace

// The order matters: the word list is filled before the editor that reads it through
// AutocompleteOptionsForPrefix is built, and MarkSQLKept runs last because it reads the editor's
// text, which does not exist before BuildControls. It records the empty text as kept, so
// SQLChanged is false until the user types.
SQLEditorScreen::SQLEditorScreen(ControlHost host, std::shared_ptr<DatabaseController> controller)
    : ContainerControl(host), mDBController(std::move(controller)) {
  SetBounds(0, 0, 556, 376);
  LockAll(*this, true, true, true, true);
  PopulateAutocompleteWords();
  BuildControls();
  InstallMenuHandlers();
  MarkSQLKept();
}

SQLEditorScreen::~SQLEditorScreen() = default;

// Each control is owned by the page through a unique_ptr, so the callbacks below, which capture
// this, go away with the page. The layout stacks the editor (rows 0 to 135) over the horizontal
// scroller (136 to 151) and the grid (164 to 375).
void SQLEditorScreen::BuildControls() {
  mResultList = std::make_unique<ListboxBase>(*this);
  ListboxBase& list = *mResultList;
  list.Name("ResultList");
  // The grid's bottom is 164 + 212 = 376, the page's own height. Locked on all four sides, it
  // takes every change of the page's height.
  list.SetBounds(0, 164, 556, 212);
  LockAll(list, true, true, true, true);
  list.ColumnCount(1);
  list.HasHeading(true);
  list.Heading(0, " ");
  list.ColumnsResizable(true);
  list.AlternateHighlight = true;
  list.HighlightSelectedCell = true;
  list.MultilineRows = false;
  list.SelectionType(Listbox::SelectionSingle);

  mSQLField = std::make_unique<CodeEditField>(*this);
  CodeEditField& field = *mSQLField;
  field.Name("SQLField");
  field.SetBounds(0, 0, 538, 136);
  // The editor's bottom is left free, so it keeps its 136 rows while the grid below it grows or
  // shrinks.
  LockAll(field, true, true, true, false);
  field.DisplayLineNumbers(true);
  field.LineNumbersTextFont("System");
  field.LineNumbersTextSize(9);
  field.LineNumbersColor(Color::FromRGB(0x888888));
  field.GutterBackgroundColor(Color::FromRGB(0xEEEEEE));
  field.GutterSeparationLineColor(Color::FromRGB(0x888888));
  field.EnableAutocomplete = true;
  field.AutocompleteAppliesStandardCase = true;
  field.AutoIndentNewLines = true;
  // mLineEnd still holds its default LF here; OpenSQL sets the editor's line ending again after
  // reading a file.
  field.LineEnding(mLineEnd);  // LF until a file is opened, then that file's own form
  field.AutoCloseBrackets = false;
  field.HighlightMatchingBrackets = true;
  field.HighlightMatchingBracketsMode = 1;
  field.HighlightBlocksOnMouseOverGutter = true;
  field.EnableLineFoldings(false);
  field.DisplayDirtyLines(false);
  field.DirtyLinesColor(Color::FromRGB(0xFF9999));
  field.DisplayInvisibleCharacters(false);
  field.DisplayRightMarginMarker(false);
  field.RightMarginAtPixel(0);
  field.ClearHighlightedRangesOnTextChange = true;
  field.ThickInsertionPoint(true);
  field.ReadOnly(false);
  field.Border(true);
  field.BorderColor(Color::FromRGB(0x888888));
  field.BackColor(Color::FromRGB(0xFFFFFF));
  field.TextColor(Color::FromRGB(0x000000));
  field.CaretColor(Color::FromRGB(0x000000));
  field.BracketHighlightColor = Color::FromRGB(0x000000);
  field.TextSelectionColor(Color::FromRGB(0x000000));
  field.TextFont("System");
  field.TextSize(0);
  field.LeftMarginOffset(4);
  field.RightScrollMargin = 150;
  field.Open = [this] { SQLField_Open(); };
  field.ShouldTriggerAutocomplete = [this](const std::string& key, bool hasOptions) {
    return SQLField_ShouldTriggerAutocomplete(key, hasOptions);
  };
  field.UseBackgroundColorForLine = [this](int32_t line, Color& color) {
    return SQLField_UseBackgroundColorForLine(line, color);
  };
  field.PaintBelowLine = [this](int32_t line, Graphics& g, int x, int y, int w, int h) {
    SQLField_PaintBelowLine(line, g, x, y, w, h);
  };
  field.KeyDown = [this](const std::string& key) { return SQLField_KeyDown(key); };
  field.AutocompleteOptionsForPrefix = [this](const std::string& prefix) {
    return SQLField_AutocompleteOptionsForPrefix(prefix);
  };

  mVerticalScroller = std::make_unique<ScrollBar>(*this);
  ScrollBar& vertical = *mVerticalScroller;
  vertical.Name("VerticalScroller");
  // The scroller sits at x 538, just right of the editor's 538-pixel width, with the same
  // 136-pixel height. It starts with the range 0 to 0.
  vertical.SetBounds(538, 0, 16, 136);
  LockAll(vertical, false, true, true, false);
  vertical.Minimum(0);
  vertical.Maximum(0);
  vertical.Value(0);
  vertical.LineStep(1);
  vertical.PageStep(20);
  vertical.ValueChanged = [this] { VerticalScroller_ValueChanged(); };

  mHorizontalScroller = std::make_unique<ScrollBar>(*this);
  ScrollBar& horizontal = *mHorizontalScroller;
  horizontal.Name("HorizontalScroller");
  // The scroller sits at y 136, directly under the editor.
  horizontal.SetBounds(0, 136, 536, 16);
  LockAll(horizontal, true, false, true, false);
  horizontal.Minimum(0);
  horizontal.Maximum(0);
  horizontal.Value(0);
  horizontal.LineStep(1);
  horizontal.PageStep(20);
  horizontal.ValueChanged = [this] { HorizontalScroller_ValueChanged(); };

  // The timer is built switched off; only SetSQLFieldFocus arms it, for one shot 300 ms later.
  mSetFocusTimer = std::make_unique<Timer>();
  mSetFocusTimer->Period(300);
  mSetFocusTimer->Mode(Timer::ModeOff);
  mSetFocusTimer->Action = [this] { SetFocusTimer_Action(); };
}

void SQLEditorScreen::InstallMenuHandlers() {
  // The lambda copies the name pointer, which points at a string literal with static storage, so
  // it stays valid after the loop ends.
  for (const char* name : {"EditClear", "EditCopy", "EditCut", "EditPaste", "EditSelectAll"})
    AddMenuHandler(name, [this, name] { return EditCommand(name); });
}

// While the editor has the focus, it takes all five commands. Otherwise only EditCopy goes on, to
// the grid, and only while the grid has the focus. Every other case, such as EditPaste with the
// grid focused, answers false.
bool SQLEditorScreen::EditCommand(const std::string& name) {
  CodeEditField& field = *mSQLField;
  if (field.HasFocus()) {
    if (name == "EditClear") return field.EditClearAction();
    if (name == "EditCopy") return field.EditCopyAction();
    if (name == "EditCut") return field.EditCutAction();
    if (name == "EditPaste") return field.EditPasteAction();
    if (name == "EditSelectAll") return field.EditSelectAllAction();
  }
  if (name == "EditCopy" && mResultList->HasFocus()) return mResultList->EditCopy_Action();
  return false;
}

void SQLEditorScreen::OnOpen() {
  // Asking for the focus here only arms the timer; the editor gets the focus 300 ms later.
  SetSQLFieldFocus();
  ContainerControl::OnOpen();
}

// The four commands that run SQL or end a transaction go through FollowingTheTransaction, so the
// window hears how the transaction ended. The file commands go straight through. With the case
// ignored, "runsql" runs the SQL as "RunSQL" would.
void SQLEditorScreen::ProcessCommand(const std::string& command) {
  if (TextEquals(command, "RunSQL"))
    FollowingTheTransaction([this] { RunSQL(false); });
  else if (TextEquals(command, "Commit"))
    FollowingTheTransaction([this] { Commit(); });
  else if (TextEquals(command, "Rollback"))
    FollowingTheTransaction([this] { Rollback(); });
  else if (TextEquals(command, "ExplainSQL"))
    FollowingTheTransaction([this] { RunSQL(true); });
  else if (TextEquals(command, "SaveSQL"))
    SaveSQL();
  else if (TextEquals(command, "OpenSQL"))
    OpenSQL();
  else if (TextEquals(command, "ExportData"))
    ExportData();
}

void SQLEditorScreen::EnableMenuItems() {
  // With an empty grid the method returns before it looks up the menu item, leaving the item as
  // the window's step left it.
  if (mResultList->ListCount() < 1) return;
  if (auto item = FileExportData()) item->Enabled(true);
}

std::string SQLEditorScreen::SQLCommand() const { return mSQLField->Text(); }

void SQLEditorScreen::SQLCommand(const std::string& value) { mSQLField->Text(value); }

std::shared_ptr<SQLiteDatabase> SQLEditorScreen::SQliteDB() const {
  return mDBController ? mDBController->SQLiteDB() : nullptr;
}

bool SQLEditorScreen::SQLField_KeyDown(const std::string& key) {
  // Return with the command key held runs the SQL in place of the key, and the true answer marks
  // the key as handled. Every other key first clears the page's report from the status line, then
  // answers false so the editor handles the key.
  if (key == "\r" && Keyboard::CommandKey()) {
    FollowingTheTransaction([this] { RunSQL(false); });
    return true;
  }
  if (StatusText) StatusText->Text("");
  return false;
}

bool SQLEditorScreen::SQLField_UseBackgroundColorForLine(int32_t line, Color& color) {
  // Only the caret line's color is replaced; every other line keeps the color it was given, and
  // the answer is true for all lines.
  if (line == mSQLField->CaretLine()) color = kCaretLineColor;
  return true;
}

void SQLEditorScreen::SQLField_PaintBelowLine(int32_t line, Graphics& g, int x, int y, int w, int h) {
  if (line != mSQLField->CaretLine()) return;
  g.ForeColor(kCaretLineFrameColor);
  // The bottom rule is drawn at y + h - 1 so it stays inside the line's h rows. For example, y =
  // 20 and h = 15 give rules at rows 34 and 20.
  g.DrawLine(x, y + h - 1, x + w, y + h - 1);
  g.DrawLine(x, y, x + w, y);
}

// The scroller's value is passed to the editor unchanged, as its scroll position.
void SQLEditorScreen::VerticalScroller_ValueChanged() { mSQLField->ScrollPosition(mVerticalScroller->Value()); }

void SQLEditorScreen::HorizontalScroller_ValueChanged() {
  mSQLField->ScrollPositionX(mHorizontalScroller->Value());
}

void SQLEditorScreen::SetSQLFieldFocus() { mSetFocusTimer->Mode(Timer::ModeSingle); }

void SQLEditorScreen::SetFocusTimer_Action() {
  // A page the user left before the timer fired keeps its hands off the keys: they belong to the
  // page now in front (a cell being edited there would end).
  if (mSQLField->Showing()) mSQLField->SetFocus();
}
