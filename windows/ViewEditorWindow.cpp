#include "windows/ViewEditorWindow.h"

#include "data/DBObject.h"
#include "data/DatabaseController.h"
#include "data/SchemaChange.h"
#include "data/StringExtensions.h"
#include "data/ViewDefinition.h"
#include "framework/Clipboard.h"
#include "framework/RecordSet.h"
#include "framework/TextCompare.h"
#include "prefs/AutoCommitPreference.h"

namespace {

Color Grey(int level) { return Color::FromRGB(uint32_t(level) << 16 | uint32_t(level) << 8 | uint32_t(level)); }

// The Edit commands on the editor, through its selection and the clipboard.
void CopySelection(CodeEditField& f) {
  if (f.SelLength() > 0) Clipboard::Text(f.SelText());
}
void CutSelection(CodeEditField& f) {
  if (f.SelLength() <= 0) return;
  Clipboard::Text(f.SelText());
  f.SelText("");
}
void PasteText(CodeEditField& f) {
  if (Clipboard::TextAvailable()) f.SelText(Clipboard::Text());
}
void ClearSelection(CodeEditField& f) { f.SelText(""); }
void SelectAllText(CodeEditField& f) {
  f.SelStart(0);
  f.SelLength(f.TextLength());
}

}  // namespace

ViewEditorWindow::ViewEditorWindow(std::shared_ptr<DatabaseController> db, const std::string& sql)
    : SchemaSheet(736, 526, "Untitled"), mDBController(std::move(db)) {
  Label1.SetBounds(20, 14, 100, 20);
  ViewNameField.SetBounds(111, 12, 605, 22);
  ViewNameField.LockRight(true);

  ViewSQLField.SetBounds(20, 55, 680, 386);
  ViewSQLField.LockRight(true);
  ViewSQLField.LockBottom(true);
  ViewSQLField.DisplayLineNumbers(true);
  ViewSQLField.LineNumbersTextFont("System");
  ViewSQLField.LineNumbersTextSize(9);
  ViewSQLField.LineNumbersColor(Grey(136));
  ViewSQLField.GutterBackgroundColor(Grey(238));
  ViewSQLField.GutterSeparationLineColor(Grey(136));
  ViewSQLField.LeftMarginOffset(4);
  ViewSQLField.TextFont("System");
  ViewSQLField.TextSize(0);
  ViewSQLField.TextColor(Grey(0));
  ViewSQLField.BackColor(Grey(255));
  ViewSQLField.Border(true);
  ViewSQLField.BorderColor(Grey(136));
  ViewSQLField.CaretColor(Grey(0));
  ViewSQLField.ThickInsertionPoint(true);
  ViewSQLField.TextSelectionColor(Color());
  ViewSQLField.ReadOnly(false);
  ViewSQLField.HighlightMatchingBrackets = true;
  ViewSQLField.HighlightMatchingBracketsMode = 0;
  ViewSQLField.BracketHighlightColor = Color::FromRGB(0xFFFF00);
  ViewSQLField.HighlightBlocksOnMouseOverGutter = true;
  ViewSQLField.AutoIndentNewLines = true;
  ViewSQLField.AutocompleteAppliesStandardCase = true;
  ViewSQLField.ClearHighlightedRangesOnTextChange = true;
  ViewSQLField.EnableAutocomplete = false;
  ViewSQLField.EnableLineFoldings(false);
  ViewSQLField.AutoCloseBrackets = false;
  ViewSQLField.DisplayDirtyLines(false);
  ViewSQLField.DirtyLinesColor(Color::FromRGB(0xFF9999));
  ViewSQLField.DisplayInvisibleCharacters(false);
  ViewSQLField.DisplayRightMarginMarker(false);
  ViewSQLField.RightMarginAtPixel(0);
  ViewSQLField.RightScrollMargin = 150;
  ViewSQLField.Open = [this] { ViewSQLField_Open(); };

  PlaceButtons(OKCancelControl1, 524, 472);
  OKCancelControl1.Open = [this] { OKCancelControl1_Open(); };
  OKCancelControl1.OKAction = [this] { OKCancelControl1_OKAction(); };
  OKCancelControl1.CancelAction = [this] { OKCancelControl1_CancelAction(); };

  // The message area keeps its place beside the buttons as the sheet grows.
  ErrorArea.SetBounds(20, 472, 492, 48);
  ErrorArea.LockTop(false);
  ErrorArea.LockBottom(true);
  ErrorArea.ReadOnly(true);
  ErrorArea.ScrollbarVertical(true);
  ErrorArea.Visible(false);

  VerticalScroller.SetBounds(700, 55, 16, 386);
  VerticalScroller.LockLeft(false);
  VerticalScroller.LockRight(true);
  VerticalScroller.LockBottom(true);
  HorizontalScroller.SetBounds(20, 441, 680, 16);
  HorizontalScroller.LockTop(false);
  HorizontalScroller.LockRight(true);
  HorizontalScroller.LockBottom(true);
  for (ScrollBar* bar : {&VerticalScroller, &HorizontalScroller}) {
    bar->Minimum(0);
    bar->Maximum(0);
    bar->LineStep(1);
    bar->PageStep(20);
  }
  VerticalScroller.ValueChanged = [this] { VerticalScroller_ValueChanged(); };
  HorizontalScroller.ValueChanged = [this] { HorizontalScroller_ValueChanged(); };

  AddEditMenuHandlers();
  // The controls open now, so a View set after construction overrides what they set.
  OpenControls();
  ViewSQLField.Text(sql);
}

