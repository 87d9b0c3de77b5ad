/*
 * Tests ComputePaidRefundAmounts, which splits the refund for a lowered bill that was already paid
 * into a face, discount and penalty part for each item. The payment level comes from the last
 * unvoided receipt, and only the ticked bodies are refunded. The results sit three to an item in
 * kRefundItemOrder, and the total sums them. A separate test passes a refund through
 * SetPaidRefundHandOff into the shared globals, reads it back, then clears it.
 */
#include <gtest/gtest.h>

#include "adjustments/PaidBillRefund.h"
#include "shell/Globals.h"
#include "support/District.h"
#include "support/ReceiptBuilder.h"

namespace {

Money M(const char* text) { return *Money::parse(text); }

// Every item lowered from a face of 100.00 (98.00 at discount, 110.00 with
// penalty) to 80.00 (78.40 and 88.00).
struct Lowered {
  // With every item going from 100 to 80, the face part is 20. Paid at discount, 98 less 78.40
  // leaves 19.60, a discount part of -0.40. With penalty, 110 less 88 leaves 22, a penalty part of
  // 2.
  ItemAmounts before;
  std::array<Money, kItemCount> facesAfter{};
  HeldAmounts after;
  Lowered() {
    for (size_t i = 0; i < kItemCount; ++i) {
      before.items[i] = {M("100"), M("98"), M("110")};
      facesAfter[i] = M("80");
      after.discount[i] = M("78.40");
      after.penalty[i] = M("88");
    }
  }
};

// Inserts an unvoided receipt for control 000101 and bill 1, with one pay flag for each body and
// the given payor.
void AddReceipt(Db& db, const QString& recnum, const char* c, const char* t, const char* s, const char* payor) {
  ReceiptBuilder(recnum)
      .bill("000101", "    1")
      .received("2019-04-15")
      .flags(c, t, s)
      .set("Payor", payor)
      .set("PCity", "ACME")
      .insert(db);
}

}  // namespace

