/*
 * The time comes from the system clock unless a valid moment is pinned; then every read returns
 * that moment.
 */
#include "platform/Clock.h"

namespace {
QDateTime& pinned() {
  static QDateTime value;
  return value;
}
}  // namespace

namespace Clock {
QDateTime now() { return pinned().isValid() ? pinned() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
void set(const QDateTime& fixed) { pinned() = fixed; }
}  // namespace Clock
