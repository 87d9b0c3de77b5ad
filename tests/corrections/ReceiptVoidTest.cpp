/*
 * Tests voiding a receipt against a test district database. A void writes a negated copy of the
 * receipt into TCVoidReceipt, stamps the receipt's VDate, resets the bill flags the receipt set,
 * and deletes the receipt's refunds only when none of them is distributed. Each test builds its
 * own TestDistrict, so rows and triggers added in one case never reach the next. Triggers that
 * abort on a TCMaster update or a TCRefund delete show which writes a void issues, and that a
 * failed write leaves nothing behind. The last tests cover the statuses LookUpReceiptToVoid
 * returns before a void, and how a receipt's paid amounts are summed per body.
 */
#include <gtest/gtest.h>

#include <functional>

#include "corrections/Receipts.h"
#include "payments/BillLookup.h"
#include "corrections/ReceiptVoid.h"
#include "support/District.h"

namespace {

// Used both as the system date and as the default void date, so tests that type another void date
// can tell the two apart.
const QDate kToday(2019, 4, 15);

// Reads the receipt's current version right before the void, so each call voids the receipt as it
// stands at that moment.
VoidResult Void(Db& db, const QString& recnum, const QDate& voidDate = kToday, const QString& reason = "WRONG BILL") {
  return VoidReceipt(db, {recnum, voidDate, reason}, ReadVoidVersion(db, recnum), "2019", kToday);
}

// Joins the six flags in the order C, T, S, Pay1, Pay2, Pay3. For example, "  IF  " means only
// SPayFlag "I" and Pay1Flag "F" are set.
QString BillFlagText(Db& db, const QString& billNo) {
  return db
      .queryOne(
          "SELECT CPayFlag || TPayFlag || SPayFlag || Pay1Flag || Pay2Flag || Pay3Flag AS f "
          "FROM TCMaster WHERE BillNo = ?",
          {billNo})
      ->text("f");
}

// Returns the first column of the first row as an int, for count(*) and max() queries.
int Count(Db& db, const QString& sql) { return db.scalar(sql).toInt(); }

// Installment 2 of bill 123 paid at penalty, with the county at face, by a
// second receipt.
void PayInstallmentTwoAndCounty(Db& db) {
  // The second receipt pays installment 2 at penalty ("P") and the county at face ("F"), with
  // SPayFlag "I". The UPDATE below gives the bill the same flags, so the bill and both receipts
  // agree before a case voids one of them.
  InsertReceipt(db, {.recnum = "201911040003",
                     .billNo = "  123",
                     .control = "000223",
                     .cPayFlag = "F",
                     .sPayFlag = "I",
                     .pay2Flag = "P",
                     .cents = {{"County", 23790}, {"School", 26611}, {"Payment2", 26611}, {"PenPayment2", 2661}}});
  db.exec("UPDATE TCMaster SET CPayFlag = 'F', Pay2Flag = 'P' WHERE BillNo = '  123'");
}

}  // namespace

