/*
 * Tests ReadBillHistory and BillPaidInFull against the TestDistrict fixture. A looked-up bill
 * keeps its master row as first issued. current() answers from the last adjustment row and
 * currentAddress() from the last address-change row. A master flag with no matching rows is
 * reported as a distinct status, not as Found. BillPaidInFull is checked over combinations of the
 * three bodies' pay flags, the installment flags and which bodies are collected.
 */
#include <gtest/gtest.h>

#include "adjustments/BillHistory.h"
#include "support/District.h"

TEST(BillHistory, CurrentRowsComeFromTheLastAdjustmentAndAddressChange) {
  TestDistrict district;
  Db& db = district.db();

  BillLookUp adjusted = ReadBillHistory(db, "  145");
  ASSERT_EQ(adjusted.status, BillLookUpStatus::Found);
  ASSERT_EQ(adjusted.bill.adjustments.size(), 2u);
  EXPECT_EQ(adjusted.bill.current().integer("AdjNo"), 2);
  // The current row shows 176.80 from adjustment 2, while the master below still shows 208.00.
  EXPECT_EQ(adjusted.bill.current().money("County"), Money::fromCents(17680));
  EXPECT_EQ(adjusted.bill.current().text("Reason"), "FIRE DAMAGE - IMPR REDUCED");
  EXPECT_EQ(adjusted.bill.master.money("County"), Money::fromCents(20800));  // as first issued
  EXPECT_EQ(adjusted.bill.currentAddress().text("Name"), "HOFFMAN GEORGE T");

  BillLookUp moved = ReadBillHistory(db, "  146");
  ASSERT_EQ(moved.status, BillLookUpStatus::Found);
  EXPECT_EQ(moved.bill.addresses.size(), 2u);
  EXPECT_EQ(moved.bill.currentAddress().text("Name"), "GARCIA LUIS A");
  EXPECT_EQ(moved.bill.currentAddress().text("ZipCode2"), "1805");
  // current() still answers for a bill with no adjustment rows, returning its issued amount.
  EXPECT_EQ(moved.bill.current().money("County"), Money::fromCents(14040));  // never adjusted

  EXPECT_EQ(ReadBillHistory(db, "99999").status, BillLookUpStatus::NotOnFile);

  // A flag without its rows is an incomplete transaction.
  db.exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'");
  db.exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    2'");
  EXPECT_EQ(ReadBillHistory(db, "    1").status, BillLookUpStatus::AdjustmentRowsMissing);
  EXPECT_EQ(ReadBillHistory(db, "    2").status, BillLookUpStatus::AddressChangeRowsMissing);
}

TEST(BillHistory, PaidInFull) {
  TestDistrict district;
  Db& db = district.db();
  struct Case {
    const char *c, *t, *s, *p1, *p2, *p3;
    std::array<bool, 3> collected;
    bool paid;
  } cases[] = {
      {"D", "D", "D", " ", " ", " ", {true, true, true}, true},
      {"X", "X", "X", " ", " ", " ", {true, true, true}, true},  // exonerated counts as paid
      {"D", "F", " ", " ", " ", " ", {true, true, true}, false},
      {"D", "F", " ", " ", " ", " ", {true, true, false}, true},  // school not collected
      {"P", "P", "I", "F", "P", " ", {true, true, true}, false},  // two installments only
      {"P", "P", "I", "F", "P", "F", {true, true, true}, true},
      {"", "D", "D", "", "", "", {true, true, true}, false},
  };
  for (const auto& c : cases) {
    // Each case rewrites all six pay flags on bill 1, so no case inherits flags from the one
    // before.
    db.exec(
        "UPDATE TCMaster SET CPayFlag = ?, TPayFlag = ?, SPayFlag = ?, Pay1Flag = ?, Pay2Flag = ?, Pay3Flag = ? "
        "WHERE BillNo = '    1'",
        {c.c, c.t, c.s, c.p1, c.p2, c.p3});
    auto m = db.queryOne("SELECT * FROM TCMaster WHERE BillNo = '    1'");
    SCOPED_TRACE(QStringLiteral("%1/%2/%3 %4%5%6").arg(c.c, c.t, c.s, c.p1, c.p2, c.p3).toStdString());
    // Bodies marked not collected are left out. A school flag of "I" counts as paid only when all
    // three installment flags are set, and an empty county flag is not paid.
    EXPECT_EQ(BillPaidInFull(*m, c.collected), c.paid);
  }
}
