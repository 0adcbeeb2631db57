/*
 * Supplies the tab strip's pictures. TabPicture finds the accessor in kEntries and returns what
 * the accessor loads. When the accessor yields nothing, it reports the name once on stderr and
 * returns a flat picture drawn by the entry's function, which is built on first need and then
 * cached for each entry. SetMissingForTests names pictures that are forced onto the drawn path.
 * Accessors not in the table pass straight through.
 */
#include "controls/TabStripPictures.h"

#include <cstdio>
#include <set>

#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

namespace {

// The stand-ins keep the sizes of the generated bitmaps, so a mix of both still fits together.
constexpr int kThickness = 26;
// The length of a tab end along the strip. End pictures are kEnd by kThickness, and the E and W
// variants swap the two.
constexpr int kEnd = 10;
// kBand is the thin side of separator pictures, and kPattern is the other side of background and
// separator pictures.
constexpr int kBand = 4;
constexpr int kPattern = 8;
constexpr int kCloseBox = 12;
constexpr int kMoreTabs = 14;
const Color kBorder(0x8E, 0x8E, 0x8E);
const Color kPage(0xEC, 0xEC, 0xEC);
const Color kTabBody(0xF4, 0xF4, 0xF4);
const Color kGlyph(0x3A, 0x3A, 0x3A);
const Color kBlack(0, 0, 0);
const Color kWhite(0xFF, 0xFF, 0xFF);

// A function-local static, so it exists before the first call whatever the static initialisation
// order. It holds the names that tests force onto the drawn path.
std::set<std::string>& MissingForTests() {
  static std::set<std::string> names;
  return names;
}

void ReportMissing(const char* name) {
  static std::set<std::string> told;
  // Prints each name at most once per run, because insert's second is false for a name already
  // told.
  if (told.insert(name).second)
    std::fprintf(stderr,
                 "Orvane: the picture \"%s.bmp\" is missing from the Resources folder or unreadable; the tab "
                 "strip draws a plain one instead.\n",
                 name);
}

std::shared_ptr<Picture> Filled(int width, int height, Color fill) {
  auto p = std::make_shared<Picture>(width, height, 32);
  p->Graphics().ForeColor(fill);
  p->Graphics().FillRect(0, 0, width, height);
  return p;
}

// A flat picture with a border line along one side: 't'op, 'b'ottom, 'l'eft, 'r'ight, or none.
std::shared_ptr<Picture> Lined(int width, int height, Color fill, char side) {
  auto p = Filled(width, height, fill);
  Graphics& g = p->Graphics();
  g.ForeColor(kBorder);
  if (side == 't') g.FillRect(0, 0, width, 1);
  if (side == 'b') g.FillRect(0, height - 1, width, 1);
  if (side == 'l') g.FillRect(0, 0, 1, height);
  if (side == 'r') g.FillRect(width - 1, 0, 1, height);
  return p;
}

// A square tab end: its edge image shows only the one border column.
std::shared_ptr<Picture> EndMask(int column) {
  // All white except one black column: column 0 for left ends and kEnd - 1 for right ends.
  auto p = Filled(kEnd, kThickness, kWhite);
  p->Graphics().ForeColor(kBlack);
  p->Graphics().FillRect(column, 0, 1, kThickness);
  return p;
}

// Glyph masks: a cross for the close box, a chevron for the more-tabs button; 'n'ormal (faint),
// 'o'ver (solid), 'c'licked (solid on a grey disc).
std::shared_ptr<Picture> GlyphMask(int size, bool cross, char look) {
  auto p = Filled(size, size, kWhite);
  Graphics& g = p->Graphics();
  if (look == 'c') {
    g.ForeColor(Color(0x90, 0x90, 0x90));
    g.FillOval(1, 1, size - 2, size - 2);
  }
  g.ForeColor(look == 'n' ? Color(0x80, 0x80, 0x80) : kBlack);
  // For size 12, a = 4 and b = 7, so the cross runs (4,4)-(7,7) and (7,4)-(4,7). For 14, b = 9, so
  // the chevron runs (4,4)-(7,7)-(4,9) and again three pixels to the right.
  const int a = size / 3, b = size - 1 - size / 3;
  if (cross) {
    g.DrawLine(a, a, b, b);
    g.DrawLine(b, a, a, b);
  } else {
    g.DrawLine(a, a, size / 2, size / 2);
    g.DrawLine(size / 2, size / 2, a, b);
    g.DrawLine(a + 3, a, size / 2 + 3, size / 2);
    g.DrawLine(size / 2 + 3, size / 2, a + 3, b);
  }
  return p;
}

// One table row: the accessor TabPicture matches on, the name used for messages and the test set,
// and the function that draws the replacement.
struct Entry {
  PictureAccessor accessor;
  const char* name;
  std::shared_ptr<Picture> (*draw)();
};

// Expands to the global accessor ::name, the name as a string, and a capture-free lambda whose
// body is the remaining arguments. The lambda converts to the plain function pointer draw.
#define TAB_PICTURE(name, ...) {::name, #name, []() -> std::shared_ptr<Picture> { __VA_ARGS__ }}

const Entry kEntries[] = {
    TAB_PICTURE(closeBoxData, return Filled(kCloseBox, kCloseBox, kGlyph);),
    TAB_PICTURE(closeBoxMask, return GlyphMask(kCloseBox, true, 'n');),
    TAB_PICTURE(closeBoxMaskOver, return GlyphMask(kCloseBox, true, 'o');),
    TAB_PICTURE(closeBoxMaskClicked, return GlyphMask(kCloseBox, true, 'c');),
    TAB_PICTURE(moreTabsData, return Filled(kMoreTabs, kMoreTabs, kGlyph);),
    TAB_PICTURE(moreTabsMask, return GlyphMask(kMoreTabs, false, 'n');),
    TAB_PICTURE(moreTabsMaskOver, return GlyphMask(kMoreTabs, false, 'o');),
    TAB_PICTURE(moreTabsMaskClicked, return GlyphMask(kMoreTabs, false, 'c');),
    TAB_PICTURE(leftTabMask, return Filled(kEnd, kThickness, kBlack);),
    TAB_PICTURE(leftTabMaskS, return Filled(kEnd, kThickness, kBlack);),
    TAB_PICTURE(leftTabMaskE, return Filled(kThickness, kEnd, kBlack);),
    TAB_PICTURE(leftTabMaskW, return Filled(kThickness, kEnd, kBlack);),
    TAB_PICTURE(rightTabMask, return Filled(kEnd, kThickness, kBlack);),
    TAB_PICTURE(rightTabMaskS, return Filled(kEnd, kThickness, kBlack);),
    TAB_PICTURE(rightTabMaskE, return Filled(kThickness, kEnd, kBlack);),
    TAB_PICTURE(rightTabMaskW, return Filled(kThickness, kEnd, kBlack);),
    TAB_PICTURE(leftTabOutline, return Filled(kEnd, kThickness, kBorder);),
    TAB_PICTURE(leftTabOutlineMask, return EndMask(0);),
    TAB_PICTURE(leftTabOutlineS, return Filled(kEnd, kThickness, kBorder);),
    TAB_PICTURE(leftTabOutlineMaskS, return EndMask(0);),
    TAB_PICTURE(rightTabOutline, return Filled(kEnd, kThickness, kBorder);),
    TAB_PICTURE(rightTabOutlineMask, return EndMask(kEnd - 1);),
    TAB_PICTURE(rightTabOutlineS, return Filled(kEnd, kThickness, kBorder);),
    TAB_PICTURE(rightTabOutlineMaskS, return EndMask(kEnd - 1);),
    TAB_PICTURE(tabBackground, return Lined(kPattern, kThickness, kTabBody, 't');),
    TAB_PICTURE(tabBackgroundS, return Lined(kPattern, kThickness, kTabBody, 'b');),
    TAB_PICTURE(tabSeparator, return Lined(kPattern, kBand, kPage, 't');),
    TAB_PICTURE(tabSeparatorS, return Lined(kPattern, kBand, kPage, 'b');),
    TAB_PICTURE(tabSeparatorE, return Lined(kBand, kPattern, kPage, 'r');),
    TAB_PICTURE(tabSeparatorW, return Lined(kBand, kPattern, kPage, 'l');),
    TAB_PICTURE(tabTopMostSeparator, return Filled(kPattern, kBand, kPage);),
    TAB_PICTURE(tabTopMostSeparatorS, return Filled(kPattern, kBand, kPage);),
    TAB_PICTURE(tabTopMostSeparatorE, return Filled(kBand, kPattern, kPage);),
    TAB_PICTURE(tabTopMostSeparatorW, return Filled(kBand, kPattern, kPage);),
};

#undef TAB_PICTURE

constexpr size_t kCount = sizeof(kEntries) / sizeof(kEntries[0]);

}  // namespace

std::shared_ptr<Picture> TabPicture(PictureAccessor accessor) {
  // One slot per entry, shared by all calls. A slot stays empty until its picture is first drawn,
  // and it is never cleared.
  static std::shared_ptr<Picture> standIns[kCount];
  for (size_t i = 0; i < kCount; ++i) {
    const Entry& entry = kEntries[i];
    if (entry.accessor != accessor) continue;
    // A name listed for tests skips the accessor, so the drawn picture is returned even when the
    // file loads.
    if (!MissingForTests().count(entry.name))
      if (std::shared_ptr<Picture> p = accessor()) return p;
    ReportMissing(entry.name);
    if (!standIns[i]) standIns[i] = entry.draw();
    return standIns[i];
  }
  // Unknown accessors are called as they are, and their result, null included, is returned
  // unchanged.
  return accessor();  // not a tab strip picture: no stand-in
}

namespace TabStripPictures {

void SetMissingForTests(std::vector<std::string> names) {
  // Replaces the whole set, so an empty list restores normal loading; pictures already drawn stay
  // cached.
  MissingForTests() = std::set<std::string>(names.begin(), names.end());
}

}  // namespace TabStripPictures
