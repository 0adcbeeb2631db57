/*
 * Wraps a QCheckBox, sending its toggled signal to OnAction inside the unhandled-exception guard;
 * caption and value read and write the widget directly.
 */
#include "framework/CheckBox.h"

#include <QCheckBox>

namespace {
QCheckBox* B(QWidget* w) { return static_cast<QCheckBox*>(w); }
}  // namespace

CheckBox::CheckBox(ControlHost host, const std::string& caption)
    : Control(host, new QCheckBox(QString::fromStdString(caption))) {
  // toggled fires for setChecked as well as clicks, and not when the state does not change.
  QObject::connect(B(NativeWidget()), &QCheckBox::toggled, [this] { Unhandled::RunGuarded([&] { OnAction(); }); });
}

std::string CheckBox::Caption() const { return B(NativeWidget())->text().toStdString(); }
void CheckBox::Caption(const std::string& value) { B(NativeWidget())->setText(QString::fromStdString(value)); }

bool CheckBox::Value() const { return B(NativeWidget())->isChecked(); }
void CheckBox::Value(bool value) { B(NativeWidget())->setChecked(value); }
