/*
 * Checks that a version read from the database notices changes committed at a second connection to
 * the same file. BillVersion covers a bill's paid flags, amounts, latest adjustment and address;
 * ReceiptVersion covers a receipt's distribution numbers, refunds and void; DistributionVersion
 * covers a body's last distribution. Each case reads a version, runs a change at the other desk,
 * then asks BillStillAsRead or a Require... check. The Require... checks throw
 * ChangedAtAnotherDesk with a fixed message when the version no longer holds.
 */
#include <gtest/gtest.h>

#include "adjustments/BillHistory.h"
#include "db/BillVersion.h"
#include "support/District.h"

namespace {

// A second copy of the program on the same file.
struct OtherDesk {
  // Opens the same district file as a separate connection named "desk B".
  explicit OtherDesk(const TestDistrict& district) { EXPECT_TRUE(db.open(district.path())); }
  Db db{QStringLiteral("desk B")};
};

}  // namespace

// A bill read at one desk and changed at the other: every change to what a
// posting relies on is noticed, and nothing else.
TEST(BillVersion, NoticesWhatAPostingReliesOnAndNothingElse) {
  // The changes stay in place from case to case, so later cases see earlier ones: "adjusted again"
  // adds AdjNo 3 to bill "  145", which the next case then edits.
  struct Case {
    const char* what;
    const char* bill;
    const char* change;  // statements ending in ";\n"
    bool noticed;
  } cases[] = {
      {"a body paid", "    1", "UPDATE TCMaster SET CPayFlag = 'D' WHERE BillNo = '    1';\n", true},
      {"an installment paid", "  123", "UPDATE TCMaster SET Pay2Flag = 'F' WHERE BillNo = '  123';\n", true},
      {"adjusted", "    1",
       "UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1';\n"
       "INSERT INTO TCAdjust (Control, BillNo, AdjNo, County, AdjDate) "
       "SELECT Control, BillNo, 1, County, '2019-04-15' FROM TCMaster WHERE BillNo = '    1';\n",
       true},
      {"adjusted again", "  145",
       "INSERT INTO TCAdjust (Control, BillNo, AdjNo, AdjDate) VALUES ('000345', '  145', 3, '2019-04-15');\n", true},
      {"an amount of the last adjustment", "  145",
       "UPDATE TCAdjust SET County = County + 100 WHERE BillNo = '  145' AND AdjNo = 3;\n", true},
      {"an amount of a bill never adjusted", "    2",
       "UPDATE TCMaster SET PSchool = PSchool + 1 WHERE BillNo = '    2';\n", true},
      {"an installment amount", "  123", "UPDATE TCMaster SET Payment3 = Payment3 + 1 WHERE BillNo = '  123';\n", true},
      {"the address changed", "    1",
       "UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    1';\n"
       "INSERT INTO TCAddress (Control, BillNo, AddrID, Name, ADate) "
       "VALUES ('000101', '    1', 1, 'NEW OWNER', '2019-04-15');\n",
       true},
      {"the address changed again", "  146",
       "INSERT INTO TCAddress (Control, BillNo, AddrID, Name, ADate) "
       "VALUES ('000346', '  146', 3, 'NEW OWNER', '2019-04-15');\n",
       true},
      {"an earlier adjustment", "  145",
       "UPDATE TCAdjust SET County = County + 100 WHERE BillNo = '  145' AND AdjNo = 1;\n", false},
      {"an unpaid flag written as ''", "    2", "UPDATE TCMaster SET TPayFlag = '' WHERE BillNo = '    2';\n", false},
      {"another bill paid", "    2", "UPDATE TCMaster SET CPayFlag = 'D' WHERE BillNo = '    3';\n", false},
      // The look-ups read the adjustment rows of a bill flagged adjusted only.
      {"an adjustment row of a bill not flagged", "    3",
       "INSERT INTO TCAdjust (Control, BillNo, AdjNo, AdjDate) VALUES ('000103', '    3', 1, '2019-04-15');\n", false},
  };
  TestDistrict district;
  Db& db = district.db();
  OtherDesk other(district);
  for (const Case& c : cases) {
    // Each case reads the bill before its change is made.
    const auto seen = ReadBillVersion(db, c.bill);
    ASSERT_TRUE(seen) << c.what;
    other.db.execScript(c.change);
    // BillStillAsRead answers false exactly for the changes that must be noticed.
    EXPECT_EQ(BillStillAsRead(db, *seen), !c.noticed) << c.what;
    if (c.noticed) {
      try {
        RequireBillAsRead(db, *seen);
        ADD_FAILURE() << c.what << " was not refused";
      } catch (const ChangedAtAnotherDesk& e) {
        EXPECT_EQ(e.message(), kBillChangedAtAnotherDesk);
      }
    }
  }
  // A version of a deleted bill never holds, even one with only billNo set, and no version can be
  // read for it.
  db.exec("DELETE FROM TCMaster WHERE BillNo = '   12'");
  BillVersion gone;
  gone.billNo = "   12";
  EXPECT_FALSE(BillStillAsRead(db, gone));
  EXPECT_FALSE(ReadBillVersion(db, "   12"));
}

