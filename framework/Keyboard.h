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

bool ShiftKey();
bool OptionKey();
bool CommandKey();
bool OSKey();  // the same key as CommandKey
bool ControlKey();

// The keys held now, by the Mac virtual key codes the program names (51 Delete, 117 Forward
// Delete, 123 Left, 124 Right, 125 Down, 126 Up, 116 Page Up, 121 Page Down, 115 Home, 119 End,
// 53 Escape); false for any other code. Known for keys that reached a canvas.
bool AsyncKeyDown(int macKeyCode);
bool AsyncControlKey();
bool AsyncOSKey();

// Tests: fixes the modifier state (a set of Modifier bits); nullopt returns to the real state.
void SetModifiersForTests(std::optional<int> modifiers);

// Framework only. The key string that a canvas receives for a key press, empty when none:
// special keys as control codes (Home 1, End 4, Page Up 11, Page Down 12, Left 28, Right 29,
// Up 30, Down 31, Backspace 8, Delete 127, Return 13, Enter 3, Tab 9, Escape 27, function keys
// 16); a Command or Control chord as its base character, never as a control character.
std::string KeyString(const QKeyEvent& event);

// Framework only: a key went down or up (Qt key code), for AsyncKeyDown.
void NoteKey(int qtKey, bool down);

// Framework only: while the framework dispatches an input event, the modifiers it carried.
class EventModifiers {
public:
  explicit EventModifiers(int qtModifiers);
  ~EventModifiers();

private:
  int mPrevious;
};

}  // namespace Keyboard
