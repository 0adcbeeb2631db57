// The rows of the schema tree's SourceList: the base SourceListElement (painted position, badges),
// the separator SourceListDivider and the badge record SourceListBadge. Folders and items are in
// SourceListEntry.h, titles in SourceListTitle.h. Rows never paint or hit-test themselves: the list
// writes rowTop, painted, extrasWidths and the triangles at every paint and reads them back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/Color.h"
#include "framework/Object.h"
#include "framework/Variant.h"
#include "geometry/Polygon.h"

class Picture;
class SourceList;
class SourceListElement;
class SourceListFolder;
class SourceListItem;

using SourceListRows = std::vector<std::shared_ptr<SourceListElement>>;

// A named value shown as a pill at a row's right end.
class SourceListBadge : public Polygon {
public:
  SourceListBadge(const std::string& name, Color colour, const Variant& value);

  Color badgeColor;
  Variant display;
  std::string name;
};

class SourceListElement : public Object {
public:
  SourceListElement() = default;
  ~SourceListElement() override = default;
  SourceListElement(const SourceListElement&) = delete;
  SourceListElement& operator=(const SourceListElement&) = delete;

  // Appends a badge (no check for the name, no repaint).
  void AddBadge(const std::string& name, Color colour, const Variant& value);
  // Removes the first badge of that name; no repaint.
  void RemoveBadge(const std::string& name);
  // Sets the first badge of that name to value and repaints the list.
  void UpdateBadge(const std::string& name, const Variant& value);

  std::vector<std::shared_ptr<SourceListBadge>> Badges;
  // Width the badges took at the row's right end at the last paint (4 without badges).
  int extrasWidths = 0;
  // Top edge at the last paint in the list's coordinates (scroll offset applied; a divider's is
  // its bottom edge). Meaningful only while painted is true.
  int rowTop = 0;
  // The last paint laid the row out (all its ancestors were expanded). Rows it did not lay out
  // are never hit, whatever rowTop says.
  bool painted = false;

  // The list that shows the row; nil for a divider and once the list is gone.
  SourceList* container() const;

  // Titles and folders answer their children; other rows nil. For the list's walks.
  virtual SourceListRows* ChildRows() { return nullptr; }

protected:
  void StoreContainer(SourceList* list);
  // The container, or NilObjectException when there is none.
  SourceList& RequireContainer() const;
  // Asks the container to repaint; NilObjectException without one.
  void Redraw(bool eraseBackground = false) const;
  // The adding operations that titles and folders share: the child joins rows with this row as
  // its parent, and the list repaints.
  void AppendFolder(SourceListRows& rows, const std::shared_ptr<SourceListFolder>& folder);
  std::shared_ptr<SourceListItem> AppendItem(SourceListRows& rows, const std::string& text,
                                             std::shared_ptr<Picture> icon, const Variant& tag);
  static std::shared_ptr<SourceListElement> ChildAt(const SourceListRows& rows, int index);

private:
  // Weak, so a row that outlives its list finds no list rather than a dangling one.
  std::weak_ptr<SourceList*> mContainer;
};

class SourceListDivider : public SourceListElement {};
