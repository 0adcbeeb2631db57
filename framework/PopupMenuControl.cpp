/*
 * Wraps a non-editable QComboBox as a list of texts to choose one from. The combo box's current
 * index is the chosen row, and changes to it raise the Change event. AddRow keeps the choice as it
 * was, so adding rows chooses none. ListIndex maps any index out of range to -1. Text reads the
 * chosen row through List, which gives "" for -1.
 */
#include "framework/PopupMenuControl.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {
QComboBox* C(QWidget* w) { return static_cast<QComboBox*>(w); }
}  // namespace

PopupMenuControl::PopupMenuControl(ControlHost host) : Control(host, new QComboBox) {
  C(NativeWidget())->setEditable(false);
  QObject::connect(C(NativeWidget()), &QComboBox::currentIndexChanged,
                   [this] { Unhandled::RunGuarded([&] { OnChange(); }); });
}

// Disconnecting first means no index change made while the widget is torn down reaches OnChange.
PopupMenuControl::~PopupMenuControl() { C(NativeWidget())->disconnect(); }

void PopupMenuControl::AddRow(const std::string& text) {
  QComboBox* box = C(NativeWidget());
  // A combo box chooses its first item by itself; a pop-up menu leaves the choice alone.
  QSignalBlocker quiet(box);
  const int chosen = box->currentIndex();
  box->addItem(QString::fromStdString(text));
  // Restores the earlier choice, including -1 for none.
  box->setCurrentIndex(chosen);
}

// Not blocked: clearing a chosen row moves the index to -1 and raises Change.
void PopupMenuControl::DeleteAllRows() { C(NativeWidget())->clear(); }

int PopupMenuControl::ListCount() const { return C(NativeWidget())->count(); }

std::string PopupMenuControl::List(int index) const {
  if (index < 0 || index >= ListCount()) return "";
  return C(NativeWidget())->itemText(index).toStdString();
}

int PopupMenuControl::ListIndex() const { return C(NativeWidget())->currentIndex(); }

void PopupMenuControl::ListIndex(int index) {
  C(NativeWidget())->setCurrentIndex(index >= 0 && index < ListCount() ? index : -1);
}

std::string PopupMenuControl::Text() const { return List(ListIndex()); }
