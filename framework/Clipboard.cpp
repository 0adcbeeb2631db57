/*
 * Reads and writes the system clipboard's text through Qt's application clipboard; TextAvailable
 * is false when it offers no data or no text.
 */
#include "framework/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool Clipboard::TextAvailable() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

std::string Clipboard::Text() { return QGuiApplication::clipboard()->text().toStdString(); }

void Clipboard::Text(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }
