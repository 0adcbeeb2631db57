#include "framework/PrinterSetup.h"

#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>

namespace {

// A quarter inch each side, as a desktop page setup starts out.
QPageLayout DefaultLayout() {
  const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
  return QPageLayout(QPageSize(us ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(18, 18, 18, 18), QPageLayout::Point);
}

}  // namespace

int PrinterSetup::Width() const { return DefaultLayout().paintRect(QPageLayout::Point).toRect().width(); }

int PrinterSetup::Height() const { return DefaultLayout().paintRect(QPageLayout::Point).toRect().height(); }
