/*
 * Wraps a QPushButton made in the constructor: each accessor casts the control's native widget
 * back to it, clicks reach OnAction through Unhandled::RunGuarded, and Default keeps its own flag
 * beside the widget's.
 */
#include "framework/PushButton.h"

#include <QPushButton>

PushButton::PushButton(ControlHost host, const std::string& caption)
    : Control(host, new QPushButton(QString::fromStdString(caption))) {
  auto* button = static_cast<QPushButton*>(NativeWidget());
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::TabFocus);
  QObject::connect(button, &QPushButton::clicked, [this] { Unhandled::RunGuarded([&] { OnAction(); }); });
}

std::string PushButton::Caption() const {
  return static_cast<QPushButton*>(NativeWidget())->text().toStdString();
}

void PushButton::Caption(const std::string& value) {
  static_cast<QPushButton*>(NativeWidget())->setText(QString::fromStdString(value));
}

void PushButton::Default(bool value) {
  mDefault = value;
  static_cast<QPushButton*>(NativeWidget())->setDefault(value);
}

void PushButton::Push() {
  auto* button = static_cast<QPushButton*>(NativeWidget());
  // click() emits clicked, so Push reaches OnAction by the same connection a user's click takes.
  if (button->isEnabled()) button->click();
}