void ViewEditorWindow::View(std::shared_ptr<DBObject> view) {
  mView = std::move(view);
  if (!mView) return;
  ViewNameField.Text(mView->Name);
  ViewDefinition definition = ViewDefinition::Parse(mView->SQL);
  mColumnList = definition.ColumnList();
  ViewSQLField.Text(definition.Query);
  OKCancelControl1.ActionButtonText("Alter");
}

// ---- Event handlers.

void ViewEditorWindow::ViewSQLField_Open() { ViewSQLField.SetScrollbars(&HorizontalScroller, &VerticalScroller); }

void ViewEditorWindow::OKCancelControl1_CancelAction() { Finish(true); }

void ViewEditorWindow::OKCancelControl1_Open() { OKCancelControl1.ActionButtonText("Create"); }

void ViewEditorWindow::OKCancelControl1_OKAction() {
  if (CreateView(mView != nullptr)) Finish(false);
}

void ViewEditorWindow::VerticalScroller_ValueChanged() { ViewSQLField.ScrollPosition(VerticalScroller.Value()); }

void ViewEditorWindow::HorizontalScroller_ValueChanged() { ViewSQLField.ScrollPositionX(HorizontalScroller.Value()); }

void ViewEditorWindow::AddEditMenuHandlers() {
  // Each answers only while the editor has the focus; elsewhere the command goes on as usual.
  auto whenFocused = [this](void (*command)(CodeEditField&), bool writes) {
    return [this, command, writes] {
      if (!ViewSQLField.HasFocus() || (writes && ViewSQLField.ReadOnly())) return false;
      command(ViewSQLField);
      return true;
    };
  };
  AddMenuHandler("EditCopy", whenFocused(&CopySelection, false));
  AddMenuHandler("EditCut", whenFocused(&CutSelection, true));
  AddMenuHandler("EditPaste", whenFocused(&PasteText, true));
  AddMenuHandler("EditClear", whenFocused(&ClearSelection, true));
  AddMenuHandler("EditSelectAll", whenFocused(&SelectAllText, false));
  // A sheet shows no menu bar of its own: its Edit shortcuts still reach these handlers.
  AddMenuShortcuts({"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"});
}

// ---- Creating and replacing.

