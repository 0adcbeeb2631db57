// CustomTab: data, optimum length and the building of its pictures for each facing.
#include "controls/CustomTab.h"

#include <algorithm>
#include <numbers>

#include "controls/CustomTabGlobals.h"
#include "controls/LittleMiscButton.h"
#include "controls/TabStripPictures.h"
#include "framework/ContainerControl.h"
#include "framework/Exceptions.h"
#include "framework/Graphics.h"
#include "framework/Numbers.h"
#include "framework/Picture.h"
#include "framework/PixmapShape.h"
#include "prefs/ProjectPictures.h"

namespace {

// Caption size and font, used both to measure the caption (optimumSize) and to draw it
// (drawCaption), so the measured width is the drawn one.
constexpr int kCaptionSize = 11;
const char* const kCaptionFont = "System";
// Side of the square an icon is fitted into; optimumSize shrinks larger icons to it.
constexpr int kIconBox = 16;
// Shortest length a build accepts for an explicit length request; see startBuild.
constexpr int kShortest = 80;

int Whole(double value) { return Numbers::RealToInt32(value); }

// Sets the caption font on a new picture's graphics so text drawn on it later uses the caption
// metrics.
void UseCaptionFont(Picture& p) {
  p.Graphics().TextFont(kCaptionFont);
  p.Graphics().TextSize(kCaptionSize);
}

}  // namespace

CustomTab::CustomTab(const std::string& caption, bool closeBox, int facing)
    : CustomTab(caption, nullptr, closeBox, facing, "") {}

// A non-positive scale falls back to 1. The close box is made before the first build because
// optimumSize and drawCaption count its width.
CustomTab::CustomTab(const std::string& caption, std::shared_ptr<Picture> icon, bool closeBox, int facing,
                     const std::string& type, double scale)
    : type(type), captionStr(caption), facing(facing), iconPic(std::move(icon)), mScale(scale > 0 ? scale : 1) {
  if (closeBox) closeBoxButton = newCloseBox();
  buildTab();
}

CustomTab::~CustomTab() = default;

std::unique_ptr<LittleMiscButton> CustomTab::newCloseBox() const {
  return std::make_unique<LittleMiscButton>(TabPicture(closeBoxData), TabPicture(closeBoxMask), TabPicture(closeBoxMaskOver),
                                            TabPicture(closeBoxMaskClicked));
}

void CustomTab::caption(const std::string& text) {
  // Exact: renaming "foo" to "Foo" must show.
  if (text == captionStr) return;
  captionStr = text;
  // Forced at length 0: the tab goes back to its optimum for the new text, rebuilt even when that
  // optimum equals the old length.
  buildTab(0, true);
}

void CustomTab::icon(std::shared_ptr<Picture> picture) {
  iconPic = std::move(picture);
  // Forced even for the same picture; the rebuild also shrinks an icon larger than 16 pixels
  // (optimumSize).
  buildTab(0, true);
}

void CustomTab::closeBox(bool value) {
  if (value == closeBox()) return;
  closeBoxButton = value ? newCloseBox() : nullptr;
  // Forced: at an unchanged length the close box would keep no place and the caption its old room.
  buildTab(0, true);
}

// Throws when no picture was built, which is the case for facings outside 0 to 3.
int CustomTab::width() const {
  if (!tabPicture) throw NilObjectException();
  return tabPicture->Width();
}

int CustomTab::height() const {
  if (!tabPicture) throw NilObjectException();
  return tabPicture->Height();
}

// Rebuilds only for a different value; startBuild clamps it, so the resulting size can differ from
// the value given.
void CustomTab::width(int value) {
  if (value != width()) buildTab(value);
}

void CustomTab::height(int value) {
  if (value != height()) buildTab(value);
}

void CustomTab::scale(double value) {
  // Non-positive or unchanged scales are ignored; with no picture yet the tab is built at its
  // optimum.
  if (value <= 0 || value == mScale) return;
  mScale = value;
  if (!tabPicture) return buildTab(0, true);
  // The current length along the strip: the height for the vertical facings 2 and 3, the width
  // otherwise.
  const int length = facing == 2 || facing == 3 ? tabPicture->Height() : tabPicture->Width();
  // The optimum is asked for as such: a request below 80 would lengthen a short tab.
  buildTab(length == optimumSize() ? 0 : length, true);
}

