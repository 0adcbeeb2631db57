#include "controls/ListboxBase.h"

#include "framework/Clipboard.h"
#include "framework/Color.h"
#include "framework/Dialogs.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Graphics.h"
#include "framework/ListboxText.h"
#include "framework/Numbers.h"
#include "framework/SystemColors.h"
#include "framework/TextOutputStream.h"
#include "framework/Thread.h"

namespace {

constexpr Color kStripe = Color::FromRGB(0xEDF3FE);

// Reads one line of a cell's CellLines as text; index must be 0 to 3.
std::string LineText(const ListboxBase::CellLines& lines, int index) { return lines.Values[size_t(index)].StringValue(); }

}  // namespace

ListboxBase::ListboxBase(ControlHost host) : Listbox(host) {}

// Rows and cells.

Variant ListboxBase::NewCellTag(int, int) const { return Variant(std::make_shared<CellLines>()); }

void ListboxBase::AddRowValues(const std::string_view* values, int count) {
  if (!MultilineRows) {
    // Line 1 of a single-line cell is the cell's text: the row is filled in one step.
    AddRow(values, count);
    return;
  }
  AddRow(std::string_view());
  const int row = LastIndex();
  for (int i = 0; i < count && i < ColumnCount(); ++i) Cell(row, i, 1, values[i]);
}

void ListboxBase::AddRowValues(std::initializer_list<std::string_view> values) {
  AddRowValues(values.begin(), int(values.size()));
}

void ListboxBase::AddRowValues(const std::vector<std::string>& values) {
  // The views point into values, which outlives the call.
  std::vector<std::string_view> views(values.begin(), values.end());
  AddRowValues(views.data(), int(views.size()));
}

void ListboxBase::Cell(int row, int column, int line, std::string_view text) {
  if (!MultilineRows) {
    Listbox::Cell(row, column, text);
    return;
  }
  auto lines = CellTag(row, column).As<CellLines>();
  if (!lines || line < 0 || line > 3) return;  // a cell filled some other way has no lines to set
  lines->Values[size_t(line)] = Variant(std::string(text));
  Refresh();
}

void ListboxBase::Clear() {
  mLastRow = mLastColumn = -1;
  DeleteAllRows();
}

// The clicked cell.

bool ListboxBase::ClickedCellExists() const {
  // A record made before rows or columns shrank reads as no cell.
  return mLastRow >= 0 && mLastColumn >= 0 && mLastRow < ListCount() && mLastColumn < ColumnCount();
}

int ListboxBase::LastClickedRow() const { return ClickedCellExists() ? mLastRow : -1; }

int ListboxBase::LastClickedColumn() const { return ClickedCellExists() ? mLastColumn : -1; }

bool ListboxBase::OnCellClick(int row, int column, int x, int y) {
  mLastRow = row;
  mLastColumn = column;
  return Listbox::OnCellClick(row, column, x, y);
}

void ListboxBase::OnAllRowsRemoved() { mLastRow = mLastColumn = -1; }

void ListboxBase::OnColumnCountChanged() { mLastRow = mLastColumn = -1; }

void ListboxBase::OnRowRemoved(int row) {
  // Removing the clicked row forgets the cell, and removing a row above it moves the record up.
  // With clicked row 5, removing row 2 gives 4, while removing row 7 leaves 5.
  if (mLastRow == row)
    mLastRow = mLastColumn = -1;
  else if (mLastRow > row)
    --mLastRow;
}

// Painting.

void ListboxBase::FillClickedCell(Graphics& g, int row, int column) {
  if (!HighlightSelectedCell || !ClickedCellExists() || row != mLastRow || column != mLastColumn) return;
  g.ForeColor(SystemColors::DarkBevel());
  g.FillRect(0, 0, g.Width(), g.Height());
}

bool ListboxBase::OnCellBackgroundPaint(Graphics& g, int row, int column) {
  if (AlternateHighlight) {
    // Unselected even rows (0, 2, 4...) get the stripe, and the clicked cell is painted over it.
    // The list's own handler then runs with its answer ignored, so the cell counts as painted.
    if (row % 2 == 0 && !Selected(row)) {
      g.ForeColor(kStripe);
      g.FillRect(0, 0, g.Width(), g.Height());
    }
    FillClickedCell(g, row, column);
    Listbox::OnCellBackgroundPaint(g, row, column);
    return true;
  }
  if (HighlightSelectedCell) {
    FillClickedCell(g, row, column);
    Listbox::OnCellBackgroundPaint(g, row, column);
    return true;
  }
  return Listbox::OnCellBackgroundPaint(g, row, column);
}

bool ListboxBase::OnCellTextPaint(Graphics& g, int row, int column, int x, int y) {
  if (!MultilineRows) return false;
  auto lines = CellTag(row, column).As<CellLines>();
  if (!lines) return false;
  const bool selected = Selected(row);
  const bool right = ColumnAlignment(column) == AlignRight;

  g.ForeColor(Color::FromRGB(0xFFFFFF));
  g.TextSize(10);
  if (!selected) g.ForeColor(Color::FromRGB(0x808080));
  const std::string first = LineText(*lines, 1);
  const double w = g.StringWidth(first);
  const int start = right ? x - Numbers::RealToInt32(w) : x;
  g.DrawString(first, start, Numbers::RealToInt32(g.TextSize() + 2), w > g.Width() ? g.Width() : 0);

  int top = Numbers::RealToInt32(g.TextSize() + 4);
  g.TextSize(14);
  if (!selected) g.ForeColor(Color::FromRGB(column == 3 ? 0xFF0000 : column == 4 ? 0x008000 : 0x000000));
  const std::string second = LineText(*lines, 2);
  int shift = right ? Numbers::RealToInt32(g.StringWidth(second)) : 0;
  g.DrawString(second, x - shift, Numbers::RealToInt32(g.TextSize()) + top);

  top += Numbers::RealToInt32(g.TextSize() + 4);
  g.TextSize(10);
  if (!selected) g.ForeColor(Color::FromRGB(0x808080));
  const std::string third = LineText(*lines, 3);
  if (right) shift = Numbers::RealToInt32(g.StringWidth(third));
  g.DrawString(third, x - shift, Numbers::RealToInt32(g.TextSize()) + top);

  Listbox::OnCellTextPaint(g, row, column, x, y);
  return true;
}

// Copy and export.

bool ListboxBase::EditCopy_Action() {
  if (HighlightSelectedCell && ClickedCellExists()) {
    Clipboard::Text(Listbox::Cell(mLastRow, mLastColumn));
    return true;
  }
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return true;
  std::string text;
  // Rows are joined with line breaks. The loop stops at the first selected index past the row
  // count.
  for (size_t i = 0; i < rows.size() && rows[i] < ListCount(); ++i) {
    if (i) text += '\n';
    ListboxText::AppendRow(text, *this, rows[i]);
    Thread::YieldPoint();
  }
  Clipboard::Text(text);
  return true;
}

void ListboxBase::ExportData(const std::shared_ptr<FolderItem>& file) {
  if (!file) return;
  std::shared_ptr<TextOutputStream> stream;
  try {
    stream = TextOutputStream::Create(*file);
  } catch (const IOException&) {
    MsgBox("There was an error creating the export file.");
    return;
  }
  try {
    ListboxText::Write(*this, *stream);
    stream->Close();
  } catch (const IOException&) {
    MsgBox("There was an error writing the export file.");
  }
}
