/*
 * Checks the tax office's payment desk against a seeded test district: which discount, face or
 * penalty level applies on a date, what each body and item of a bill is due, and how installments
 * are shown and ticked. Most tests build a fresh TestDistrict, sometimes change its rows with SQL,
 * load a bill with LoadDeskBill for a date, and compare the computed amounts as Cents. The SQL
 * edits must come before the load, because each DeskBill is read at the moment it is loaded. The
 * tick rules and payment proposals build on the same InstallmentsDue and Ticks values that the
 * bill loads produce. Bill look-up tests cover the five-character key form and the errors for
 * missing adjustment or address rows.
 */
#include <gtest/gtest.h>

#include "payments/AmountsDue.h"
#include "payments/BillLookup.h"
#include "payments/PaymentTestSupport.h"
#include "payments/PayPeriod.h"
#include "support/District.h"

namespace {

// Takes month first and defaults the year to 2019, so D(4, 30) is 2019-04-30.
QDate D(int m, int d, int y = 2019) { return QDate(y, m, d); }

// Dereferences the settings read without a check, so each test relies on the district having desk
// settings.
Row Settings(Db& db) { return ReadDeskSettings(db)->millfile; }

}  // namespace

// The office bills county and township early (discount to 04-30, penalty from
// 07-01) and the school late (discount to 08-31, penalty from 11-01).
TEST(PayPeriod, LevelsOfBothCalendarsAtTheirBoundaries) {
  TestDistrict district;
  const Row office = Settings(district.db());
  // Each case is a payment-calendar flag, a date and the level letter expected on that date.
  struct Case {
    QString flag;
    QDate date;
    char level;
  } cases[] = {
      {"E", D(4, 30), 'D'}, {"E", D(5, 1), 'F'},   {"E", D(6, 30), 'F'}, {"E", D(7, 1), 'P'}, {"L", D(8, 31), 'D'},
      {"L", D(9, 1), 'F'},  {"L", D(10, 31), 'F'}, {"L", D(11, 1), 'P'}, {"e", D(5, 1), 'D'},  // lower case selects the
                                                                                               // late calendar
      {"", D(9, 1), 'F'},  // so does a null or empty flag
  };
  // On a failure the message prints the flag and date, so the failing row of the table can be
  // found.
  for (const auto& c : cases)
    EXPECT_EQ(PayLevelOn(c.date, c.flag, office), QChar(c.level))
        << c.flag.toStdString() << " " << c.date.toString().toStdString();
  // One date: the school still at discount while the county is at penalty.
  EXPECT_EQ(PayLevelsOn(D(7, 15), office), (PayLevels{'P', 'P', 'D'}));
  // Each level letter maps to the word shown on screen.
  EXPECT_EQ(PayLevelCaption('D'), "DISCOUNT");
  EXPECT_EQ(PayLevelCaption('F'), "FACE");
  EXPECT_EQ(PayLevelCaption('P'), "PENALTY");
}

// Covers a penalty date set before the discount date, and dates missing entirely.
TEST(PayPeriod, InvertedAndMissingCalendarDates) {
  TestDistrict district;
  Db& db = district.db();
  // Moves the penalty date to 04-01, before the 04-30 discount date, so the two ranges overlap.
  db.exec("UPDATE Millfile SET PenDate = '2019-04-01' WHERE District = '25'");
  Row inverted = Settings(db);
  EXPECT_EQ(PayLevelOn(D(4, 30), "E", inverted), QChar('D'));  // the discount test comes first
  EXPECT_EQ(PayLevelOn(D(5, 1), "E", inverted), QChar('P'));   // never face
  // With neither date set, neither test can match, and every date falls to face.
  db.exec("UPDATE Millfile SET DiscDate = NULL, PenDate = NULL WHERE District = '25'");
  Row missing = Settings(db);
  EXPECT_EQ(PayLevelOn(D(1, 1), "E", missing), QChar('F'));
  EXPECT_EQ(PayLevelOn(D(12, 31), "E", missing), QChar('F'));
}

