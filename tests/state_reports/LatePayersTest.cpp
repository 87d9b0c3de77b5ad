/*
 * Tests the gathering side of the late payer report against TestDistrict databases seeded through
 * the LatePayerFixture helpers. ReadLatePayerSettings gives the heading, or a problem text, and
 * the three last on-time days, which are ten days after either the Payment or LatePayment dates
 * depending on BillSchool. FindBadInstallments marks each installment bad from the bill's flags
 * and the receipts' flags and dates. GatherLatePayers lists bills with two or more bad
 * installments, calls a progress callback for each listed bill and fills the statistics, whose
 * percentages come from PercentText. An incomplete address change or adjustment on a bill to be
 * listed stops the run with a message.
 */
#include <gtest/gtest.h>

#include "adjustments/BillHistory.h"
#include "state_reports/LatePayerFixture.h"
#include "state_reports/LatePayers.h"
#include "support/District.h"

namespace {

// These last on-time days are used by the pure checks and by every GatherLatePayers call.
const InstallmentDays kLateCalendar = {QDate(2019, 9, 10), QDate(2019, 11, 10), QDate(2020, 1, 10)};

// The returned pointer points into run.bills and is valid only while run lives.
const LatePayerBill* Find(const LatePayerRun& run, const QString& billNo) {
  for (const LatePayerBill& b : run.bills)
    if (b.billNo == billNo) return &b;
  return nullptr;
}

QStringList Listed(const LatePayerRun& run) {
  QStringList numbers;
  // Unprinted bills are marked so that one list checks both the order and the printed flag.
  for (const LatePayerBill& b : run.bills) numbers << b.billNo.trimmed() + (b.printed ? "" : " (not printed)");
  return numbers;
}

}  // namespace

TEST(LatePayers, LastOnTimeDaysFollowTheCalendarAndAddTenDays) {
  // Ten days on, across months, the year end and a leap day.
  struct Day {
    QDate installment, lastOnTime;
  } days[] = {
      {QDate(2019, 8, 31), QDate(2019, 9, 10)},
      {QDate(2019, 12, 25), QDate(2020, 1, 4)},
      {QDate(2020, 2, 25), QDate(2020, 3, 6)},
      {QDate(2019, 2, 25), QDate(2019, 3, 7)},
      {QDate(), QDate()},
  };
  // Traced: 2019-08-31 plus 10 is 2019-09-10. 2020-02-25 passes 29 February to reach 2020-03-06,
  // while 2019 reaches 2019-03-07. A null date stays null.
  for (const Day& d : days)
    EXPECT_EQ(LastOnTimeDay(d.installment), d.lastOnTime) << d.installment.toString().toStdString();

  // The calendars differ here: only "E" exactly takes the early one.
  TestDistrict district;
  Db& db = district.db();
  // Payment dates ten days short of these give the early calendar, for example 2019-08-25 plus 10
  // is 2019-09-04.
  db.exec(
      "UPDATE Millfile SET Payment1Date = '2019-08-25', Payment2Date = '2019-10-25', "
      "Payment3Date = '2019-12-25' WHERE District = '25' AND Ward = '0'");
  const InstallmentDays early = {QDate(2019, 9, 4), QDate(2019, 11, 4), QDate(2020, 1, 4)};
  struct Case {
    const char* billSchool;
    InstallmentDays expected;
  } cases[] = {{"E", early},         {"L", kLateCalendar}, {"e", kLateCalendar},
               {" ", kLateCalendar}, {"", kLateCalendar},  {"E ", kLateCalendar}};
  // Only exactly "E" selects the Payment dates. Lower case, blank, empty and "E " with a trailing
  // space all use the LatePayment dates.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("BillSchool '") + c.billSchool + "'");
    db.exec("UPDATE Millfile SET BillSchool = ? WHERE District = '25' AND Ward = '0'", {c.billSchool});
    const LatePayerSettings s = ReadLatePayerSettings(db);
    EXPECT_EQ(s.problem, "");
    EXPECT_EQ(s.lastOnTime, c.expected);
  }
  // A time kept with a date does not move the day.
  db.exec("UPDATE Millfile SET LatePayment1Date = '2019-08-31 00:00:00' WHERE District = '25' AND Ward = '0'");
  // A stored midnight time is dropped, so the day is still 2019-08-31 plus 10.
  EXPECT_EQ(ReadLatePayerSettings(db).lastOnTime[0], QDate(2019, 9, 10));
}

