/*
 * Tests the posting of bill adjustments and added bills against the TestDistrict fixture database.
 * Each posting test builds a BillEntry with LoweredBill, which prices the entry from its
 * assessment at the district's rates. It sets the exclusion flags before posting and reads the
 * master, adjustment and adds rows back. Added bills first take their number from the TCBillNum
 * counter. One test makes an insert fail to check that nothing stays written. The last test covers
 * the entry helpers' parsing, limits and flag rules.
 */
#include <gtest/gtest.h>

#include "adjustments/AdjustmentPosting.h"
#include "adjustments/BillHistory.h"
#include "support/District.h"
#include "support/Versions.h"

namespace {

// Unwraps the parsed optional without a check, so it is only given literals that parse.
Money M(const char* text) { return *Money::parse(text); }

// Bill '    1' lowered to an assessment of 40,000 by the recomputation.
BillEntry LoweredBill(Db& db) {
  // Land 12,000 plus improvements 28,000 gives the 40,000 total that the posted row is checked
  // against.
  BillEntry e;
  e.control = "000101";
  e.billNo = "    1";
  e.name = "O'NEIL PATRICK";
  e.map3 = "25-01";
  e.map4 = "001";
  e.map5 = "00010";
  e.addr1 = "112 BRIDGEPORT ST";
  e.city = "MOUNT PLEASANT";
  e.state = "PA";
  e.landUse = "R";
  e.landUseDescription = LandUseDescription(db, "R");
  e.assLand = 12000;
  e.assImpr = 28000;
  e.reason = "APPEAL - O'NEIL";
  AssessmentInput in;
  in.land = e.assLand;
  in.improvements = e.assImpr;
  // A default InstallmentBasis splits the installments as for a new bill. The rates optional is
  // dereferenced unchecked, so the fixture must hold rates.
  ComputeAmountsFromAssessment(*ReadBillRates(db), in, InstallmentBasis{}, e.amounts, e.held);
  return e;
}

}  // namespace

TEST(AdjustmentPosting, AdjustmentMarksTheBillAndAddsItsRow) {
  TestDistrict district;
  Db& db = district.db();
  BillEntry e = LoweredBill(db);
  // With the tick off, every exclusion flag is blank, which is why the posted HFFlag is " ".
  SetExclusionFlags(e, false);
  // Posts as adjustment number 1, against the bill as read before the change.
  PostAdjustment(db, e, BillAsRead(db, e.billNo), 1, QDate(2019, 4, 15));

  BillLookUp after = ReadBillHistory(db, "    1");
  ASSERT_EQ(after.status, BillLookUpStatus::Found);
  EXPECT_EQ(after.bill.master.text("AdjFlag"), "A");
  EXPECT_EQ(after.bill.master.money("County"), Money::fromCents(26260));  // the bill as issued stays
  const Row& row = after.bill.current();
  EXPECT_EQ(row.integer("AdjNo"), 1);
  EXPECT_EQ(row.text("Name"), "O'NEIL PATRICK");
  // The row's Map is map3, map4 and map5 run together with no separator.
  EXPECT_EQ(row.text("Map"), "25-0100100010");
  // The land-use description is padded to 50 characters.
  EXPECT_EQ(row.text("LDesc"), QString("RESIDENTIAL").leftJustified(50));
  EXPECT_EQ(row.integer("AssTotal"), 40000);
  EXPECT_EQ(row.text("AdjDate"), "2019-04-15");
  EXPECT_EQ(row.text("Reason"), "APPEAL - O'NEIL");
  EXPECT_EQ(row.text("AdjFlag"), "A");
  EXPECT_EQ(row.text("HFFlag"), " ");
  EXPECT_EQ(row.money("County"), M("208.00"));  // 5.2 mills
  // 208.00 less 2 percent (4.16) gives 203.84.
  EXPECT_EQ(row.money("DCounty"), M("203.84"));
  EXPECT_EQ(row.money("PLibrary"), M("13.20"));  // 12.00 + 10 percent (county's)
  EXPECT_EQ(row.money("Payment1"), e.amounts.payment[0]);
  EXPECT_EQ(row.money("PenPayment3"), e.held.penPayment[2]);

  // The next adjustment of the bill is number 2; the fixture's twice-adjusted bill gets 3.
  EXPECT_EQ(NextAdjustmentNumber(db, "    1"), 2);
  EXPECT_EQ(NextAdjustmentNumber(db, "  145"), 3);
  EXPECT_EQ(NextAdjustmentNumber(db, "  146"), 1);  // never adjusted
}

