// Listbox: the framework's multi-column list box over one QTableView and the framework's own table
// model (ListboxModel): cells are display texts in contiguous storage, rows share one height, tags
// are made only when stored or read, appended rows reach the view in bulk. Used by every grid of the
// program (result grid, data grid, property list, column lists) directly and through ListboxBase.
// Rows and columns count from 0. Reading or writing a cell, tag or row that does not exist raises
// OutOfBoundsException; selecting, scrolling to or editing one that does not exist does nothing.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Control.h"
#include "framework/Variant.h"

class Graphics;
class ListboxModel;
class ListboxRows;
class ListboxView;

class Listbox : public Control {
public:
  static constexpr int AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3;
  static constexpr int TypeDefault = 0, TypeNormal = 1, TypeCheckbox = 2;
  static constexpr int SelectionSingle = 0, SelectionMultiple = 1;

  explicit Listbox(ControlHost host);
  ~Listbox() override;

  // Columns. A new list has one column and no heading row.
  int ColumnCount() const;
  void ColumnCount(int value);
  std::string Heading(int column) const;
  void Heading(int column, std::string_view text);
  bool HasHeading() const;
  void HasHeading(bool value);
  // Width expressions separated by ",": pixels ("100"), a share of the list's width ("40%"), or a
  // share of what is left ("*", "2*"; "" is "*"). Columns without one take "*", so "" splits
  // the width evenly. A column the user resizes gets its new width in pixels as its expression.
  std::string ColumnWidths() const;
  void ColumnWidths(std::string_view text);
  std::string ColumnWidthExpression(int column) const;
  void ColumnWidthExpression(int column, std::string_view expression);
  int ColumnWidth(int column) const;  // in pixels, as laid out now
  bool ColumnsResizable() const { return mColumnsResizable; }
  void ColumnsResizable(bool value);
  int ColumnAlignment(int column) const;
  void ColumnAlignment(int column, int alignment);
  // TypeCheckbox shows a check box in each cell of the column that a click toggles.
  int ColumnType(int column) const;
  void ColumnType(int column, int type);
  // -1 takes the height from the font.
  int DefaultRowHeight() const { return mDefaultRowHeight; }
  void DefaultRowHeight(int value);
  int RowHeight() const;

  // Rows.
  int ListCount() const;
  // The row added last; -1 when none (or it was removed).
  int LastIndex() const { return mLastIndex; }
  // Adds a row whose first cell shows text.
  void AddRow(std::string_view text);
  // Adds a row filled from the texts; texts past the last column are dropped.
  void AddRow(std::initializer_list<std::string_view> cells);
  void AddRow(const std::vector<std::string>& cells);
  void AddRow(const std::string_view* cells, int count);
  // The same with the row's tag, an integer, set at once: for big fills, no Variant made.
  void AddRow(const std::string_view* cells, int count, int64_t rowTag);
  void RemoveRow(int row);
  void DeleteAllRows();
  // Puts the rows filled apart in place of every row, as DeleteAllRows and then AddRow for each
  // would, without a copy; texts past the list's last column are dropped, and `rows` is left empty.
  void ReplaceAllRows(ListboxRows& rows);

  // Cells and tags.
  std::string Cell(int row, int column) const;
  // The same text without a copy; valid until the list changes.
  std::string_view CellView(int row, int column) const;
  void Cell(int row, int column, std::string_view text);
  bool CellCheck(int row, int column) const;
  void CellCheck(int row, int column, bool value);
  // Whether a click toggles the cell's check box (true unless set otherwise); one that does not is
  // drawn dimmed, shown for reading only. The code may still set it.
  bool CellCheckEnabled(int row, int column) const;
  void CellCheckEnabled(int row, int column, bool value);
  Variant CellTag(int row, int column) const;
  void CellTag(int row, int column, Variant tag);
  Variant RowTag(int row) const;
  void RowTag(int row, Variant tag);

  // Selection. Setting ListIndex selects that row alone (and shows it); -1, or a row that does
  // not exist, clears the selection. Every change of the selection raises Change once. Selecting
  // from code ends an edit in progress first, as Return would, so Change sees the typed text.
  int SelectionType() const { return mSelectionType; }
  void SelectionType(int value);
  int ListIndex() const;  // the first selected row, -1 for none
  void ListIndex(int row);
  bool Selected(int row) const;  // false for a row that does not exist
  void Selected(int row, bool value);
  int SelCount() const;
  // The selected rows in ascending order.
  std::vector<int> SelectedRows() const;

  // The first row shown, and the horizontal scroll in pixels.
  int ScrollPosition() const;
  void ScrollPosition(int row);
  int ScrollPositionX() const;
  void ScrollPositionX(int pixels);