// Bill 1 carries library and county debt; the totals follow the three levels.
TEST(AmountsDue, BodyTotalsAtEachLevel) {
  // Each county total is the sum of three amounts at that date's level; for example, on 04-15 it
  // is 25735 + 1485 + 2228 = 29448 cents.
  TestDistrict district;
  struct Case {
    QDate date;
    qint64 county, twp, school;
  } cases[] = {
      {D(4, 15), 25735 + 1485 + 2228, 8661, 81659 + 4702},  // D D D
      {D(5, 15), 26260 + 1515 + 2273, 8838, 81659 + 4702},  // F F D
      {D(7, 1), 28886 + 1667 + 2500, 9280, 81659 + 4702},   // P P D
      {D(9, 15), 28886 + 1667 + 2500, 9280, 83325 + 4798},  // P P F
      {D(11, 1), 28886 + 1667 + 2500, 9280, 91658 + 5278},  // P P P
  };
  for (const auto& c : cases) {
    // Bill numbers are passed in their padded five-character key form.
    const DeskBill b = LoadDeskBill(district.db(), "    1", c.date);
    EXPECT_EQ(b.due.countyTotal, Cents(c.county)) << c.date.toString().toStdString();
    EXPECT_EQ(b.due.municipalTotal, Cents(c.twp));
    EXPECT_EQ(b.due.schoolTotal, Cents(c.school));
    // The grand total must equal the three body totals added together.
    EXPECT_EQ(b.due.grandTotal, Cents(c.county + c.twp + c.school));
  }
}

TEST(AmountsDue, DifferencesFromFaceFollowTheLevel) {
  TestDistrict district;
  // County at penalty, township at penalty, school at discount.
  const DeskBill b = LoadDeskBill(district.db(), "    1", D(7, 15));
  // The second member is the amount below face and the third the amount above it: the county at
  // penalty shows 28886, which is 2626 over its 26260 face.
  EXPECT_EQ(b.due[Item::County], (ItemDue{Cents(28886), Cents(0), Cents(28886 - 26260)}));
  // County debt at penalty is 2500 against a face of 2273, so 227 is over face.
  EXPECT_EQ(b.due[Item::CountyDebt], (ItemDue{Cents(2500), Cents(0), Cents(227)}));
  // At discount the difference is negative: 81659 - 83325 = -1666 cents.
  EXPECT_EQ(b.due[Item::School], (ItemDue{Cents(81659), Cents(81659 - 83325), Cents(0)}));
  const DeskBill face = LoadDeskBill(district.db(), "    1", D(5, 15));
  // At face both differences are zero.
  EXPECT_EQ(face.due[Item::Twp], (ItemDue{Cents(8838), Cents(0), Cents(0)}));
}

TEST(AmountsDue, SpecialTaxesAndTheAct1ExclusionTakeTheirPlaces) {
  TestDistrict district;
  // Bill 12 carries two special taxes, and both count toward the municipal total: 5145 + 735 +
  // 1470 = 7350.
  const DeskBill specials = LoadDeskBill(district.db(), "   12", D(4, 15));
  EXPECT_EQ(specials.due[Item::Special1].shown, Cents(735));
  EXPECT_EQ(specials.due[Item::Special2].shown, Cents(1470));
  EXPECT_EQ(specials.due.municipalTotal, Cents(5145 + 735 + 1470));
  // The exclusion (ExcFace 165.00) is in no total: the school face is already net of it.
  const DeskBill act1 = LoadDeskBill(district.db(), "    3", D(4, 15));
  // The school total is 88935 + 6052 = 94987, with the exclusion neither added nor subtracted.
  EXPECT_EQ(act1.due.schoolTotal, Cents(88935 + 6052));
  EXPECT_EQ(act1.due.grandTotal, Cents(33124 + 1911 + 2867 + 11148 + 88935 + 6052));
}

