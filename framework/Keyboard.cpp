/*
 * Keeps two kinds of keyboard state: the modifiers a handler reads, and a record of keys held
 * down. A modifier query takes, in order, the test override, the modifiers of the event being
 * dispatched (set by an EventModifiers on the stack and restored when it goes), then Qt's current
 * state. NoteKeyEvent builds the held-key record from the key events canvases see, and
 * ForgetHeldKeys empties it. AsyncKeyDown maps a Physical code to a Qt key before looking it up.
 * KeyString turns a key press into the program's key string.
 */
#include "framework/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <set>

namespace {

// When set, this answers every modifier query and ignores real and event state; it holds Modifier
// bits, not Qt flags.
std::optional<int> gTestModifiers;
int gEventModifiers = -1;  // Qt modifiers of the event being dispatched, -1 outside one

// The dispatched event's modifiers win over Qt's live state, so a handler sees what its event
// carried even if keys changed since.
Qt::KeyboardModifiers Current() {
  if (gEventModifiers >= 0) return Qt::KeyboardModifiers(gEventModifiers);
  return QGuiApplication::keyboardModifiers();
}

// `bit` is tested against the override and `qt` against the real state, since the two number
// differently: Command is 4 in the override but Qt::ControlModifier for real.
bool Has(Keyboard::Modifier bit, Qt::KeyboardModifier qt) {
  if (gTestModifiers) return (*gTestModifiers & bit) != 0;
  return Current().testFlag(qt);
}

std::string KeyText(Keyboard::KeyCode code) { return std::string(1, char(code)); }

// Made on first use. A key is inserted on press and erased on release; one released while no
// canvas saw it stays until ForgetHeldKeys.
std::set<int>& HeldKeys() {
  static std::set<int> keys;  // Qt key codes
  return keys;
}
// The modifiers the last key event carried, with its own modifier key's change applied (the platform
// reports a modifier key's event with the state from before it).
Qt::KeyboardModifiers gHeldModifiers;

// Only the eleven Physical codes map; any other gives 0, which AsyncKeyDown treats as not held.
// Physical Delete is Backspace, ForwardDelete is Qt's Delete.
int QtKeyOf(int physicalCode) {
  switch (physicalCode) {
    case Keyboard::Physical::Delete: return Qt::Key_Backspace;
    case Keyboard::Physical::ForwardDelete: return Qt::Key_Delete;
    case Keyboard::Physical::Left: return Qt::Key_Left;
    case Keyboard::Physical::Right: return Qt::Key_Right;
    case Keyboard::Physical::Down: return Qt::Key_Down;
    case Keyboard::Physical::Up: return Qt::Key_Up;
    case Keyboard::Physical::PageUp: return Qt::Key_PageUp;
    case Keyboard::Physical::PageDown: return Qt::Key_PageDown;
    case Keyboard::Physical::Home: return Qt::Key_Home;
    case Keyboard::Physical::End: return Qt::Key_End;
    case Keyboard::Physical::Escape: return Qt::Key_Escape;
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

bool AsyncKeyDown(int physicalCode) {
  const int key = QtKeyOf(physicalCode);
  return key != 0 && HeldKeys().count(key) > 0;
}
// Reads the record from key events, so it is only as current as the last key event a canvas saw.
bool AsyncControlKey() { return gHeldModifiers.testFlag(Qt::MetaModifier); }
bool AsyncOSKey() { return gHeldModifiers.testFlag(Qt::ControlModifier); }

void NoteKeyEvent(const QKeyEvent& event) {
  // Qt may deliver an auto-repeat as a release and press pair; skipping them keeps a held key from
  // dropping out of the set.
  if (event.isAutoRepeat()) return;
  const bool down = event.type() == QEvent::KeyPress;
  if (down)
    HeldKeys().insert(event.key());
  else
    HeldKeys().erase(event.key());
  gHeldModifiers = event.modifiers();
  // Only Ctrl and Meta get this correction. Pressing Ctrl: the event lacks ControlModifier,
  // setFlag adds it; releasing Ctrl clears it.
  const Qt::KeyboardModifier own = event.key() == Qt::Key_Control ? Qt::ControlModifier
                                   : event.key() == Qt::Key_Meta  ? Qt::MetaModifier
                                                                  : Qt::NoModifier;
  if (own != Qt::NoModifier) gHeldModifiers.setFlag(own, down);
}

void ForgetHeldKeys() {
  HeldKeys().clear();
  gHeldModifiers = {};
}

// The byte is read unsigned, so a UTF-8 lead byte gives 128 to 255, e.g. "é" gives 195, never a
// negative code.
int Code(const std::string& key) { return key.empty() ? 0 : static_cast<unsigned char>(key[0]); }

void SetModifiersForTests(std::optional<int> modifiers) { gTestModifiers = modifiers; }

// Saving the previous value lets a nested dispatch restore the outer event's modifiers when it
// ends.
EventModifiers::EventModifiers(int qtModifiers) : mPrevious(gEventModifiers) { gEventModifiers = qtModifiers; }
EventModifiers::~EventModifiers() { gEventModifiers = mPrevious; }

std::string KeyString(const QKeyEvent& e) {
  int key = e.key();
  // Special keys are matched before the chord test, so Ctrl+Left still gives the Left code.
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
    // Shift+Tab arrives as Backtab and also gives Tab; callers tell them apart with ShiftKey.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return KeyText(Tab);
    case Qt::Key_Escape: return KeyText(Escape);
    default: break;
  }
  // Every function key gives the same FunctionKey code, so which one was pressed is not passed on.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return KeyText(FunctionKey);
  bool chord = e.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
  if (chord) {
    // Qt gives Ctrl+letter as a control character; the program wants the key's own character.
    if (key < Qt::Key_Space || key > 0x10FFFF || key >= Qt::Key_Escape) return {};
    char32_t code = char32_t(key);
    QString base = QString::fromUcs4(&code, 1);
    // Qt names letters by their capital (Key_A is 0x41), so case comes from Shift: Ctrl+A gives
    // "a", Ctrl+Shift+A gives "A".
    base = e.modifiers().testFlag(Qt::ShiftModifier) ? base.toUpper() : base.toLower();
    return base.toStdString();
  }
  QString text = e.text();
  if (text.isEmpty()) return {};
  // Text holding any control character, including DEL, yields nothing rather than a control byte.
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return {};
  return text.toStdString();
}

}  // namespace Keyboard