TEST(AdjustmentPosting, AddedBillTakesTheCounterAndItsRows) {
  TestDistrict district;
  Db& db = district.db();
  // The fixture's counter holds 2, so the added bill becomes A0002.
  qint64 billNum = db.scalar("SELECT BillNum FROM TCBillNum").toLongLong();
  ASSERT_EQ(AddedBillNumber(billNum), QString("A0002"));
  BillEntry e = LoweredBill(db);
  e.control = "000960";
  e.billNo = *AddedBillNumber(billNum);
  // These fields are cleared so that BlankEmptyAddedBillTexts must fill them. Map becomes three
  // blanks, Map4 and Addr2 one blank each, and Acreage "0".
  e.map3 = e.map4 = e.map5 = e.addr2 = e.acreage = QString();
  e.hsExclusion = 5000;
  BlankEmptyAddedBillTexts(e);
  // With the tick on and a homestead exclusion of 5000, the flags come out as "A", "H" and blank.
  SetExclusionFlags(e, true);
  PostAddedBill(db, e, billNum, {"25", "0", "2019"}, QDate(2019, 4, 15));

  // A successful posting moves the counter from 2 to 3.
  EXPECT_EQ(db.scalar("SELECT BillNum FROM TCBillNum").toLongLong(), 3);
  auto bill = db.queryOne("SELECT * FROM TCMaster WHERE BillNo = 'A0002'");
  ASSERT_TRUE(bill);
  EXPECT_EQ(bill->text("District"), "25");
  EXPECT_EQ(bill->text("TaxYear"), "2019");
  EXPECT_EQ(bill->text("Map"), "   ");
  EXPECT_EQ(bill->text("Map4"), " ");
  EXPECT_EQ(bill->text("Addr2"), " ");
  EXPECT_EQ(bill->text("Acreage"), "0");
  EXPECT_EQ(bill->text("CPayFlag"), " ");
  EXPECT_EQ(bill->text("AdjFlag"), " ");
  EXPECT_EQ(bill->text("HFFlag"), "A");
  EXPECT_EQ(bill->text("HomesteadFlag"), "H");
  EXPECT_EQ(bill->text("FarmsteadFlag"), " ");
  EXPECT_EQ(bill->money("School"), e.amounts.face[size_t(Item::School)]);
  EXPECT_EQ(bill->money("DSchool"), e.held.discount[size_t(Item::School)]);
  auto adds = db.queryOne("SELECT * FROM TCAdds WHERE BillNo = 'A0002'");
  ASSERT_TRUE(adds);
  EXPECT_EQ(adds->text("Control"), "000960");
  EXPECT_EQ(adds->text("Reason"), "APPEAL - O'NEIL");
  EXPECT_EQ(adds->text("AdjDate"), "2019-04-15");
}

