/*
 * Decides from a body's billing calendar whether a date received falls at discount, face or
 * penalty, and gives each letter's caption. PayLevelsOn runs that test with each body's billing
 * flag from the office row.
 */
#include "payments/PayPeriod.h"

#include "core/PayFlag.h"
#include "db/Calendar.h"
#include "db/Db.h"

QChar PayLevelOn(const QDate& received, const QString& billingFlag, const Row& millfile) {
  const BodyCalendar calendar = CalendarForFlag(millfile, billingFlag);
  const QDate& discount = calendar.discDate;
  const QDate& penalty = calendar.penDate;
  // Discount is tested first, so a date on the discount date is at discount even if a penalty date
  // also matches.
  if (discount.isValid() && received <= discount) return PayFlag::letterOf(PayFlag::Discount);
  if (penalty.isValid() && received >= penalty) return PayFlag::letterOf(PayFlag::Penalty);
  return PayFlag::letterOf(PayFlag::Face);
}

QString PayLevelCaption(QChar level) {
  // A letter that is neither discount nor penalty is captioned as face.
  const PayFlag at = PayFlag::fromLetter(level);
  if (at == PayFlag::Discount) return QStringLiteral("DISCOUNT");
  if (at == PayFlag::Penalty) return QStringLiteral("PENALTY");
  return QStringLiteral("FACE");
}

PayLevels PayLevelsOn(const QDate& received, const Row& millfile) {
  // Each body's own billing flag column picks which calendar its level comes from.
  auto level = [&](Body body) { return PayLevelOn(received, millfile.text(BillingFlagColumn(body)), millfile); };
  return {level(Body::County), level(Body::Municipal), level(Body::School)};
}
