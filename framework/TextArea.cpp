/*
 * Wraps a QPlainTextEdit and mirrors both scroll-bar settings in fields. The constructor applies
 * them through their setters, so the fields and the widget agree from the start.
 */
#include "framework/TextArea.h"

#include <QPlainTextEdit>

namespace {
QPlainTextEdit* E(QWidget* w) { return static_cast<QPlainTextEdit*>(w); }
}  // namespace

TextArea::TextArea(ControlHost host) : Control(host, new QPlainTextEdit) {
  E(NativeWidget())->setFrameShape(QFrame::StyledPanel);
  ScrollbarVertical(true);
  ScrollbarHorizontal(false);
}

std::string TextArea::Text() const { return E(NativeWidget())->toPlainText().toStdString(); }
// Text crosses between UTF-8 and QString in both directions.
void TextArea::Text(const std::string& value) { E(NativeWidget())->setPlainText(QString::fromStdString(value)); }

bool TextArea::ReadOnly() const { return E(NativeWidget())->isReadOnly(); }
void TextArea::ReadOnly(bool value) { E(NativeWidget())->setReadOnly(value); }

void TextArea::ScrollbarVertical(bool value) {
  mScrollbarVertical = value;
  // The vertical bar is either always shown or never shown, with no as-needed state.
  E(NativeWidget())->setVerticalScrollBarPolicy(value ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TextArea::ScrollbarHorizontal(bool value) {
  mScrollbarHorizontal = value;
  // The horizontal setting also chooses wrapping. When on, lines never wrap and a bar appears when
  // needed; when off, lines wrap at the widget's width and no bar shows.
  E(NativeWidget())->setHorizontalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  E(NativeWidget())->setLineWrapMode(value ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}
