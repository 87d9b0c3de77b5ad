/*
 * Tests the distribution engine end to end against a fresh TestDistrict: validating the entry
 * boxes, running a body's distribution to copy receipts and voids into TCDistribution and
 * TCVoidDistribution and stamp their keys, reversing the last run, and deciding which bodies have
 * anything to distribute. The helpers below wrap the calls so each run reads the body's current
 * version just before distributing. Run tests post receipts and voids, distribute some or all of
 * kBodies, check rows and keys by SQL, and finish with ExpectDistributionsBalance.
 */
#include <gtest/gtest.h>

#include "Collections.h"
#include "distribution/Distribution.h"
#include "shell/Globals.h"
#include "support/District.h"

namespace {

const QDate kApril15(2019, 4, 15);
const QDate kApril16(2019, 4, 16);

// An invalid (default-constructed) deposit date falls back to the distribution day. The body's
// version is re-read on every call, so back-to-back runs in one test each see the state the
// previous run left.
DistributionCount Distribute(Db& db, Body body, int number, QDate day, QDate deposit = {}) {
  return DistributeBody(db, {body, number, day, deposit.isValid() ? deposit : day}, ReadDistributionVersion(db, body));
}

// Reads the body's key column, named by DisbNumColumn, for one receipt number from the given
// table; the table name is spliced into the SQL and only the record number is bound.
QString Key(Db& db, const QString& table, const QString& recnum, Body body) {
  return db.scalar(QString("SELECT %1 FROM %2 WHERE Recnum = ?").arg(DisbNumColumn(body), table), {recnum}).toString();
}

// Also used for sums: total() results go through toInt, so the amounts asserted with it are whole
// numbers.
int Count(Db& db, const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params).toInt(); }

// Judging by the cases, the entry holds date, previous date, number, previous number and deposit
// date. The number must equal the previous one or be one past it, or be 1 when there is none;
// checks stop at the first failing box.
TEST(DistributionEntryTest, ChecksEachBoxInOrderAndRewritesWhatPassed) {
  struct Case {
    Body body;
    DistributionEntry entry;
    // The title checked below is also chosen by this field.
    QString message;  // empty: passes
    EntryField field;
    // Shows padding even on failure once the number is numeric, e.g. "3" becomes "03" while still
    // refused against previous "04"; "a" stays as typed.
    QString number;  // the number box afterwards
  };
  const Case cases[] = {
      {Body::County, {"4/15/2019", "04/15/2019", "5", "04", "4/16/19"}, "", EntryField::Date, "05"},
      {Body::County, {"04/15/2019", "04/15/2019", "4", "04", "04/15/2019"}, "", EntryField::Date, "04"},
      {Body::School, {"04/15/2019", "", "1", "", "04/15/2019"}, "", EntryField::Date, "01"},
      {Body::County,
       {"4/31/2019", "", "01", "", "04/15/2019"},
       "County Distribution Date Must Be A Valid Date",
       EntryField::Date,
       "01"},
      {Body::Municipal,
       {"04/14/2019", "04/15/2019", "02", "01", "04/15/2019"},
       "Twp/Boro/City Distribution Date Must Later Than Previous Distribution Date",
       EntryField::Date,
       "02"},
      {Body::School,
       {"04/15/2019", "04/01/2019", "06", "04", "04/15/2019"},
       "Invalid School Distribution Number",
       EntryField::Number,
       "06"},
      {Body::County,
       {"04/15/2019", "04/01/2019", "3", "04", "04/15/2019"},
       "Invalid County Distribution Number",
       EntryField::Number,
       "03"},
      {Body::County,
       {"04/15/2019", "", "a", "", "04/15/2019"},
       "Invalid County Distribution Number",
       EntryField::Number,
       "a"},
      {Body::Municipal,
       {"04/15/2019", "", "2", "", "04/15/2019"},
       "First Twp/Boro/City Distribution Number Must Be 1",
       EntryField::Number,
       "02"},
      {Body::School,
       {"04/15/2019", "", "1", "", "x"},
       "School Deposit Date Must Be A Valid Date",
       EntryField::DepositDate,
       "01"},
      // After 99 the numbers of the year are used up; 99 itself may run again.
      {Body::County,
       {"04/15/2019", "04/01/2019", "", "99", "04/15/2019"},
       "County Distribution has reached the last distribution number, 99, for this tax year.",
       EntryField::Number,
       ""},
      {Body::School,
       {"04/15/2019", "04/01/2019", "10", "99", "04/15/2019"},
       "School Distribution has reached the last distribution number, 99, for this tax year.",
       EntryField::Number,
       "10"},
      {Body::County, {"04/15/2019", "04/01/2019", "99", "99", "04/15/2019"}, "", EntryField::Date, "99"},
  };
  for (const Case& c : cases) {
    DistributionEntry e = c.entry;
    const auto problem = CheckDistributionEntry(c.body, e);
    SCOPED_TRACE(c.message.toStdString());
    // A passing entry has both dates rewritten to ten characters, e.g. "4/15/2019" to
    // "04/15/2019".
    if (c.message.isEmpty()) {
      EXPECT_FALSE(problem);
      EXPECT_EQ(e.date.size(), 10);
      EXPECT_EQ(e.depositDate.size(), 10);
    } else {
      ASSERT_TRUE(problem);
      EXPECT_EQ(problem->message, c.message);
      EXPECT_EQ(problem->field, c.field);
      EXPECT_EQ(problem->title, c.field == EntryField::Date     ? "Enter Distribution Date"
                                : c.field == EntryField::Number ? "Enter Distribution Number"
                                                                : "Enter Deposit Date");
    }
    EXPECT_EQ(e.number, c.number);
  }
  // Two-digit years are expanded: "4/16/19" passes and becomes "04/16/2019", checked after the
  // throw below.
  DistributionEntry e{"4/16/19", "", "1", "", "4/17/19"};
  EXPECT_FALSE(CheckDistributionEntry(Body::County, e));
  // A number past 99 has no key: nothing is written for it.
  EXPECT_THROW(DistributeBody(gConnection, {Body::County, 100, QDate(2019, 4, 16), QDate(2019, 4, 16)}, {}),
               std::out_of_range);
  EXPECT_EQ(e.date, "04/16/2019");
  EXPECT_EQ(e.depositDate, "04/17/2019");
}