TEST(LatePayers, SettingsGiveTheHeadingOrSayWhatIsMissing) {
  {
    TestDistrict district;
    const LatePayerSettings s = ReadLatePayerSettings(district.db());
    EXPECT_EQ(s.problem, "");
    EXPECT_EQ(s.heading.district, "25");
    EXPECT_EQ(s.heading.ward, "0");
    EXPECT_EQ(s.heading.twpBoro, "MOUNT PLEASANT TWP");  // the office's row, not the first
    EXPECT_EQ(s.heading.taxYear, "2019");
  }
  struct Case {
    const char* change;
    const char* problem;  // held by the text; "" for none
  } cases[] = {
      {"UPDATE Millfile SET LatePayment2Date = NULL WHERE District = '25'", "(LatePayment2Date)"},
      {"UPDATE Millfile SET Payment2Date = NULL WHERE District = '25'", ""},  // the calendar not chosen
      {"UPDATE Millfile SET BillSchool = 'E', Payment3Date = NULL WHERE District = '25'", "(Payment3Date)"},
      {"UPDATE Millfile SET LatePayment1Date = '' WHERE District = '25'", "(LatePayment1Date)"},
      {"DELETE FROM Millfile WHERE District = '25'", "settings row of Millfile is not on file"},
      {"DELETE FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'", "tbl_Twpboro is not on file"},
      {"DELETE FROM tbl_District", "tbl_District is not on file"},
      {"UPDATE Millfile SET TaxYear = 'XXXX' WHERE District = '25'", "is not a year"},
  };
  // Each case gets a fresh district. A NULL Payment2Date is no problem while BillSchool selects
  // the LatePayment calendar.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TestDistrict district;
    district.db().exec(c.change);
    const QString problem = ReadLatePayerSettings(district.db()).problem;
    if (*c.problem)
      EXPECT_TRUE(problem.contains(c.problem)) << problem.toStdString();
    else
      EXPECT_EQ(problem, "");
  }
}

