/*
 * Label wraps a QLabel as a Control; text, boldness and wrapping are written to and read back from
 * the native widget, while TextAlign, TextSize and TextColor also store the value last set in
 * members.
 */
#include "framework/Label.h"

#include <QApplication>
#include <QLabel>

namespace {
// An unchecked cast that relies on the constructor having given Control a QLabel.
QLabel* L(QWidget* w) { return static_cast<QLabel*>(w); }
}  // namespace

Label::Label(ControlHost host, const std::string& text) : Control(host, new QLabel) {
  // Plain text, so markup in the text is shown as typed rather than interpreted.
  L(NativeWidget())->setTextFormat(Qt::PlainText);
  L(NativeWidget())->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Text(text);
}

std::string Label::Text() const { return L(NativeWidget())->text().toStdString(); }
void Label::Text(const std::string& value) { L(NativeWidget())->setText(QString::fromStdString(value)); }

void Label::TextAlign(int value) {
  mTextAlign = value;
  // 2 centres, 3 aligns right, and any other value, 0 and 1 included, aligns left; vertical
  // centring is kept each time.
  Qt::Alignment horizontal = value == 2 ? Qt::AlignHCenter : value == 3 ? Qt::AlignRight : Qt::AlignLeft;
  L(NativeWidget())->setAlignment(horizontal | Qt::AlignVCenter);
}

bool Label::Bold() const { return NativeWidget()->font().bold(); }
void Label::Bold(bool value) {
  QFont font = NativeWidget()->font();
  font.setBold(value);
  NativeWidget()->setFont(font);
}

void Label::TextSize(double value) {
  mTextSize = value;
  QFont font = NativeWidget()->font();
  // Zero or a negative size returns to the application's default point size.
  font.setPointSizeF(value > 0 ? value : QApplication::font().pointSizeF());
  NativeWidget()->setFont(font);
}

void Label::TextColor(Color value) {
  mTextColor = value;
  QPalette palette = NativeWidget()->palette();
  // Only red, green and blue are passed, so the colour is fully opaque.
  palette.setColor(QPalette::WindowText, QColor(value.Red, value.Green, value.Blue));
  NativeWidget()->setPalette(palette);
}

bool Label::Multiline() const { return L(NativeWidget())->wordWrap(); }
void Label::Multiline(bool value) { L(NativeWidget())->setWordWrap(value); }
