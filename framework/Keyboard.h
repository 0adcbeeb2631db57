// Keyboard: the modifier keys as the program reads them while it handles a key or mouse event,
// the keys held down (recorded from the key events the canvases see), and the framework's key
// strings. Command is Ctrl, Option is Alt, Control is Meta. Used by the canvases (editor, tree,
// bars) and menus; never changes what a key means beyond that mapping.
#pragma once

#include <optional>
#include <string>

class QKeyEvent;

namespace Keyboard {

// Modifier bits for the test override.
enum Modifier { Shift = 1, Option = 2, Command = 4, Control = 8 };

// The codes of the special keys: the one character of the key string a canvas receives for them
// (KeyString). Function keys all arrive as FunctionKey.
enum KeyCode : int {
  Home = 1,
  Enter = 3,
  End = 4,
  Backspace = 8,
  Tab = 9,
  PageUp = 11,
  PageDown = 12,
  Return = 13,
  FunctionKey = 16,
  Escape = 27,
  Left = 28,
  Right = 29,
  Up = 30,
  Down = 31,
  Delete = 127
};

// The code of a key string's first character (its first byte), 0 for an empty one.
int Code(const std::string& key);
// The key string a canvas receives for a special key: its code as the one character.
inline std::string Text(KeyCode code) { return std::string(1, char(code)); }

bool ShiftKey();
bool OptionKey();
bool CommandKey();
bool OSKey();  // the same key as CommandKey
bool ControlKey();

// The physical keys the held-key state knows, by their virtual key codes on the desktop the program
// first ran on.
namespace Physical {
enum : int {
  Delete = 51,
  ForwardDelete = 117,
  Left = 123,
  Right = 124,
  Down = 125,
  Up = 126,
  PageUp = 116,
  PageDown = 121,
  Home = 115,
  End = 119,
  Escape = 53
};
}  // namespace Physical

// Whether the key with that Physical code is held down now; false for any other code. Known for
// keys pressed while a canvas had the focus (it forgets them when it loses the focus).
bool AsyncKeyDown(int physicalCode);
// Whether Control (Meta) or Command (Ctrl) is held down, by the same record.
bool AsyncControlKey();
bool AsyncOSKey();

// Tests: fixes the modifier state (a set of Modifier bits); nullopt returns to the real state.
void SetModifiersForTests(std::optional<int> modifiers);

// Framework only. The key string that a canvas receives for a key press, empty when none:
// special keys as their KeyCode character; a Command or Control chord as its base character,
// never as a control character.
std::string KeyString(const QKeyEvent& event);

// Framework only: a canvas saw a key go down or up (auto-repeats change nothing), or lost the focus.
void NoteKeyEvent(const QKeyEvent& event);
void ForgetHeldKeys();

// Framework only: while the framework dispatches an input event, the modifiers it carried.
class EventModifiers {
public:
  explicit EventModifiers(int qtModifiers);
  ~EventModifiers();

private:
  int mPrevious;
};

}  // namespace Keyboard
