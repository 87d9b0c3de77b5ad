/*
 * Tests the refund-writing calls directly. WriteRefund posts overpayment refunds, WriteRefundPaid
 * posts refunds on a lowered paid bill, and CheckRefund validates a typed amount and reason.
 * Refund numbers count per receipt. Each write takes the ReceiptVersion variable passed to it, and
 * the same variable is handed to the next write on that receipt.
 */
#include <gtest/gtest.h>

#include "adjustments/PaidBillRefund.h"
#include "corrections/Receipts.h"
#include "corrections/RefundPosting.h"
#include "support/District.h"
#include "support/Versions.h"

namespace {

const QDate kToday(2019, 4, 15);
const RefundBill kBill{"000223", "  123", "25-04", "002", "00015", " "};
const RefundPayee kPayee{"O'NEIL PATRICK J", "118 BRIDGEPORT ST", "", "MOUNT PLEASANT", "PA", "15666", ""};

}  // namespace

TEST(RefundPosting, OverpaymentRowsAreNumberedPerReceipt) {
  TestDistrict district;
  Db& db = district.db();
  // Each refund leaves the receipt's version as the refund left it, ready for the next.
  ReceiptVersion later = ReadReceiptVersion(db, "201908200002"), first = ReadReceiptVersion(db, "201904150001");
  // The two refunds on one receipt get 1 and 2, and the other receipt starts again at 1.
  EXPECT_EQ(WriteRefund(db, kBill, "201908200002", kPayee, "  OVERPAID", Cents(6000), "2019", kToday, later), 1);
  EXPECT_EQ(WriteRefund(db, kBill, "201908200002", kPayee, "OVERPAID", Cents(1250), "2019", kToday, later), 2);
  EXPECT_EQ(WriteRefund(db, kBill, "201904150001", kPayee, "OVERPAID", Cents(100), "2019", kToday, first), 1);
  // A number freed in between is not taken again: the next is one past the largest.
  db.exec("DELETE FROM TCRefund WHERE RecNum = '201908200002' AND RecNumID = 1");
  EXPECT_EQ(NextRefundNumber(db, "TCRefund", "201908200002"), 3);

  const Row r = *db.queryOne("SELECT * FROM TCRefund WHERE RecNum = '201908200002' AND RecNumID = 2");
  EXPECT_EQ(r.text("Control"), "000223");
  EXPECT_EQ(r.text("BillNo"), "  123");
  EXPECT_EQ(r.integer("AdjNo"), 0);  // a blank adjustment number
  EXPECT_EQ(r.text("Map4"), "002");
  EXPECT_EQ(r.text("Name"), "O'NEIL PATRICK J");
  EXPECT_EQ(r.text("Addr2"), "");
  EXPECT_EQ(r.money("Refund"), Cents(1250));
  EXPECT_EQ(r.text("DisbNum"), "201900");
  EXPECT_EQ(r.text("RDate"), "2019-04-15");
  EXPECT_EQ(db.queryOne("SELECT Desc1 FROM TCRefund WHERE RecNumID = 1 AND RecNum = '201904150001'")->text("Desc1"),
            "OVERPAID");
}

// Amount slots follow RefundColumns positions. Index 3 is C1Face, which comes before Library, and
// 1000 + 100 + 54 = 1154 matches the refund total passed in.
TEST(RefundPosting, PaidBillRefundSplitsByItemInRefundColumnOrder) {
  TestDistrict district;
  Db& db = district.db();
  std::array<Money, 27> amounts{};
  amounts[9] = Cents(1000);  // Twp
  amounts[11] = Cents(100);  // PTwp
  amounts[3] = Cents(54);    // C1Face, before the library in this table
  const RefundBill bill{"000127", "   27", "25-03", "010", "00021", "2"};
  ReceiptVersion receipt = ReadReceiptVersion(db, "201904150001");
  // Both writes share one receipt variable, so the second write gets number 2.
  for (int expected : {1, 2}) {
    EXPECT_EQ(WriteRefundPaid(db, bill, "201904150001", kPayee, "LOWERED", Cents(1154), amounts, "D", "2019", kToday,
                              receipt, BillAsRead(db, bill.billNo)),
              expected);
  }
  const Row r = *db.queryOne("SELECT * FROM TCRefundPaid WHERE RecNumID = 2");
  EXPECT_EQ(r.integer("AdjNo"), 2);
  EXPECT_EQ(r.money("Refund"), Cents(1154));
  const QStringList columns = RefundColumns();
  // Every one of the 27 columns holds exactly the amount at its index, so Library stays zero.
  for (int i = 0; i < 27; ++i) EXPECT_EQ(r.money(columns[i]), amounts[size_t(i)]) << columns[i].toStdString();
  EXPECT_EQ(r.money("C1Face"), Cents(54));
  EXPECT_EQ(r.money("Library"), Money());
  EXPECT_EQ(r.text("DFP"), "D");
  EXPECT_EQ(r.text("DisbNum"), "201900");
}

// The amount is parsed first, then its sign and the amount left, and the reason last. Parsing
// accepts a dollar sign and commas, so "$1,234.56" becomes 123456 cents.
TEST(RefundPosting, ChecksOfAnAppliedAmount) {
  struct Case {
    const char* amount;
    qint64 left;
    const char* reason;
    RefundRefusal refusal;
    qint64 cents;
  } cases[] = {
      {"60", 10000, "OVERPAID", RefundRefusal::None, 6000},
      {"$1,234.56", 123456, "OVERPAID", RefundRefusal::None, 123456},
      {"100.01", 10000, "OVERPAID", RefundRefusal::MoreThanLeft, 10001},
      {"0", 10000, "OVERPAID", RefundRefusal::NotPositive, 0},
      {"-5", 10000, "OVERPAID", RefundRefusal::NotPositive, -500},
      {"ABC", 10000, "OVERPAID", RefundRefusal::NotNumeric, 0},
      {"", 10000, "OVERPAID", RefundRefusal::NotNumeric, 0},
      {"-5", 10000, "   ", RefundRefusal::NotPositive, -500},  // the amount is checked before the reason
      {"50", 10000, "   ", RefundRefusal::NoReason, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const RefundCheck check = CheckRefund(c.amount, Cents(c.left), c.reason);
    EXPECT_EQ(check.refusal, c.refusal);
    // A non-numeric entry yields no amount, so there is nothing to compare.
    if (c.refusal != RefundRefusal::NotNumeric) {
      EXPECT_EQ(check.amount, Cents(c.cents));
    }
  }
  EXPECT_EQ(RefundRefusalText(RefundRefusal::MoreThanLeft),
            "Refund Amount Cannot Be Greater Than Amount Left To Refund");
  EXPECT_EQ(RefundRefusalTitle(RefundRefusal::NoReason), "Enter Reason For Refund");
  EXPECT_EQ(RefundRefusalTitle(RefundRefusal::NotNumeric), "Enter Refund Amount");
}
