// ContextualMenu: shows the menu a canvas built for a contextual click, at the click. Its entries
// may be copies of the menu bar's items (the shared Edit commands, Clone): choosing one runs the
// same command by name as the menu bar. Used by Canvas only; never keeps the menu.
#pragma once

#include <functional>
#include <memory>

class Control;
class MenuItem;

namespace ContextualMenu {

// Opens the menu (its entries; separators where an entry's text is "-") at (x, y) of the control
// and returns when it closes, after the chosen entry has run.
void Show(MenuItem& base, Control& control, int x, int y);

// Tests: while set, Show asks this instead of opening a menu; it answers the chosen entry, or nil
// for a dismissed menu.
using Responder = std::function<std::shared_ptr<MenuItem>(MenuItem& base, int x, int y)>;
void SetResponderForTests(Responder responder);

}  // namespace ContextualMenu
