#include "framework/MenuBar.h"

#include "framework/Application.h"
#include "framework/Canvas.h"
#include "framework/Unhandled.h"
#include "framework/Window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <map>
#include <set>
#include <vector>

namespace {

template <class F>
void ForEachItem(const MenuItem& parent, F&& f) {
  for (int i = 0; i < parent.Count(); ++i) {
    auto item = parent.Item(i);
    if (item->IsSeparator()) continue;
    f(*item);
    ForEachItem(*item, f);
  }
}

// Every menu item whose key Qt offers while the window is active, as its shortcut matching finds
// them: the items over the actions that the window's shown widgets carry (its menu bar's menus, a
// button's pop-up menu, the items a sheet answers the keys of) with all their entries.
template <class F>
void ForEachItemIn(QWidget* window, F&& f) {
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* widget : widgets) {
    // A sheet is a window of its own, and a menu is reached through the action that opens it.
    if (widget->window() != window || !widget->isVisible() || !widget->isEnabled()) continue;
    for (QAction* action : widget->actions())
      if (MenuItem* item = MenuItem::ForAction(action); item && !item->IsSeparator()) {
        f(*item);
        ForEachItem(*item, f);
      }
  }
}

bool IsInside(const MenuItem& item, const MenuItem& root) {
  for (const MenuItem* at = &item; at; at = at->Parent())
    if (at == &root) return true;
  return false;
}

// The Edit commands that the platform's own text fields answer while they have the focus.
enum class TextCommand { None, Undo, Cut, Copy, Paste, Clear, SelectAll };

TextCommand TextCommandFor(const std::string& name) {
  static const std::map<std::string, TextCommand> names = {
      {"EditUndo", TextCommand::Undo},   {"EditCut", TextCommand::Cut},     {"EditCopy", TextCommand::Copy},
      {"EditPaste", TextCommand::Paste}, {"EditClear", TextCommand::Clear}, {"EditSelectAll", TextCommand::SelectAll}};
  auto found = names.find(name);
  return found == names.end() ? TextCommand::None : found->second;
}

// Whether the text field answers the command, and with run set, does it. clear deletes the selection.
template <class Field, class Clear>
bool FieldCommand(Field* field, TextCommand command, bool run, Clear clear) {
  bool writable = !field->isReadOnly();
  switch (command) {
    case TextCommand::Undo:
      if (run && writable) field->undo();
      return writable;
    case TextCommand::Cut:
      if (run && writable) field->cut();
      return writable;
    case TextCommand::Copy:
      if (run) field->copy();
      return true;
    case TextCommand::Paste:
      if (run && writable) field->paste();
      return writable;
    case TextCommand::Clear:
      if (run && writable) clear();
      return writable;
    case TextCommand::SelectAll:
      if (run) field->selectAll();
      return true;
    case TextCommand::None:
      break;
  }
  return false;
}

// Whether the focused text field answers the command, and with run set, does it.
bool TextFieldCommand(const std::string& name, bool run) {
  TextCommand command = TextCommandFor(name);
  if (command == TextCommand::None) return false;
  QWidget* focus = QApplication::focusWidget();
  if (auto* field = qobject_cast<QLineEdit*>(focus)) return FieldCommand(field, command, run, [&] { field->del(); });
  if (auto* area = qobject_cast<QTextEdit*>(focus))
    return FieldCommand(area, command, run, [&] { area->textCursor().removeSelectedText(); });
  if (auto* area = qobject_cast<QPlainTextEdit*>(focus))
    return FieldCommand(area, command, run, [&] { area->textCursor().removeSelectedText(); });
  return false;
}

bool SomethingAnswers(const MenuItem& item, Window* front) {
  if (item.HasOwnAction() || item.Count() > 0) return true;
  const std::string& name = item.Name();
  if (name.empty()) return false;
  if (Canvas* focused = Canvas::Focused(); focused && focused->HasMenuHandler(name)) return true;
  if (TextFieldCommand(name, false)) return true;
  if (front) {
    if (MenuHandlers* page = front->FrontPageMenuHandlers(); page && page->HasMenuHandler(name)) return true;
    if (front->HasMenuHandler(name)) return true;
  }
  return AppExists() && App().HasMenuHandler(name);
}

