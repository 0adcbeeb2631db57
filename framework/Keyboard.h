// Keyboard: the modifier keys as the program reads them while it handles a key or mouse event,
// and the framework's key strings. Command is Ctrl, Option is Alt, Control is Meta. Used by the
// canvases (editor, tree, bars) and menus; never changes what a key means beyond that mapping.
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

// Tests: fixes the modifier state (a set of Modifier bits); nullopt returns to the real state.
void SetModifiersForTests(std::optional<int> modifiers);

// Framework only. The key string that a canvas receives for a key press, empty when none:
// special keys as their KeyCode character; a Command or Control chord as its base character,
// never as a control character.
std::string KeyString(const QKeyEvent& event);

// Framework only: while the framework dispatches an input event, the modifiers it carried.
class EventModifiers {
public:
  explicit EventModifiers(int qtModifiers);
  ~EventModifiers();

private:
  int mPrevious;
};

}  // namespace Keyboard
