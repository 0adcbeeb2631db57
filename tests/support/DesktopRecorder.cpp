/*
 * Registers itself as Qt's handler for file URLs while it exists, so every opened file URL reaches
 * Open.
 */
#include "support/DesktopRecorder.h"

#include <QDesktopServices>

DesktopRecorder::DesktopRecorder() { QDesktopServices::setUrlHandler("file", this, "Open"); }

DesktopRecorder::~DesktopRecorder() { QDesktopServices::unsetUrlHandler("file"); }

void DesktopRecorder::Open(const QUrl& url) { mOpened.push_back(url.toLocalFile().toStdString()); }
