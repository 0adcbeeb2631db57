/*
 * Implements the folder and item setters; most repaint the list only while the row is visible.
 * Visibility and indent are worked out by walking up the parent chain. Selection goes through one
 * setter that clears the rest of the list first and then lets an item report the change to the
 * list.
 */
#include "controls/SourceListEntry.h"

#include "controls/SourceList.h"
#include "controls/SourceListTitle.h"
#include "framework/Picture.h"
#include "framework/Strings.h"

void SourceListEntry::container(SourceList* list) {
  // Visibility is read before the change, so a row moved between lists repaints the list it left
  // as well as the new one.
  bool wasVisible = visible();
  SourceList* old = container();
  StoreContainer(list);
  if (wasVisible && old) old->Refresh(false);
  if (list && visible()) list->Refresh(false);
}

std::shared_ptr<Picture> SourceListEntry::icon() const {
  if (mIcon) return mIcon;
  return DefaultIcon(RequireContainer());
}

void SourceListEntry::icon(std::shared_ptr<Picture> value) {
  mIcon = std::move(value);
  if (visible()) Redraw();
}

void SourceListEntry::parent(const std::shared_ptr<SourceListElement>& value) {
  mParent = value;
  // Repaints whether or not the row is visible, so the row must already have a list.
  Redraw();
}

void SourceListEntry::text(const std::string& value) {
  mText = value;
  if (visible()) Redraw();
}

bool SourceListEntry::visible() const {
  std::shared_ptr<SourceListElement> up = parent();
  if (!up) return true;
  if (auto* title = dynamic_cast<SourceListTitle*>(up.get())) return title->expanded();
  // Recurses upward: an item in an expanded folder whose own parent folder is collapsed is not
  // visible.
  if (auto* folder = dynamic_cast<SourceListFolder*>(up.get())) return folder->expanded() && folder->visible();
  return false;
}

int SourceListEntry::LevelUnder(int levelWithoutParent) const {
  std::shared_ptr<SourceListElement> up = parent();
  if (!up) return levelWithoutParent;
  if (dynamic_cast<SourceListTitle*>(up.get())) return 1;
  // A top-level folder is level 1 and its item is level 2; an item under a title is level 1. With
  // indentAmount 10 that folder's item paints at x 20.
  if (auto* folder = dynamic_cast<SourceListFolder*>(up.get())) return folder->indentLevel() + 1;
  return 0;
}

void SourceListEntry::selected(bool value) {
  if (value == mSelected) return;
  SourceList* list = container();
  // DeselectAll runs while this row's flag is still false, so it raises ItemSelected for the other
  // rows but not for this one.
  if (value && list) list->DeselectAll();
  mSelected = value;
  if (!list) return;
  if (value) {
    list->selectedRow = std::static_pointer_cast<SourceListElement>(shared_from_this());
    list->ScrollIntoView(*this);
  } else if (list->selectedRow.get() == this) {
    list->selectedRow.reset();
  }
  if (!list->refreshing) list->Refresh(false);
  // Also reached on deselecting, so an item raises ItemSelected both ways; a row without a list
  // changes its flag without any event.
  SelectionChanged(*list);
}

int SourceListItem::indentLevel() const { return LevelUnder(0); }

std::shared_ptr<Picture> SourceListItem::DefaultIcon(SourceList& list) const { return list.defaultItemIcon(); }

void SourceListItem::SelectionChanged(SourceList& list) {
  list.CallItemSelected(std::static_pointer_cast<SourceListItem>(shared_from_this()));
}

SourceListFolder::SourceListFolder(SourceList* list, const std::string& text, std::shared_ptr<Picture> icon,
                                   const Variant& tag)
    : DisclosureArrow(std::make_shared<Polygon>()) {
  container(list);
  // The fields are set directly, so during construction only container() above asks for a repaint.
  mText = Titlecase(text);
  mIcon = std::move(icon);
  mRowtag = tag;
}

void SourceListFolder::AddFolder(const std::shared_ptr<SourceListFolder>& folder) { AppendFolder(items, folder); }

void SourceListFolder::AddItem(const std::string& text, std::shared_ptr<Picture> icon, const Variant& tag) {
  AppendItem(items, Titlecase(text), std::move(icon), tag);
}

std::shared_ptr<SourceListElement> SourceListFolder::Child(int index) const { return ChildAt(items, index); }

void SourceListFolder::expanded(bool value) {
  mExpanded = value;
  if (visible()) Redraw();
}

int SourceListFolder::indentLevel() const { return LevelUnder(1); }

std::shared_ptr<Picture> SourceListFolder::DefaultIcon(SourceList& list) const { return list.defaultFolderIcon(); }