TEST(PaidBillRefund, PartsByLevelAndBody) {
  TestDistrict district;
  Db& db = district.db();
  Lowered l;
  struct Case {
    const char* name;
    const char *c, *t, *s;
    RefundBodies bodies;
    // face, discount and penalty part expected for a county, municipal and school item
    std::array<const char*, 3> county, twp, school;
  } cases[] = {
      {"county at discount", "D", " ", " ", {true, true, true}, {"20", "-0.40", "0"}, {"0", "0", "0"}, {"0", "0", "0"}},
      {"county at face", "F", " ", " ", {true, true, true}, {"20", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}},
      {"county with penalty", "P", " ", " ", {true, true, true}, {"20", "0", "2"}, {"0", "0", "0"}, {"0", "0", "0"}},
      {"municipal with penalty", " ", "P", " ", {true, true, true}, {"0", "0", "0"}, {"20", "0", "2"}, {"0", "0", "0"}},
      {"school by installments", " ", " ", "I", {true, true, true}, {"0", "0", "0"}, {"0", "0", "0"}, {"20", "0", "0"}},
      {"all at discount, school not refunded",
       "D",
       "D",
       "D",
       {true, true, false},
       {"20", "-0.40", "0"},
       {"20", "-0.40", "0"},
       {"0", "0", "0"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases' receipts are deleted so that only this case's receipt decides the level.
    db.exec("DELETE FROM TCReceipt WHERE BillNo = '    1'");
    // The counter is zero-padded to two digits, giving distinct receipt numbers such as
    // 201906010001.
    AddReceipt(db, QStringLiteral("2019060100%1").arg(++n, 2, 10, QChar('0')), c.c, c.t, c.s, "SMITH");
    PaidRefund r =
        ComputePaidRefundAmounts(l.before, l.facesAfter, l.after, c.bodies, UnvoidedReceipts(db, "    1", "000101"));
    Money total;
    // Item pos owns amounts pos*3 to pos*3+2, in face, discount and penalty order.
    for (size_t pos = 0; pos < kItemCount; ++pos) {
      const Body body = ItemInfo(kRefundItemOrder[pos]).body;
      // Each item takes the county, municipal or school expectation according to its body.
      const auto& want = body == Body::County ? c.county : body == Body::Municipal ? c.twp : c.school;
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(r.amounts[pos * 3 + k], M(want[k])) << RefundColumns()[int(pos * 3 + k)].toStdString();
        total += M(want[k]);
      }
    }
    EXPECT_EQ(r.total, total);
    // dfp carries the county pay flag of the deciding receipt.
    EXPECT_EQ(r.payor.dfp, c.c);
  }
}

TEST(PaidBillRefund, LastUnvoidedReceiptDecides) {
  TestDistrict district;
  Db& db = district.db();
  Lowered l;
  AddReceipt(db, "201904150010", "D", " ", " ", "FIRST PAYOR");
  AddReceipt(db, "201905010011", "F", " ", " ", "SECOND PAYOR");
  AddReceipt(db, "201905020012", "P", " ", " ", "VOIDED PAYOR");
  // Voids receipt 201905020012, so its "P" level and its payor are ignored.
  ReceiptBuilder("201905020012")
      .bill("000101", "    1")
      .received("2019-05-02")
      .set("VDate", "2019-05-03")
      .set("SysDate", "2019-05-03")
      .insertVoid(db);
  PaidRefund r = ComputePaidRefundAmounts(l.before, l.facesAfter, l.after, {true, true, true},
                                          UnvoidedReceipts(db, "    1", "000101"));
  // The face part of the later receipt, the discount part left by the earlier one.
  EXPECT_EQ(r.amounts[0], M("20"));
  EXPECT_EQ(r.amounts[1], M("-0.40"));
  EXPECT_EQ(r.amounts[2], Money());
  // The latest unvoided receipt is the one handed over, and its payor goes with it.
  EXPECT_EQ(r.recNum, "201905010011");
  EXPECT_EQ(r.payor.payor, "SECOND PAYOR");
  EXPECT_EQ(r.payor.dfp, "F");

  // Without an unvoided receipt there is nothing to hand over.
  PaidRefund none = ComputePaidRefundAmounts(l.before, l.facesAfter, l.after, {true, true, true}, {});
  // With no receipts, hasReceipt() is false and the total stays zero.
  EXPECT_FALSE(none.hasReceipt());
  EXPECT_EQ(none.total, Money());
}

TEST(PaidBillRefund, HandOffFillsAndClearsTheSharedVariables) {
  PaidRefundHandOff h;
  h.refund.amounts[0] = M("20");
  h.refund.amounts[1] = M("-0.40");
  h.refund.total = M("19.60");
  h.refund.recNum = "201904150001";
  h.refund.payor = {"D", "SMITH ROBERT E & LINDA K", "418 COLLEGE AVE", "", "MOUNT PLEASANT", "PA", "15666", ""};
  h.billNo = "   27";
  SetPaidRefundHandOff(h);
  EXPECT_EQ(gRefundRecNum, "201904150001");
  EXPECT_EQ(gRefundTotal, M("19.60"));
  EXPECT_EQ(gRefundAmounts[1], M("-0.40"));
  // The payor is packed as fixed-width text of 1, 50, 50, 50, 25, 2, 5 and 4 characters, 187 in
  // all.
  EXPECT_EQ(gRefundPayor.size(), 1 + 50 + 50 + 50 + 25 + 2 + 5 + 4);
  EXPECT_TRUE(gRefundPayor.startsWith("DSMITH ROBERT E & LINDA K "));
  // fromFixedText reads the packed text back field by field, with city padding kept.
  RefundPayor back = RefundPayor::fromFixedText(gRefundPayor);
  EXPECT_EQ(back.city.trimmed(), "MOUNT PLEASANT");
  EXPECT_EQ(back.state, "PA");
  EXPECT_EQ(CurrentPaidRefundHandOff().billNo, "   27");
  // Clearing empties the globals and the hand-off, so a later read finds no bill number.
  ClearPaidRefundHandOff();
  EXPECT_TRUE(gRefundRecNum.isEmpty());
  EXPECT_TRUE(gRefundPayor.isEmpty());
  EXPECT_EQ(gRefundTotal, Money());
  EXPECT_TRUE(CurrentPaidRefundHandOff().billNo.isEmpty());
}