std::optional<std::vector<SchemaStatement>> ViewEditorWindow::TriggerStatements(std::string& refusal) const {
  // Names as the engine matches a trigger to its view; in the order they were made, those of the
  // view's own schema first, then the TEMP ones of this connection (dropped with the view all the
  // same). A TEMP view has only TEMP ones.
  const std::string view = StringExtensions::Quote(mView->Name);
  const std::string temp = "SELECT name, sql, 1 AS in_temp, rowid AS made FROM sqlite_temp_master WHERE type = "
                           "'trigger' AND tbl_name = " + view + " COLLATE NOCASE AND sql IS NOT NULL";
  const std::string own = "SELECT name, sql, 0 AS in_temp, rowid AS made FROM " +
                          StringExtensions::SQLNameWrap(mView->Schema, "sqlite_master") +
                          " WHERE type = 'trigger' AND tbl_name = " + view + " COLLATE NOCASE AND sql IS NOT NULL";
  auto rs = mDBController->SQLSelect((TextEquals(mView->Schema, "temp") ? temp : own + " UNION ALL " + temp) +
                                     " ORDER BY in_temp, made");
  if (!rs) {
    refusal = mDBController->ErrorMessage();
    return std::nullopt;
  }
  std::vector<SchemaStatement> statements;
  for (; !rs->EOF(); rs->MoveNext()) {
    const std::string name = rs->IdxField(1).StringValue();
    std::string sql = rs->IdxField(2).StringValue();
    // The engine keeps a trigger's text as "CREATE TRIGGER " and the rest from its name on: its
    // schema and the word TEMP are put back, so a TEMP trigger is made again in TEMP and never
    // becomes part of the file, and one of the view's own schema is made there, also where a TEMP
    // object of the view's name would take an unqualified trigger into TEMP. A TEMP one on another
    // object of the view's name (a TEMP view, an attached database's) is not dropped with the
    // view: it stays as it is.
    const bool inTemp = rs->IdxField(3).IntegerValue() == 1;
    constexpr std::string_view kStart = "CREATE TRIGGER ";
    if (sql.size() < kStart.size() || !TextEquals(sql.substr(0, kStart.size()), kStart)) {
      refusal = inTemp ? "The view's TEMP trigger \"" + name + "\" could not be read to be made again as TEMP."
                       : "The view's trigger \"" + name + "\" could not be read to be made again.";
      return std::nullopt;
    }
    sql = (inTemp ? "CREATE TEMP TRIGGER IF NOT EXISTS "
                  : "CREATE TRIGGER " + StringExtensions::SQLNameWrap(mView->Schema) + ".") +
          sql.substr(kStart.size());
    statements.push_back({sql, false, "The view's trigger \"" + name + "\" could not be made again: "});
  }
  // A read that stopped part way does not know them all.
  if (mDBController->Error()) {
    refusal = mDBController->ErrorMessage();
    return std::nullopt;
  }
  return statements;
}

bool ViewEditorWindow::CreateView(bool dropFirst) {
  std::vector<SchemaStatement> change;
  // The engine drops a view's triggers with it: they are made again on the new definition. Without
  // knowing them the view is not replaced.
  std::vector<SchemaStatement> triggers;
  if (dropFirst) {
    std::string refusal;
    auto read = TriggerStatements(refusal);
    if (!read) return ShowError(refusal);
    triggers = std::move(*read);
    // A failed drop is not an error of its own: the create that follows decides.
    change.push_back({"DROP VIEW " + mView->SQLName(), true});
  }
  // A replaced view is made again in its own schema; a new one where the engine puts it.
  const std::string columns = dropFirst ? mColumnList : std::string();
  const std::string name = StringExtensions::SQLNameWrap(dropFirst ? mView->Schema : "", ViewNameField.Text());
  change.push_back({"CREATE VIEW " + name + columns + " AS " + ViewSQLField.Text()});
  change.insert(change.end(), triggers.begin(), triggers.end());
  auto failure = RunSchemaChange(*mDBController, change, AutoCommitPreference());
  return failure ? ShowError(*failure) : true;
}

bool ViewEditorWindow::ShowError(const std::string& message) {
  // The engine's message in this report's own words, not DatabaseExtensions::ErrorText's (named there).
  ErrorArea.Text(message);
  ErrorArea.Visible(true);
  return false;
}
