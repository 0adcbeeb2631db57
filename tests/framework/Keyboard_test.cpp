// The key strings a canvas receives: each special key as its named code, whatever modifiers are
// held, a Ctrl chord as its base character, and typed text as itself.
#include "framework/Keyboard.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Builds a key press from a Qt key, its modifiers and the text it types, empty by default as for
// keys that type nothing, and returns what KeyString makes of it.
std::string KeyStringOf(int qtKey, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
  QKeyEvent event(QEvent::KeyPress, qtKey, mods, text);
  return Keyboard::KeyString(event);
}

// Each special key must give one character that Code maps back to its constant, with no modifier,
// Ctrl or Ctrl+Shift held; Backtab shares Tab's code, F5 gives the general FunctionKey, and an
// empty string has code 0.
TEST(KeyboardTest, SpecialKeysArriveAsTheirNamedCodesWithAnyModifiers) {
  const std::pair<int, int> keys[] = {
      {Qt::Key_Home, Keyboard::Home},         {Qt::Key_End, Keyboard::End},
      {Qt::Key_PageUp, Keyboard::PageUp},     {Qt::Key_PageDown, Keyboard::PageDown},
      {Qt::Key_Left, Keyboard::Left},         {Qt::Key_Right, Keyboard::Right},
      {Qt::Key_Up, Keyboard::Up},             {Qt::Key_Down, Keyboard::Down},
      {Qt::Key_Backspace, Keyboard::Backspace}, {Qt::Key_Delete, Keyboard::Delete},
      {Qt::Key_Return, Keyboard::Return},     {Qt::Key_Enter, Keyboard::Enter},
      {Qt::Key_Tab, Keyboard::Tab},           {Qt::Key_Backtab, Keyboard::Tab},
      {Qt::Key_Escape, Keyboard::Escape},     {Qt::Key_F5, Keyboard::FunctionKey},
  };
  for (auto [qtKey, code] : keys) {
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier),
                                       Qt::ShiftModifier | Qt::ControlModifier}) {
      const std::string key = KeyStringOf(qtKey, mods);
      EXPECT_EQ(key.size(), 1u) << qtKey;
      EXPECT_EQ(Keyboard::Code(key), code) << qtKey << " with " << int(mods);
    }
  }
  EXPECT_EQ(Keyboard::Code(""), 0);
}

TEST(KeyboardTest, ChordsArriveAsTheirBaseCharacterAndTextAsItself) {
  // Ctrl+C types the control character 3, yet the string is the letter c; with Shift added the
  // letter is upper case.
  EXPECT_EQ(KeyStringOf(Qt::Key_C, Qt::ControlModifier, "\x03"), "c");
  EXPECT_EQ(KeyStringOf(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1a"), "Z");
  EXPECT_EQ(KeyStringOf(Qt::Key_A, {}, "a"), "a");
  // A key code of 0 with text gives the text, and a modifier pressed alone gives nothing.
  EXPECT_EQ(KeyStringOf(0, {}, "é"), "é");
  EXPECT_EQ(KeyStringOf(Qt::Key_Shift, Qt::ShiftModifier), "");
}

}  // namespace
