/*
 * Keeps the source list's top-level rows in items and repaints after each change with
 * Refresh(false). Removing a row also drops the selection when the selected row was that row or
 * lay inside it. Appearance getters fall back to built-in colours and a generated placeholder
 * icon, while setters store the value and refresh. The destructor nulls the shared self pointer
 * and unlinks the scroller, so neither reaches the list afterwards.
 */
#include "controls/SourceList.h"

#include <algorithm>

#include "controls/SourceListScroller.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"
#include "framework/Strings.h"
#include "framework/Window.h"

namespace {

Color OrDefault(Color stored, uint32_t fallback) {
  // A stored colour whose RGB is 0 counts as unset, so black itself reads as the fallback.
  return stored.ToRGB() == 0 ? Color::FromRGB(fallback) : stored;
}

// True when row is target or holds it at any depth.
bool Holds(SourceListElement& row, const SourceListElement* target) {
  // Walks the children depth first, skipping null ones.
  if (&row == target) return true;
  if (SourceListRows* children = row.ChildRows()) {
    for (const auto& child : *children)
      if (child && Holds(*child, target)) return true;
  }
  return false;
}

}  // namespace

// mSelf shares a pointer to this list that the destructor sets to null.
SourceList::SourceList(ControlHost host) : BufferedCanvas(host), mSelf(std::make_shared<SourceList*>(this)) {
  mScrollerLayout.Period(0);
  // The layout timer's action applies the scroller geometry.
  mScrollerLayout.Action = [this] { ApplyScrollerGeometry(); };
}

SourceList::~SourceList() {
  *mSelf = nullptr;
  if (Scroller) {
    Scroller->mTarget = nullptr;
    Scroller->mParentList = nullptr;
  }
}

// ---- Top-level rows

void SourceList::AddTitle(const std::shared_ptr<SourceListTitle>& title) {
  items.push_back(title);
  Refresh(false);
}

void SourceList::AddFolder(const std::shared_ptr<SourceListFolder>& folder) {
  items.push_back(folder);
  Refresh(false);
}

void SourceList::AddDivider() {
  items.push_back(std::make_shared<SourceListDivider>());
  Refresh(false);
}

std::shared_ptr<SourceListItem> SourceList::NewItem(const std::string& text, std::shared_ptr<Picture> icon,
                                                    const Variant& tag) {
  auto item = std::make_shared<SourceListItem>();
  item->container(this);
  item->text(text);
  item->icon(std::move(icon));
  item->rowTag(tag);
  return item;
}

void SourceList::AddItem(const std::string& text, std::shared_ptr<Picture> icon, const Variant& tag) {
  // AddItem titlecases the text; NewItem makes this list the item's container.
  items.push_back(NewItem(Titlecase(text), std::move(icon), tag));
  Refresh(false);
}

void SourceList::InsertTitle(int index, const std::shared_ptr<SourceListTitle>& title) {
  // An index past the last row appends and a negative one inserts at the front. With 3 rows, 3
  // appends and -2 inserts at 0.
  if (index > ListCount() - 1) return AddTitle(title);
  items.insert(items.begin() + std::max(index, 0), title);
  Refresh(false);
}

void SourceList::InsertFolder(int index, const std::shared_ptr<SourceListFolder>& folder) {
  if (index > ListCount() - 1) return AddFolder(folder);
  items.insert(items.begin() + std::max(index, 0), folder);
  Refresh(false);
}

void SourceList::InsertItem(int index, const std::string& text, std::shared_ptr<Picture> icon, const Variant& tag) {
  // Past the end this goes through AddItem and is titlecased; an insertion inside the list keeps
  // the text as given.
  if (index > ListCount() - 1) return AddItem(text, std::move(icon), tag);
  items.insert(items.begin() + std::max(index, 0), NewItem(text, std::move(icon), tag));
  Refresh(false);
}

std::shared_ptr<SourceListElement> SourceList::Item(int index) const {
  if (index < 0 || index >= ListCount()) return nullptr;
  return items[size_t(index)];
}

