/*
 * Implements the framework list box on a ListboxView and its ListboxModel. The model holds every
 * cell, tag and column setting, while the view draws and edits them. Rows appended from code reach
 * the view in one batch: each append asks for a queued Model()->Announce(), and every call that
 * needs those rows laid out (selecting, scrolling, measuring) announces them first. Operations
 * that rearrange rows or columns end any edit, run their model changes under a ChangeHold, and
 * then raise RowsChanged before Change, each at most once.
 */
#include "framework/Listbox.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/Exceptions.h"
#include "framework/FlagScope.h"
#include "framework/Graphics.h"
#include "framework/ListboxModel.h"
#include "framework/ListboxView.h"
#include "framework/Numbers.h"
#include "framework/Unhandled.h"

namespace {

// Floor for a share column, so a list narrower than its fixed columns still shows every share
// column; fixed and percentage columns get no floor.
constexpr int kMinimumShareWidth = 16;

// Strips only spaces, not tabs or other whitespace, so " 2* " reads as "2*".
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// strtod reads the longest numeric prefix, so "12px" gives 12. No digits at all, an infinite or
// NaN result, or a negative value gives the fallback instead.
double Number(std::string_view s, double fallback) {
  std::string text(s);
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  return (end == text.c_str() || !std::isfinite(v) || v < 0) ? fallback : v;
}

// Pixel widths for the expressions: fixed and percentage columns first, then the shares of what
// is left. Fractions are dropped once, at the end of each width.
std::vector<int> LayoutWidths(const std::vector<std::string>& expressions, int available) {
  // fixed holds a column's width in pixels, or -1 when it takes a share of what is left; shares
  // holds that share's weight.
  const size_t n = expressions.size();
  std::vector<double> fixed(n, -1), shares(n, 0);
  double used = 0, totalShares = 0;
  for (size_t c = 0; c < n; ++c) {
    std::string_view e = Trimmed(expressions[c]);
    if (e.empty()) {
      // An empty expression is "*", one share.
      shares[c] = 1;
    } else if (e.back() == '*') {
      // "2*" weighs 2, and "*" or an unreadable weight weighs 1. "0*" weighs 0 and ends up at the
      // minimum width.
      shares[c] = Number(e.substr(0, e.size() - 1), 1);
    } else if (e.back() == '%') {
      // Percentages are of the whole available width, not of what is left: "40%" of 500 is 200. An
      // unreadable percentage is 0 pixels.
      fixed[c] = Number(e.substr(0, e.size() - 1), 0) * available / 100.0;
    } else {
      // A plain number is pixels. Anything unreadable or negative, such as "abc" or "-5", falls
      // back to -1 and becomes one share.
      fixed[c] = Number(e, -1);
      if (fixed[c] < 0) shares[c] = 1;
    }
    // used adds up the rounded widths, so the share columns divide exactly what the fixed columns
    // leave.
    if (fixed[c] >= 0)
      used += Numbers::RealToInt32(fixed[c]);
    else
      totalShares += shares[c];
  }
  // Clamped at 0, so fixed columns wider than the list leave the share columns at
  // kMinimumShareWidth.
  const double left = std::max(0.0, available - used);
  std::vector<int> widths(n);
  // Example with 500 pixels and {"100","40%","2*",""}: used is 300 and left is 200, so the last
  // two columns get about 133 and 67.
  for (size_t c = 0; c < n; ++c) {
    if (fixed[c] >= 0)
      widths[c] = Numbers::RealToInt32(fixed[c]);
    else
      widths[c] = std::max(kMinimumShareWidth,
                           Numbers::RealToInt32(totalShares > 0 ? left * shares[c] / totalShares : 0));
  }
  return widths;
}

}  // namespace

// Holds back Change while the list itself rearranges rows; the caller raises it once afterwards.
class Listbox::ChangeHold {
public:
  // A counter rather than a flag, so holds can nest; SelectionChanged raises Change only when no
  // hold is alive.
  explicit ChangeHold(Listbox& list) : mList(list) { ++mList.mChangeHolds; }
  ~ChangeHold() { --mList.mChangeHolds; }

private:
  Listbox& mList;
};