// The fixture's receipt 201904150001 pays every body; O'NEIL pays only the county with 500 cents
// over and 300 refunded; the April 16 receipt lies past the April 15 cut-off. Each body's first
// run must write something.
TEST(DistributionRunTest, FirstDistributionOfEachBodyCopiesOnlyThatBodysShare) {
  TestDistrict district;
  Db& db = district.db();
  // O'NEIL pays the county only, with an overpayment partly refunded.
  const QString oneil = PostReceipt(db, {"    2", kApril15, "C", Money::fromCents(500), Money::fromCents(300)});
  const QString nextDay = PostReceipt(db, {"    1", kApril16, "CTS"});

  for (Body body : kBodies) EXPECT_FALSE(Distribute(db, body, 1, kApril15, kApril16).empty());

  // Two county rows: the fixture receipt and O'NEIL's.
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution WHERE CTS = 'C'"), 2);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution WHERE CTS = 'T'"), 1);
  // The August installment receipt is after the cut-off.
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution WHERE CTS = 'S'"), 1);
  for (Body body : kBodies) {
    // Keys read as the tax year followed by the two-digit number, e.g. 2019 and 1 give "201901".
    EXPECT_EQ(Key(db, "TCReceipt", "201904150001", body), "201901");
    EXPECT_EQ(Key(db, "TCReceipt", nextDay, body), kUndistributedKey);
  }
  EXPECT_EQ(Key(db, "TCReceipt", oneil, Body::Municipal), kUndistributedKey);
  EXPECT_EQ(Key(db, "TCReceipt", "201908200002", Body::School), kUndistributedKey);

  const auto county = db.queryOne("SELECT * FROM TCDistribution WHERE Recnum = ?", {oneil});
  EXPECT_EQ(county->text("Name"), "O'NEIL PATRICK J");
  EXPECT_EQ(county->money("County"), Money::fromCents(21996));
  // Written as a difference: 21556 - 21996 gives -440 cents.
  EXPECT_EQ(county->money("DCounty"), Money::fromCents(21556 - 21996));
  EXPECT_EQ(county->money("Overage"), Money::fromCents(500));
  EXPECT_EQ(county->money("Refund"), Money::fromCents(300));
  EXPECT_EQ(county->text("CPayFlag"), "D");
  EXPECT_EQ(county->text("SPayFlag"), " ");
  // Only the county key is set; the other bodies' columns hold six blanks.
  EXPECT_EQ(county->text("CDisbNum") + "|" + county->text("TDisbNum") + "|" + county->text("SDisbNum"),
            "201901|      |      ");

  const auto school = db.queryOne("SELECT * FROM TCDistribution WHERE CTS = 'S'");
  EXPECT_EQ(school->money("School"), Money::fromCents(99000));
  EXPECT_EQ(school->money("DSch1Face"), Money::fromCents(-114));
  EXPECT_EQ(school->money("County"), Money());
  EXPECT_EQ(school->text("CPayFlag"), " ");

  // LastDistribution gives back the number and both dates recorded by the run.
  const auto dates = LastDistribution(db, Body::Municipal);
  ASSERT_TRUE(dates);
  EXPECT_EQ(dates->number, 1);
  EXPECT_EQ(dates->disbDate, kApril15);
  EXPECT_EQ(dates->depositDate, kApril16);
  ExpectDistributionsBalance(db);
}

