/*
 * Wraps an editable QComboBox with case-insensitive inline completion that never inserts typed
 * text. ComboBoxKeys sits on the line edit so each key reaches OnKeyDown first, every edit-text
 * change is forwarded to OnTextChange, and list reads and writes go straight to the Qt box.
 */
#include "framework/ComboBox.h"

#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

#include "framework/Exceptions.h"
#include "framework/Keyboard.h"

// Hands each key of the text part to the box's KeyDown before the text part takes it.
class ComboBoxKeys : public QObject {
public:
  explicit ComboBoxKeys(ComboBox* owner) : mOwner(owner) {}
  ComboBox* mOwner;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (mOwner && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      std::string text = Keyboard::KeyString(*key);
      if (!text.empty()) {
        Keyboard::EventModifiers mods(int(key->modifiers()));
        // Returning true keeps the key from the line edit; a key the handler leaves goes on to
        // Qt's normal handling.
        if (Unhandled::RunGuardedOr(false, [&] { return mOwner->OnKeyDown(text); })) return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

namespace {
QComboBox* C(QWidget* w) { return static_cast<QComboBox*>(w); }
}  // namespace

ComboBox::ComboBox(ControlHost host) : Control(host, new QComboBox) {
  auto* box = C(NativeWidget());
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->completer()->setCompletionMode(QCompleter::InlineCompletion);
  box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  mKeys = new ComboBoxKeys(this);
  // Parented to the box, so Qt deletes the filter together with the widget.
  mKeys->setParent(box);
  box->lineEdit()->installEventFilter(mKeys);
  // Control's destructor disconnects the widget before its delayed deletion, which keeps this
  // lambda from running on a destroyed control.
  QObject::connect(box, &QComboBox::editTextChanged, [this] { Unhandled::RunGuarded([&] { OnTextChange(); }); });
}

// The widget and its filter can outlive the control until Qt deletes them, so the filter is told
// to stop calling back.
ComboBox::~ComboBox() { mKeys->mOwner = nullptr; }

void ComboBox::AddRow(const std::string& text) { C(NativeWidget())->addItem(QString::fromStdString(text)); }

int ComboBox::ListCount() const { return C(NativeWidget())->count(); }

std::string ComboBox::List(int index) const {
  if (index < 0 || index >= ListCount()) throw OutOfBoundsException();
  return C(NativeWidget())->itemText(index).toStdString();
}

int ComboBox::ListIndex() const {
  auto* box = C(NativeWidget());
  // Matches the shown text against the items, so typed text equal to an item gives that item's
  // index.
  return box->findText(box->currentText(), Qt::MatchExactly);
}

void ComboBox::ListIndex(int index) {
  auto* box = C(NativeWidget());
  if (index < 0 || index >= box->count()) throw OutOfBoundsException();
  box->setCurrentIndex(index);
  box->setEditText(box->itemText(index));
}

std::string ComboBox::Text() const { return C(NativeWidget())->currentText().toStdString(); }
void ComboBox::Text(const std::string& value) { C(NativeWidget())->setEditText(QString::fromStdString(value)); }

QWidget* ComboBox::TextWidget() const { return C(NativeWidget())->lineEdit(); }