// Control takes the view as its native widget, and mView and mModel are read back from it.
Listbox::Listbox(ControlHost host) : Control(host, new ListboxView(new ListboxModel)) {
  mView = static_cast<ListboxView*>(NativeWidget());
  mModel = mView->Model();
  // Captures the model, not this, and queues Announce with the model as context, so any number of
  // AppendRow calls before the event loop runs become one row insertion for the view.
  mModel->RowsPending = [model = mModel] {
    QMetaObject::invokeMethod(model, [model] { model->Announce(); }, Qt::QueuedConnection);
  };
  // Any exception from a Change handler is routed through Unhandled::RunGuarded.
  QObject::connect(mView->selectionModel(), &QItemSelectionModel::selectionChanged,
                   [this] { Unhandled::RunGuarded([&] { SelectionChanged(); }); });
  // A resize by the user becomes that column's pixel expression, then the layout is rerun so share
  // columns absorb the difference. mApplyingWidths skips the resizes ApplyColumnWidths makes
  // itself, and the column check skips sections the model no longer has.
  QObject::connect(mView->horizontalHeader(), &QHeaderView::sectionResized, [this](int column, int, int size) {
    if (mApplyingWidths || column >= mModel->Columns()) return;
    mModel->WidthExpressions[size_t(column)] = std::to_string(size);
    ApplyColumnWidths();
  });
  // Column width mode, heading visibility and row height are set before the owner is attached; the
  // widths are laid out last.
  ColumnsResizable(false);
  HasHeading(false);
  ApplyRowHeight();
  mView->AttachOwner(this);
  ApplyColumnWidths();
}

Listbox::~Listbox() {
  // Cleared so appends made from here on queue no Announce for this list.
  mModel->RowsPending = nullptr;
  mView->DetachOwner();
  // Disconnects the selection and header signals, whose lambdas capture this, so neither reaches
  // the list after it is gone.
  mView->selectionModel()->disconnect();
  mView->horizontalHeader()->disconnect();
}

void Listbox::CheckRow(int row) const {
  // Checks against Rows(), which counts appended rows the view has not been told of yet, so they
  // can be read and written at once.
  if (row < 0 || row >= mModel->Rows()) throw OutOfBoundsException("Row " + std::to_string(row) + " does not exist.");
}

void Listbox::CheckColumn(int column) const {
  if (column < 0 || column >= mModel->Columns())
    throw OutOfBoundsException("Column " + std::to_string(column) + " does not exist.");
}

void Listbox::CheckCell(int row, int column) const {
  CheckRow(row);
  CheckColumn(column);
}

// Columns.

int Listbox::ColumnCount() const { return mModel->Columns(); }

