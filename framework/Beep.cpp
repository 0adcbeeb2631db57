/*
 * Plays the system alert sound and counts each call for tests.
 */
#include "framework/Beep.h"

#include <QApplication>

namespace {
int64_t gBeeps = 0;
}

void Beep() {
  ++gBeeps;
  QApplication::beep();
}

int64_t BeepCount() { return gBeeps; }
