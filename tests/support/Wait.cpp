/*
 * Polls condition, processing events up to 50 ms and sleeping 2 ms each round, until it holds or
 * the deadline passes.
 */
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

bool WaitUntil(const std::function<bool()>& condition, int limitSeconds) {
  QDeadlineTimer limit(limitSeconds * 1000);
  while (!condition()) {
    if (limit.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(2);
  }
  return true;
}