TEST(ReceiptVoid, PaidReceiptIsNettedOutAndTheBillIsPayableAgain) {
  TestDistrict district;
  Db& db = district.db();
  // Gives the receipt a distribution key, so the test can check that it is copied into RCDisbNum
  // while the void's own keys stay blank.
  db.exec("UPDATE TCReceipt SET CDisbNum = '201901' WHERE Recnum = '201904150001'");
  const Row receipt = *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150001'");

  const VoidResult r = Void(db, "201904150001", QDate(2019, 4, 12), "PAID ON O'NEIL'S BILL");
  // Only the three body flags come back because this receipt set no installment flag, so all six
  // bill flags end blank.
  EXPECT_EQ(r.flags, (FlagResets{{"CPayFlag", " "}, {"TPayFlag", " "}, {"SPayFlag", " "}}));
  EXPECT_EQ(BillFlagText(db, "   27"), "      ");

  const Row v = *db.queryOne("SELECT * FROM TCVoidReceipt WHERE Recnum = '201904150001'");
  // Each amount column is the negation of the receipt's. For example, the receipt's DCounty of
  // -624 and County of 31200 become 624 and -31200 on the void.
  for (const QString& c : ItemColumns()) EXPECT_EQ(v.money(c), -receipt.money(c)) << c.toStdString();
  EXPECT_EQ(v.money("DCounty"), Cents(624));
  EXPECT_EQ(v.money("County"), Cents(-31200));
  for (const char* c : {"Control", "BillNo", "Name", "Map3", "Map4", "Map5", "RDate", "Payor", "Checknum", "CPayFlag",
                        "SPayFlag", "Pay1Flag"})
    EXPECT_EQ(v.text(c), receipt.text(c)) << c;
  // The receipt's keys are kept; the void itself waits for its distribution.
  EXPECT_EQ(v.text("RCDisbNum"), "201901");
  EXPECT_EQ(v.text("RTDisbNum"), "      ");
  EXPECT_EQ(v.text("CDisbNum") + v.text("TDisbNum") + v.text("SDisbNum"), QString(18, ' '));
  // The void row keeps the typed void date. SysDate and the receipt's own VDate take the date
  // passed as today.
  EXPECT_EQ(v.text("VDate"), "2019-04-12");  // as typed
  EXPECT_EQ(v.text("SysDate"), "2019-04-15");
  EXPECT_EQ(v.text("Reason"), "PAID ON O'NEIL'S BILL");
  EXPECT_EQ(db.queryOne("SELECT VDate FROM TCReceipt WHERE Recnum = '201904150001'")->text("VDate"), "2019-04-15");

  // Receipts and voids together net to nothing on every amount column.
  for (const QString& c : ItemColumns())
    EXPECT_EQ(db.scalar(QString("SELECT (SELECT sum(%1) FROM TCReceipt WHERE BillNo = '   27') + "
                                "(SELECT sum(%1) FROM TCVoidReceipt WHERE BillNo = '   27')")
                            .arg(c))
                  .toLongLong(),
              0)
        << c.toStdString();

  // Receive Payment takes the bill again, and the receipt is not voided twice.
  BillOnScreen bill;
  // The bill is looked up again as the payment screen would. After the reset, no body counts as
  // settled and the bill is not paid in full.
  ASSERT_EQ(LookUpBill(db, "   27", &bill), LookupResult::Found);
  EXPECT_FALSE(PaidInFull(bill.master, Collected{}));
  for (Body b : kBodies) EXPECT_FALSE(BodySettled(bill.master, b));
  // A second lookup reports AlreadyVoided with the typed void date. A direct second void throws
  // DbError, and the count below confirms that no extra row was written.
  const ReceiptToVoid again = LookUpReceiptToVoid(db, "201904150001", "2019");
  EXPECT_EQ(again.status, VoidLookUpStatus::AlreadyVoided);
  EXPECT_EQ(AlreadyVoidedText(again.voidRow), "Receipt Has Already Been Voided on 4/12/2019");
  EXPECT_THROW(Void(db, "201904150001"), DbError);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCVoidReceipt"), 1);
}

