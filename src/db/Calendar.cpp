/*
 * Picks, for each taxing body, the billing-flag column of a Millfile settings row, and reads the
 * dates of the calendar that flag chooses. The early calendar's columns keep their names; the late
 * calendar's columns carry the same names prefixed with "Late".
 */
#include "db/Calendar.h"

#include "db/Db.h"

QString BillingFlagColumn(Body body) {
  switch (body) {
    case Body::County: return QStringLiteral("BillCounty");
    case Body::Municipal: return QStringLiteral("BillTwp");
    case Body::School: return QStringLiteral("BillSchool");
  }
  // Reached only for a Body value outside the three cases, and gives an empty column name.
  return QString();
}

// The columns are NOCASE in the file, but only a capital "E" is the early calendar.
bool FollowsEarlyCalendar(const QString& billingFlag) { return billingFlag == QLatin1String("E"); }

QString CalendarColumn(const QString& earlyColumn, bool early) {
  // Example: "PenDate" with early false gives "LatePenDate".
  return early ? earlyColumn : QStringLiteral("Late") + earlyColumn;
}

BodyCalendar CalendarForFlag(const Row& millfile, const QString& billingFlag) {
  BodyCalendar c;
  c.early = FollowsEarlyCalendar(billingFlag);
  // Each date goes through Row::date, which throws DbError for a column the row lacks.
  auto date = [&](const char* column) { return millfile.date(CalendarColumn(QString::fromLatin1(column), c.early)); };
  c.mailDate = date("MailDate");
  c.discDate = date("DiscDate");
  c.faceDate1 = date("FaceDate1");
  c.faceDate2 = date("FaceDate2");
  c.penDate = date("PenDate");
  c.lastDate = date("LastDate");
  c.taxDate = date("TaxDate");
  c.paymentDates = {date("Payment1Date"), date("Payment2Date"), date("Payment3Date")};
  return c;
}

BodyCalendar CalendarOf(const Row& millfile, Body body) {
  return CalendarForFlag(millfile, millfile.text(BillingFlagColumn(body)));
}