// A rerun under the same number picks up only receipts not yet keyed and updates the deposit date
// in place rather than adding a tbl_DisbDates row.
TEST(DistributionRunTest, SameNumberAddsWhatBecameDueAndTheNextNumberStartsAfresh) {
  TestDistrict district;
  Db& db = district.db();
  Distribute(db, Body::County, 1, kApril15);
  const QString later = PostReceipt(db, {"    3", kApril15, "C"});

  // The same day again under the same number: only the new receipt, new deposit date.
  const auto again = Distribute(db, Body::County, 1, kApril15, kApril16);
  EXPECT_EQ(again.receipts, 1);
  EXPECT_EQ(Key(db, "TCReceipt", later, Body::County), "201901");
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution"), 2);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM tbl_DisbDates"), 1);
  EXPECT_EQ(LastDistribution(db, Body::County)->depositDate, kApril16);

  // Nothing new: nothing written, the number stays free.
  EXPECT_TRUE(Distribute(db, Body::County, 2, kApril16).empty());
  EXPECT_EQ(Count(db, "SELECT count(*) FROM tbl_DisbDates"), 1);

  const QString nextDay = PostReceipt(db, {"   12", kApril16, "CT"});
  EXPECT_EQ(Distribute(db, Body::County, 2, kApril16).receipts, 1);
  EXPECT_EQ(Key(db, "TCReceipt", nextDay, Body::County), "201902");
  // Only the county ran for number 2, so the municipal share of the CT receipt stays
  // undistributed.
  EXPECT_EQ(Key(db, "TCReceipt", nextDay, Body::Municipal), kUndistributedKey);
  EXPECT_EQ(LastDistribution(db, Body::County)->number, 2);
  ExpectDistributionsBalance(db);
}