// A window's look-up and the posting's check read a bill alike: adjusted,
// readdressed or neither.
TEST(BillVersion, ALookUpReadsTheVersionThePostingChecks) {
  TestDistrict district;
  Db& db = district.db();
  for (const char* bill : {"    1", "  123", "  145", "  146", "A0001"}) {
    const BillLookUp found = ReadBillHistory(db, bill);
    ASSERT_EQ(found.status, BillLookUpStatus::Found) << bill;
    // The version is the same whether the bill is read by its number or by the master row the
    // look-up found.
    EXPECT_EQ(found.bill.version(), ReadBillVersion(db, bill)) << bill;
    EXPECT_EQ(found.bill.version(), ReadBillVersion(db, found.bill.master)) << bill;
  }
  const BillVersion adjusted = *ReadBillVersion(db, "  145");
  // Bill "  145"'s latest adjustment is AdjNo 2, and its amounts are taken from that TCAdjust row
  // rather than from TCMaster.
  EXPECT_EQ(adjusted.adjNo, 2);
  EXPECT_EQ(adjusted.amounts[Item::County].face,
            Money::fromVariant(db.scalar("SELECT County FROM TCAdjust WHERE BillNo = '  145' AND AdjNo = 2")));
  // Bill "  146" was readdressed twice, so its version carries AddrID 2.
  EXPECT_EQ(ReadBillVersion(db, "  146")->addrId, 2);
}

