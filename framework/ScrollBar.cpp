/*
 * Wraps a QScrollBar whose valueChanged signal reaches ValueChanged through OnValueChanged, each
 * call run inside Unhandled::RunGuarded.
 */
#include "framework/ScrollBar.h"

#include <QScrollBar>

namespace {
QScrollBar* Bar(QWidget* w) { return static_cast<QScrollBar*>(w); }
}  // namespace

ScrollBar::ScrollBar(ControlHost host) : Control(host, new QScrollBar(Qt::Vertical)) {
  QScrollBar* bar = Bar(NativeWidget());
  // Starts at a range of 0..100 and takes no focus, so clicking the bar leaves keyboard focus
  // where it was.
  bar->setRange(0, 100);
  bar->setFocusPolicy(Qt::NoFocus);
  QObject::connect(bar, &QScrollBar::valueChanged, [this](int) { Unhandled::RunGuarded([&] { OnValueChanged(); }); });
}

void ScrollBar::OnResized() {
  // A square bar stays vertical, since only a width strictly above the height turns it horizontal:
  // 20 by 20 is vertical, 200 by 16 horizontal.
  Bar(NativeWidget())->setOrientation(Width() > Height() ? Qt::Horizontal : Qt::Vertical);
}

// Nothing is cached here: each accessor goes to the native bar, so QScrollBar's own clamping of
// the value into range decides what Value answers.
int ScrollBar::Minimum() const { return Bar(NativeWidget())->minimum(); }
void ScrollBar::Minimum(int value) { Bar(NativeWidget())->setMinimum(value); }
int ScrollBar::Maximum() const { return Bar(NativeWidget())->maximum(); }
void ScrollBar::Maximum(int value) { Bar(NativeWidget())->setMaximum(value); }
int ScrollBar::Value() const { return Bar(NativeWidget())->value(); }
void ScrollBar::Value(int value) { Bar(NativeWidget())->setValue(value); }
int ScrollBar::LineStep() const { return Bar(NativeWidget())->singleStep(); }
void ScrollBar::LineStep(int value) { Bar(NativeWidget())->setSingleStep(value); }
int ScrollBar::PageStep() const { return Bar(NativeWidget())->pageStep(); }
void ScrollBar::PageStep(int value) { Bar(NativeWidget())->setPageStep(value); }
