#include "framework/PopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "framework/Control.h"

namespace {

PopupMenu::Responder& TestResponder() {
  static PopupMenu::Responder responder;
  return responder;
}

// Item texts are shown as they are: "&" would mark a mnemonic and a tab would start shortcut text.
QString PlainItemText(const std::string& text) {
  QString plain = QString::fromStdString(text);
  plain.replace('&', "&&");
  plain.replace('\t', ' ');
  return plain;
}

}  // namespace

void PopupMenu::SetResponderForTests(Responder responder) { TestResponder() = std::move(responder); }

std::optional<int> PopupMenu::Show(Control& anchor, int x, int y) const {
  if (TestResponder()) {
    const int chosen = TestResponder()(*this, x, y);
    if (chosen < 0 || chosen >= int(mItems.size()) || mItems[size_t(chosen)].separator) return std::nullopt;
    return mItems[size_t(chosen)].tag;
  }
  const QPoint at = anchor.NativeWidget()->mapToGlobal(QPoint(x, y));
  // No parent: the anchor's window may go away while the menu is open.
  QMenu menu;
  for (size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i].separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(PlainItemText(mItems[i].text));
    action->setCheckable(mItems[i].checked);
    action->setChecked(mItems[i].checked);
    action->setData(int(i));
  }
  if (mItems.empty()) return std::nullopt;
  QAction* chosen = menu.exec(at);
  if (!chosen) return std::nullopt;
  return mItems[size_t(chosen->data().toInt())].tag;
}