TEST(AmountsDue, InstallmentStatusColourAndDueDate) {
  TestDistrict district;
  struct Case {
    QString bill;
    QDate date;
    QString status;
    int coloured;
    InstallmentColour colour;
    QDate due;
  } cases[] = {
      {"    1", D(8, 31), "FACE", 0, InstallmentColour::Green, D(8, 31)},
      {"    1", D(9, 1), "PAST DATE!", 0, InstallmentColour::Red, D(8, 31)},
      {"  123", D(10, 31), "FACE", 1, InstallmentColour::Green, D(10, 31)},
      {"  123", D(11, 15), "PENALTY", 1, InstallmentColour::Yellow, D(10, 31)},
  };
  for (const auto& c : cases) {
    // Every case reads a fresh bill, so the status, colour and due date come from that date alone.
    const InstallmentsDue inst = LoadDeskBill(district.db(), c.bill, c.date).due.installments;
    SCOPED_TRACE(c.bill.toStdString() + " " + c.date.toString().toStdString());
    ASSERT_TRUE(inst.shown);
    EXPECT_EQ(inst.status, c.status);
    // The colour array is indexed from zero by installment, so index 1 is installment 2.
    EXPECT_EQ(inst.colour[size_t(c.coloured)], c.colour);
    EXPECT_EQ(inst.dueDate, c.due);
  }
  // Installment 2 past its late date shows its penalty amount; installment 1 carries none.
  const InstallmentsDue late = LoadDeskBill(district.db(), "  123", D(11, 15)).due.installments;
  // Installment 1 is shown at face because it is already paid.
  EXPECT_EQ(late.amount[0], Cents(26612));
  EXPECT_EQ(late.level[0], QChar('F'));
  EXPECT_EQ(late.amount[1], Cents(29272));
  EXPECT_EQ(late.level[1], QChar('P'));
  // Installment 1 of bill 123 is paid in the seeded data.
  EXPECT_TRUE(late.paid(0));
  // A bill without installments leaves the frame alone.
  EXPECT_FALSE(LoadDeskBill(district.db(), "X0001", D(4, 15)).due.installments.shown);
}

TEST(AmountsDue, AllInstallmentsPaidAndAnInstallmentPaidWithPenalty) {
  TestDistrict district;
  // Marks all three installments paid, the second with penalty, so the school is settled by
  // installments.
  district.db().exec(
      "UPDATE TCMaster SET SPayFlag = 'I', Pay1Flag = 'F', Pay2Flag = 'P', Pay3Flag = 'F' "
      "WHERE BillNo = '    1'");
  const InstallmentsDue inst = LoadDeskBill(district.db(), "    1", D(4, 15)).due.installments;
  EXPECT_EQ(inst.status, "PAID IN FULL");
  // Once the bill is paid in full, no installment due date remains.
  EXPECT_FALSE(inst.dueDate.isValid());
  EXPECT_EQ(inst.amount[1], Cents(32311));  // paid with penalty: shown at penalty whatever the date
  EXPECT_EQ(inst.level[1], QChar('P'));
}