int CustomTab::optimumSize() {
  // An icon larger than 16 on either side is replaced by a 16x16 copy, so it is shrunk once and
  // kept.
  if (iconPic && (iconPic->Width() > kIconBox || iconPic->Height() > kIconBox))
    iconPic = CustomTabGlobals::scaleToFit(iconPic, kIconBox, kIconBox, 1, RGB(0xFF, 0xFF, 0xFF));
  const int icon = iconPic ? kIconBox : 0;
  const int box = closeBoxButton ? TabPicture(closeBoxData)->Width() : 0;
  const int text = CustomTabGlobals::stringWidth(captionStr, kCaptionSize, kCaptionFont);
  // Left edge, 16-pixel icon box when an icon is set, 7 pixels of padding, close box, right edge
  // and caption: edges of 8 and 8 with no icon or box and a 57-pixel caption give 80.
  return TabPicture(leftTabOutline)->Width() + icon + 7 + box + TabPicture(rightTabOutline)->Width() + text;
}

// Facing 1 uses the S variant of the background; facings outside 0 to 3 get none.
std::shared_ptr<Picture> CustomTab::backPattern() const {
  switch (facing) {
    case 0:
    case 2:
    case 3:
      return TabPicture(tabBackground);
    case 1:
      return TabPicture(tabBackgroundS);
    default:
      return nullptr;
  }
}

// Facings other than 0 to 3 build nothing and leave tabPicture unset.
void CustomTab::buildTab(int length, bool force) {
  if (facing == 0 || facing == 1)
    buildTabHorizontal(length, force);
  else if (facing == 2 || facing == 3)
    buildTabVertical(length, force);
}

// With length 0 or less the optimum is used as it is; otherwise the request is capped at the
// optimum and raised to 80, so with an optimum of 120 a request of 60 gives 80 and 200 gives 120.
// Answers false, keeping the pictures, when the length already matches and force is off; otherwise
// drops tabPicture and writes the chosen length back.
bool CustomTab::startBuild(int& length, bool force, bool horizontal) {
  int n = optimumSize();
  if (length > 0) n = std::max(kShortest, std::min(length, n));
  if (tabPicture && (horizontal ? tabPicture->Width() : tabPicture->Height()) == n && !force) return false;
  tabPicture.reset();
  length = n;
  return true;
}

// The veil laid over the tab at paint: as large as the tab, its mask filled mid-grey so the fill
// colour shows only partly. It starts black, and paint refills it grey or white as the state
// needs.
void CustomTab::buildOverlay() {
  hitOverlay = std::make_shared<Picture>(tabPicture->Width(), tabPicture->Height(), 32, mScale);
  Graphics& mask = hitOverlay->Mask()->Graphics();
  mask.ForeColor(Color::FromRGB(0x888888));
  mask.FillRect(0, 0, hitOverlay->Width(), hitOverlay->Height());
  hitOverlayFill = 0xFFFFFF;  // a new picture is white
  fillOverlay(0x000000);
}

// Records the fill so paint can skip refilling a veil that is already black.
void CustomTab::fillOverlay(uint32_t rgb) {
  Graphics& g = hitOverlay->Graphics();
  g.ForeColor(Color::FromRGB(rgb));
  g.FillRect(0, 0, hitOverlay->Width(), hitOverlay->Height());
  hitOverlayFill = rgb;
}

// Background, edges and icon of the tab laid out horizontally, n long; answers where the caption
// starts.
int CustomTab::drawContent(Picture& into, int n) {
  Graphics& g = into.Graphics();
  const int thickness = TabPicture(tabBackground)->Height();
  const std::shared_ptr<Picture> pattern = backPattern();
  // The pattern is stretched over the whole n by thickness area.
  g.DrawPicture(pattern, 0, 0, n, thickness, 0, 0, pattern->Width(), pattern->Height());
  g.DrawPicture(CustomTabGlobals::leftTabImg(facing), 0, 0);
  const std::shared_ptr<Picture> right = CustomTabGlobals::rightTabImg(facing);
  if (!right) throw NilObjectException();
  // The right edge is aligned to the bottom-right corner.
  g.DrawPicture(right, n - right->Width(), thickness - right->Height());
  const int left = TabPicture(leftTabOutline)->Width();
  if (!iconPic) return left + 3;
  // Centred across the thickness, one pixel low: thickness 22 and icon 16 give y 4.
  g.DrawPicture(*iconPic, left, Whole((thickness - iconPic->Height()) / 2.0 + 1));
  return left + iconPic->Width() + 3;
}

void CustomTab::drawCaption(Picture& into, int startX, int n) {
  Graphics& g = into.Graphics();
  const int thickness = TabPicture(tabBackground)->Height();
  g.ForeColor(RGB(0, 0, 0));
  g.TextFont(kCaptionFont);
  g.TextSize(kCaptionSize);
  // Baseline halfway through thickness plus ascent: thickness 22 with ascent 10 gives 16.
  const int baseline = Whole((thickness + g.TextAscent()) / 2.0);
  const int icon = iconPic ? kIconBox : 0;
  const int box = closeBoxButton ? TabPicture(closeBoxData)->Width() : 0;
  // The length less everything optimumSize adds beside the caption, so at the optimum length room
  // equals the caption's measured width and only shorter tabs narrow it.
  const int room = n - (icon + TabPicture(leftTabOutline)->Width() + box + TabPicture(rightTabOutline)->Width() + 7);
  // No room at all: the framework would take a wrap width of 0 as no limit.
  if (room > 0) g.DrawString(captionStr, startX, baseline, room, true);
}

