// Folders and items of the schema tree: SourceListEntry holds what both have (text, icon, tag,
// parent, selection), SourceListFolder adds children, expansion and a disclosure triangle,
// SourceListItem is the leaf the database window makes one of per table or view. The texts are
// stored as given; only the list's painting decides how they look.
#pragma once

#include <memory>
#include <string>

#include "controls/SourceListElement.h"

class Picture;

class SourceListEntry : public SourceListElement {
public:
  SourceList* container() const { return SourceListElement::container(); }
  // Stores the list; the old list and the new one repaint when the row is visible.
  void container(SourceList* list);

  // Own icon, or the list's default of the row's kind.
  std::shared_ptr<Picture> icon() const;
  void icon(std::shared_ptr<Picture> value);
  // The title or folder that holds the row; nil at the list's top level.
  std::shared_ptr<SourceListElement> parent() const { return mParent.lock(); }
  void parent(const std::shared_ptr<SourceListElement>& value);
  const Variant& rowTag() const { return mRowtag; }
  void rowTag(const Variant& value) { mRowtag = value; }
  bool selected() const { return mSelected; }
  // Selecting deselects every other row of the list first, scrolls the row into view and
  // repaints; an item then raises ItemSelected (also when it is deselected).
  void selected(bool value);
  const std::string& text() const { return mText; }
  void text(const std::string& value);

  // Nesting level used for the indent.
  virtual int indentLevel() const = 0;
  // Every ancestor is expanded.
  bool visible() const;

protected:
  // The list's default icon of this kind.
  virtual std::shared_ptr<Picture> DefaultIcon(SourceList& list) const = 0;
  // After the flag changed and the list repainted.
  virtual void SelectionChanged(SourceList&) {}
  std::shared_ptr<Picture> OwnIcon() const { return mIcon; }
  // The parent's level plus one under a folder, 1 under a title, 0 under anything else.
  int LevelUnder(int levelWithoutParent) const;

  std::shared_ptr<Picture> mIcon;
  Variant mRowtag;
  std::string mText;

private:
  friend class SourceList;
  std::weak_ptr<SourceListElement> mParent;
  bool mSelected = false;
};

class SourceListItem : public SourceListEntry {
public:
  int indentLevel() const override;

protected:
  std::shared_ptr<Picture> DefaultIcon(SourceList& list) const override;
  void SelectionChanged(SourceList& list) override;
};

class SourceListFolder : public SourceListEntry {
public:
  // Made collapsed, without parent or children; the text is title-cased.
  SourceListFolder(SourceList* list, const std::string& text, std::shared_ptr<Picture> icon, const Variant& tag);

  // Makes folder the last child (it keeps its own container). NilObjectException for nil.
  void AddFolder(const std::shared_ptr<SourceListFolder>& folder);
  // Makes a new item the last child, its text title-cased.
  void AddItem(const std::string& text, std::shared_ptr<Picture> icon, const Variant& tag);
  // The child at index from 0, nil outside the children.
  std::shared_ptr<SourceListElement> Child(int index) const;
  int ListCount() const { return int(items.size()); }
  SourceListRows& Rows() { return items; }
  // Placeholders of the control's interface: they take their arguments and do nothing.
  void InsertFolder(const std::string&, int, int, bool) {}
  void InsertItem(const std::string&, int, std::shared_ptr<Picture>, const Variant&) {}

  bool expanded() const { return mExpanded; }
  void expanded(bool value);
  int indentLevel() const override;

  // The triangle as last painted, in the list's coordinates; never nil.
  std::shared_ptr<Polygon> DisclosureArrow;

  SourceListRows* ChildRows() override { return &items; }

protected:
  std::shared_ptr<Picture> DefaultIcon(SourceList& list) const override;

private:
  SourceListRows items;
  bool mExpanded = false;
};
