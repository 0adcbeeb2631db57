// ListboxBase: the list box of every data grid (the SQL page's result grid, the details page's
// column, data, index and trigger lists). It adds to the framework's Listbox: stripes on the even
// rows, a highlight of the cell clicked last, a three-line cell mode, Edit > Copy of the selected
// rows as tab-separated text, and the tab-separated export of the whole list. It never draws the
// selection itself (the list does) and never runs an event loop inside its loops.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Listbox.h"
#include "framework/Object.h"

class FolderItem;

class ListboxBase : public Listbox {
public:
  // The tag of a cell in three-line mode: lines 1 to 3 are shown, value 0 never is.
  class CellLines : public Object {
  public:
    std::array<Variant, 4> Values;
  };

  explicit ListboxBase(ControlHost host);

  bool AlternateHighlight = true;
  bool HighlightSelectedCell = false;
  bool MultilineRows = false;

  // A row with line 1 of its cells set from the values; values past the last column are dropped.
  void AddRowValues(std::initializer_list<std::string_view> values);
  void AddRowValues(const std::vector<std::string>& values);
  using Listbox::Cell;
  // In three-line mode sets one line (0 to 3) of the cell's CellLines; otherwise the cell's text.
  void Cell(int row, int column, int line, std::string_view text);
  // Forgets the clicked cell and deletes all rows.
  void Clear();

  // The handler of the EditCopy menu item: the clicked cell's text when the highlight is on and
  // that cell still exists, else the selected rows as tab-separated lines (no line end after the
  // last); the clipboard stays as it was when there is neither. Always answers true.
  bool EditCopy_Action();
  // Writes the headings and every row as tab-separated lines to the file, through a temporary
  // file that replaces it only when everything was written. A failure shows a message and leaves
  // the old file as it was. Nothing happens for a nil file.
  void ExportData(const std::shared_ptr<FolderItem>& file);

  // The cell clicked last, or (-1, -1); a cell that no longer exists counts as none.
  int LastClickedRow() const;
  int LastClickedColumn() const;

protected:
  bool OnCellBackgroundPaint(Graphics& g, int row, int column) override;
  bool OnCellClick(int row, int column, int x, int y) override;
  bool OnCellTextPaint(Graphics& g, int row, int column, int x, int y) override;
  // Every cell's tag reads as its own new CellLines until another tag is stored.
  Variant NewCellTag(int row, int column) const override;
  void OnAllRowsRemoved() override;
  void OnRowRemoved(int row) override;
  void OnColumnCountChanged() override;

private:
  bool ClickedCellExists() const;
  void FillClickedCell(Graphics& g, int row, int column);
  void AddRowValues(const std::string_view* values, int count);

  int mLastColumn = -1;
  int mLastRow = -1;
};
