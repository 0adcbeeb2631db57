/*
 * A single-line text field over QLineEdit that counts positions in code points. Qt itself counts
 * in UTF-16 units, so CharsBefore and UnitsOf convert between the two at every selection call.
 * Each key press goes first to the owner's OnKeyDown. Qt's textChanged signal drives OnTextChange.
 * The destructor clears the widget's back-pointer, so a key arriving later reaches only QLineEdit.
 */
#include "framework/TextField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "framework/Keyboard.h"

// The widget hands each key to its field's KeyDown before taking it itself.
class TextFieldWidget : public QLineEdit {
public:
  explicit TextFieldWidget(TextField* owner) : mOwner(owner) {}
  TextField* mOwner;

protected:
  void keyPressEvent(QKeyEvent* e) override {
    std::string key = Keyboard::KeyString(*e);
    bool taken = false;
    // Keys that have no framework key string, and keys arriving after the owner is gone, go
    // straight to QLineEdit.
    if (mOwner && !key.empty()) {
      Keyboard::EventModifiers mods(int(e->modifiers()));
      // An exception from the handler is caught, and the key then counts as not taken.
      taken = Unhandled::RunGuardedOr(false, [&] { return mOwner->OnKeyDown(key); });
    }
    if (taken)
      e->accept();
    else
      QLineEdit::keyPressEvent(e);
  }
};

namespace {

// The native widget is always the TextFieldWidget made in the constructor, so the cast to
// QLineEdit holds.
QLineEdit* E(QWidget* w) { return static_cast<QLineEdit*>(w); }

// Code points before the UTF-16 position, and the UTF-16 position of a code-point count.
int CharsBefore(const QString& text, int units) {
  units = std::clamp(units, 0, int(text.size()));
  // Example: in "a😀b" the emoji takes two units, so 3 units before a position means 2 characters.
  return int(QStringView(text).left(units).toUcs4().size());
}
int UnitsOf(const QString& text, int chars) {
  int units = 0;
  // Walks one code point at a time: in "a😀b", 2 characters is 3 units. A high surrogate at the
  // very end counts as one unit, and counts past the end stop at the text's length.
  for (int seen = 0; units < text.size() && seen < chars; ++seen)
    units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  return units;
}

}  // namespace

TextField::TextField(ControlHost host, const std::string& text) : Control(host, new TextFieldWidget(this)) {
  auto* field = E(NativeWidget());
  field->setText(QString::fromStdString(text));
  // textChanged fires for changes made by the program as well as by typing, and a handler's
  // exception is kept inside RunGuarded.
  QObject::connect(field, &QLineEdit::textChanged, [this] { Unhandled::RunGuarded([&] { OnTextChange(); }); });
}

TextField::~TextField() { static_cast<TextFieldWidget*>(NativeWidget())->mOwner = nullptr; }

std::string TextField::Text() const { return E(NativeWidget())->text().toStdString(); }
void TextField::Text(const std::string& value) { E(NativeWidget())->setText(QString::fromStdString(value)); }

bool TextField::ReadOnly() const { return E(NativeWidget())->isReadOnly(); }
void TextField::ReadOnly(bool value) { E(NativeWidget())->setReadOnly(value); }

int TextField::LimitText() const {
  int max = E(NativeWidget())->maxLength();
  // 32767 is QLineEdit's default maximum length, so it reads back as 0, meaning no limit.
  return max >= 32767 ? 0 : max;
}
void TextField::LimitText(int characters) { E(NativeWidget())->setMaxLength(characters > 0 ? characters : 32767); }

int TextField::SelStart() const {
  auto* field = E(NativeWidget());
  // With a selection, its start; without one, the cursor position.
  int units = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
  return CharsBefore(field->text(), units);
}

void TextField::SelStart(int value) { Select(value, 0); }

int TextField::SelLength() const {
  auto* field = E(NativeWidget());
  if (!field->hasSelectedText()) return 0;
  return int(field->selectedText().toUcs4().size());
}

// Keeps the current start and changes only the length.
void TextField::SelLength(int value) { Select(SelStart(), value); }

std::string TextField::SelText() const { return E(NativeWidget())->selectedText().toStdString(); }

void TextField::SelectAll() { E(NativeWidget())->selectAll(); }

void TextField::Select(int start, int length) {
  auto* field = E(NativeWidget());
  const QString text = field->text();
  // Negative starts and lengths count as 0; a start past the end lands at the text's end.
  int from = UnitsOf(text, std::max(0, start));
  int to = UnitsOf(text, std::max(0, start) + std::max(0, length));
  // An empty range places the cursor and clears any selection.
  if (to > from)
    field->setSelection(from, to - from);
  else
    field->setCursorPosition(from);
}
