#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <optional>

// The billing calendar figured from a mail date: face begins two months after
// the mail date and penalty two months after that; discount ends the day before
// face, face ends the day before penalty. Adding months keeps the day of the
// month, or takes the last day of a shorter month (12/31 + 2 months = 2/28 or
// 2/29). The last day to pay is December 31 of the mail date's year, the tax
// claim date January 1 of the next year.
struct BillingCalendar {
  QDate mailDate;
  QDate discDate;   // last day of discount
  QDate faceDate1;  // first day of face
  QDate faceDate2;  // last day of face
  QDate penDate;    // first day of penalty
  QDate lastDate;   // last day to pay
  QDate taxDate;    // tax claim date
};

BillingCalendar FigureBillingDates(const QDate& mailDate);

// The calendar as the seven boxes of a window show it after "Figure Dates On
// Mail Date", in calendar order (mail date, last day of discount, first and last
// day of face, first day of penalty, last day to pay, tax claim date), each as
// m/d/yyyy. nullopt when the mail date text is no date.
std::optional<std::array<QString, 7>> FigureBillingDateTexts(const QString& mailDateText);
