/*
 * Wraps a QGroupBox as a container control; the caption is kept only by the widget, which it is
 * read from and written to.
 */
#include "framework/GroupBox.h"

#include <QGroupBox>

GroupBox::GroupBox(ControlHost host, const std::string& caption)
    : ContainerControl(host, new QGroupBox(QString::fromStdString(caption))) {}

std::string GroupBox::Caption() const { return static_cast<QGroupBox*>(NativeWidget())->title().toStdString(); }
void GroupBox::Caption(const std::string& value) {
  static_cast<QGroupBox*>(NativeWidget())->setTitle(QString::fromStdString(value));
}
