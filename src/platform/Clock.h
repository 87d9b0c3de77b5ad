#pragma once
#include <QDate>
#include <QDateTime>

// The one clock of the program. Every "today" and "now" comes from here so
// that tests can pin the date a posting or a report sees.
namespace Clock {
QDateTime now();
QDate today();
// Pins the clock at the given moment (tests, demo). An invalid value releases it.
void set(const QDateTime& fixed);
}  // namespace Clock
