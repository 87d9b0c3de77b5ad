/*
 * Exercises ComputeBalanceFigures on a TestDistrict database filled through the BalanceRows
 * helpers, then reads back the figure sets it returns. The fixture empties the bill, adjustment,
 * receipt and distribution tables before each test but keeps the office settings rows, so each
 * test builds only the rows it needs. The cases cover how a bill number's first character picks
 * the taxable, added or non-taxable set and how pay flags route receipt-like rows into each body's
 * collection and installment sets. They also cover how adjustments and exonerations add up per
 * item, and the names and errors drawn from the settings tables.
 */
#include <gtest/gtest.h>

#include "BalanceRows.h"
#include "reports/BalanceFigures.h"
#include "support/District.h"

namespace {

// Builds Money from a count of cents, so M(12000) is 120.00.
Money M(qint64 cents) { return Money::fromCents(cents); }
// Turns an Item into the index used by the per-item arrays AdjustmentDelta, ExonerationCount and
// ExonerationAmount; the sums maps take the Item itself.
size_t K(Item i) { return size_t(i); }

class BalanceFiguresTest : public ::testing::Test {
 protected:
  // Empties the duplicate, adjustment, receipt and distribution tables before each test; the
  // settings rows that the name tests read stay in place.
  void SetUp() override { ClearDuplicate(db()); }
  Db& db() { return district_.db(); }
  TestDistrict district_;
};

// A blank or any other first character is taxable, 'A' or 'a' is added, and 'X' or 'x' is
// non-taxable, so County sums to 10000 + 2000 taxable and 3000 + 400 added.
TEST_F(BalanceFiguresTest, BillsAreClassedByTheFirstCharacterOfTheirNumberInAnyCase) {
  AddBill(db(), "    1", {{"County", 10000}, {"School", 50000}});
  AddBill(db(), "B0007", {{"County", 2000}});  // any other first character is taxable
  AddBill(db(), "A0001", {{"County", 3000}, {"Twp", 700}});
  AddBill(db(), "a0002", {{"County", 400}});
  AddBill(db(), "X0001", {});
  AddBill(db(), "x0002", {});
  const BalanceFigures f = ComputeBalanceFigures(db());
  EXPECT_EQ(f.TaxableRS.TBills, 2);
  EXPECT_EQ(f.TaxableRS.sums[Item::County].face, M(12000));
  EXPECT_EQ(f.TaxableRS.sums[Item::School].face, M(50000));
  EXPECT_EQ(f.AddedRS.TBills, 2);
  EXPECT_EQ(f.AddedRS.sums[Item::County].face, M(3400));
  EXPECT_EQ(f.AddedRS.sums[Item::Twp].face, M(700));
  EXPECT_EQ(f.NonTaxableRS.TBills, 2);
  // There are no TCAdjust rows and no receipt rows, so the adjustment count and every collection
  // set stay at zero.
  EXPECT_EQ(f.AdjustmentCount, 0);
  EXPECT_EQ(f.collection(Body::County).ReceiptFaceRS.TBills, 0);
}

// A school flag of 'D', 'F' or 'P' is a whole payment, and 'I' counts only when all three
// installment flags are set. Bills 1 to 4 and X0001 count. Bill 7's 'X', bill 8's blank school
// flag and the incomplete installments of bills 5 and 6 do not, giving 5.
TEST_F(BalanceFiguresTest, PaidSchoolBillsAreWholePaymentsAndCompleteInstallments) {
  // An empty amount map, so these bills carry only pay flags.
  const Cents none;
  AddBill(db(), "    1", none, {" ", " ", "D"});
  AddBill(db(), "    2", none, {" ", " ", "F"});
  AddBill(db(), "    3", none, {" ", " ", "P"});
  AddBill(db(), "    4", none, {" ", " ", "I", "F", "P", "F"});  // all three installments
  AddBill(db(), "    5", none, {" ", " ", "I", "F", "F", " "});  // two of three
  AddBill(db(), "    6", none, {" ", " ", "I", "F", "F", ""});
  AddBill(db(), "    7", none, {" ", " ", "X"});
  AddBill(db(), "X0001", none, {" ", " ", "D"});  // a paid non-taxable bill counts too
  AddBill(db(), "    8", none, {"D", "D", " "});
  EXPECT_EQ(ComputeBalanceFigures(db()).PaidSchoolBills, 5);
}

// Receipt-like rows land in the sets of the bodies whose pay flag they carry,
// at their level; installments only in the installment sets.
TEST_F(BalanceFiguresTest, CollectionSetsFollowEachBodysPayFlag) {
  // County at discount, school at penalty, municipality not paid.
  AddReceiptRow(
      db(), "TCReceipt", {"D", " ", "P"},
      {{"County", 10000}, {"DCounty", -200}, {"C1Face", 900}, {"DC1Face", -18}, {"School", 50000}, {"PSchool", 5000}});
  // One installment receipt paying installments 1 and 2 at face.
  AddReceiptRow(db(), "TCReceipt", {" ", " ", "I", "F", "F", " "},
                {{"School", 40000}, {"Payment1", 20000}, {"Payment2", 20000}});
  // Installment 3 at penalty, voided.
  AddReceiptRow(db(), "TCReceipt", {" ", " ", "I", " ", " ", "P"},
                {{"School", 20000}, {"Payment3", 20000}, {"PenPayment3", 2000}});
  // The void repeats the installment flags with every amount negated, so it lands in the third
  // installment's void-at-penalty set.
  AddReceiptRow(db(), "TCVoidReceipt", {" ", " ", "I", " ", " ", "P"},
                {{"School", -20000}, {"Payment3", -20000}, {"PenPayment3", -2000}});
  // The first receipt voided, then both distributed to the county.
  AddReceiptRow(db(), "TCVoidReceipt", {"D", " ", "P"},
                {{"County", -10000}, {"DCounty", 200}, {"School", -50000}, {"PSchool", -5000}});
  // A county distribution and its void, flagged at discount for the county only.
  AddReceiptRow(db(), "TCDistribution", {"D", " ", " "}, {{"County", 10000}, {"DCounty", -200}});
  AddReceiptRow(db(), "TCVoidDistribution", {"D", " ", " "}, {{"County", -10000}, {"DCounty", 200}});
  // The municipality at face, a special tax only: no zero-value receipt.
  AddReceiptRow(db(), "TCReceipt", {" ", "F", " "}, {{"S1Face", 500}});
  // Zero value: any flag but a blank.
  AddReceiptRow(db(), "TCReceipt", {"X", "X", "X"}, {});
  // These rows have no amounts. The blank county and municipal flags of the 'I' row keep it out of
  // those bodies' zero counts.
  AddReceiptRow(db(), "TCReceipt", {" ", " ", "I"}, {});
  AddReceiptRow(db(), "TCVoidReceipt", {"F", "", " "}, {});  // an empty municipal flag is blank

  const BalanceFigures f = ComputeBalanceFigures(db());
  const CollectionFigures& c = f.collection(Body::County);
  const CollectionFigures& t = f.collection(Body::Municipal);
  const CollectionFigures& s = f.collection(Body::School);

  // This is the first receipt: County face 10000 with discount -200, while DC1Face feeds the
  // CountyDebt discount.
  EXPECT_EQ(c.ReceiptDiscountRS.TBills, 1);
  EXPECT_EQ(c.ReceiptDiscountRS.sums[Item::County].face, M(10000));
  EXPECT_EQ(c.ReceiptDiscountRS.sums[Item::County].discount, M(-200));
  EXPECT_EQ(c.ReceiptDiscountRS.sums[Item::CountyDebt].discount, M(-18));
  // The 'X' receipt counts only as zero value, so no county face or penalty receipt exists.
  EXPECT_EQ(c.ReceiptFaceRS.TBills + c.ReceiptPenaltyRS.TBills, 0);
  EXPECT_EQ(c.VoidDiscountRS.TBills, 1);
  EXPECT_EQ(c.VoidDiscountRS.sums[Item::County].face, M(-10000));
  EXPECT_EQ(c.VoidDiscountRS.sums[Item::County].discount, M(200));
  // Unlike the 'X' receipt, a zero-value row flagged 'F' also enters its level set.
  EXPECT_EQ(c.VoidFaceRS.TBills, 1);  // the zero-value void at face
  EXPECT_EQ(c.DistDiscountRS.TBills, 1);
  EXPECT_EQ(c.VoidDistDiscountRS.TBills, 1);
  EXPECT_EQ(c.VoidDistDiscountRS.sums[Item::County].discount, M(200));
  // The 'X' receipt; the 'I' row has a blank county flag.
  EXPECT_EQ(c.ZeroReceiptRS, 1);
  EXPECT_EQ(c.ZeroVoidRS, 1);

  // Distribution rows of the county are in no other body's sets.
  EXPECT_EQ(t.DistDiscountRS.TBills + s.DistDiscountRS.TBills + s.VoidDistDiscountRS.TBills, 0);
  // S1Face lands in the municipal face set as Special1.
  EXPECT_EQ(t.ReceiptFaceRS.TBills, 1);
  EXPECT_EQ(t.ReceiptFaceRS.sums[Item::Special1].face, M(500));
  EXPECT_EQ(t.ZeroReceiptRS, 1);  // the 'X' receipt only
  EXPECT_EQ(t.ZeroVoidRS, 0);

  // Only the first receipt counts here, because the installment-3 receipt carries 'I', not 'P'.
  EXPECT_EQ(s.ReceiptPenaltyRS.TBills, 1);
  EXPECT_EQ(s.ReceiptPenaltyRS.sums[Item::School].penalty, M(5000));
  EXPECT_EQ(s.ReceiptFaceRS.TBills + s.ReceiptDiscountRS.TBills, 0);  // 'I' receipts are in no level set
  EXPECT_EQ(s.ZeroReceiptRS, 2);                                      // 'X' and the empty 'I' receipt
  // The void of the first receipt; the installment void carries 'I' and stays out.
  EXPECT_EQ(s.VoidPenaltyRS.TBills, 1);

  // Indexes 0 to 2 stand for installments 1 to 3. Payment1 gives installment 1 a TSchool of 20000,
  // and Payment3 with PenPayment3 gives installment 3 at penalty with 20000 and 2000.
  const InstallmentFigures& i = f.installments;
  EXPECT_EQ(i.ReceiptPayFaceRS[0].TBills, 1);
  EXPECT_EQ(i.ReceiptPayFaceRS[0].TSchool, M(20000));
  EXPECT_EQ(i.ReceiptPayFaceRS[1].TBills, 1);
  EXPECT_EQ(i.ReceiptPayFaceRS[2].TBills, 0);
  EXPECT_EQ(i.ReceiptPayPenaltyRS[2].TBills, 1);
  EXPECT_EQ(i.ReceiptPayPenaltyRS[2].TSchool, M(20000));
  EXPECT_EQ(i.ReceiptPayPenaltyRS[2].TPSchool, M(2000));
  EXPECT_EQ(i.VoidPayPenaltyRS[2].TBills, 1);
  EXPECT_EQ(i.VoidPayPenaltyRS[2].TPSchool, M(-2000));
  // No distribution row carries 'I', so the installment distribution sets stay empty.
  EXPECT_EQ(i.DistPayFaceRS[0].TBills + i.VoidDistPayPenaltyRS[2].TBills, 0);
}

// The adjustment and exoneration walks, one bill per case: every TCAdjust row
// counts, each bill changes the duplicate by its last row less its first
// issue, and an item billed not zero and zero on the last row is exonerated
// at its first-issued amount.
TEST_F(BalanceFiguresTest, WalksJudgeEachBillByItsLastRow) {
  // One bill's history: its billed County amount, each TCAdjust row as its flag and the County
  // amount after it, and the expected County delta and exoneration count.
  struct Case {
    const char* name;
    qint64 billed;
    std::vector<std::pair<const char*, qint64>> rows;  // flag, County after the change
    qint64 delta;
    int exonerated;
  };
  // The delta is the last row less the billed amount, e.g. 7500 - 10000 = -2500. An exoneration
  // counts only when the last row is zero and the billed amount was not, whether the zero came
  // from 'X' or 'A', so billed-at-zero exonerates nothing.
  const std::vector<Case> cases = {
      {"several adjustments", 10000, {{"A", 6000}, {"A", 7500}}, -2500, 0},
      {"exoneration between adjustments", 10000, {{"A", 6000}, {"X", 0}, {"A", 7000}}, -3000, 0},
      {"exoneration last", 10000, {{"A", 6000}, {"X", 0}}, -10000, 1},
      {"zeroed by an adjustment", 10000, {{"A", 0}}, -10000, 1},
      {"billed at zero", 0, {{"A", 0}}, 0, 0},
      {"raised from zero", 0, {{"A", 5000}}, 5000, 0},
      {"zeroed then restored", 10000, {{"A", 0}, {"A", 5500}}, -4500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not per case, so each case clears the rows left by the one before.
    ClearDuplicate(db());
    // Bill 200 has no TCAdjust rows, so its 99900 must add nothing to the walks.
    AddBill(db(), "  200", {{"County", 99900}});  // an unadjusted bill changes nothing
    // Twp stays at 3000 on every 'A' row and drops to 0 on 'X' rows, so its figures depend only on
    // the last row's flag.
    AddBill(db(), "  100", {{"County", c.billed}, {"Twp", 3000}});
    int adjNo = 0;
    // adjNo ends as the number of rows added, which AdjustmentCount must equal.
    for (const auto& [flag, county] : c.rows)
      AddAdjustment(db(), "  100", ++adjNo, flag,
                    {{"County", county}, {"Twp", QLatin1String(flag) == QLatin1String("X") ? 0 : 3000}});
    const BalanceFigures f = ComputeBalanceFigures(db());
    EXPECT_EQ(f.AdjustmentCount, adjNo);
    EXPECT_EQ(f.AdjustmentDelta[K(Item::County)], M(c.delta));
    EXPECT_EQ(f.ExonerationCount[K(Item::County)], c.exonerated);
    EXPECT_EQ(f.ExonerationAmount[K(Item::County)], M(c.exonerated ? c.billed : 0));
    // Twp ends at its billed amount unless the last row is the exoneration.
    const bool exoneratedLast = QLatin1String(c.rows.back().first) == QLatin1String("X");
    EXPECT_EQ(f.AdjustmentDelta[K(Item::Twp)], M(exoneratedLast ? -3000 : 0));
    EXPECT_EQ(f.ExonerationCount[K(Item::Twp)], exoneratedLast ? 1 : 0);
    // Library is never billed, so it is never exonerated.
    EXPECT_EQ(f.ExonerationCount[K(Item::Library)], 0);
  }
}

// Bill 101 ends on an 'X' row with no amounts, which the walk must read as zero for every item:
// County is exonerated at its first issue of 12000, not at 10800, and School at 90000. Bill 205's
// row keeps County at 9000 but omits School, exonerating its 70000. Added bill A0003 drops to zero
// and then rises to 5500, so it adds +500 and is not exonerated.
TEST_F(BalanceFiguresTest, WalksAddUpOverBillsAndItems) {
  AddBill(db(), "  101", {{"County", 12000}, {"Library", 1000}, {"School", 90000}});
  AddAdjustment(db(), "  101", 1, "A", {{"County", 10800}, {"Library", 900}, {"School", 81000}});
  AddAdjustment(db(), "  101", 2, "X", {});
  AddBill(db(), "  205", {{"County", 9000}, {"School", 70000}});
  AddAdjustment(db(), "  205", 1, "A", {{"County", 9000}});
  AddBill(db(), "A0003", {{"County", 5000}});
  AddAdjustment(db(), "A0003", 1, "A", {});
  AddAdjustment(db(), "A0003", 2, "A", {{"County", 5500}});
  const BalanceFigures f = ComputeBalanceFigures(db());
  // Five TCAdjust rows over three bills.
  EXPECT_EQ(f.AdjustmentCount, 5);
  EXPECT_EQ(f.AdjustmentDelta[K(Item::County)], M(-12000 + 500));
  EXPECT_EQ(f.AdjustmentDelta[K(Item::School)], M(-160000));
  EXPECT_EQ(f.ExonerationCount[K(Item::County)], 1);
  EXPECT_EQ(f.ExonerationAmount[K(Item::County)], M(12000));
  EXPECT_EQ(f.ExonerationCount[K(Item::Library)], 1);
  EXPECT_EQ(f.ExonerationCount[K(Item::School)], 2);
  EXPECT_EQ(f.ExonerationAmount[K(Item::School)], M(160000));
}

// The adjustment names bill '   99', which has no TCMaster row; the message shows the number
// trimmed.
TEST_F(BalanceFiguresTest, AnAdjustedBillWithoutItsDuplicateRowStopsTheFigures) {
  AddBill(db(), "    1", {{"County", 100}});
  AddAdjustment(db(), "   99", 1, "A", {{"County", 50}});
  try {
    ComputeBalanceFigures(db());
    // FAIL() ends the test, so the only passing path is through the catch.
    FAIL() << "no error";
  } catch (const BalanceFiguresError& e) {
    EXPECT_EQ(e.message(), "Bill 99 has adjustments (TCAdjust) but no row in the tax duplicate (TCMaster).");
  }
}

// Names come from the TestDistrict settings rows at fixed widths: ten characters for special tax
// names and thirty for the municipality name.
TEST_F(BalanceFiguresTest, NamesAreFixedTextsAndSpecialTaxesFollowTaxKey) {
  BalanceFigures f = ComputeBalanceFigures(db());
  EXPECT_EQ(f.District, "25");
  EXPECT_EQ(f.Ward, "0");
  EXPECT_EQ(f.MunicipalityName, QString("MOUNT PLEASANT TWP").leftJustified(30));
  EXPECT_EQ(f.MunicipalityWord, "TOWNSHIP");
  EXPECT_EQ(f.CountySpecialName, "CO DEBT   ");
  EXPECT_EQ(f.SchoolSpecialName, "SCH DEBT  ");
  EXPECT_EQ(f.MunicipalSpecialName, (std::array<QString, 3>{"HYDRANT   ", "ST LIGHT  ", "          "}));

  // The county special name comes from the district 00 Millfile row and is cut to ten characters
  // with its leading blanks kept; the school name comes from district 25's row.
  db().exec("UPDATE Millfile SET S1TaxName = '  COUNTY DEBT SERVICE' WHERE District = '00'");
  db().exec("UPDATE Millfile SET S1TaxName = '   ' WHERE District = '25'");
  // An empty Desc1 turns the first municipal special name into ten blanks.
  db().exec("UPDATE Spectax SET Desc1 = '' WHERE District = '25' AND TaxKey = '1'");
  // TaxKey 3 fills the third municipal name. TaxKey 4 has no slot and shows nowhere.
  db().exec(
      "INSERT INTO Spectax (District, Ward, TaxKey, Desc1) VALUES ('25', '0', '4', 'FOURTH'), "
      "('25', '0', '3', 'GARBAGE')");
  // Lowercase 'b' matches no type word, so the word is eight blanks.
  db().exec("UPDATE tbl_Twpboro SET BTFlag = 'b' WHERE District = '25' AND Ward = '0'");
  f = ComputeBalanceFigures(db());
  EXPECT_EQ(f.CountySpecialName, "  COUNTY D");
  // NamePresent looks past leading blanks, and an all-blank name is absent.
  EXPECT_TRUE(NamePresent(f.CountySpecialName));
  EXPECT_EQ(f.SchoolSpecialName, "          ");
  EXPECT_FALSE(NamePresent(f.SchoolSpecialName));
  EXPECT_EQ(f.MunicipalSpecialName, (std::array<QString, 3>{"          ", "ST LIGHT  ", "GARBAGE   "}));
  EXPECT_EQ(f.MunicipalityWord, "        ");  // the type word compares exactly

  for (const char* word : {"B", "C"}) {
    db().exec("UPDATE tbl_Twpboro SET BTFlag = ? WHERE District = '25' AND Ward = '0'", {word});
    EXPECT_EQ(ComputeBalanceFigures(db()).MunicipalityWord, word[0] == 'B' ? "BOROUGH " : "CITY    ");
  }
}

TEST_F(BalanceFiguresTest, MissingOfficeRowsAreNamed) {
  struct Case {
    const char* sql;
    const char* message;
  };
  // Deletions are not undone between cases, so each case also lacks the rows removed by the
  // earlier ones. The expected messages therefore need the checks to run on tbl_District first,
  // then tbl_Twpboro, then the county Millfile row, and last district 25's Millfile row.
  const Case cases[] = {
      {"DELETE FROM Millfile WHERE District = '25'", "The settings row of district 25, ward 0 (Millfile) is missing."},
      {"DELETE FROM Millfile WHERE District = '00'",
       "The county settings row (Millfile, district 00, ward 0) is missing."},
      {"DELETE FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'",
       "The municipality row of district 25, ward 0 (tbl_Twpboro) is missing."},
      {"DELETE FROM tbl_District", "The office's district and ward (tbl_District) are missing."},
  };
  for (const Case& c : cases) {
    db().exec(c.sql);
    try {
      ComputeBalanceFigures(db());
      // ADD_FAILURE, unlike FAIL, lets the loop go on to the later cases.
      ADD_FAILURE() << c.sql;
    } catch (const BalanceFiguresError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

}  // namespace