void CustomTab::buildTabHorizontal(int length, bool force) {
  int n = length;
  if (!startBuild(n, force, true)) return;
  const int thickness = TabPicture(tabBackground)->Height();
  // Made first: width(), height() and buildOverlay all read tabPicture.
  tabPicture = std::make_shared<Picture>(n, thickness, 32, mScale);
  UseCaptionFont(*tabPicture);
  Graphics& mask = tabPicture->Mask()->Graphics();
  // Only the end caps are drawn into the mask; facing 1 uses its S shapes.
  const std::shared_ptr<Picture> leftCap = facing == 1 ? TabPicture(leftTabMaskS) : TabPicture(leftTabMask);
  const std::shared_ptr<Picture> rightCap = facing == 1 ? TabPicture(rightTabMaskS) : TabPicture(rightTabMask);
  mask.DrawPicture(leftCap, 0, 0);
  mask.DrawPicture(rightCap, n - rightCap->Width(), 0);
  buildOverlay();
  // The content goes into tabData, which paint copies onto tabPicture each time.
  tabData = std::make_shared<Picture>(width(), height(), 32, mScale);
  UseCaptionFont(*tabData);
  const int captionX = drawContent(*tabData, n);
  if (closeBoxButton) {
    const std::shared_ptr<Picture> glyph = TabPicture(closeBoxData);
    // Just inside the right edge, centred across the thickness one pixel low; coordinates are
    // relative to the tab, since the mouse handlers subtract locX and locY.
    closeBoxButton->x = n - TabPicture(rightTabOutline)->Width() - glyph->Width();
    closeBoxButton->y = Whole((thickness - glyph->Height()) / 2.0 + 1);
  }
  drawCaption(*tabData, captionX, n);
}

void CustomTab::buildTabVertical(int length, bool force) {
  int n = length;
  if (!startBuild(n, force, false)) return;
  const int thickness = TabPicture(tabBackground)->Height();
  // The tab stands upright, thickness wide and n tall; its content is drawn flat and turned
  // afterwards.
  tabPicture = std::make_shared<Picture>(thickness, n, 32, mScale);
  UseCaptionFont(*tabPicture);
  Graphics& mask = tabPicture->Mask()->Graphics();
  // The left end lies at the top on facing 2 and at the bottom on facing 3.
  const std::shared_ptr<Picture> topCap = facing == 2 ? TabPicture(leftTabMaskE) : TabPicture(rightTabMaskW);
  const std::shared_ptr<Picture> bottomCap = facing == 2 ? TabPicture(rightTabMaskE) : TabPicture(leftTabMaskW);
  mask.DrawPicture(topCap, 0, 0);
  mask.DrawPicture(bottomCap, 0, n - bottomCap->Height());
  buildOverlay();
  // height() and width() of the upright tab, so laidFlat is n long and thickness tall, the
  // horizontal layout.
  auto laidFlat = std::make_shared<Picture>(height(), width(), 32, mScale);
  UseCaptionFont(*laidFlat);
  const int captionX = drawContent(*laidFlat, n);
  // The close box is placed in the upright tab's coordinates: at the bottom end on facing 2, at
  // the top on facing 3 with one extra pixel across.
  if (closeBoxButton) {
    const std::shared_ptr<Picture> glyph = TabPicture(closeBoxData);
    const int right = TabPicture(rightTabOutline)->Width();
    closeBoxButton->x = Whole((thickness - glyph->Width()) / 2.0);
    if (facing == 2) {
      closeBoxButton->y = n - right - glyph->Width();
    } else {
      closeBoxButton->x += 1;
      closeBoxButton->y = right;
    }
  }
  drawCaption(*laidFlat, captionX, n);
  tabData = std::make_shared<Picture>(tabPicture->Width(), tabPicture->Height(), 32, mScale);
  // The flat picture is drawn turned a quarter turn about the centre of tabData, opposite ways for
  // facings 2 and 3, with the centre shifted by one or two pixels.
  PixmapShape shape(laidFlat);
  if (facing == 2) {
    shape.Rotation = std::numbers::pi / 2;
    shape.X = tabData->Width() / 2.0 - 1;
    shape.Y = tabData->Height() / 2.0;
  } else {
    shape.Rotation = -std::numbers::pi / 2;
    shape.X = tabData->Width() / 2.0;
    shape.Y = tabData->Height() / 2.0 - 2;
  }
  shape.Draw(tabData->Graphics(), 0, 0);
}
