/*
 * Holds what every row shares: badges, a weak link to the list that shows it, and the append
 * helpers that titles and folders use for their children. Repaints go through RequireContainer, so
 * any step that repaints throws NilObjectException once the row has no live list.
 */
#include "controls/SourceListElement.h"

#include "controls/SourceList.h"
#include "framework/Exceptions.h"
#include "framework/TextCompare.h"
#include "framework/Thread.h"

SourceListBadge::SourceListBadge(const std::string& name, Color colour, const Variant& value)
    : badgeColor(colour), display(value), name(name) {}

void SourceListElement::AddBadge(const std::string& name, Color colour, const Variant& value) {
  Badges.push_back(std::make_shared<SourceListBadge>(name, colour, value));
}

void SourceListElement::RemoveBadge(const std::string& name) {
  for (size_t i = 0; i < Badges.size(); ++i) {
    // Only the first match is removed; a later badge of the same name stays.
    if (TextEquals(Badges[i]->name, name)) {
      Badges.erase(Badges.begin() + long(i));
      return;
    }
    Thread::YieldPoint();
  }
}

void SourceListElement::UpdateBadge(const std::string& name, const Variant& value) {
  for (const auto& badge : Badges) {
    if (TextEquals(badge->name, name)) {
      // The value is stored before Redraw, so on a row without a list it changes and then the
      // exception follows.
      badge->display = value;
      Redraw();
      return;
    }
    Thread::YieldPoint();
  }
}

SourceList* SourceListElement::container() const {
  std::shared_ptr<SourceList*> list = mContainer.lock();
  return list ? *list : nullptr;
}

void SourceListElement::StoreContainer(SourceList* list) {
  mContainer = list ? list->WeakSelf() : std::weak_ptr<SourceList*>();
}

SourceList& SourceListElement::RequireContainer() const {
  SourceList* list = container();
  if (!list) throw NilObjectException("The row belongs to no list.");
  return *list;
}

void SourceListElement::Redraw(bool eraseBackground) const { RequireContainer().Refresh(eraseBackground); }

void SourceListElement::AppendFolder(SourceListRows& rows, const std::shared_ptr<SourceListFolder>& folder) {
  if (!folder) throw NilObjectException("No folder to add.");
  // The folder's parent setter repaints through the folder's own list, so a folder made without
  // one throws here before it joins rows.
  folder->parent(std::static_pointer_cast<SourceListElement>(shared_from_this()));
  rows.push_back(folder);
  Redraw();
}

std::shared_ptr<SourceListItem> SourceListElement::AppendItem(SourceListRows& rows, const std::string& text,
                                                              std::shared_ptr<Picture> icon, const Variant& tag) {
  auto item = std::make_shared<SourceListItem>();
  // The container is set first because the parent setter below always repaints through it and
  // would throw without one.
  item->container(container());
  item->parent(std::static_pointer_cast<SourceListElement>(shared_from_this()));
  item->text(text);
  item->icon(std::move(icon));
  item->rowTag(tag);
  rows.push_back(item);
  Redraw();
  return item;
}

std::shared_ptr<SourceListElement> SourceListElement::ChildAt(const SourceListRows& rows, int index) {
  // Negative or past-the-end indexes, such as -1 or the count itself, answer nil rather than
  // throwing.
  if (index < 0 || index >= int(rows.size())) return nullptr;
  return rows[size_t(index)];
}