TEST(AdjustmentPosting, InterruptedPostingLeavesNothingHalfWritten) {
  TestDistrict district;
  Db& db = district.db();
  // The file refuses bill 1's adjustment row after the bill was marked: the
  // mark goes with it.
  db.exec("CREATE TRIGGER refuse BEFORE INSERT ON TCAdjust BEGIN SELECT RAISE(ABORT, 'refused'); END");
  BillEntry e = LoweredBill(db);
  // The trigger makes the TCAdjust insert throw DbError after the master row was already marked.
  EXPECT_THROW(PostAdjustment(db, e, BillAsRead(db, e.billNo), 1, QDate(2019, 4, 15)), DbError);
  // AdjFlag is blank again, so the master update was rolled back together with the failed insert.
  EXPECT_EQ(db.scalar("SELECT AdjFlag FROM TCMaster WHERE BillNo = '    1'").toString(), " ");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCAdjust WHERE BillNo = '    1'").toInt(), 0);
  db.exec("DROP TRIGGER refuse");

  // An added bill whose control number is taken: the counter stays unused.
  e.billNo = "A0002";
  // Control 000101 already belongs to bill 1, so PostAddedBill is expected to fail.
  e.control = "000101";
  EXPECT_THROW(PostAddedBill(db, e, 2, {"25", "0", "2019"}, QDate(2019, 4, 15)), DbError);
  // The counter still reads 2, so A0002 stays free for the next added bill.
  EXPECT_EQ(db.scalar("SELECT BillNum FROM TCBillNum").toLongLong(), 2);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCMaster WHERE BillNo = 'A0002'").toInt(), 0);
  // Only the adds row that was on file before remains.
  EXPECT_EQ(db.scalar("SELECT count(*) FROM TCAdds").toInt(), 1);
  // No transaction is left open after either failure.
  EXPECT_EQ(db.transactionDepth(), 0);
}

TEST(AdjustmentPosting, EntryRules) {
  // Added-bill numbers stop at A9999.
  EXPECT_EQ(AddedBillNumber(7), QString("A0007"));
  EXPECT_EQ(AddedBillNumber(9999), QString("A9999"));
  // The four-digit format allows at most 9999 added bills, so 10000 yields no number.
  EXPECT_EQ(AddedBillNumber(10000), std::nullopt);

  // Box texts as whole numbers: fractions to the nearest, halves to even.
  struct Whole {
    const char* text;
    std::optional<qint64> value;
  } wholes[] = {{"12500", 12500}, {" 12,500 ", 12500}, {"$1,000.49", 1000}, {"2.5", 2},
                {"3.5", 4},       {"-2.5", -2},        {"", std::nullopt},  {"12a", std::nullopt}};
  // Spaces, commas and "$" are ignored. 2.5 goes to 2, 3.5 to 4 and -2.5 to -2, while empty text
  // and trailing letters give no value.
  for (const auto& w : wholes) EXPECT_EQ(ParseWholeNumber(w.text), w.value) << w.text;

  // Assessments beyond 32 bits, alone or as a total, are refused.
  BillEntry e;
  // 2147483647 is the largest 32-bit signed value, so adding 1 of improvements pushes the total
  // past it.
  e.assLand = 2147483647;
  EXPECT_TRUE(AssessmentsFit(e));
  e.assImpr = 1;
  EXPECT_FALSE(AssessmentsFit(e));
  e.assLand = 0;
  // A single exclusion of 3,000,000,000 is refused on its own.
  e.hsExclusion = 3000000000LL;
  EXPECT_FALSE(AssessmentsFit(e));

  // Exclusion flags only with the Homestead/Farmstead tick.
  BillEntry x;
  x.hsExclusion = 100;
  // Without the tick, all three flags are blank even though an exclusion is entered.
  SetExclusionFlags(x, false);
  EXPECT_EQ(x.hfFlag + x.homesteadFlag + x.farmsteadFlag, "   ");
  x.hsExclusion = 0;
  SetExclusionFlags(x, true);
  EXPECT_EQ(x.hfFlag + x.homesteadFlag + x.farmsteadFlag, "A  ");
  x.fsExclusion = 10;
  SetExclusionFlags(x, true);
  // A farmstead exclusion sets F in the third place, and the homestead place stays blank because
  // hsExclusion is 0.
  EXPECT_EQ(x.hfFlag + x.homesteadFlag + x.farmsteadFlag, "A F");

  TestDistrict district;
  // An unknown land use gives fifty blanks, not an empty string.
  EXPECT_EQ(LandUseDescription(district.db(), "Q"), QString(50, ' '));
  EXPECT_TRUE(ControlNumberOnFile(district.db(), "000101"));
  EXPECT_FALSE(ControlNumberOnFile(district.db(), "999999"));
}
