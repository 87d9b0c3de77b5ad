/*
 * Checks that CalendarOf picks each body's dates from the office's Millfile row, early or late, by
 * that body's own billing flag. Only an exact "E" gives the early calendar; "L", "" and lower-case
 * "e" all give the late one. The early payment, last and tax dates are set here, and the late ones
 * come from the row's Late... columns; CalendarColumn gives that "Late" name for the late
 * calendar. A null late column gives an invalid date rather than the early one.
 */
#include <gtest/gtest.h>

#include "db/Calendar.h"
#include "db/Office.h"
#include "support/District.h"

// The office's settings row holds an early calendar (discount to 04-30, face
// 05-01 to 06-30, penalty from 07-01, installments 08-31, 10-31, 12-31) and a
// late one (discount to 08-31, face 09-01 to 10-31, penalty from 11-01).
TEST(Calendar, EachBodyFollowsTheCalendarItsFlagChooses) {
  TestDistrict district;
  Db& db = district.db();
  db.exec(
      "UPDATE Millfile SET Payment1Date = '2019-06-30', Payment2Date = '2019-09-30', Payment3Date = '2019-11-30', "
      "LastDate = '2019-11-30', TaxDate = '2019-12-15' WHERE District = '25'");
  struct Case {
    Body body;
    const char* flag;
    bool early;
  } cases[] = {
      {Body::County, "E", true},    {Body::County, "L", false},    {Body::County, "", false},
      {Body::County, "e", false},   {Body::Municipal, "E", true},  {Body::Municipal, "L", false},
      {Body::Municipal, "", false}, {Body::Municipal, "e", false}, {Body::School, "E", true},
      {Body::School, "L", false},   {Body::School, "", false},     {Body::School, "e", false},
  };
  // Early bills are mailed 2019-03-01 and late ones 2019-07-01.
  const QDate D[] = {QDate(2019, 3, 1), QDate(2019, 7, 1)};  // mail dates, early and late
  for (const Case& c : cases) {
    const QString column = BillingFlagColumn(c.body);
    // The other bodies carry the opposite flag: each body reads only its own.
    db.exec("UPDATE Millfile SET BillCounty = ?, BillTwp = ?, BillSchool = ? WHERE District = '25'",
            {c.body == Body::County ? c.flag : (c.early ? "L" : "E"),
             c.body == Body::Municipal ? c.flag : (c.early ? "L" : "E"),
             c.body == Body::School ? c.flag : (c.early ? "L" : "E")});
    const BodyCalendar cal = CalendarOf(*OfficeMillfile(db), c.body);
    const std::string what = column.toStdString() + " '" + c.flag + "'";
    EXPECT_EQ(cal.early, c.early) << what;
    EXPECT_EQ(cal.mailDate, D[c.early ? 0 : 1]) << what;
    if (c.early) {
      EXPECT_EQ(cal.discDate, QDate(2019, 4, 30)) << what;
      EXPECT_EQ(cal.faceDate1, QDate(2019, 5, 1)) << what;
      EXPECT_EQ(cal.faceDate2, QDate(2019, 6, 30)) << what;
      EXPECT_EQ(cal.penDate, QDate(2019, 7, 1)) << what;
      EXPECT_EQ(cal.lastDate, QDate(2019, 11, 30)) << what;
      EXPECT_EQ(cal.taxDate, QDate(2019, 12, 15)) << what;
      EXPECT_EQ(cal.paymentDates, (std::array<QDate, 3>{QDate(2019, 6, 30), QDate(2019, 9, 30), QDate(2019, 11, 30)}))
          << what;
    } else {
      EXPECT_EQ(cal.discDate, QDate(2019, 8, 31)) << what;
      EXPECT_EQ(cal.faceDate1, QDate(2019, 9, 1)) << what;
      EXPECT_EQ(cal.faceDate2, QDate(2019, 10, 31)) << what;
      EXPECT_EQ(cal.penDate, QDate(2019, 11, 1)) << what;
      EXPECT_EQ(cal.lastDate, QDate(2019, 12, 31)) << what;
      // The late tax date falls in the next year, 2020-01-15.
      EXPECT_EQ(cal.taxDate, QDate(2020, 1, 15)) << what;
      EXPECT_EQ(cal.paymentDates, (std::array<QDate, 3>{QDate(2019, 8, 31), QDate(2019, 10, 31), QDate(2019, 12, 31)}))
          << what;
    }
  }
  EXPECT_EQ(CalendarColumn("Payment2Date", true), "Payment2Date");
  EXPECT_EQ(CalendarColumn("Payment2Date", false), "LatePayment2Date");
}

// A null calendar column gives no date rather than the other calendar's.
TEST(Calendar, ANullDateStaysEmpty) {
  TestDistrict district;
  // Only the late discount date is nulled, so the school still gets its late penalty date of
  // 11-01.
  district.db().exec("UPDATE Millfile SET LateDiscDate = NULL, BillSchool = 'L' WHERE District = '25'");
  const BodyCalendar cal = CalendarOf(*OfficeMillfile(district.db()), Body::School);
  EXPECT_FALSE(cal.discDate.isValid());
  EXPECT_EQ(cal.penDate, QDate(2019, 11, 1));
}