// A same-day void lands in the same distribution as its receipt, and the two cancel: the receipt's
// County + DCounty plus the void's sum to 0. A void on a later day goes into the next number for
// each body.
TEST(DistributionRunTest, VoidsCancelTheirReceiptsInTheSameOrALaterDistribution) {
  TestDistrict district;
  Db& db = district.db();
  const QString voidedAtOnce = PostReceipt(db, {"    1", kApril15, "CT", Money::fromCents(250)});
  const QString voidedLater = PostReceipt(db, {"    2", kApril15, "CTS"});
  VoidReceiptOn(db, voidedAtOnce, kApril15);

  for (Body body : kBodies) Distribute(db, body, 1, kApril15);
  // The receipt voided on the day is in the distribution together with its void.
  EXPECT_EQ(Key(db, "TCVoidReceipt", voidedAtOnce, Body::County), "201901");
  EXPECT_EQ(Count(db, "SELECT total(County + DCounty) FROM TCDistribution WHERE Recnum = ?", {voidedAtOnce}) +
                Count(db, "SELECT total(County + DCounty) FROM TCVoidDistribution WHERE Recnum = ?", {voidedAtOnce}),
            0);
  const auto voidRow = db.queryOne("SELECT * FROM TCVoidDistribution WHERE CTS = 'C'");
  EXPECT_EQ(voidRow->money("County"), Money::fromCents(-26260));
  EXPECT_EQ(voidRow->money("Overage"), Money::fromCents(-250));
  // The receipt was CT, so there is no school void row.
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCVoidDistribution WHERE CTS = 'S'"), 0);

  // Voided the next day, after its receipt was paid over: the void goes into
  // the next distribution and keeps the receipt's keys.
  VoidReceiptOn(db, voidedLater, kApril16);
  // Before the next run the void carries the receipt's school key, 201901.
  EXPECT_EQ(db.scalar("SELECT RSDisbNum FROM TCVoidReceipt WHERE Recnum = ?", {voidedLater}).toString(), "201901");
  for (Body body : kBodies) {
    const auto count = Distribute(db, body, 2, kApril16);
    EXPECT_EQ(count.receipts, 0);
    EXPECT_EQ(count.voids, 1);
    EXPECT_EQ(Key(db, "TCVoidReceipt", voidedLater, body), "201902");
  }
  // One tbl_DisbDates row per body for number 2.
  EXPECT_EQ(Count(db, "SELECT count(*) FROM tbl_DisbDates WHERE Disbnum = 2"), 3);
  ExpectDistributionsBalance(db);
}

// Each receipt has 1000 cents over and 400 refunded, carried only by the first body paid in C, T,
// S order: CS goes on C, TS on T, S alone on S. The TS receipt is voided the same day, so its void
// row for T holds -1000 and the S void row holds none.
TEST(DistributionRunTest, OverageAndRefundRideOnTheFirstBodyPaid) {
  TestDistrict district;
  Db& db = district.db();
  struct Case {
    QString bill, bodies;
    bool installment;
    QString carrier;
  };
  const Case cases[] = {{"    1", "CS", false, "C"}, {"    2", "TS", false, "T"}, {"    3", "S", true, "S"}};
  QStringList receipts;
  for (const Case& c : cases)
    receipts << PostReceipt(db,
                            {c.bill, kApril15, c.bodies, Money::fromCents(1000), Money::fromCents(400), c.installment});
  VoidReceiptOn(db, receipts[1], kApril15);
  for (Body body : kBodies) Distribute(db, body, 1, kApril15);

  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.bodies.toStdString());
    for (const Row& row : db.query("SELECT * FROM TCDistribution WHERE Recnum = ?", {receipts[i]})) {
      const bool carries = row.text("CTS") == c.carrier;
      EXPECT_EQ(row.money("Overage"), Money::fromCents(carries ? 1000 : 0)) << row.text("CTS").toStdString();
      EXPECT_EQ(row.money("Refund"), Money::fromCents(carries ? 400 : 0)) << row.text("CTS").toStdString();
    }
  }
  EXPECT_EQ(Count(db, "SELECT total(Overage) FROM TCVoidDistribution WHERE CTS = 'T'"), -1000);
  EXPECT_EQ(Count(db, "SELECT total(Overage) FROM TCVoidDistribution WHERE CTS = 'S'"), 0);

  // An installment payment keeps its installment amounts and flags on the school row.
  const auto installment = db.queryOne("SELECT * FROM TCDistribution WHERE Recnum = ?", {receipts[2]});
  EXPECT_EQ(installment->text("SPayFlag"), "I");
  EXPECT_EQ(installment->text("Pay1Flag"), "F");
  EXPECT_EQ(installment->money("Payment1"), Money::fromCents(32309));
  EXPECT_EQ(db.queryOne("SELECT * FROM TCDistribution WHERE Recnum = ? AND CTS = 'C'", {receipts[0]})->text("Pay1Flag"),
            " ");
  ExpectDistributionsBalance(db);
}