// Negative counts become 0, and an unchanged count does nothing at all.
void Listbox::ColumnCount(int value) {
  value = std::max(value, 0);
  if (value == mModel->Columns()) return;
  // An edit in progress is cancelled first, so removing columns raises no CellAction.
  CancelEdit();
  // Read before the model changes, because inserted columns start out unselected.
  std::vector<int> selected = SelectedRows();
  {
    // The hold keeps this reselection from raising Change.
    ChangeHold hold(*this);
    mModel->SetColumns(value);
    // New columns of selected rows join the selection, so whole rows stay selected.
    for (int row : selected)
      if (value > 0)
        mView->selectionModel()->select(mModel->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Widths are laid out again because the column count changed.
  ApplyColumnWidths();
  OnColumnCountChanged();
}

std::string Listbox::Heading(int column) const {
  CheckColumn(column);
  return mModel->Headings[size_t(column)];
}

void Listbox::Heading(int column, std::string_view text) {
  CheckColumn(column);
  mModel->Headings[size_t(column)] = std::string(text);
  // Emits headerDataChanged so a visible heading repaints now.
  emit mModel->headerDataChanged(Qt::Horizontal, column, column);
}

// HasHeading reports whether the horizontal header is visible.
bool Listbox::HasHeading() const { return !mView->horizontalHeader()->isHidden(); }

void Listbox::HasHeading(bool value) { mView->horizontalHeader()->setVisible(value); }

// Joins the expressions with ',' and no spaces, so {"100","","2*"} reads "100,,2*".
std::string Listbox::ColumnWidths() const {
  std::string text;
  for (size_t c = 0; c < mModel->WidthExpressions.size(); ++c) {
    if (c) text += ',';
    text += mModel->WidthExpressions[c];
  }
  return text;
}

// Every expression is reset first, so columns the text does not reach take "*". Parts past the
// last column are ignored. For example, "100, 2*" on three columns gives {"100","2*",""}.
void Listbox::ColumnWidths(std::string_view text) {
  std::vector<std::string>& expressions = mModel->WidthExpressions;
  std::fill(expressions.begin(), expressions.end(), std::string());
  size_t column = 0;
  while (column < expressions.size()) {
    size_t comma = text.find(',');
    // substr with npos takes the rest, so the last part, or the whole text when it has no comma,
    // is stored before the loop ends.
    expressions[column++] = std::string(Trimmed(text.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  ApplyColumnWidths();
}

std::string Listbox::ColumnWidthExpression(int column) const {
  CheckColumn(column);
  return mModel->WidthExpressions[size_t(column)];
}

void Listbox::ColumnWidthExpression(int column, std::string_view expression) {
  CheckColumn(column);
  // The expression is stored trimmed and applied at once.
  mModel->WidthExpressions[size_t(column)] = std::string(Trimmed(expression));
  ApplyColumnWidths();
}

int Listbox::ColumnWidth(int column) const {
  CheckColumn(column);
  // Reads the width the view laid out, not the expression.
  return mView->columnWidth(column);
}

// Resizable columns use Interactive mode, so the user can drag their edges and sectionResized
// fires; otherwise Fixed.
void Listbox::ColumnsResizable(bool value) {
  mColumnsResizable = value;
  mView->horizontalHeader()->setSectionResizeMode(value ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// Lays out against the viewport width, so a vertical scroll bar's room is not handed to the
// columns.
void Listbox::ApplyColumnWidths() {
  std::vector<int> widths = LayoutWidths(mModel->WidthExpressions, mView->viewport()->width());
  // The sectionResized handler returns while mApplyingWidths is set. If these calls were recorded,
  // they would turn every share and percentage column into fixed pixels.
  FlagScope applying(mApplyingWidths);
  for (size_t c = 0; c < widths.size(); ++c) mView->setColumnWidth(int(c), widths[c]);
}

int Listbox::ColumnAlignment(int column) const {
  CheckColumn(column);
  return mModel->Alignments[size_t(column)];
}

// The alignment is stored as given and the rows are repainted.
void Listbox::ColumnAlignment(int column, int alignment) {
  CheckColumn(column);
  mModel->Alignments[size_t(column)] = alignment;
  Refresh();
}

int Listbox::ColumnType(int column) const {
  CheckColumn(column);
  return mModel->Types[size_t(column)];
}

// The type is stored as given and the rows are repainted.
void Listbox::ColumnType(int column, int type) {
  CheckColumn(column);
  mModel->Types[size_t(column)] = type;
  Refresh();
}

// The height is stored and applied to the rows at once.
void Listbox::DefaultRowHeight(int value) {
  mDefaultRowHeight = value;
  ApplyRowHeight();
}

void Listbox::ApplyRowHeight() {
  QHeaderView* rows = mView->verticalHeader();
  // A minimum of 1 keeps a small DefaultRowHeight from being raised by the header's own minimum
  // section size.
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(RowHeight());
}

// A positive DefaultRowHeight wins. Otherwise the row height is the current font's height plus 4
// pixels.
int Listbox::RowHeight() const {
  if (mDefaultRowHeight > 0) return mDefaultRowHeight;
  return mView->fontMetrics().height() + 4;
}

// Rows.

int Listbox::ListCount() const { return mModel->Rows(); }

// The model holds the row, but the view learns of it only at the next Announce. mLastIndex counts
// rows not yet announced, and RowsChanged is raised once per added row.
void Listbox::AddRow(const std::string_view* cells, int count) {
  mModel->AppendRow(cells, count);
  mLastIndex = mModel->Rows() - 1;
  OnRowsChanged();
}

void Listbox::AddRow(const std::string_view* cells, int count, int64_t rowTag) {
  mModel->AppendRow(cells, count, rowTag);
  mLastIndex = mModel->Rows() - 1;
  OnRowsChanged();
}

void Listbox::AddRow(std::string_view text) { AddRow(&text, 1); }

void Listbox::AddRow(std::initializer_list<std::string_view> cells) { AddRow(cells.begin(), int(cells.size())); }

void Listbox::AddRow(const std::vector<std::string>& cells) {
  // The views point into cells and live only for the call; the model reads the texts during
  // AppendRow.
  std::vector<std::string_view> views(cells.begin(), cells.end());
  AddRow(views.data(), int(views.size()));
}

void Listbox::RemoveRow(int row) {
  CheckRow(row);
  CancelEdit();
  // Read before removal, because the selection moves with the rows afterwards.
  const bool wasSelected = Selected(row);
  {
    ChangeHold hold(*this);
    // Without a current row there the view does not select a neighbour in the removed row's place.
    QItemSelectionModel* selection = mView->selectionModel();
    // Clears the current index only when it sits on the removed row; NoUpdate leaves the selection
    // itself alone.
    if (selection->currentIndex().row() == row) selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    mModel->RemoveRow(row);
  }
  // Keeps LastIndex on the same row: with last row 5, removing row 3 makes it 4, and removing row
  // 5 makes it -1.
  if (mLastIndex == row)
    mLastIndex = -1;
  else if (mLastIndex > row)
    --mLastIndex;
  // The subclass hook runs first, then RowsChanged, and Change comes last, only when a selected
  // row went.
  OnRowRemoved(row);
  OnRowsChanged();
  if (wasSelected) OnChange();
}

void Listbox::DeleteAllRows() { ResetRows(nullptr); }

void Listbox::ReplaceAllRows(ListboxRows& rows) { ResetRows(&rows); }

void Listbox::ResetRows(ListboxRows* rows) {
  CancelEdit();
  // Read before the reset, which drops any selection with the rows.
  const bool hadSelection = mView->selectionModel()->hasSelection();
  const bool hadRows = mModel->Rows() > 0;
  {
    ChangeHold hold(*this);
    if (rows)
      mModel->ReplaceAllRows(*rows);
    else
      mModel->RemoveAllRows();
  }
  // Becomes -1 when the list is now empty.
  mLastIndex = mModel->Rows() - 1;
  OnAllRowsRemoved();
  // Clearing a list that was already empty raises no RowsChanged.
  if (hadRows || mModel->Rows() > 0) OnRowsChanged();
  if (hadSelection) OnChange();
}

// Cells and tags.

std::string Listbox::Cell(int row, int column) const {
  // Returns a copy, so the text outlives later changes, unlike CellView.
  CheckCell(row, column);
  return std::string(mModel->Text(row, column));
}

std::string_view Listbox::CellView(int row, int column) const {
  CheckCell(row, column);
  return mModel->Text(row, column);
}

// The text is stored in the model.
void Listbox::Cell(int row, int column, std::string_view text) {
  CheckCell(row, column);
  mModel->SetText(row, column, text);
  // Only rows the view already knows are repainted; an unannounced row is drawn when it is
  // announced.
  if (row < mModel->rowCount()) mView->update(mModel->index(row, column));
}

bool Listbox::CellCheck(int row, int column) const {
  CheckCell(row, column);
  return mModel->Checked(row, column);
}

// The check state is stored in the model, and a known row repaints that cell.
void Listbox::CellCheck(int row, int column, bool value) {
  CheckCell(row, column);
  mModel->SetChecked(row, column, value);
  if (row < mModel->rowCount()) mView->update(mModel->index(row, column));
}

bool Listbox::CellCheckEnabled(int row, int column) const {
  CheckCell(row, column);
  return mModel->CheckEnabled(row, column);
}

// The enabled state is stored in the model, and a known row repaints that cell.
void Listbox::CellCheckEnabled(int row, int column, bool value) {
  CheckCell(row, column);
  mModel->SetCheckEnabled(row, column, value);
  if (row < mModel->rowCount()) mView->update(mModel->index(row, column));
}

Variant Listbox::NewCellTag(int, int) const { return {}; }

// Cell tags are made lazily. A stored tag is returned as is; otherwise NewCellTag makes one, which
// is stored only when not nil, so untagged cells take no room.
Variant Listbox::CellTag(int row, int column) const {
  CheckCell(row, column);
  if (mModel->HasCellTag(row, column)) return mModel->CellTag(row, column);
  Variant tag = NewCellTag(row, column);
  if (!tag.IsNull()) mModel->SetCellTag(row, column, tag);
  return tag;
}

void Listbox::CellTag(int row, int column, Variant tag) {
  CheckCell(row, column);
  mModel->SetCellTag(row, column, std::move(tag));
}

Variant Listbox::RowTag(int row) const {
  CheckRow(row);
  return mModel->RowTag(row);
}

void Listbox::RowTag(int row, Variant tag) {
  CheckRow(row);
  mModel->SetRowTag(row, std::move(tag));
}

// Selection.

void Listbox::SelectionType(int value) {
  // Any value other than SelectionMultiple gives single selection.
  mSelectionType = value;
  mView->setSelectionMode(value == SelectionMultiple ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
}

// Takes the smallest top over the selection ranges, which do not come in row order.
int Listbox::ListIndex() const {
  int first = -1;
  for (const QItemSelectionRange& range : mView->selectionModel()->selection())
    if (first < 0 || range.top() < first) first = range.top();
  return first;
}

void Listbox::ListIndex(int row) {
  // Commits an edit in progress before the selection moves, so Change sees the typed text.
  mView->EndEdit(true);
  // Announces pending rows so that index(row, 0) is valid for a row added moments ago.
  mModel->Announce();
  QItemSelectionModel* selection = mView->selectionModel();
  // With no columns there is no valid index to select, so the selection is only cleared.
  if (row < 0 || row >= mModel->Rows() || mModel->Columns() == 0) {
    selection->clearSelection();
    return;
  }
  QModelIndex index = mModel->index(row, 0);
  // Moves the current index without touching the selection; ClearAndSelect with Rows then selects
  // the whole row alone.
  selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  mView->scrollTo(index);
}

bool Listbox::Selected(int row) const {
  // Checks against rowCount(), the rows the view knows. A row not yet announced cannot be
  // selected, so false is correct for it.
  if (row < 0 || row >= mModel->rowCount() || mModel->Columns() == 0) return false;
  return mView->selectionModel()->isSelected(mModel->index(row, 0));
}

void Listbox::Selected(int row, bool value) {
  mView->EndEdit(true);
  mModel->Announce();
  if (row < 0 || row >= mModel->Rows() || mModel->Columns() == 0) return;
  QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
  // Multiple selection adds the row. Single selection uses ClearAndSelect so only that row stays
  // selected.
  if (!value)
    flags |= QItemSelectionModel::Deselect;
  else
    flags |= mSelectionType == SelectionMultiple ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
  mView->selectionModel()->select(mModel->index(row, 0), flags);
}

int Listbox::SelCount() const { return int(SelectedRows().size()); }

// A row selected across several column ranges appears in more than one range, hence the sort and
// unique.
std::vector<int> Listbox::SelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : mView->selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void Listbox::SelectionChanged() {
  // Selection changes made under a ChangeHold are dropped here; the code holding it raises Change
  // itself when needed.
  if (mChangeHolds == 0) OnChange();
}

// Scrolling.

int Listbox::ScrollPosition() const { return mView->verticalScrollBar()->value(); }

// Pending rows are announced first so the scroll bar's range covers them.
void Listbox::ScrollPosition(int row) {
  mModel->Announce();
  mView->verticalScrollBar()->setValue(row);
}

int Listbox::ScrollPositionX() const { return mView->horizontalScrollBar()->value(); }

void Listbox::ScrollPositionX(int pixels) { mView->horizontalScrollBar()->setValue(pixels); }

// Editing.

void Listbox::EditCell(int row, int column) {
  // Out-of-range cells are ignored rather than raising, as the header states for editing.
  if (row < 0 || row >= mModel->Rows() || column < 0 || column >= mModel->Columns()) return;
  mView->BeginEdit(row, column);
}

bool Listbox::CanEditCell(int row, int column) const { return mView->CanEdit(row, column); }

bool Listbox::Editing() const { return mView->Editing(); }

void Listbox::EndEdit() { mView->EndEdit(true); }

void Listbox::CancelEdit() { mView->EndEdit(false); }

// Checked quietly, since rows or columns may be gone since the edit began, and Cell would
// otherwise raise.
void Listbox::StoreEditedText(int row, int column, std::string_view text) {
  if (row < 0 || row >= mModel->Rows() || column < 0 || column >= mModel->Columns()) return;
  Cell(row, column, text);
}

void Listbox::EditEnded(int row, int column, bool committed, bool lostFocus, EndedEdit edit) {
  // A cancelled edit raises nothing.
  if (!committed) return;
  // Stored before the events, so CellLostFocus and CellAction handlers can read the LastEdit
  // values.
  mLastEdit = std::move(edit);
  if (lostFocus) OnCellLostFocus(row, column);
  OnCellAction(row, column);
}

void Listbox::Refresh() { mView->viewport()->update(); }

void Listbox::CellBounds(int row, int column, int& left, int& top, int& width, int& height) const {
  // Pending rows are announced so the cell can be laid out.
  mModel->Announce();
  QRect r = mView->CellRect(row, column);
  left = r.left(), top = r.top(), width = r.width(), height = r.height();
}

// TextFont and TextSize both rebuild the font from the stored name and size, so they can be set in
// either order.
void Listbox::TextFont(const std::string& name) {
  mTextFont = name;
  mView->setFont(Graphics::NamedFont(mTextFont, mTextSize));
}

void Listbox::TextSize(double points) {
  mTextSize = points;
  mView->setFont(Graphics::NamedFont(mTextFont, mTextSize));
}