void SourceList::RemoveRow(int index) {
  if (index < 0 || index >= ListCount()) return;
  std::shared_ptr<SourceListElement> row = items[size_t(index)];
  items.erase(items.begin() + index);
  // The window acts on selectedRow: it must never be a row the user can no longer see.
  if (selectedRow && row && Holds(*row, selectedRow.get())) selectedRow.reset();
  Refresh(false);
}

void SourceList::RemoveAllRows() {
  items.clear();
  // With every row gone, no selection can remain.
  selectedRow.reset();
  Refresh(false);
}

// ---- Appearance

Color SourceList::BackgroundColor() const { return OrDefault(cBackgroundColor, 0xE6EDF5); }
Color SourceList::BackgroundColorDisabled() const { return OrDefault(cBackgroundColorDisabled, 0xE8E8E8); }
Color SourceList::selectionGradientStart() const { return OrDefault(cSelectionGradientStart, 0x6993CD); }
Color SourceList::selectionGradientFinish() const { return OrDefault(cSelectionGradientFinish, 0x2755A0); }
Color SourceList::selectionGradientStartDisabled() const {
  return OrDefault(cSelectionGradientStartDisabled, 0xB5B5B5);
}
Color SourceList::selectionGradientFinishDisabled() const {
  return OrDefault(cSelectionGradientFinishDisabled, 0x8A8A8A);
}

// A framed bold "?" in a square of RowHeight - 4, for rows without an icon of their own.
std::shared_ptr<Picture> SourceList::Placeholder() const {
  // RowHeight 22 gives an 18-pixel square with the "?" at (6, 13); a row height under 4 gives a
  // zero-size picture.
  int side = std::max(mRowheight - 4, 0);
  auto picture = std::make_shared<Picture>(side, side, 32);
  Graphics& g = picture->Graphics();
  g.DrawRect(0, 0, side, side);
  g.TextFont(mFont);
  g.TextSize(mTextsize);
  g.Bold(true);
  g.DrawString("?", Numbers::RealToInt32(side / 2.0 - 3), Numbers::RealToInt32(side / 2.0 + 4));
  return picture;
}

std::shared_ptr<Picture> SourceList::defaultFolderIcon() const {
  // Without a stored icon, each call builds a new placeholder.
  return mDefaultfoldericon ? mDefaultfoldericon : Placeholder();
}

void SourceList::defaultFolderIcon(std::shared_ptr<Picture> value) {
  mDefaultfoldericon = std::move(value);
  Refresh(false);
}

std::shared_ptr<Picture> SourceList::defaultItemIcon() const {
  return mDefaultitemicon ? mDefaultitemicon : Placeholder();
}

void SourceList::defaultItemIcon(std::shared_ptr<Picture> value) {
  mDefaultitemicon = std::move(value);
  Refresh(false);
}

void SourceList::font(const std::string& value) {
  mFont = value;
  // Font, text size and row height shape the placeholder, so these setters drop mPaintPlaceholder;
  // indent and margin do not.
  mPaintPlaceholder.reset();
  Refresh(false);
}

void SourceList::textSize(int value) {
  mTextsize = value;
  mPaintPlaceholder.reset();
  Refresh(false);
}

void SourceList::indentAmount(int value) {
  mIndentamount = value;
  Refresh(false);
}

void SourceList::margin(int value) {
  mMargin = value;
  Refresh(false);
}

void SourceList::RowHeight(int value) {
  mRowheight = value;
  mPaintPlaceholder.reset();
  Refresh(false);
}

void SourceList::splitRowText(bool value) {
  mSplitRowText = value;
  Refresh(false);
}

// ---- Opening

void SourceList::OnOpen() {
  // The scroller is adopted before Initialise is raised. The 22-pixel row height applies only when
  // Initialise left it at 0, and Open comes last.
  AdoptScroller();
  RaiseEvent(Initialise);
  AcceptFocus(true);
  if (RowHeight() == 0) RowHeight(22);
  RaiseEvent(Open);
}
