// CustomTab: painting with its veils, close box and front separator, and the pointer tracking of
// its body and close box.
#include "controls/CustomTab.h"

#include "controls/LittleMiscButton.h"
#include "controls/TabStripPictures.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "prefs/ProjectPictures.h"

// Both far edges count; a hidden or disabled tab is never hit.
bool CustomTab::hit(int px, int py) const {
  if (!visible || !enabled) return false;
  return px >= locX && px <= locX + width() && py >= locY && py <= locY + height();
}

bool CustomTab::mouseDown(int px, int py) {
  closing = closeBoxButton ? closeBoxButton->mouseDown(px - locX, py - locY) : false;
  return hit(px, py) || closing;
}

bool CustomTab::mouseDrag(int px, int py) {
  if (!visible || !enabled) return false;
  if (closeBoxButton && closing) {
    // Only a crossing of the close box's edge changes its look.
    if (!closeBoxButton->mouseMove(px - locX, py - locY)) return false;
    closeBoxButton->mouseDrag(px - locX, py - locY);
    return true;
  }
  const bool was = mouseHit;
  mouseHit = hit(px, py);
  return mouseHit != was;
}

bool CustomTab::mouseMove(int px, int py) {
  if (!visible || !enabled || !closeBoxButton) return false;
  return closeBoxButton->mouseMove(px - locX, py - locY);
}

bool CustomTab::mouseUp(int px, int py) {
  mouseHit = false;
  if (closeBoxButton && closing) {
    closing = false;
    // Released off the box: the answer is whether the pointer was on it until now.
    return closeBoxButton->mouseUp(-1, -1);
  }
  return hit(px, py);
}

void CustomTab::paint(Graphics& g, bool front) {
  if (!visible) return;
  Graphics& tab = tabPicture->Graphics();
  tab.DrawPicture(*tabData, 0, 0);
  if (!front) {
    if (!mouseHit) fillOverlay(0x888888);
    tab.DrawPicture(*hitOverlay, 0, 0);
  }
  if (!enabled) {
    fillOverlay(0xFFFFFF);
    tab.DrawPicture(*hitOverlay, 0, 0);
  } else if (hitOverlayFill != 0x000000) {
    fillOverlay(0x000000);
  }
  g.DrawPicture(*tabPicture, locX, locY);
  if (closeBoxButton) closeBoxButton->paint(g, locX, locY);
  if (!front) return;
  std::shared_ptr<Picture> piece;
  switch (facing) {
    case 0:
      piece = TabPicture(tabTopMostSeparator);
      g.DrawPicture(piece, locX + 1, g.Height() - piece->Height(), width() - 2, piece->Height(), 0, 0,
                    piece->Width(), piece->Height());
      break;
    case 1:
      piece = TabPicture(tabTopMostSeparatorS);
      g.DrawPicture(piece, locX + 1, 0, width() - 2, piece->Height(), 0, 0, piece->Width(), piece->Height());
      break;
    case 2:
      piece = TabPicture(tabTopMostSeparatorE);
      g.DrawPicture(piece, 0, locY + 1, piece->Width(), height() - 2, 0, 0, piece->Width(), piece->Height());
      break;
    case 3:
      piece = TabPicture(tabTopMostSeparatorW);
      g.DrawPicture(piece, g.Width() - piece->Width(), locY + 1, piece->Width(), height() - 2, 0, 0,
                    piece->Width(), piece->Height());
      break;
    default:
      break;
  }
}