TEST(LatePayers, BadInstallmentsFromTheFlagsAndTheReceipts) {
  // R builds a receipt from its received date and the three pay flags it carries.
  const auto R = [](QDate d, const char* p1, const char* p2, const char* p3) {
    return InstallmentReceipt{d, {p1, p2, p3}};
  };
  struct Case {
    const char* what;
    InstallmentFlags flags;
    std::vector<InstallmentReceipt> receipts;
    BadInstallments bad;
  } cases[] = {
      {"all paid on time", {"F", "P", "F"}, {R(QDate(2019, 11, 10), " ", "P", " ")}, {false, false, false}},
      {"blank or empty is unpaid", {" ", "", "F"}, {}, {true, true, false}},
      {"at penalty the day after", {"P", "F", "F"}, {R(QDate(2019, 9, 11), "P", " ", " ")}, {true, false, false}},
      {"at face weeks late", {"F", "F", "F"}, {R(QDate(2019, 12, 30), "F", "F", " ")}, {false, false, false}},
      {"no received date", {"P", "F", "F"}, {R(QDate(), "P", " ", " ")}, {false, false, false}},
      {"one receipt, two late", {"P", "P", "F"}, {R(QDate(2019, 11, 20), "P", "P", " ")}, {true, true, false}},
      {"a late mark stays",
       {"P", "F", "F"},
       {R(QDate(2019, 9, 20), "P", " ", " "), R(QDate(2019, 9, 5), "P", " ", " ")},
       {true, false, false}},
      {"lower-case p is no penalty", {"P", "F", "F"}, {R(QDate(2019, 9, 20), "p", " ", " ")}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Traced: a P receipt on 2019-09-11 is one day past 2019-09-10 and is bad. An F receipt weeks
    // late is not bad, and neither is a receipt without a date. A later on-time receipt does not
    // clear an earlier late one. A lower-case p is not a penalty.
    const BadInstallments bad = FindBadInstallments(c.flags, c.receipts, kLateCalendar);
    EXPECT_EQ(bad, c.bad);
    // CountBad counts the true entries, so the expectation is the sum of the three booleans.
    EXPECT_EQ(CountBad(bad), int(c.bad[0]) + int(c.bad[1]) + int(c.bad[2]));
  }
}

TEST(LatePayers, PercentagesAreWholeFractionalOrZero) {
  struct Case {
    qint64 part, whole;
    const char* text;
  } cases[] = {{1, 4, "25%"}, {1, 3, "33.33%"}, {2, 3, "66.67%"}, {5, 5, "100%"},
               {0, 5, "0%"},  {3, 0, "0%"},     {0, 0, "0%"},     {7, 2, "350%"}};
  // One case is shown to two places (1/3 = 33.33%), while whole results drop the decimals (1/4 =
  // 25%). A zero whole gives 0%, and a part larger than the whole can go past 100%.
  for (const Case& c : cases) EXPECT_EQ(PercentText(c.part, c.whole), c.text) << c.part << "/" << c.whole;
  // percentUsing is 2 of 8 eligible, which is 25%, and percentLate is 1 late of 2 installment
  // payers, which is 50%.
  const LatePayerStatistics s = MakeLatePayerStatistics(8, 2, 1);
  EXPECT_EQ(s.percentUsing, "25%");
  EXPECT_EQ(s.percentLate, "50%");
}

// One bill of the district at a time, with its receipts: is it listed?
TEST(LatePayers, ABillIsListedWithTwoOrMoreBadInstallments) {
  struct Receipt {
    // voided is null for a standing receipt and a date for one that was voided.
    const char *date, *p1, *p2, *p3, *school, *voided;
  };
  struct Case {
    const char* what;
    const char *p1, *p2, *p3;
    std::vector<Receipt> receipts;
    bool listed;
  } cases[] = {
      {"at penalty on the last on-time days",
       "P",
       "P",
       " ",
       {{"2019-09-10", "P", " ", " ", "I", nullptr}, {"2019-11-10 16:45:00", " ", "P", " ", "I", nullptr}},
       false},
      {"at penalty the day after",
       "P",
       "P",
       " ",
       {{"2019-09-11", "P", " ", " ", "I", nullptr}, {"2019-11-10", " ", "P", " ", "I", nullptr}},
       true},
      {"at face weeks late",
       "F",
       "F",
       " ",
       {{"2019-10-30", "F", " ", " ", "I", nullptr}, {"2019-12-30", " ", "F", " ", "I", nullptr}},
       false},
      {"a voided late receipt is ignored",
       "P",
       "F",
       " ",
       {{"2019-09-20", "P", " ", " ", "I", "2019-09-21"}, {"2019-10-01", " ", "F", " ", "I", nullptr}},
       false},
      {"voided, the installment unpaid again",
       " ",
       "F",
       " ",
       {{"2019-09-20", "P", " ", " ", "I", "2019-09-21"}, {"2019-10-01", " ", "F", " ", "I", nullptr}},
       true},
      {"a receipt that paid no school",
       "P",
       "F",
       " ",
       {{"2019-09-20", "P", " ", " ", " ", nullptr}, {"2019-10-01", " ", "F", " ", "I", nullptr}},
       false},
      {"a receipt whose school flag is empty",
       "P",
       "F",
       " ",
       {{"2019-09-20", "P", " ", " ", "", nullptr}, {"2019-10-01", " ", "F", " ", "I", nullptr}},
       false},
      {"two late on one receipt, the third on time",
       "P",
       "P",
       "F",
       {{"2019-11-20", "P", "P", " ", "I", nullptr}, {"2019-12-01", " ", " ", "F", "I", nullptr}},
       true},
      {"a late mark stays",
       "P",
       "P",
       " ",
       {{"2019-09-20", "P", " ", " ", "I", nullptr}, {"2019-09-05", "P", "P", " ", "I", nullptr}},
       true},
      {"only one unpaid",
       "F",
       "F",
       " ",
       {{"2019-09-01", "F", " ", " ", "I", nullptr}, {"2019-11-01", " ", "F", " ", "I", nullptr}},
       false},
  };
  // Each case uses a fresh district. Bill 1 and the fixture's bill 123 make the two installment
  // payers. Bill 1 is listed only with two or more bad installments. A blank third flag counts as
  // one, so one more makes it listed. A receipt at 16:45 on the last day is still on time. Voided
  // receipts, and receipts with a blank or empty school flag, are ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    Db& db = district.db();
    PayByInstallments(db, "    1", c.p1, c.p2, c.p3);
    for (const Receipt& r : c.receipts)
      AddInstallmentReceipt(db, "    1", r.date, r.p1, r.p2, r.p3, r.school,
                            r.voided ? QVariant(r.voided) : QVariant());
    const LatePayerRun run = GatherLatePayers(db, kLateCalendar);
    EXPECT_EQ(Find(run, "    1") != nullptr, c.listed);
    EXPECT_EQ(run.statistics.installmentPayers, 2);  // with bill 123
  }
}

