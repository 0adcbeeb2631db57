#include "framework/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <set>

namespace {

std::optional<int> gTestModifiers;
int gEventModifiers = -1;  // Qt modifiers of the event being dispatched, -1 outside one

Qt::KeyboardModifiers Current() {
  if (gEventModifiers >= 0) return Qt::KeyboardModifiers(gEventModifiers);
  return QGuiApplication::keyboardModifiers();
}

bool Has(Keyboard::Modifier bit, Qt::KeyboardModifier qt) {
  if (gTestModifiers) return (*gTestModifiers & bit) != 0;
  return Current().testFlag(qt);
}

std::string Code(int code) { return std::string(1, char(code)); }

std::set<int>& KeysDown() {
  static std::set<int> keys;
  return keys;
}

int QtKeyForMacCode(int code) {
  switch (code) {
    case 51: return Qt::Key_Backspace;
    case 117: return Qt::Key_Delete;
    case 123: return Qt::Key_Left;
    case 124: return Qt::Key_Right;
    case 125: return Qt::Key_Down;
    case 126: return Qt::Key_Up;
    case 116: return Qt::Key_PageUp;
    case 121: return Qt::Key_PageDown;
    case 115: return Qt::Key_Home;
    case 119: return Qt::Key_End;
    case 53: return Qt::Key_Escape;
    default: return 0;
  }
}

}  // namespace

namespace Keyboard {

bool ShiftKey() { return Has(Shift, Qt::ShiftModifier); }
bool OptionKey() { return Has(Option, Qt::AltModifier); }
bool CommandKey() { return Has(Command, Qt::ControlModifier); }
bool OSKey() { return CommandKey(); }
bool ControlKey() { return Has(Control, Qt::MetaModifier); }

bool AsyncKeyDown(int macKeyCode) {
  const int key = QtKeyForMacCode(macKeyCode);
  return key != 0 && KeysDown().count(key) > 0;
}
bool AsyncControlKey() { return ControlKey(); }
bool AsyncOSKey() { return OSKey(); }

void NoteKey(int qtKey, bool down) {
  if (down)
    KeysDown().insert(qtKey);
  else
    KeysDown().erase(qtKey);
}

void SetModifiersForTests(std::optional<int> modifiers) { gTestModifiers = modifiers; }

EventModifiers::EventModifiers(int qtModifiers) : mPrevious(gEventModifiers) { gEventModifiers = qtModifiers; }
EventModifiers::~EventModifiers() { gEventModifiers = mPrevious; }

std::string KeyString(const QKeyEvent& e) {
  int key = e.key();
  switch (key) {
    case Qt::Key_Home: return Code(1);
    case Qt::Key_End: return Code(4);
    case Qt::Key_PageUp: return Code(11);
    case Qt::Key_PageDown: return Code(12);
    case Qt::Key_Left: return Code(28);
    case Qt::Key_Right: return Code(29);
    case Qt::Key_Up: return Code(30);
    case Qt::Key_Down: return Code(31);
    case Qt::Key_Backspace: return Code(8);
    case Qt::Key_Delete: return Code(127);
    case Qt::Key_Return: return Code(13);
    case Qt::Key_Enter: return Code(3);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Code(9);
    case Qt::Key_Escape: return Code(27);
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return Code(16);
  bool chord = e.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (chord) {
    // Qt gives Ctrl+letter as a control character; the program wants the key's own character.
    if (key < Qt::Key_Space || key > 0x10FFFF || key >= Qt::Key_Escape) return {};
    char32_t code = char32_t(key);
    QString base = QString::fromUcs4(&code, 1);
    base = e.modifiers().testFlag(Qt::ShiftModifier) ? base.toUpper() : base.toLower();
    return base.toStdString();
  }
  QString text = e.text();
  if (text.isEmpty()) return {};
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return {};
  return text.toStdString();
}

}  // namespace Keyboard
