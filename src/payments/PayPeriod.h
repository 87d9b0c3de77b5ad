#pragma once
#include <QChar>
#include <QDate>
#include <QString>

#include "core/PayFlag.h"

class Row;

// The pay level of a taxing body for a date received: the letter of
// PayFlag::Discount, Face or Penalty. A body billed early ("E") follows the
// office's DiscDate and PenDate, any other billing flag (null included)
// LateDiscDate and LatePenDate.
// A date on or before the discount date is at discount (that test comes first),
// on or after the penalty date at penalty, else at face; a missing calendar
// date never matches.
QChar PayLevelOn(const QDate& received, const QString& billingFlag, const Row& millfile);
// "DISCOUNT", "FACE" or "PENALTY".
QString PayLevelCaption(QChar level);

// The levels of the three bodies (BillCounty, BillTwp, BillSchool).
struct PayLevels {
  QChar county = PayFlag::letterOf(PayFlag::Face);
  QChar municipal = PayFlag::letterOf(PayFlag::Face);
  QChar school = PayFlag::letterOf(PayFlag::Face);
  bool operator==(const PayLevels&) const = default;
};
PayLevels PayLevelsOn(const QDate& received, const Row& millfile);
