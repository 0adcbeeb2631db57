// HTMLNesting: how deeply a page's markup nests, found in one pass over its text without building
// the page, and the page's text without its markup. Used by HTMLViewer only, to keep pages that the
// rich-text view would take minutes over (its time grows with the square of the nesting, and
// doubles with each table inside a table) away from it.
#pragma once

#include <QString>

namespace HTMLNesting {

// More elements open inside one another than this, or more tables inside one another than
// kTableLimit, and a page is too deep to be shown as a page.
constexpr int kElementLimit = 256;
constexpr int kTableLimit = 8;

// Whether the markup nests past either limit. End tags that HTML lets a page leave out count as
// given (a paragraph ends at the next block, an item at the next item, a cell at the next cell or
// row), so ordinary pages written that way are not taken for deep ones.
bool TooDeep(const QString& html);

// The text a reader would see: tags, comments, scripts, style sheets and the title dropped, a line
// end after each block, the common character references decoded, runs of blanks made one.
QString PlainText(const QString& html);

}  // namespace HTMLNesting
