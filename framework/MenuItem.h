// MenuItem: one entry of the menu bar (a menu, a command or a separator) over one QAction, named
// by Name, the key by which handlers and look-ups find it. An item with entries shows them as a
// submenu. Choosing an item raises its own Action first; when that does not handle it the menu bar
// hands the command to the handlers installed under the item's name (MenuBar.h). Used by the
// application's menu bar, the recent-files and Window-menu entries. Never decides enabling itself:
// the menu bar's enabling step does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
  // The shortcut text is the framework's: modifier words and the key joined by "+" ("Cmd+Shift+O",
  // "Cmd++", "Cmd+Option+R"); Cmd is Ctrl, Option is Alt, Control is Meta.
  explicit MenuItem(const std::string& name = "", const std::string& text = "", const std::string& shortcut = "");
  // Copies the item's own properties (name, text, shortcut, enabling, check mark), not its entries.
  MenuItem(const MenuItem& other);
  MenuItem& operator=(const MenuItem&) = delete;
  virtual ~MenuItem();

  // A deep copy: this item through its own class's copy, then a copy of each entry.
  std::shared_ptr<MenuItem> Clone() const;

  const std::string& Name() const { return mName; }
  void Name(const std::string& value) { mName = value; }
  // The caption; "&" stands before the access letter, and "-" makes the item a separator.
  const std::string& Text() const { return mText; }
  void Text(const std::string& value);
  const std::string& KeyboardShortcut() const { return mShortcut; }
  void KeyboardShortcut(const std::string& value);
  // On: enabled by every enabling step (when something answers it). Off: only when an
  // EnableMenuItems step enables it.
  bool AutoEnable() const { return mAutoEnable; }
  void AutoEnable(bool value) { mAutoEnable = value; }
  bool Enabled() const;
  void Enabled(bool value);
  bool Checked() const;
  void Checked(bool value);
  bool IsSeparator() const { return mText == "-"; }

  int Count() const { return int(mItems.size()); }
  // Raises OutOfBoundsException outside 0 .. Count() - 1.
  std::shared_ptr<MenuItem> Item(int index) const;
  void Append(std::shared_ptr<MenuItem> item);
  void Insert(int index, std::shared_ptr<MenuItem> item);
  void Remove(int index);
  // The first item of that name among this item's entries and theirs, depth first; nullptr when none.
  std::shared_ptr<MenuItem> Child(const std::string& name) const;
  MenuItem* Parent() const { return mParent; }

  // Owner events: Action answers true when it handled the choice; EnableMenu runs in every enabling step.
  std::function<bool()> Action;
  std::function<void()> EnableMenu;

  // Framework only.
  QAction* NativeAction() const { return mAction; }
  QMenu* NativeMenu();
  // True when choosing the item does something without a handler by name.
  virtual bool HasOwnAction() const { return bool(Action); }
  void RunEnableMenu();
  // The shortcut as the platform reads it ("Ctrl+Shift+O"); empty for none.
  std::string PortableShortcut() const { return mPortableShortcut; }
  // Whether the key itself fires the item; the menu still shows the shortcut either way. The
  // enabling step gives a shortcut that several items share to one of them.
  void ShortcutActive(bool active);
  // Runs the choice: the item's own Action, then the menu bar's handlers by name.
  void Choose();
  // The item over the action, or nullptr when the action is no menu item's.
  static MenuItem* ForAction(const QAction* action);
  // Whether some item that exists carries the shortcut (portable text, "Ctrl+Shift+O").
  static bool SomeItemCarries(const std::string& portableShortcut);
  // Tests only: every choice goes to the responder first; when it answers true the choice ends
  // there, and neither the item's Action nor a handler runs. Empty: choices run as usual.
  using ChoiceResponder = std::function<bool(MenuItem&)>;
  static void SetChoiceResponderForTests(ChoiceResponder responder);

  // The platform's form of a framework shortcut text ("Cmd+Cmd+M" gives "Ctrl+M").
  static std::string PortableShortcutText(const std::string& shortcut);
  // Holds the item until the Qt application starts to end, then lets it go while its actions and
  // menus can still be deleted: for a menu bar shared for the whole run, which would otherwise
  // outlive the application and leave its native objects behind.
  static void KeepUntilApplicationEnds(std::shared_ptr<MenuItem> item);

protected:
  virtual std::shared_ptr<MenuItem> CloneItem() const { return std::make_shared<MenuItem>(*this); }
  virtual bool OnAction();
  virtual void OnEnableMenu();

private:
  void Build();
  void UpdateNativeText();

  std::string mName;
  std::string mText;
  std::string mShortcut;
  std::string mPortableShortcut;
  bool mAutoEnable = true;
  bool mShortcutActive = true;
  QAction* mAction = nullptr;
  QMenu* mMenu = nullptr;
  MenuItem* mParent = nullptr;
  std::vector<std::shared_ptr<MenuItem>> mItems;
};

// The item whose action quits the program through the normal quit path.
class QuitMenuItem : public MenuItem {
public:
  using MenuItem::MenuItem;
  bool HasOwnAction() const override { return true; }

protected:
  std::shared_ptr<MenuItem> CloneItem() const override { return std::make_shared<QuitMenuItem>(*this); }
  bool OnAction() override;
};

// The item that a Mac shows in the application menu (About); here an ordinary item.
class AppleMenuItem : public MenuItem {
public:
  AppleMenuItem(const std::string& name = "", const std::string& text = "", const std::string& shortcut = "");
  AppleMenuItem(const AppleMenuItem& other) = default;

protected:
  std::shared_ptr<MenuItem> CloneItem() const override { return std::make_shared<AppleMenuItem>(*this); }
};