// A receipt read at one desk: distributed, voided, refunded or its refund
// distributed at the other is noticed; another receipt's distribution or
// refund is not.
TEST(BillVersion, AReceiptNoticesItsDistributionVoidAndRefunds) {
  struct Case {
    const char* what;
    const char* change;
    bool noticed;
  } cases[] = {
      {"another receipt distributed", "UPDATE TCReceipt SET CDisbNum = '201901' WHERE Recnum = '201908200002';\n",
       false},
      {"distributed", "UPDATE TCReceipt SET CDisbNum = '201901' WHERE Recnum = '201904150001';\n", true},
      {"distributed to another body", "UPDATE TCReceipt SET SDisbNum = '201901' WHERE Recnum = '201904150001';\n",
       true},
      {"another receipt refunded",
       "INSERT INTO TCRefund (RecNum, RecNumID, Refund, DisbNum, RDate) "
       "VALUES ('201908200002', 1, 500, '201900', '2019-04-15');\n",
       false},
      {"refunded",
       "INSERT INTO TCRefund (RecNum, RecNumID, Refund, DisbNum, RDate) "
       "VALUES ('201904150001', 1, 500, '201900', '2019-04-15');\n",
       true},
      {"its refund distributed", "UPDATE TCRefund SET DisbNum = '201901' WHERE RecNum = '201904150001';\n", true},
      {"a paid-bill refund",
       "INSERT INTO TCRefundPaid (RecNum, RecNumID, Refund, DisbNum, RDate) "
       "VALUES ('201904150001', 1, 700, '201900', '2019-04-15');\n",
       true},
      {"voided",
       "INSERT INTO TCVoidReceipt (Recnum, RDate, VDate, SysDate) "
       "VALUES ('201904150001', '2019-04-15', '2019-04-16', '2019-04-16');\n",
       true},
  };
  TestDistrict district;
  Db& db = district.db();
  OtherDesk other(district);
  for (const Case& c : cases) {
    // The receipt is reread before each change, so only that change is tested.
    const ReceiptVersion seen = ReadReceiptVersion(db, "201904150001");
    EXPECT_TRUE(seen.onFile) << c.what;
    other.db.execScript(c.change);
    if (c.noticed)
      EXPECT_THROW(RequireReceiptAsRead(db, seen), ChangedAtAnotherDesk) << c.what;
    else
      EXPECT_NO_THROW(RequireReceiptAsRead(db, seen)) << c.what;
  }
  const ReceiptVersion now = ReadReceiptVersion(db, "201904150001");
  // After all the cases, the county and school numbers hold "201901" and the middle one is still
  // six spaces.
  EXPECT_EQ(now.disbNums, (std::array<QString, 3>{"201901", "      ", "201901"}));
  EXPECT_TRUE(now.voided);
  // One refund from TCRefund and one from TCRefundPaid; the second carries the 700 cents and
  // "201900" of the paid-bill insert.
  ASSERT_EQ(now.refunds.size(), 2u);
  EXPECT_EQ(now.refunds[1], (RefundMark{true, 1, Money::fromCents(700), "201900"}));
  // A number with no receipt reads as not on file.
  EXPECT_FALSE(ReadReceiptVersion(db, "209901010001").onFile);
}

// A body's last distribution read at one desk: a distribution run, rerun with
// new dates or reversed at the other is noticed; another body's is not.
TEST(BillVersion, ABodysLastDistributionNoticesEveryRunAndReversal) {
  struct Case {
    const char* what;
    const char* change;
    bool noticed;
  } cases[] = {
      {"the first",
       "INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) "
       "VALUES (1, '2019-04-30', '2019-04-30', 'C', 'RE');\n",
       true},
      {"another body's",
       "INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) "
       "VALUES (2, '2019-04-30', '2019-04-30', 'S', 'RE');\n",
       false},
      {"a refund distribution",
       "INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) "
       "VALUES (2, '2019-04-30', '2019-04-30', 'C', 'RF');\n",
       false},
      {"run again with new dates", "UPDATE tbl_DisbDates SET DepositDate = '2019-05-01' WHERE CTS = 'C';\n", true},
      {"the next",
       "INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) "
       "VALUES (2, '2019-05-31', '2019-05-31', 'C', 'RE');\n",
       true},
      {"reversed", "DELETE FROM tbl_DisbDates WHERE CTS = 'C' AND Disbnum = 2;\n", true},
  };
  TestDistrict district;
  Db& db = district.db();
  OtherDesk other(district);
  for (const Case& c : cases) {
    // The county's last distribution is read before each change; school rows ('S') and refund rows
    // ('RF') are ignored.
    const DistributionVersion seen = ReadDistributionVersion(db, Body::County);
    other.db.execScript(c.change);
    if (c.noticed) {
      try {
        RequireDistributionAsRead(db, Body::County, seen);
        ADD_FAILURE() << c.what << " was not refused";
      } catch (const ChangedAtAnotherDesk& e) {
        EXPECT_EQ(e.message(), kDistributionChangedAtAnotherDesk);
      }
    } else {
      EXPECT_NO_THROW(RequireDistributionAsRead(db, Body::County, seen)) << c.what;
    }
  }
  // Trace: number 1 was added on 04-30; "run again" set its deposit date to 05-01; number 2 was
  // added and then deleted, leaving 1 with 04-30 and 05-01.
  EXPECT_EQ(ReadDistributionVersion(db, Body::County),
            (DistributionVersion{true, 1, QDate(2019, 4, 30), QDate(2019, 5, 1)}));
  // No municipal row was ever added, so its version reads as none.
  EXPECT_FALSE(ReadDistributionVersion(db, Body::Municipal).any);
}
