// A group heading of the schema tree ("TABLES", "VIEWS"): holds folders and items, shown in upper
// case by the list's painting, optionally collapsible through its disclosure triangle. It has no
// icon, tag, parent or selection.
#pragma once

#include <memory>
#include <string>

#include "controls/SourceListElement.h"
#include "controls/SourceListEntry.h"

class FolderItem;
class Picture;

class SourceListTitle : public SourceListElement {
public:
  // Stores list, text (unchanged) and expandable, then repaints the list; an expandable title
  // starts collapsed.
  SourceListTitle(SourceList* list, const std::string& text, bool expandable);
  // Part of the control's interface: makes an empty title without a list.
  SourceListTitle(SourceList* list, const std::shared_ptr<FolderItem>& file);

  // Makes folder the last child (it keeps its own container). NilObjectException for nil.
  void AddFolder(const std::shared_ptr<SourceListFolder>& folder);
  // Makes a new item with the text unchanged the last child and answers it.
  std::shared_ptr<SourceListItem> AddItem(const std::string& text, std::shared_ptr<Picture> icon,
                                          const Variant& tag);
  std::shared_ptr<SourceListElement> Child(int index) const;
  int ListCount() const { return int(items.size()); }
  SourceListRows& Rows() { return items; }
  void InsertFolder(const std::string&, int, int, bool) {}
  void InsertItem(const std::string&, int, std::shared_ptr<Picture>, const Variant&) {}

  SourceList* container() const { return SourceListElement::container(); }
  void container(SourceList* list);
  bool expandable() const { return mExpandable; }
  // Only stores: a title made expandable later shows the expansion it had.
  void expandable(bool value) { mExpandable = value; }
  // Always true while the title is not expandable.
  bool expanded() const { return !mExpandable || mExpanded; }
  // Ignored while the title is not expandable.
  void expanded(bool value);
  const std::string& text() const { return mText; }
  void text(const std::string& value);

  // The triangle as last painted; nil until the title is painted as expandable.
  std::shared_ptr<Polygon> DisclosureArrow;

  SourceListRows* ChildRows() override { return &items; }

private:
  SourceListRows items;
  bool mExpandable = false;
  bool mExpanded = false;
  std::string mText;
};
