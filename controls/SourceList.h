// SourceList: the owner-drawn schema tree at the left of the database window: group titles,
// folders, items and dividers, with disclosure triangles, icons, a selection gradient, badges and
// an adopted vertical scroll bar (SourceListScroller). Every paint records where each row lies;
// hit tests, the disclosure click and the arrow keys read those records. It reports to its owner
// only through its events. Building and properties here and in SourceList.cpp; selection and
// input in SourceListSelection.cpp; painting in SourceListPainting.cpp; hit tests and the
// scroll bar in SourceListScrolling.cpp. Painting never yields or runs the event loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controls/BufferedCanvas.h"
#include "controls/SourceListElement.h"
#include "controls/SourceListEntry.h"
#include "controls/SourceListTitle.h"
#include "framework/Timer.h"

class Picture;
class SourceListScroller;

class SourceList : public BufferedCanvas {
public:
  explicit SourceList(ControlHost host);
  ~SourceList() override;

  // Top-level rows. AddTitle and AddFolder place the object itself (it was made with this list).
  void AddTitle(const std::shared_ptr<SourceListTitle>& title);
  void AddFolder(const std::shared_ptr<SourceListFolder>& folder);
  void AddDivider();
  // A new item without parent, its text title-cased.
  void AddItem(const std::string& text, std::shared_ptr<Picture> icon, const Variant& tag);
  // Past the last row they append as the Add operations do; below 0 they insert first. An item
  // inserted within the rows keeps its text unchanged.
  void InsertTitle(int index, const std::shared_ptr<SourceListTitle>& title);
  void InsertFolder(int index, const std::shared_ptr<SourceListFolder>& folder);
  void InsertItem(int index, const std::string& text, std::shared_ptr<Picture> icon, const Variant& tag);
  // The top-level row at index, nil outside the rows.
  std::shared_ptr<SourceListElement> Item(int index) const;
  int ListCount() const { return int(items.size()); }
  // Removing the row that selectedRow is in clears selectedRow.
  void RemoveRow(int index);
  void RemoveAllRows();

  // Colours: a stored 0 reads as the default, so black cannot be chosen. Setting does not repaint.
  Color BackgroundColor() const;
  void BackgroundColor(Color value) { cBackgroundColor = value; }
  Color BackgroundColorDisabled() const;
  void BackgroundColorDisabled(Color value) { cBackgroundColorDisabled = value; }
  Color selectionGradientStart() const;
  void selectionGradientStart(Color value) { cSelectionGradientStart = value; }
  Color selectionGradientFinish() const;
  void selectionGradientFinish(Color value) { cSelectionGradientFinish = value; }
  Color selectionGradientStartDisabled() const;
  void selectionGradientStartDisabled(Color value) { cSelectionGradientStartDisabled = value; }
  Color selectionGradientFinishDisabled() const;
  void selectionGradientFinishDisabled(Color value) { cSelectionGradientFinishDisabled = value; }
  // Stored as given; painting reads it directly for a badge's text on a selected row.
  Color cSelectionGradientStart;

  // The stored icon, or a new placeholder picture on every read while none is stored.
  std::shared_ptr<Picture> defaultFolderIcon() const;
  void defaultFolderIcon(std::shared_ptr<Picture> value);
  std::shared_ptr<Picture> defaultItemIcon() const;
  void defaultItemIcon(std::shared_ptr<Picture> value);
  const std::string& font() const { return mFont; }
  void font(const std::string& value);
  int textSize() const { return mTextsize; }
  void textSize(int value);
  int indentAmount() const { return mIndentamount; }
  void indentAmount(int value);
  int margin() const { return mMargin; }
  void margin(int value);
  int dividerIndent() const { return pDividerIndent; }
  void dividerIndent(int value) { pDividerIndent = value; }
  int RowHeight() const { return mRowheight; }
  void RowHeight(int value);
  // Icons drawn scaled into the icon box (else at their own size).
  bool ScaleIcon = false;
  // Off: a row's text is shown as it is. On: a "|" splits it into two lines, and a second line
  // that begins with "(" is red. Names from a database file need it off.
  bool splitRowText() const { return mSplitRowText; }
  void splitRowText(bool value);

  // Selection.
  void CallItemSelected(const std::shared_ptr<SourceListItem>& item);
  // Deselects every folder and item (raising ItemSelected for each item that was selected),
  // clears selectedRow and repaints.
  void DeselectAll();
  // The row the arrow keys move from: the folder or item selected last, or what the owner set.
  // Nil once no row is selected or its row was removed.
  std::shared_ptr<SourceListElement> selectedRow;
  // True while DeselectAll runs: the row setters skip their own repaint.
  bool refreshing = false;

  // Where the last mouse press was, in the list's coordinates: the owner opens its contextual
  // menu there.
  int MouseDownX() const { return mouseDownX; }
  int MouseDownY() const { return mouseDownY; }

  // Scrolling. scrollY stores any value and repaints; the scroll bar keeps it in range.
  int scrollY() const { return mScrolly; }
  void scrollY(int value);
  // Gives the scroll bar range and steps from the last paint's content height; shows it (and
  // narrows the list once) while the rows are taller than the list, else hides it.
  void SetupScroller();
  SourceListScroller* Scroller = nullptr;

