/*
 * Holds one custom button's identifier, tooltip and full-size icon with optional mask, and hands
 * out a small copy of the icon.
 */
#include "controls/ActionBarButton.h"

#include "framework/Graphics.h"
#include "framework/Picture.h"

ActionBarButton::ActionBarButton(const std::string& identifier, std::shared_ptr<Picture> icon,
                                 std::shared_ptr<Picture> mask, const std::string& tooltip)
    : pIcon(std::move(icon)), pIconMask(std::move(mask)), pIdentifier(identifier), pTooltip(tooltip) {}

std::shared_ptr<Picture> ActionBarButton::icon() const {
  if (!pIcon) return nullptr;
  // Each call builds a fresh 12 x 12, 32-bit picture and scales the whole source into it; a mask,
  // if present, is scaled into that picture's own mask.
  auto pic = std::make_shared<Picture>(12, 12, 32);
  pic->Graphics().DrawPicture(*pIcon, 0, 0, 12, 12, 0, 0, pIcon->Width(), pIcon->Height());
  if (pIconMask)
    pic->Mask()->Graphics().DrawPicture(*pIconMask, 0, 0, 12, 12, 0, 0, pIconMask->Width(), pIconMask->Height());
  return pic;
}
