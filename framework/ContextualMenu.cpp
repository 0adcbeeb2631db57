/*
 * Either hands the menu to a test responder, or builds a temporary QMenu from the base item's
 * separators and native actions. That menu runs modally at the point mapped to screen coordinates.
 */
#include "framework/ContextualMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "framework/Control.h"
#include "framework/MenuItem.h"

namespace {

ContextualMenu::Responder& TestResponder() {
  static ContextualMenu::Responder responder;
  return responder;
}

}  // namespace

namespace ContextualMenu {

void SetResponderForTests(Responder responder) { TestResponder() = std::move(responder); }

void Show(MenuItem& base, Control& control, int x, int y) {
  if (TestResponder()) {
    // Copied before the call so the responder may replace itself while it runs; a chosen entry
    // that is disabled is not run.
    auto responder = TestResponder();
    if (auto chosen = responder(base, x, y); chosen && chosen->Enabled()) chosen->Choose();
    return;
  }
  QWidget* widget = control.NativeWidget();
  QMenu menu(widget);
  for (int i = 0; i < base.Count(); ++i) {
    auto item = base.Item(i);
    if (item->IsSeparator())
      menu.addSeparator();
    else if (QAction* action = item->NativeAction())
      menu.addAction(action);
  }
  // The chosen entry runs its command as it is chosen, before exec returns.
  menu.exec(widget->mapToGlobal(QPoint(x, y)));
}

}  // namespace ContextualMenu