// Snapshots row counts and amount sums per body and key, reverses number 2 body by body, then
// distributes again and expects the same snapshot. Reversal clears only that body's keys and rows:
// the void goes back to undistributed while its receipt keeps 201901.
TEST(DistributionReversalTest, ReversingTheLastDistributionAndRedistributingGivesTheSameTotals) {
  TestDistrict district;
  Db& db = district.db();
  for (Body body : kBodies) Distribute(db, body, 1, kApril15);
  const QString second = PostReceipt(db, {"   12", kApril16, "CTS", Money::fromCents(100)});
  const QString third = PostReceipt(db, {"    1", kApril16, "CT"});
  VoidReceiptOn(db, "201904150001", kApril16);
  for (Body body : kBodies) Distribute(db, body, 2, kApril16);
  ExpectDistributionsBalance(db);

  // The key group concatenates the three key columns, so rows differing only in another body's key
  // are grouped apart.
  auto totals = [&db] {
    QStringList t;
    for (const char* table : {"TCDistribution", "TCVoidDistribution"})
      for (const Row& r : db.query(QString("SELECT CTS, CDisbNum || TDisbNum || SDisbNum AS k, count(*) AS n, "
                                           "total(County + DCounty + Twp + DTwp + S1Face + S2Face + School + "
                                           "DSchool + Sch1Face + Overage) AS s FROM %1 GROUP BY 1, 2 ORDER BY 1, 2")
                                       .arg(table)))
        t << QString("%1 %2 %3 %4 %5").arg(table, r.text("CTS"), r.text("k"), r.text("n"), r.text("s"));
    return t;
  };
  const QStringList before = totals();

  ReverseDistribution(db, Body::County, 2, ReadDistributionVersion(db, Body::County));
  EXPECT_EQ(Key(db, "TCReceipt", second, Body::County), kUndistributedKey);
  EXPECT_EQ(Key(db, "TCReceipt", second, Body::Municipal), "201902");
  EXPECT_EQ(Key(db, "TCVoidReceipt", "201904150001", Body::County), kUndistributedKey);
  EXPECT_EQ(Key(db, "TCReceipt", "201904150001", Body::County), "201901");
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCDistribution WHERE CDisbNum = '201902'"), 0);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCVoidDistribution WHERE CTS = 'C'"), 0);
  EXPECT_EQ(LastDistribution(db, Body::County)->number, 1);
  ReverseDistribution(db, Body::Municipal, 2, ReadDistributionVersion(db, Body::Municipal));
  ReverseDistribution(db, Body::School, 2, ReadDistributionVersion(db, Body::School));
  for (Body body : kBodies) EXPECT_EQ(LastDistribution(db, body)->number, 1);
  EXPECT_EQ(Key(db, "TCReceipt", third, Body::Municipal), kUndistributedKey);
  ExpectDistributionsBalance(db);

  for (Body body : kBodies) Distribute(db, body, 2, kApril16);
  EXPECT_EQ(totals(), before);
  ExpectDistributionsBalance(db);
}

// The set reads county, municipal, school. A body needs a nonzero rate; a special tax counts only
// with key 1 to 3, a nonzero mill or, for the school, a named S1 tax.
TEST(DistributableBodiesTest, FollowsTheRatesAndOnlyTheFirstThreeSpecialTaxes) {
  TestDistrict district;
  Db& db = district.db();
  EXPECT_EQ(DistributableBodies(db), (BodySet{true, true, true}));

  db.exec("UPDATE Millfile SET SMR = 0, S1MR = 0 WHERE District = '00'");
  db.exec("UPDATE Millfile SET TMR = 0, SMR = 0, S1TaxName = '   ' WHERE District = '25'");
  db.exec("UPDATE Spectax SET Mill = 0");
  // The county still collects the library tax of the office's row.
  EXPECT_EQ(DistributableBodies(db), (BodySet{true, false, false}));

  db.exec("UPDATE Millfile SET LMR = 0 WHERE District = '25'");
  db.exec(
      "INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', 'PARKS', 0), "
      "('25', '0', '4', 'REFUSE', 1.5)");
  db.exec("UPDATE Millfile SET S1TaxName = 'SCH DEBT' WHERE District = '25'");
  // The refuse tax at key 4 has mill 1.5 yet leaves the municipal flag false; the school stays
  // true through S1TaxName 'SCH DEBT' with its rate untouched for district 25.
  EXPECT_EQ(DistributableBodies(db), (BodySet{false, false, true}));
  db.exec("UPDATE Spectax SET Mill = 0.25 WHERE TaxKey = '3'");
  // Giving key 3 a mill makes the municipal body distributable.
  EXPECT_EQ(DistributableBodies(db), (BodySet{false, true, true}));
}

}  // namespace