// The click handling of the six tick boxes, a table of clicks and their outcome.
TEST(TickRules, InstallmentsStayTickedOnlyInOrder) {
  // Three fixtures: nothing paid, the first installment past due (red), and the first installment
  // already paid.
  InstallmentsDue unpaid;
  unpaid.shown = true;
  InstallmentsDue red = unpaid;
  red.colour[0] = InstallmentColour::Red;
  InstallmentsDue firstPaid = unpaid;
  firstPaid.paidMark[0] = "F";
  struct Case {
    const char* what;
    Ticks start;
    TickBox box;
    bool value;
    const InstallmentsDue* inst;
    std::array<bool, 3> pay;
  } cases[] = {
      {"installment 2 alone", {false, false, true, {}}, TickBox::Pay2, true, &unpaid, {false, false, false}},
      {"installment 1 then 2",
       {false, false, true, {true, false, false}},
       TickBox::Pay2,
       true,
       &unpaid,
       {true, true, false}},
      {"first past due", {false, false, true, {}}, TickBox::Pay1, true, &red, {false, false, false}},
      {"first past due, installment 3", {false, false, true, {}}, TickBox::Pay3, true, &red, {false, false, false}},
      {"untick 1 unticks 2 and 3",
       {false, false, true, {true, true, true}},
       TickBox::Pay1,
       false,
       &unpaid,
       {false, false, false}},
      {"untick 2 unticks 3",
       {false, false, true, {true, true, true}},
       TickBox::Pay2,
       false,
       &unpaid,
       {true, false, false}},
      {"untick the school",
       {false, false, true, {true, true, false}},
       TickBox::School,
       false,
       &unpaid,
       {false, false, false}},
      {"installment 1 paid: 2 alone", {false, false, true, {}}, TickBox::Pay2, true, &firstPaid, {false, true, false}},
      {"installment 1 paid: 1 refused",
       {false, false, true, {}},
       TickBox::Pay1,
       true,
       &firstPaid,
       {false, false, false}},
      {"school unticked", {false, false, false, {}}, TickBox::Pay1, true, &unpaid, {false, false, false}},
  };
  // Each case copies its starting ticks, so the cases do not affect one another.
  for (const auto& c : cases) {
    Ticks t = c.start;
    SetTick(t, c.box, c.value, *c.inst);
    EXPECT_EQ(t.pay, c.pay) << c.what;
  }
}

// Covers how ProposePayment sums ticked bodies and ticked installments.
TEST(ProposePayment, ChoiceOfBodiesAndInstallments) {
  TestDistrict district;
  // County at discount, school at penalty, township not ticked.
  const DeskBill b = LoadDeskBill(district.db(), "    1", D(11, 15));
  Ticks countySchool{true, false, true, {}};
  // The levels passed in decide the amounts, not the load date: county at discount (29448) plus
  // school at penalty (96936).
  ProposedPayment p = ProposePayment(b.current, b.master, PayLevels{'D', 'P', 'P'}, b.due, countySchool);
  EXPECT_EQ(p.amount, Cents(25735 + 1485 + 2228 + 91658 + 5278));
  // With no installment ticked, every installment level stays blank.
  EXPECT_EQ(p.level, (std::array<QChar, 3>{' ', ' ', ' '}));

  // Installments 1 and 2 instead of the whole school.
  const DeskBill early = LoadDeskBill(district.db(), "    1", D(8, 1));
  Ticks two{false, false, true, {true, true, false}};
  p = ProposePayment(early.current, early.master, early.levels, early.due, two);
  // Two installments at face: 29375 + 29374 = 58749.
  EXPECT_EQ(p.amount, Cents(29375 + 29374));
  EXPECT_EQ(p.level, (std::array<QChar, 3>{'F', 'F', 'F'}));

  // A body whose flag is set adds nothing.
  district.db().exec("UPDATE TCMaster SET CPayFlag = 'D' WHERE BillNo = '    1'");
  const DeskBill paid = LoadDeskBill(district.db(), "    1", D(4, 15));
  p = ProposePayment(paid.current, paid.master, paid.levels, paid.due, Ticks{true, false, false, {}});
  EXPECT_EQ(p.amount, Cents(0));
}

TEST(ProposePayment, NextInstallmentOfASchoolPaidByInstallments) {
  TestDistrict district;
  const DeskBill b = LoadDeskBill(district.db(), "  123", D(11, 15));
  Ticks school{false, false, true, {}};
  // Installment 1 is already paid, so the first one proposed is index 1, installment 2.
  EXPECT_EQ(FirstProposalTick(b.due, school), 1);
  ProposedPayment p = ProposePayment(b.current, b.master, b.levels, b.due, school);
  EXPECT_EQ(p.autoTick, 1);
  EXPECT_EQ(p.amount, Cents(29272));
  school.pay[1] = true;
  p = ProposePayment(b.current, b.master, b.levels, b.due, school);
  // Ticking installment 2 by hand gives the same 29272 as the automatic proposal.
  EXPECT_EQ(p.amount, Cents(29272));
  EXPECT_EQ(p.level, (std::array<QChar, 3>{'F', 'P', 'F'}));
  // The penalty part is installment 2's penalty amount minus its face: 29272 - 26611 = 2661.
  EXPECT_EQ(p.penaltyPart[1], Cents(29272 - 26611));
  EXPECT_EQ(p.penaltyPartSum(), Cents(2661));
}