// The school flag stays "I" while another installment of the bill is still paid, and goes blank
// only when the voided receipt holds the one paid installment.
TEST(ReceiptVoid, InstallmentsStayOnInstallmentsWhileAnotherRemainsPaid) {
  struct Case {
    const char* name;
    std::function<void(Db&)> setUp;
    QString recnum;
    FlagResets flags;
    QString billFlags;  // C T S 1 2 3 after the void
  } cases[] = {
      {"second of two installments, with the county",
       PayInstallmentTwoAndCounty,
       "201911040003",
       {{"CPayFlag", " "}, {"SPayFlag", "I"}, {"Pay2Flag", " "}},
       "  IF  "},
      {"first of two installments",
       PayInstallmentTwoAndCounty,
       "201908200002",
       {{"SPayFlag", "I"}, {"Pay1Flag", " "}},
       "F I P "},
      {"the only installment paid", [](Db&) {}, "201908200002", {{"SPayFlag", " "}, {"Pay1Flag", " "}}, "      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDistrict district;
    Db& db = district.db();
    // Runs before the void, so the second receipt and the bill's county and Pay2 flags already
    // exist when either receipt is voided.
    c.setUp(db);
    EXPECT_EQ(Void(db, c.recnum).flags, c.flags);
    EXPECT_EQ(BillFlagText(db, "  123"), c.billFlags);
    const Row v = *db.queryOne("SELECT * FROM TCVoidReceipt WHERE Recnum = ?", {c.recnum});
    const Row receipt = *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = ?", {c.recnum});
    for (const char* col : {"Payment1", "Payment2", "PenPayment2", "School"})
      EXPECT_EQ(v.money(col), -receipt.money(col)) << col;
  }
}

// Refunds of the voided receipt are deleted only when all of them are undistributed. If even one
// is distributed, both stay and none is counted as deleted.
TEST(ReceiptVoid, RefundsGoOnlyWhenNoneIsDistributed) {
  struct Case {
    const char* name;
    QStringList refundKeys;
    bool distributed;
    int deleted;
    int left;
  } cases[] = {
      {"two undistributed", {"201900", "201900"}, false, 2, 0},
      {"one of two distributed", {"201900", "201901"}, true, 0, 2},
      {"none", {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDistrict district;
    Db& db = district.db();
    // A refund-only receipt on the paid bill: the overpayment refunded, no face paid.
    InsertReceipt(db, {.recnum = "201904150003",
                       .billNo = "   27",
                       .control = "000127",
                       .cPayFlag = "D",
                       .tPayFlag = "D",
                       .sPayFlag = "D",
                       .cents = {{"Refund", 12500}}});
    // The receipt's refunds are numbered 1, 2, … in the order of refundKeys, each for 6000 cents.
    for (int i = 0; i < c.refundKeys.size(); ++i) InsertRefund(db, "201904150003", i + 1, c.refundKeys[i], 6000);
    InsertRefund(db, "201904150001", 1, "201900", 100);  // another receipt's refund stays

    const ReceiptToVoid found = LookUpReceiptToVoid(db, "201904150003", "2019");
    ASSERT_EQ(found.status, VoidLookUpStatus::Found);
    // The lookup reports, before any void, how many refunds the receipt has and whether any of
    // them is distributed.
    EXPECT_EQ(found.refunds.size(), size_t(c.refundKeys.size()));
    EXPECT_EQ(found.distributedRefunds, c.distributed);

    // The bill is not touched at all: a statement on it would be refused.
    db.exec("CREATE TRIGGER KeepBill BEFORE UPDATE ON TCMaster BEGIN SELECT RAISE(ABORT, 'bill touched'); END");
    const VoidResult r = Void(db, "201904150003");
    EXPECT_TRUE(r.flags.empty());
    EXPECT_EQ(r.refundsDeleted, c.deleted);
    EXPECT_EQ(Count(db, "SELECT count(*) FROM TCRefund WHERE RecNum = '201904150003'"), c.left);
    EXPECT_EQ(Count(db, "SELECT count(*) FROM TCRefund WHERE RecNum = '201904150001'"), 1);
    // The flags stay "DDD" even though the receipt carries them, because this refund-only receipt
    // resets nothing. The trigger would have aborted any bill update.
    EXPECT_EQ(BillFlagText(db, "   27"), "DDD   ");
    EXPECT_EQ(db.queryOne("SELECT Refund FROM TCVoidReceipt")->money("Refund"), Cents(-12500));
  }
}

// This receipt has only an overage and blank flags. The trigger throws on any TCMaster update, so
// an empty reset list with no exception proves no UPDATE was issued.
TEST(ReceiptVoid, ReceiptThatSetNoFlagIssuesNoBillUpdate) {
  TestDistrict district;
  Db& db = district.db();
  InsertReceipt(db, {.recnum = "201904150003", .billNo = "    1", .control = "000101", .cents = {{"Overage", 500}}});
  db.exec("CREATE TRIGGER KeepBill BEFORE UPDATE ON TCMaster BEGIN SELECT RAISE(ABORT, 'bill touched'); END");
  EXPECT_TRUE(Void(db, "201904150003").flags.empty());
  EXPECT_EQ(db.queryOne("SELECT Overage FROM TCVoidReceipt")->money("Overage"), Cents(-500));
}

// The refund delete is the write made to fail. Every earlier step must be undone: the flags are
// unchanged, there is no void row, VDate is null, the refund is still there, and no transaction is
// left open.
TEST(ReceiptVoid, InterruptedVoidLeavesNothingHalfWritten) {
  TestDistrict district;
  Db& db = district.db();
  InsertRefund(db, "201904150001", 1, "201900", 2500);
  // The last write of the void fails.
  db.exec("CREATE TRIGGER Fail BEFORE DELETE ON TCRefund BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_THROW(Void(db, "201904150001"), DbError);
  EXPECT_EQ(BillFlagText(db, "   27"), "DDD   ");
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCVoidReceipt"), 0);
  EXPECT_TRUE(db.queryOne("SELECT VDate FROM TCReceipt WHERE Recnum = '201904150001'")->isNull("VDate"));
  EXPECT_EQ(Count(db, "SELECT count(*) FROM TCRefund"), 1);
  EXPECT_EQ(db.transactionDepth(), 0);
}

TEST(ReceiptVoid, LookUpRefusals) {
  TestDistrict district;
  Db& db = district.db();
  EXPECT_EQ(LookUpReceiptToVoid(db, "201904150009", "2019").status, VoidLookUpStatus::NotOnFile);
  // An eleven-character number is simply not found. It is not refused by a separate status.
  EXPECT_EQ(LookUpReceiptToVoid(db, "20190415000", "2019").status, VoidLookUpStatus::NotOnFile);
  // Marking bill 123 adjusted without its adjustment rows makes LookUpReceiptToVoid refuse the
  // bill's receipt.
  db.exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '  123'");
  EXPECT_EQ(LookUpReceiptToVoid(db, "201908200002", "2019").status, VoidLookUpStatus::AdjustmentRowsMissing);
  // A receipt of a bill adjusted with its rows is found.
  InsertReceipt(db, {.recnum = "201905200003", .billNo = "  145", .control = "000345"});
  EXPECT_EQ(LookUpReceiptToVoid(db, "201905200003", "2019").status, VoidLookUpStatus::Found);
}

TEST(ReceiptVoid, WhatTheReceiptPaid) {
  TestDistrict district;
  Db& db = district.db();
  // A negative overage marks an underpayment, so ReceiptAmount is the item total less 250 cents.
  db.exec("UPDATE TCReceipt SET Overage = -250 WHERE Recnum = '201904150001'");
  const Row r = *db.queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150001'");
  const PaidByItem p = ReceiptPaidByItem(r);
  EXPECT_EQ(p.item[size_t(Item::County)], Cents(30576));
  // The county body is the county item, 30576, plus two further amounts from the same receipt.
  EXPECT_EQ(p.county, Cents(30576 + 1764 + 2646));
  EXPECT_EQ(p.municipal, Cents(10290));
  EXPECT_EQ(p.school, Cents(97020 + 5586));
  EXPECT_EQ(ReceiptAmount(r), p.total() - Cents(250));

  // A positive amount reads as an overpayment and a negative one as an underpayment, shown without
  // its sign. Zero gives an empty line.
  EXPECT_EQ(TenderedText(Cents(50)), "***  Overpayment of .50 tendered  ***");
  EXPECT_EQ(TenderedText(Cents(-250)), "***  Underpayment of 2.50 tendered  ***");
  EXPECT_EQ(TenderedText(Cents(0)), "");
}
