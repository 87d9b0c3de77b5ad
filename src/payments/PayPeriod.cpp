#include "payments/PayPeriod.h"

#include "db/Db.h"

QChar PayLevelOn(const QDate& received, const QString& billingFlag, const Row& millfile) {
  const bool early = billingFlag == QStringLiteral("E");
  const QDate discount = millfile.date(early ? QStringLiteral("DiscDate") : QStringLiteral("LateDiscDate"));
  const QDate penalty = millfile.date(early ? QStringLiteral("PenDate") : QStringLiteral("LatePenDate"));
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
  return {PayLevelOn(received, millfile.text(QStringLiteral("BillCounty")), millfile),
          PayLevelOn(received, millfile.text(QStringLiteral("BillTwp")), millfile),
          PayLevelOn(received, millfile.text(QStringLiteral("BillSchool")), millfile)};
}