// Runs the enabling step before Qt matches a key against the shortcuts, so a shortcut fires only
// when its item is enabled now, and a shared shortcut reaches the item the step chose.
class ShortcutWatch : public QObject {
protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      MenuBar* bar = MenuBar::Current();
      auto* key = static_cast<QKeyEvent*>(event);
      if (bar && key->key() != Qt::Key_unknown) {
        Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        auto text = [&](Qt::KeyboardModifiers m) {
          return QKeySequence(QKeyCombination(m, Qt::Key(key->key()))).toString(QKeySequence::PortableText).toStdString();
        };
        // "Ctrl+?" arrives with Shift on most keyboards.
        if (MenuItem::SomeItemCarries(text(modifiers)) ||
            MenuItem::SomeItemCarries(text(modifiers & ~Qt::ShiftModifier)))
          Unhandled::RunGuarded([&] { bar->EnableMenuItems(); });
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

QPointer<ShortcutWatch> gShortcutWatch;

}  // namespace

MenuBar::MenuBar() {
  if (!gShortcutWatch && QCoreApplication::instance()) {
    gShortcutWatch = new ShortcutWatch();
    gShortcutWatch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(gShortcutWatch);
  }
}

MenuBar::~MenuBar() = default;

MenuBar* MenuBar::Current() { return AppExists() ? App().MenuBar() : nullptr; }

void MenuBar::EnableMenuItems() {
  ForEachItem(*this, [](MenuItem& item) {
    item.Enabled(item.AutoEnable());
    item.RunEnableMenu();
  });
  Window* front = Window::Front();
  if (front) front->RunEnableMenuItems();
  // The control with the focus has the last word on the commands it answers.
  if (Canvas* focused = Canvas::Focused()) focused->RunEnableMenuItems();
  ForEachItem(*this, [&](MenuItem& item) {
    if (item.Enabled() && !SomethingAnswers(item, front)) item.Enabled(false);
  });
  if (!front) return;
  // Qt fires neither of two enabled actions of one window that share a key, so in the front window
  // each key goes to one item: among all the items reachable there that carry it (this bar's in
  // menu order, then those of the window's own menus, such as a copy of a submenu on a button),
  // the first enabled one. The others still show it.
  std::set<MenuItem*> reachable;
  std::vector<MenuItem*> own;
  ForEachItemIn(front->NativeWidget(), [&](MenuItem& item) {
    if (reachable.insert(&item).second && !IsInside(item, *this)) own.push_back(&item);
  });
  std::map<std::string, std::vector<MenuItem*>> byShortcut;
  auto collect = [&](MenuItem& item) {
    if (!item.PortableShortcut().empty()) byShortcut[item.PortableShortcut()].push_back(&item);
  };
  ForEachItem(*this, [&](MenuItem& item) {
    if (reachable.count(&item)) collect(item);
  });
  for (MenuItem* item : own) collect(*item);
  for (auto& [shortcut, items] : byShortcut) {
    if (items.size() < 2) {
      items.front()->ShortcutActive(true);
      continue;
    }
    MenuItem* chosen = items.front();
    for (MenuItem* item : items)
      if (item->Enabled()) {
        chosen = item;
        break;
      }
    for (MenuItem* item : items) item->ShortcutActive(item == chosen);
  }
}

bool MenuBar::HandleMenuCommand(const std::string& name) {
  if (name.empty()) return false;
  if (Canvas* focused = Canvas::Focused(); focused && focused->RunMenuHandler(name)) return true;
  if (TextFieldCommand(name, true)) return true;
  if (Window* front = Window::Front()) {
    if (MenuHandlers* page = front->FrontPageMenuHandlers(); page && page->RunMenuHandler(name)) return true;
    if (front->RunMenuHandler(name)) return true;
  }
  return AppExists() && App().RunMenuHandler(name);
}

QMenuBar* MenuBar::MakeNativeBar() {
  auto* bar = new QMenuBar();
  for (int i = 0; i < Count(); ++i) {
    auto menu = Item(i);
    menu->NativeMenu();
    bar->addAction(menu->NativeAction());
  }
  return bar;
}
