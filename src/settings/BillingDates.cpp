/*
 * Figures a billing calendar from a mail date, and gives that calendar as the seven date texts a
 * window shows.
 */
#include "settings/BillingDates.h"

#include "settings/SettingsValues.h"

BillingCalendar FigureBillingDates(const QDate& mailDate) {
  BillingCalendar c;
  c.mailDate = mailDate;
  // For example, a mail date of 3/15/2024 gives face from 5/15, discount to 5/14, penalty from
  // 7/15, face to 7/14, a last day of 12/31/2024 and a tax claim date of 1/1/2025.
  c.faceDate1 = mailDate.addMonths(2);
  c.discDate = c.faceDate1.addDays(-1);
  // Two months after the first day of face as figured, so a shortened February
  // date carries on: 12/31 -> 2/29 -> 4/29.
  c.penDate = c.faceDate1.addMonths(2);
  c.faceDate2 = c.penDate.addDays(-1);
  c.lastDate = QDate(mailDate.year(), 12, 31);
  c.taxDate = QDate(mailDate.year() + 1, 1, 1);
  return c;
}

std::optional<std::array<QString, 7>> FigureBillingDateTexts(const QString& mailDateText) {
  auto mail = ParseSettingsDate(mailDateText);
  // Text that is no date gives nullopt, and no calendar is figured.
  if (!mail) return std::nullopt;
  BillingCalendar c = FigureBillingDates(*mail);
  auto text = [](const QDate& d) { return d.toString(QStringLiteral("M/d/yyyy")); };
  return std::array<QString, 7>{text(c.mailDate), text(c.discDate), text(c.faceDate1), text(c.faceDate2),
                                text(c.penDate),  text(c.lastDate), text(c.taxDate)};
}
