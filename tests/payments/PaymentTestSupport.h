#pragma once
#include <QString>

#include "db/Db.h"
#include "payments/AmountsDue.h"
#include "payments/DeskSettings.h"

inline Money Cents(qint64 c) { return Money::fromCents(c); }

// A bill of the test district with its amounts due on a date received, as the
// payment desk works them out.
struct DeskBill {
  DeskSettings settings;
  Row master;
  Row current;
  QDate received;
  PayLevels levels;
  AmountsDue due;
};
DeskBill LoadDeskBill(Db& db, const QString& billNo, const QDate& received);
