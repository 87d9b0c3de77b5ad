// Every paper names a special tax by its first ten characters, the way the
// adjustment window shows it: bills, returns proof, adjustment, receipt,
// balance summary, distribution and left-for-collection reports.
#include <gtest/gtest.h>

#include "adjustments/BillAmounts.h"
#include "bills/TaxBillData.h"
#include "distribution/TwpDistributionReport.h"
#include "reports/AdjustmentReport.h"
#include "reports/BalanceFigures.h"
#include "reports/ReceiptReport.h"
#include "returns/LeftForCollection.h"
#include "returns/ReturnsProofPages.h"
#include "support/District.h"

// The tenth character of HIGHWAYS - ROADS is a dash, yet no paper shows it: bills, rates and
// balance pad the name on the right ("HIGHWAYS  "), the adjustment, receipt and township short
// names pad it on the left ("  HIGHWAYS"), and left-for-collection trims it ("HIGHWAYS"). FIRE
// PROTE is inserted as a third special tax already exactly ten characters long.
TEST(TaxShortNames, EveryPaperShowsTheFirstTenCharacters) {
  TestDistrict district;
  Db& db = district.db();
  db.exec("UPDATE Spectax SET Desc1 = 'STREET LIGHT' WHERE District = '25' AND TaxKey = '1'");
  db.exec("UPDATE Spectax SET Desc1 = 'HIGHWAYS - ROADS' WHERE District = '25' AND TaxKey = '2'");
  db.exec("INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', 'FIRE PROTE', 0.5)");
  // The county special name is cut the same way: COUNTY DEBT SERVICE comes out as COUNTY DEB on
  // the adjustment, receipt and balance papers.
  db.exec("UPDATE Millfile SET S1TaxName = 'COUNTY DEBT SERVICE' WHERE District = '00'");

  const auto bills = ReadMunicipalOffice(db, nullptr);
  ASSERT_TRUE(bills);
  EXPECT_EQ(bills->specialTaxName, (std::array<QString, 3>{"STREET LIG", "HIGHWAYS  ", "FIRE PROTE"}));

  const auto rates = ReadBillRates(db);
  ASSERT_TRUE(rates);
  EXPECT_EQ(rates->specialName, (std::array<QString, 3>{"STREET LIG", "HIGHWAYS  ", "FIRE PROTE"}));

  const auto returns = ReadReturnsOffice(db, nullptr);
  ASSERT_TRUE(returns);
  EXPECT_EQ(returns->specialTaxName, "STREET LIG");
  // The returns heading puts the first special name between blanks, before the School column.
  EXPECT_TRUE(ReturnsHeadingLine1(*returns).contains("  STREET LIG      School"));

  const auto adjustments = ReadAdjustmentReportNames(db, nullptr);
  ASSERT_TRUE(adjustments);
  // The adjustment report's names are indexed from 1 to 3, while the township report's arrays
  // below start at 0.
  EXPECT_EQ(adjustments->mSpecialTaxName[1], "STREET LIG");
  EXPECT_EQ(adjustments->mSpecialTaxName[2], "  HIGHWAYS");
  EXPECT_EQ(adjustments->mSpecialTaxName[3], "FIRE PROTE");
  EXPECT_EQ(adjustments->mCountySpecialName, "COUNTY DEB");

  // The date range, order and report date are only what the header reader needs; only the names
  // are checked here.
  const ReceiptReportHeader receipts = ReadReceiptReportHeader(
      db, DateCreditedRange(QDate(2019, 1, 1), QDate(2019, 12, 31)), ReceiptOrder::ReceiptNumber, QDate(2019, 4, 15));
  EXPECT_EQ(receipts.specialTaxes, (std::array<QString, 3>{"STREET LIG", "  HIGHWAYS", "FIRE PROTE"}));
  EXPECT_EQ(receipts.countyDebtName, "COUNTY DEB");

  const BalanceFigures balance = ComputeBalanceFigures(db);
  EXPECT_EQ(balance.MunicipalSpecialName, (std::array<QString, 3>{"STREET LIG", "HIGHWAYS  ", "FIRE PROTE"}));
  EXPECT_EQ(balance.CountySpecialName, "COUNTY DEB");

  const TwpReportOffice twp = ReadTwpReportOffice(db);
  // specialTaxName keeps the left-aligned form, while specTaxShortName holds the right-aligned
  // one.
  EXPECT_EQ(twp.specialTaxName[0], "STREET LIG");
  EXPECT_EQ(twp.specTaxShortName[1], "  HIGHWAYS");

  const auto lfc = ReadLfcOffice(db, nullptr);
  ASSERT_TRUE(lfc);
  EXPECT_EQ(lfc->specialTaxNames, (std::array<QString, 3>{"STREET LIG", "HIGHWAYS", "FIRE PROTE"}));
}
