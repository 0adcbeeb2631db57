// PopupMenu: a menu built at run time and shown at a point beside a control; Show returns when the
// menu closes. Used by the tab strip's overflow menu. The menu runs a nested event loop, so a
// caller must not rely on anything it holds surviving the call (its window may close meanwhile).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class Control;

class PopupMenu {
public:
  struct Item {
    std::string text;
    int tag = 0;
    bool checked = false;
    bool separator = false;  // a line between items; never chosen
  };

  void Append(const std::string& text, int tag, bool checked = false) { mItems.push_back({text, tag, checked}); }
  void AppendSeparator() { mItems.push_back({"-", 0, false, true}); }
  const std::vector<Item>& Items() const { return mItems; }

  // Opens the menu with its top left corner at (x, y) of the control; answers the chosen item's
  // tag, or nothing when the menu was dismissed.
  std::optional<int> Show(Control& anchor, int x, int y) const;

  // Tests: while set, Show asks this instead of opening a menu; it answers the position of the
  // chosen item, or -1 for a dismissed menu.
  using Responder = std::function<int(const PopupMenu& menu, int x, int y)>;
  static void SetResponderForTests(Responder responder);

private:
  std::vector<Item> mItems;
};
