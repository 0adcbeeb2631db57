/*
 * Builds and changes a heading row. Its children are kept in items and added through AppendFolder
 * and AppendItem. Each change of container, expansion or text is followed by Redraw.
 */
#include "controls/SourceListTitle.h"

#include "controls/SourceList.h"

SourceListTitle::SourceListTitle(SourceList* list, const std::string& text, bool expandable)
    : mExpandable(expandable), mText(text) {
  StoreContainer(list);
  Redraw();
}

// Sets nothing: there is no container, and the text stays empty.
SourceListTitle::SourceListTitle(SourceList*, const std::shared_ptr<FolderItem>&) {}

void SourceListTitle::AddFolder(const std::shared_ptr<SourceListFolder>& folder) { AppendFolder(items, folder); }

std::shared_ptr<SourceListItem> SourceListTitle::AddItem(const std::string& text, std::shared_ptr<Picture> icon,
                                                         const Variant& tag) {
  return AppendItem(items, text, std::move(icon), tag);
}

std::shared_ptr<SourceListElement> SourceListTitle::Child(int index) const { return ChildAt(items, index); }

void SourceListTitle::container(SourceList* list) {
  StoreContainer(list);
  Redraw();
}

void SourceListTitle::expanded(bool value) {
  // A title that is not expandable keeps its stored flag as it is, and expanded() goes on
  // answering true.
  if (!mExpandable) return;
  mExpanded = value;
  Redraw();
}

void SourceListTitle::text(const std::string& value) {
  mText = value;
  Redraw(true);
}
