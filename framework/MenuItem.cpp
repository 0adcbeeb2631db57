/*
 * Builds each menu item over a QAction that it creates and owns, and gives an item with entries a
 * QMenu of its own. Insert and Remove keep a parent's entry list, its QMenu and each entry's
 * parent pointer in step, so an item sits in one menu at a time. A process-wide count of shortcuts
 * rises and falls as items set, change or lose their keys. A triggered action runs Choose, which
 * tries the item's own action and then hands the name to the current menu bar. The destructor cuts
 * the Qt objects loose and leaves their deletion to the event loop.
 */
#include "framework/MenuItem.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/MenuBar.h"
#include "framework/Unhandled.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QVariant>
#include <QWidget>
#include <map>

namespace {

// Items held by KeepUntilApplicationEnds.
std::vector<std::shared_ptr<MenuItem>>& KeptItems() {
  static std::vector<std::shared_ptr<MenuItem>> items;
  return items;
}

// How many items that exist carry each shortcut. Never freed: an item may outlive the statics.
std::map<std::string, int>& CarriedShortcuts() {
  static auto* shortcuts = new std::map<std::string, int>();
  return *shortcuts;
}

// An empty shortcut is never counted; a count that reaches zero drops its key, so SomeItemCarries
// sees only keys some item still holds.
void Carry(const std::string& shortcut, int change) {
  if (shortcut.empty()) return;
  auto& carried = CarriedShortcuts();
  if ((carried[shortcut] += change) <= 0) carried.erase(shortcut);
}

// The property of an item's action that points back to the item.
constexpr const char* kItemProperty = "orvaneMenuItem";

MenuItem::ChoiceResponder& TestChoiceResponder() {
  static MenuItem::ChoiceResponder responder;
  return responder;
}

// Runs first thing as the Qt application ends, while its widgets still exist.
void ReleaseKeptItems() {
  // The shared list is already empty while the items are destroyed.
  std::vector<std::shared_ptr<MenuItem>> items;
  items.swap(KeptItems());
  items.clear();
  // No event loop runs again: the deletions the items left for later happen now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Case-insensitive; a word it does not know gives 0 and drops out of the shortcut. For example,
// "CTRL" gives 8 and "Hyper" gives 0.
int ModifierBit(std::string word) {
  for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (word == "cmd" || word == "command") return 1;
  if (word == "option" || word == "alt") return 2;
  if (word == "shift") return 4;
  if (word == "control" || word == "ctrl") return 8;
  return 0;
}

}  // namespace

// Example: "cmd+shift+o" splits at its last "+" into key "o" and modifiers "cmd+shift", giving
// bits 1|4 = 5 and the text "Ctrl+Shift+O". Modifiers always come out in the order Meta, Ctrl,
// Alt, Shift, whatever order the input used.
std::string MenuItem::PortableShortcutText(const std::string& shortcut) {
  if (shortcut.empty()) return "";
  std::string key, modifiers;
  // A lone "+" is the key itself, with no modifiers.
  if (shortcut == "+") {
    key = "+";
  } else if (shortcut.size() >= 2 && shortcut.compare(shortcut.size() - 2, 2, "++") == 0) {
    key = "+";
    modifiers = shortcut.substr(0, shortcut.size() - 2);
  } else {
    size_t plus = shortcut.rfind('+');
    key = plus == std::string::npos ? shortcut : shortcut.substr(plus + 1);
    modifiers = plus == std::string::npos ? "" : shortcut.substr(0, plus);
  }
  // A repeated modifier word ("Cmd+Cmd+M") counts once.
  int bits = 0;
  size_t start = 0;
  while (start <= modifiers.size() && !modifiers.empty()) {
    size_t end = modifiers.find('+', start);
    bits |= ModifierBit(modifiers.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::string text;
  if (bits & 8) text += "Meta+";
  if (bits & 1) text += "Ctrl+";
  if (bits & 2) text += "Alt+";
  if (bits & 4) text += "Shift+";
  // A one-letter key is upper-cased, so "Cmd+m" and "Cmd+M" give the same result.
  text += key.size() == 1 ? std::string(1, char(std::toupper(static_cast<unsigned char>(key[0])))) : key;
  // Parsing and printing through QKeySequence puts the text in Qt's own portable spelling, so
  // equal keys compare equal as counted strings.
  QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText);
  return sequence.toString(QKeySequence::PortableText).toStdString();
}

// Build comes first because Text and KeyboardShortcut write to the action.
MenuItem::MenuItem(const std::string& name, const std::string& text, const std::string& shortcut) : mName(name) {
  Build();
  Text(text);
  KeyboardShortcut(shortcut);
}

// The copy gets a fresh action and no parent.
MenuItem::MenuItem(const MenuItem& other)
    : std::enable_shared_from_this<MenuItem>(), mName(other.mName), mAutoEnable(other.mAutoEnable) {
  Build();
  Text(other.mText);
  KeyboardShortcut(other.mShortcut);
  Enabled(other.Enabled());
  // A check state is copied only from a checkable source.
  if (other.mAction && other.mAction->isCheckable()) Checked(other.Checked());
  Action = other.Action;
  EnableMenu = other.EnableMenu;
}

// Entries lose their parent pointer, the shortcut count drops, and clearing the property stops
// ForAction from answering this item.
MenuItem::~MenuItem() {
  for (auto& item : mItems) item->mParent = nullptr;
  Carry(mPortableShortcut, -1);
  mAction->setProperty(kItemProperty, QVariant());
  // Without a Qt application the objects cannot be deleted safely any more; the process is ending.
  if (!QCoreApplication::instance()) return;
  // The item may go while its own choice is still being delivered: cut it loose now, delete later.
  mAction->disconnect();
  // The action leaves every widget that shows it, so no menu keeps offering it before the deferred
  // delete.
  for (QObject* owner : mAction->associatedObjects())
    if (auto* widget = qobject_cast<QWidget*>(owner)) widget->removeAction(mAction);
  mAction->deleteLater();
  if (mMenu) {
    mMenu->disconnect();
    mMenu->deleteLater();
  }
}

// WindowShortcut: the key fires only while the action's window is active. The lambda holds a raw
// this, which the destructor's disconnect releases.
void MenuItem::Build() {
  mAction = new QAction();
  mAction->setShortcutContext(Qt::WindowShortcut);
  mAction->setProperty(kItemProperty, QVariant::fromValue(static_cast<void*>(this)));
  QObject::connect(mAction, &QAction::triggered, [this] { Choose(); });
}

// The copy's entries are themselves clones, so the two trees share no items.
std::shared_ptr<MenuItem> MenuItem::Clone() const {
  auto copy = CloneItem();
  for (const auto& item : mItems) copy->Append(item->Clone());
  return copy;
}

void MenuItem::Text(const std::string& value) {
  mText = value;
  mAction->setSeparator(IsSeparator());
  UpdateNativeText();
}

// The old key is uncounted before the new one is counted, so setting the same shortcut twice
// leaves its count at one.
void MenuItem::KeyboardShortcut(const std::string& value) {
  mShortcut = value;
  Carry(mPortableShortcut, -1);
  mPortableShortcut = PortableShortcutText(value);
  Carry(mPortableShortcut, +1);
  QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(mPortableShortcut), QKeySequence::PortableText);
  // An inactive item's action has no key at all; only its caption shows the shortcut.
  mAction->setShortcut(mShortcutActive ? sequence : QKeySequence());
  UpdateNativeText();
}

// Re-applying the stored shortcut updates both the action's key and the caption.
void MenuItem::ShortcutActive(bool active) {
  if (active == mShortcutActive) return;
  mShortcutActive = active;
  KeyboardShortcut(mShortcut);
}

// Example: an inactive item "Minimize" with "Ctrl+M" reads "Minimize", a tab, then Ctrl+M in the
// platform's native notation.
void MenuItem::UpdateNativeText() {
  if (IsSeparator()) {
    mAction->setText(QString());  // a styled separator would show its text as a heading
    return;
  }
  QString text = QString::fromStdString(mText);
  // A menu shows what follows a tab as the shortcut, so an item whose key fires another item
  // still shows it.
  if (!mShortcutActive && !mPortableShortcut.empty())
    text += '\t' + QKeySequence::fromString(QString::fromStdString(mPortableShortcut), QKeySequence::PortableText)
                       .toString(QKeySequence::NativeText);
  mAction->setText(text);
}

bool MenuItem::Enabled() const { return mAction->isEnabled(); }
void MenuItem::Enabled(bool value) { mAction->setEnabled(value); }
bool MenuItem::Checked() const { return mAction->isChecked(); }

// Setting true also makes the action checkable; false leaves it as it was.
void MenuItem::Checked(bool value) {
  if (value) mAction->setCheckable(true);
  mAction->setChecked(value);
}

std::shared_ptr<MenuItem> MenuItem::Item(int index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  return mItems[size_t(index)];
}

// Made on first need; each menu connects to aboutToShow once.
QMenu* MenuItem::NativeMenu() {
  if (!mMenu) {
    mMenu = new QMenu();
    mAction->setMenu(mMenu);
    // The enabling step runs before any menu of the bar opens.
    QObject::connect(mMenu, &QMenu::aboutToShow, [] {
      Unhandled::RunGuarded([] {
        if (MenuBar* bar = MenuBar::Current()) bar->EnableMenuItems();
      });
    });
  }
  return mMenu;
}

void MenuItem::Append(std::shared_ptr<MenuItem> item) { Insert(Count(), std::move(item)); }

// An item already in a menu is first removed from that parent, so it never appears twice.
void MenuItem::Insert(int index, std::shared_ptr<MenuItem> item) {
  if (!item) throw NilObjectException();
  if (index < 0 || index > Count()) throw OutOfBoundsException();
  if (item->mParent) {
    MenuItem* old = item->mParent;
    for (int i = 0; i < old->Count(); ++i)
      if (old->mItems[size_t(i)] == item) {
        old->Remove(i);
        break;
      }
  }
  QMenu* menu = NativeMenu();
  // When the index is Count() there is nothing to insert before, and a null action appends at the
  // end.
  QAction* before = index < Count() ? mItems[size_t(index)]->mAction : nullptr;
  menu->insertAction(before, item->mAction);
  item->mParent = this;
  mItems.insert(mItems.begin() + index, std::move(item));
}

void MenuItem::Remove(int index) {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  // The local copy keeps the item alive until its parent pointer is cleared.
  auto item = mItems[size_t(index)];
  if (mMenu) mMenu->removeAction(item->mAction);
  item->mParent = nullptr;
  mItems.erase(mItems.begin() + index);
}

// An empty name matches nothing, even an unnamed item.
std::shared_ptr<MenuItem> MenuItem::Child(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (const auto& item : mItems) {
    if (item->mName == name) return item;
    if (auto found = item->Child(name)) return found;
  }
  return nullptr;
}

void MenuItem::RunEnableMenu() {
  Unhandled::RunGuarded([&] { OnEnableMenu(); });
}

bool MenuItem::OnAction() { return Action ? Action() : false; }
void MenuItem::OnEnableMenu() {
  if (EnableMenu) EnableMenu();
}

// Order: the test responder, then OnAction, then the menu bar's handlers, and only for an item
// with a name.
void MenuItem::Choose() {
  // The choice may remove this very item from its menu (a recent-files entry rebuilds the list).
  auto keep = weak_from_this().lock();
  Unhandled::RunGuarded([&] {
    if (auto& responder = TestChoiceResponder(); responder && responder(*this)) return;
    if (OnAction() || mName.empty()) return;
    if (MenuBar* bar = MenuBar::Current()) bar->HandleMenuCommand(mName);
  });
}

// The property is set in Build and cleared in the destructor.
MenuItem* MenuItem::ForAction(const QAction* action) {
  return action ? static_cast<MenuItem*>(action->property(kItemProperty).value<void*>()) : nullptr;
}

bool MenuItem::SomeItemCarries(const std::string& portableShortcut) {
  return CarriedShortcuts().count(portableShortcut) > 0;
}

void MenuItem::SetChoiceResponderForTests(ChoiceResponder responder) { TestChoiceResponder() = std::move(responder); }

// Always answers true, so no handler by name runs even when there is no application.
bool QuitMenuItem::OnAction() {
  if (AppExists()) App().RequestQuit();
  return true;
}

// The release routine is registered only while the list is empty, so it is registered once per
// filling.
void MenuItem::KeepUntilApplicationEnds(std::shared_ptr<MenuItem> item) {
  if (KeptItems().empty()) qAddPostRoutine(ReleaseKeptItems);
  KeptItems().push_back(std::move(item));
}

AppleMenuItem::AppleMenuItem(const std::string& name, const std::string& text, const std::string& shortcut)
    : MenuItem(name, text, shortcut) {
  // Qt places an AboutRole action in the application menu on macOS and ignores the role elsewhere.
  NativeAction()->setMenuRole(QAction::AboutRole);
}