  // Puts a cell into in-place editing with its text selected. An edit in progress ends first (as
  // if Return was pressed). While editing, every key goes to CellKeyDown first; unless it answers
  // true, Return, Enter and Tab end the edit and Escape cancels it. An edit ends also when the
  // editor loses the focus. At the end a changed text is in the cell (one the user left as it was
  // stays byte for byte, whatever the editor could show of it); CellLostFocus (when the focus
  // left) and then CellAction are raised, also when the text did not change. A cancelled edit, or
  // one ended by removing rows or columns, raises nothing. A cell whose text is longer than
  // kLongestEditedText bytes is never put into editing (the editor could not hold it quickly),
  // so no text is ever cut.
  void EditCell(int row, int column);
  static constexpr size_t kLongestEditedText = size_t(1) << 17;
  // Whether EditCell would edit that cell: it exists and its text fits the editor.
  bool CanEditCell(int row, int column) const;
  bool Editing() const;
  // Ends an edit in progress as Return would, without touching the selection.
  void EndEdit();
  // The edit that ended last, read in CellAction: the text the cell had when it began; whether
  // the user changed the text; whether the typing replaced the whole text rather than keeping any
  // part of it (undo, a paste by mouse or a drop count as keeping); and whether the editor held
  // the cell's text byte for byte (bytes that are no UTF-8 it cannot), so that a text it kept part
  // of is the cell's own.
  const std::string& LastEditOriginalText() const { return mLastEdit.original; }
  bool LastEditChanged() const { return mLastEdit.changed; }
  bool LastEditReplacedWhole() const { return mLastEdit.replacedWhole; }
  bool LastEditHeldExactly() const { return mLastEdit.heldExactly; }

  void Refresh();

  // The font of the rows ("System", "SmallSystem" or a family name; 0 points: its default size).
  void TextFont(const std::string& name);
  void TextSize(double points);

  // Owner events. The graphics are one cell's, origin at its top left; x, y are where the list
  // would draw the text: y its baseline, x its start (its end in a right-aligned column). CellBackgroundPaint is raised also for the rows that fill
  // the empty area below the last row (row >= ListCount). CellClick answering true consumes the
  // click (the row is not selected).
  std::function<bool(Graphics&, int, int)> CellBackgroundPaint;
  std::function<bool(Graphics&, int, int, int, int)> CellTextPaint;
  std::function<bool(int, int, int, int)> CellClick;
  std::function<void(int, int)> CellAction;
  std::function<bool(int, int, const std::string&)> CellKeyDown;
  std::function<void(int, int)> CellLostFocus;
  std::function<void()> Change;
  // Rows were added or removed (all at once too), raised before any Change their removal makes.
  std::function<void()> RowsChanged;
  std::function<void()> DoubleClick;
  // A contextual click (right button) at x, y in the list's coordinates, after the row under it
  // was selected.
  std::function<void(int, int)> ContextualClick;
  // A key pressed while the list has the focus and no cell is being edited, as the framework's key
  // string; answering true consumes it (the list does not move its selection for it). Tab arrives
  // here too.
  std::function<bool(const std::string&)> KeyDown;
  std::function<void()> LostFocus;

  // Framework and tests: a cell's rectangle in the list's coordinates (heading included), as laid
  // out now; empty when the cell is not laid out.
  void CellBounds(int row, int column, int& left, int& top, int& width, int& height) const;

protected:
  virtual bool OnCellBackgroundPaint(Graphics& g, int row, int column) {
    return RaiseBoolEvent(CellBackgroundPaint, g, row, column);
  }
  virtual bool OnCellTextPaint(Graphics& g, int row, int column, int x, int y) {
    return RaiseBoolEvent(CellTextPaint, g, row, column, x, y);
  }
  virtual bool OnCellClick(int row, int column, int x, int y) { return RaiseBoolEvent(CellClick, row, column, x, y); }
  virtual void OnCellAction(int row, int column) { RaiseEvent(CellAction, row, column); }
  virtual bool OnCellKeyDown(int row, int column, const std::string& key) {
    return RaiseBoolEvent(CellKeyDown, row, column, key);
  }
  virtual void OnCellLostFocus(int row, int column) { RaiseEvent(CellLostFocus, row, column); }
  virtual void OnChange() { RaiseEvent(Change); }
  virtual void OnRowsChanged() { RaiseEvent(RowsChanged); }
  virtual void OnDoubleClick() { RaiseEvent(DoubleClick); }
  virtual void OnContextualClick(int x, int y) { RaiseEvent(ContextualClick, x, y); }
  virtual bool OnKeyDown(const std::string& key) { return RaiseBoolEvent(KeyDown, key); }
  virtual void OnLostFocus() { RaiseEvent(LostFocus); }
  // The tag a cell has before one is stored (nil here); made when the tag is first read.
  virtual Variant NewCellTag(int row, int column) const;
  // After the list changed under the subclass.
  virtual void OnAllRowsRemoved() {}
  virtual void OnRowRemoved(int /*row*/) {}
  virtual void OnColumnCountChanged() {}

  ListboxView* View() const { return mView; }
  ListboxModel* Model() const { return mModel; }

private:
  friend class ListboxView;
  friend class ListboxDelegate;
  class ChangeHold;
  void CheckRow(int row) const;
  void CheckCell(int row, int column) const;
  void CheckColumn(int column) const;
  void ApplyColumnWidths();
  void ApplyRowHeight();
  void CancelEdit();
  // Every row goes, and the rows filled apart take their place when given.
  void ResetRows(ListboxRows* rows);
  void SelectionChanged();
  struct EndedEdit {
    std::string original;
    bool changed = false;
    bool replacedWhole = false;
    bool heldExactly = true;
  };
  void StoreEditedText(int row, int column, std::string_view text);
  void EditEnded(int row, int column, bool committed, bool lostFocus, EndedEdit edit);

  ListboxModel* mModel;
  ListboxView* mView;
  int mLastIndex = -1;
  int mSelectionType = SelectionSingle;
  int mDefaultRowHeight = -1;
  bool mColumnsResizable = false;
  bool mApplyingWidths = false;
  int mChangeHolds = 0;
  EndedEdit mLastEdit;
  std::string mTextFont = "System";
  double mTextSize = 0;
};