  // Owner events (KeyDown and Open are the canvas's own members).
  std::function<void(const std::shared_ptr<SourceListElement>&)> ContextualClickOnRow;
  std::function<void(const std::shared_ptr<SourceListFolder>&)> FolderDoubleClicked;
  std::function<void(const std::shared_ptr<SourceListFolder>&)> FolderSelected;
  std::function<void()> Initialise;
  std::function<void(const std::shared_ptr<SourceListItem>&)> ItemDoubleClicked;
  std::function<void(const std::shared_ptr<SourceListItem>&)> ItemSelected;
  // Declared by the control; never raised.
  std::function<void()> MouseOverRowButton;
  std::function<void()> RowButtonPressed;

  // Framework only: a reference that rows hold and that turns nil when the list is destroyed.
  std::weak_ptr<SourceList*> WeakSelf() const { return mSelf; }

protected:
  void OnOpen() override;
  void OnPaint(Graphics& g) override;
  bool OnMouseDown(int x, int y) override;
  void OnMouseDrag(int, int) override {}
  void OnMouseUp(int x, int y) override;
  void OnMouseMove(int, int) override {}
  bool OnMouseWheel(int x, int y, int dx, int dy) override;
  bool OnKeyDown(const std::string& key) override;

private:
  friend class SourceListEntry;
  friend class SourceListScroller;

  // A top-level item filled through its setters, text as given.
  std::shared_ptr<SourceListItem> NewItem(const std::string& text, std::shared_ptr<Picture> icon, const Variant& tag);

  // Selection (SourceListSelection.cpp).
  void ClearSelections(SourceListRows& rows);
  bool DisclosureClick();
  bool DoubleClicked(const std::shared_ptr<SourceListElement>& row);
  int doubleClickTime() const;
  void SelectNextRow();
  void SelectPriorRow();
  void SelectRowAt(int y, int step);
  // The user chose the item (a click or an arrow key): it is selected and ItemSelected is raised
  // for it once, by its setter, or here when it was selected already.
  void ChooseItem(const std::shared_ptr<SourceListItem>& item);
  // Brings a shown row into view through the scroll bar, from its place in the rows.
  void ScrollIntoView(const SourceListElement& row);

  // Painting (SourceListPainting.cpp).
  void gDrawBackground(Graphics& g);
  void gDrawBorder(Graphics& g);
  void gDrawRows(Graphics& g, SourceListRows& rows);
  void gDrawTitle(Graphics& g, SourceListTitle& title);
  void gDrawFolder(Graphics& g, SourceListFolder& folder);
  void gDrawItem(Graphics& g, SourceListItem& item);
  void gDrawDivider(Graphics& g, SourceListDivider& divider);
  // What folders and items share; folder is nil for an item.
  void gDrawEntry(Graphics& g, SourceListEntry& row, SourceListFolder* folder);
  void subDrawSelection(Graphics& g);
  void gradient(Graphics& g, int x1, int y, int x2, int steps, Color start, Color finish, Color line);
  std::shared_ptr<Polygon> subDrawDisclosureArrow(Graphics& g, int x, bool expanded, bool draw);
  void subDrawIcon(Graphics& g, int x, const Picture& picture);
  void setupForText(Graphics& g);
  void subDrawText(Graphics& g, int x, const std::string& text, bool selected, int reserved, bool draw);
  void subDrawRowExtras(Graphics& g, SourceListElement& row, bool selected, bool draw);
  // The row band at dRowTop meets the graphics: rows outside are laid out but not drawn.
  bool BandShown(const Graphics& g) const;
  const Picture& PaintIcon(const SourceListEntry& row);
  std::shared_ptr<Picture> Placeholder() const;
  void removeRowTopEntries(SourceListRows& rows);

  // Hit tests and the scroll bar (SourceListScrolling.cpp).
  std::shared_ptr<SourceListElement> getRowFromY(SourceListRows& rows, int y);
  int getRowIndexFromY(SourceListRows& rows, int y);
  // The row under a point of the list itself (nil outside the list's height).
  std::shared_ptr<SourceListElement> RowUnderPoint(int y);
  bool Hit(const SourceListElement& row, int y) const;
  // Content height of the shown rows, from the rows themselves.
  int ContentHeight();
  void ApplyScrollerGeometry();
  void AdoptScroller();

  SourceListRows items;
  std::shared_ptr<SourceList*> mSelf;
  Color cBackgroundColor, cBackgroundColorDisabled, cSelectionGradientFinish, cSelectionGradientFinishDisabled,
      cSelectionGradientStartDisabled;
  std::shared_ptr<Picture> mDefaultfoldericon, mDefaultitemicon;
  std::string mFont = "System";
  int mTextsize = 0;
  int mIndentamount = 10;
  int mMargin = 10;
  int pDividerIndent = 0;
  int mRowheight = 0;
  int mScrolly = 0;
  bool mSplitRowText = false;

  std::shared_ptr<SourceListElement> mouseDownOnRow;
  int mouseDownX = 0, mouseDownY = 0;
  int64_t FirstClickTime = 0;
  int dRowTop = 0;
  bool windowsEventOrderBugOverride = false;

  // The placeholder icon as painting uses it, made again when its look changes.
  mutable std::shared_ptr<Picture> mPaintPlaceholder;
  // The scroll bar's place and visibility change after a paint, never inside it.
  Timer mScrollerLayout;
  bool mScrollerWanted = false;
};
