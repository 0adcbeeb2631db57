#include "framework/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>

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

std::string KeyText(Keyboard::KeyCode code) { return std::string(1, char(code)); }

}  // namespace

namespace Keyboard {

bool ShiftKey() { return Has(Shift, Qt::ShiftModifier); }
bool OptionKey() { return Has(Option, Qt::AltModifier); }
bool CommandKey() { return Has(Command, Qt::ControlModifier); }
bool OSKey() { return CommandKey(); }
bool ControlKey() { return Has(Control, Qt::MetaModifier); }

int Code(const std::string& key) { return key.empty() ? 0 : static_cast<unsigned char>(key[0]); }

void SetModifiersForTests(std::optional<int> modifiers) { gTestModifiers = modifiers; }

EventModifiers::EventModifiers(int qtModifiers) : mPrevious(gEventModifiers) { gEventModifiers = qtModifiers; }
EventModifiers::~EventModifiers() { gEventModifiers = mPrevious; }

std::string KeyString(const QKeyEvent& e) {
  int key = e.key();
  switch (key) {
    case Qt::Key_Home: return KeyText(Home);
    case Qt::Key_End: return KeyText(End);
    case Qt::Key_PageUp: return KeyText(PageUp);
    case Qt::Key_PageDown: return KeyText(PageDown);
    case Qt::Key_Left: return KeyText(Left);
    case Qt::Key_Right: return KeyText(Right);
    case Qt::Key_Up: return KeyText(Up);
    case Qt::Key_Down: return KeyText(Down);
    case Qt::Key_Backspace: return KeyText(Backspace);
    case Qt::Key_Delete: return KeyText(Delete);
    case Qt::Key_Return: return KeyText(Return);
    case Qt::Key_Enter: return KeyText(Enter);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyText(Tab);
    case Qt::Key_Escape: return KeyText(Escape);
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return KeyText(FunctionKey);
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
