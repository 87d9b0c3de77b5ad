#pragma once
#include <QDate>
#include <QString>
#include <array>

#include "core/Items.h"

class Row;

// Each settings row of Millfile holds two billing calendars: the early one
// (MailDate, DiscDate, ...) and the late one (LateMailDate, LateDiscDate, ...).
// BillCounty, BillTwp and BillSchool choose, per taxing body, which of the two
// it follows: exactly "E" the early calendar; anything else ("L", blank, a
// lower-case "e") the late one. Payments are priced and every printed date is
// read through this one choice.

// "BillCounty", "BillTwp" or "BillSchool".
QString BillingFlagColumn(Body body);
// Whether a billing flag names the early calendar (exactly "E").
bool FollowsEarlyCalendar(const QString& billingFlag);
// The column of a calendar date ("DiscDate") in the chosen calendar:
// "DiscDate" for the early one, "LateDiscDate" for the late one.
QString CalendarColumn(const QString& earlyColumn, bool early);

// The dates of one calendar. A null column gives an invalid date.
struct BodyCalendar {
  bool early = true;
  QDate mailDate;
  QDate discDate;                       // last day of discount
  QDate faceDate1;                      // first day of face
  QDate faceDate2;                      // last day of face
  QDate penDate;                        // first day of penalty
  QDate lastDate;                       // last day the collector takes the tax
  QDate taxDate;                        // the tax goes to the tax claim bureau
  std::array<QDate, 3> paymentDates{};  // due dates of the school installments
};

// The calendar a billing flag chooses on a settings row.
BodyCalendar CalendarForFlag(const Row& millfile, const QString& billingFlag);
// The calendar a body follows by its billing flag on the same settings row.
BodyCalendar CalendarOf(const Row& millfile, Body body);
