// CustomTab: one tab of the tab strip CustomTabPanelTabs: its caption, optional icon and close box,
// type string and page screen, its place and index in the strip, and three pictures built in
// advance from the bundle bitmaps (the shaped tab, its content, a veil) from which it paints. Only
// the strip makes tabs, sets their length, position and index, and routes the mouse to them; a tab
// never lays itself out. Data and building are in CustomTab.cpp, painting and the mouse in
// CustomTabPainting.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ContainerControl;
class Graphics;
class LittleMiscButton;
class Picture;

class CustomTab {
public:
  CustomTab(const std::string& caption, bool closeBox, int facing);
  // scale: the device-pixel ratio the pictures are built at (the strip's screen).
  CustomTab(const std::string& caption, std::shared_ptr<Picture> icon, bool closeBox, int facing,
            const std::string& type, double scale = 1);
  ~CustomTab();
  CustomTab(const CustomTab&) = delete;
  CustomTab& operator=(const CustomTab&) = delete;

  // True while the current press began on the close box.
  bool isClosing() const { return closing; }
  // Points are in the strip's coordinates. mouseDown: the press belongs to this tab; mouseDrag and
  // mouseMove: the look changed (repaint); mouseUp: for a close-box press, close the tab, else the
  // release was on the tab.
  bool mouseDown(int px, int py);
  bool mouseDrag(int px, int py);
  bool mouseMove(int px, int py);
  bool mouseUp(int px, int py);
  void paint(Graphics& g, bool front);

  const std::string& caption() const { return captionStr; }
  // A different text (compared exactly) rebuilds the tab at its optimum length.
  void caption(const std::string& text);
  bool closeBox() const { return closeBoxButton != nullptr; }
  void closeBox(bool value);
  std::shared_ptr<Picture> icon() const { return iconPic; }
  void icon(std::shared_ptr<Picture> picture);
  // The size of the tab picture; setting the length along the strip rebuilds it at that length,
  // kept between 80 and the optimum (0 or less: the optimum).
  int width() const;
  void width(int value);
  int height() const;
  void height(int value);
  int index() const { return tabIndex; }
  void index(int value) { tabIndex = value; }
  int x() const { return locX; }
  void x(int value) { locX = value; }
  int y() const { return locY; }
  void y(int value) { locY = value; }
  // The device-pixel ratio of the pictures; a change rebuilds them at the current length.
  double scale() const { return mScale; }
  void scale(double value);

  bool enabled = true;
  std::string type;
  std::shared_ptr<ContainerControl> Screen;
  // Set by the strip at every paint: whether the tab fits; a hidden tab neither paints nor hits.
  bool visible = true;

private:
  int optimumSize();
  void buildTab(int length = 0, bool force = false);
  void buildTabHorizontal(int length, bool force);
  void buildTabVertical(int length, bool force);
  // The clamped length and whether the pictures must be made again.
  bool startBuild(int& length, bool force, bool horizontal);
  void buildOverlay();
  int drawContent(Picture& into, int length);
  void drawCaption(Picture& into, int startX, int length);
  void fillOverlay(uint32_t rgb);
  std::shared_ptr<Picture> backPattern() const;
  bool hit(int px, int py) const;
  std::unique_ptr<LittleMiscButton> newCloseBox() const;

  std::string captionStr;
  std::unique_ptr<LittleMiscButton> closeBoxButton;
  bool closing = false;
  int facing = 0;
  std::shared_ptr<Picture> hitOverlay;
  uint32_t hitOverlayFill = 0;  // the colour hitOverlay is filled with now (&hRRGGBB)
  std::shared_ptr<Picture> iconPic;
  int locX = 0;
  int locY = 0;
  bool mouseHit = false;
  std::shared_ptr<Picture> tabData;
  int tabIndex = 0;
  std::shared_ptr<Picture> tabPicture;
  double mScale = 1;
};
