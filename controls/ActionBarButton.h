// ActionBarButton: one custom icon button of an ActionBar: identifier, icon with optional mask,
// and tooltip. Read by the bar only; the icon is rebuilt at 12 x 12 on every request.
#pragma once

#include <memory>
#include <string>

class Picture;

class ActionBarButton {
public:
  ActionBarButton(const std::string& identifier, std::shared_ptr<Picture> icon, std::shared_ptr<Picture> mask,
                  const std::string& tooltip);

  // A new 12 x 12 picture of the icon (and its mask) scaled from full size; nil without an icon.
  std::shared_ptr<Picture> icon() const;
  const std::string& identifier() const { return pIdentifier; }
  const std::string& tooltip() const { return pTooltip; }
  void tooltip(const std::string& value) { pTooltip = value; }

private:
  std::shared_ptr<Picture> pIcon;
  std::shared_ptr<Picture> pIconMask;
  std::string pIdentifier;
  std::string pTooltip;
};