TEST(BillState, PaidInFullExoneratedAndSettled) {
  TestDistrict district;
  Db& db = district.db();
  // Dereferences the query result without a check, so each bill number used must exist.
  auto master = [&](const QString& bill) { return *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {bill}); };
  // A default Collected is passed as every body being collected by the office.
  const Collected all;
  EXPECT_TRUE(PaidInFull(master("   27"), all));
  EXPECT_FALSE(PaidInFull(master("  123"), all));
  EXPECT_FALSE(PaidInFull(master("  200"), all));  // empty flags count as blank
  EXPECT_TRUE(BodySettled(master("   27"), Body::County));
  EXPECT_FALSE(BodySettled(master("  123"), Body::School));  // installments 2 and 3 still open
  // Installment 3 is left blank, so the school, and therefore the bill, stays open even though
  // county and township are paid.
  db.exec(
      "UPDATE TCMaster SET SPayFlag = 'I', Pay1Flag = 'F', Pay2Flag = 'F', Pay3Flag = ' ', CPayFlag = 'D', "
      "TPayFlag = 'D' WHERE BillNo = '    1'");
  EXPECT_FALSE(PaidInFull(master("    1"), all));
  db.exec("UPDATE TCMaster SET CPayFlag = 'X', TPayFlag = 'X', SPayFlag = 'X' WHERE BillNo = '    2'");
  EXPECT_TRUE(PaidInFull(master("    2"), all));  // an exonerated bill counts as settled first
  EXPECT_TRUE(Exonerated(master("    2"), all));
  EXPECT_FALSE(Exonerated(master("   27"), all));
  // A body the office does not collect counts as settled.
  db.exec("UPDATE TCMaster SET CPayFlag = 'D', TPayFlag = 'D' WHERE BillNo = '  200'");
  // With the school not collected, the county and township flags alone settle bill 200.
  EXPECT_TRUE(PaidInFull(master("  200"), Collected{true, true, false}));
  // A flag set on a body billed nothing keeps its box open.
  db.exec("UPDATE TCMaster SET CPayFlag = 'D' WHERE BillNo = 'X0001'");
  EXPECT_FALSE(BodySettled(master("X0001"), Body::County));
}

TEST(BillLookUp, CurrentFormIntegrityAndKeys) {
  TestDistrict district;
  Db& db = district.db();
  // Leading zeros are dropped and the digits are right-aligned to five characters; keys that
  // contain letters pass through unchanged.
  EXPECT_EQ(BillNumberKey("123"), "  123");
  EXPECT_EQ(BillNumberKey("00123"), "  123");
  EXPECT_EQ(BillNumberKey("A0001"), "A0001");
  BillOnScreen bill;
  // Bill 145 loads with adjustment number 2, and its current County amount is 17680.
  ASSERT_EQ(LookUpBill(db, "  145", &bill), LookupResult::Found);
  EXPECT_EQ(bill.adjNo, 2);
  EXPECT_EQ(bill.current.money("County"), Cents(17680));
  ASSERT_EQ(LookUpBill(db, "  146", &bill), LookupResult::Found);
  EXPECT_EQ(bill.address->text("Name"), "GARCIA LUIS A");
  EXPECT_EQ(LookUpBill(db, "99999", &bill), LookupResult::NotOnFile);
  // Flagging an adjustment on a bill with no adjustment rows fails the look-up.
  db.exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'");
  EXPECT_EQ(LookUpBill(db, "    1", &bill), LookupResult::AdjustmentRowsMissing);
  // Flagging a changed address without address rows gives its own result.
  db.exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    2'");
  EXPECT_EQ(LookUpBill(db, "    2", &bill), LookupResult::AddressRowsMissing);
}