TEST(LatePayers, CurrentAmountsAndNameDecideWhatIsPrinted) {
  TestDistrict district;
  Db& db = district.db();
  // Paid in one sum or not paid at all: no installment payers.
  db.exec("UPDATE TCMaster SET Pay1Flag = ' ', Pay2Flag = ' ' WHERE BillNo IN ('   27', '   12')");
  // 145 is adjusted: its last adjustment takes the installments to 0.00 while the
  // bill as first issued still has them. 146 changed owner.
  PayByInstallments(db, "  145", " ", " ", " ");
  // The second adjustment zeroes 145's installments, while TCMaster keeps the amounts as first
  // issued.
  db.exec("UPDATE TCAdjust SET Payment1 = 0, Payment2 = 0, Payment3 = 0 WHERE BillNo = '  145' AND AdjNo = 2");
  PayByInstallments(db, "  146", "F", " ", " ");
  // 2: three bad installments of 0.00. 3: the bill as issued had none, its
  // adjustment brought them.
  PayByInstallments(db, "    2", " ", " ", " ");
  db.exec("UPDATE TCMaster SET Payment1 = 0, Payment2 = 0, Payment3 = 0 WHERE BillNo = '    2'");
  PayByInstallments(db, "    3", " ", " ", "P");
  db.exec("UPDATE TCMaster SET Payment1 = 0, Payment2 = 0, Payment3 = 0, HFFlag = 'A' WHERE BillNo = '    3'");
  db.exec(
      "INSERT INTO TCAdjust (Control, BillNo, AdjNo, Name, Payment1, Payment2, Payment3, AdjDate, Reason, AdjFlag) "
      "VALUES ('000103', '    3', 1, 'KOVACH STEPHEN & ANNA', 100, 100, 100, '2019-06-01', 'NEW HOUSE', 'A')");
  db.exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    3'");
  // One installment paid: an incomplete address change goes unnoticed.
  PayByInstallments(db, "  200", "F", "F", " ");
  db.exec("UPDATE TCMaster SET CAddrFlag = 'A', HFFlag = 'A' WHERE BillNo = '  200'");
  db.exec("UPDATE TCMaster SET HFFlag = 'A' WHERE BillNo IN ('    1', '    2', '   12', '   27')");

  QStringList shown;
  // The callback gets every listed bill in order, printed or not, which is what the progress boxes
  // show.
  const LatePayerRun run =
      GatherLatePayers(db, kLateCalendar, [&](const LatePayerBill& b) { shown << b.billNo.trimmed(); });
  EXPECT_FALSE(run.stopped());
  // Bills 2 and 145 are listed but not printed because their current amounts are 0.00. Bill 3 is
  // printed because its adjustment brought the amounts. Bill 200 has one bad installment, so it is
  // not listed and its open address change is never checked.
  EXPECT_EQ(Listed(run), QStringList({"2 (not printed)", "3", "123", "145 (not printed)", "146"}));
  EXPECT_EQ(shown, QStringList({"2", "3", "123", "145", "146"}));
  EXPECT_EQ(Find(run, "  146")->listedName, "GARCIA LUIS A");        // the last address change
  EXPECT_EQ(Find(run, "  146")->billName, "YOUNG WILLIAM & KAREN");  // the progress shows the bill's
  EXPECT_EQ(Find(run, "  146")->control, "000346");
  EXPECT_EQ(Find(run, "  123")->listedName, "JOHNSON MARY E");
  // 6 installment payers of 6 eligible gives 100%, and 3 late of 6 gives 50%.
  EXPECT_EQ(run.statistics.eligible, 6);
  EXPECT_EQ(run.statistics.installmentPayers, 6);
  EXPECT_EQ(run.statistics.latePayers, 3);
  EXPECT_EQ(run.statistics.percentUsing, "100%");
  EXPECT_EQ(run.statistics.percentLate, "50%");
}

TEST(LatePayers, AnIncompleteTransactionOfABillToBeListedStopsTheRun) {
  struct Case {
    const char* what;
    const char* change;
    const char* message;
  } cases[] = {
      {"address change", "DELETE FROM TCAddress WHERE BillNo = '  146'", kIncompleteAddressChangeText},
      {"adjustment", "UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '  146'", kIncompleteAdjustmentText},
      {"both: the address is told",
       "DELETE FROM TCAddress WHERE BillNo = '  146'; UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '  146'",
       kIncompleteAddressChangeText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDistrict district;
    Db& db = district.db();
    PayByInstallments(db, "  146", " ", " ", "F");
    PayByInstallments(db, "  200", " ", " ", " ");  // after the stop: never reached
    // Each statement of a case is run on its own.
    for (const QString& statement : QString(c.change).split("; ")) db.exec(statement);
    const LatePayerRun run = GatherLatePayers(db, kLateCalendar);
    // With both faults present, the address change message is the one kept.
    EXPECT_EQ(run.stopMessage, c.message);
    // The run stops at 146, which stays in the list unprinted. Bill 200 comes after it and is
    // never listed.
    EXPECT_EQ(Listed(run), QStringList({"123", "146 (not printed)"}));
  }
}
