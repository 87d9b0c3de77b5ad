#include "payments/PayPeriod.h"

#include "db/Calendar.h"
#include "db/Db.h"

QChar PayLevelOn(const QDate& received, const QString& billingFlag, const Row& millfile) {
  const BodyCalendar calendar = CalendarForFlag(millfile, billingFlag);
  const QDate& discount = calendar.discDate;
  const QDate& penalty = calendar.penDate;
  if (discount.isValid() && received <= discount) return 'D';
  if (penalty.isValid() && received >= penalty) return 'P';
  return 'F';
}

QString PayLevelCaption(QChar level) {
  if (level == 'D') return QStringLiteral("DISCOUNT");
  if (level == 'P') return QStringLiteral("PENALTY");
  return QStringLiteral("FACE");
}

PayLevels PayLevelsOn(const QDate& received, const Row& millfile) {
  auto level = [&](Body body) { return PayLevelOn(received, millfile.text(BillingFlagColumn(body)), millfile); };
  return {level(Body::County), level(Body::Municipal), level(Body::School)};
}
