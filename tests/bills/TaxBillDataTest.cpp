/*
 * Tests the tax bill window's pieces against a seeded TestDistrict: the check of the typed bill
 * number and margins, the normalising of those entries, the reading of a bill's amounts, address,
 * millage, municipality and county rows, the status and message of each failed read, and the
 * reading of the municipal office with its special taxes. Each test builds its own district. The
 * read tests change rows with SQL first, so each read sees the database as the earlier statements
 * left it.
 */
#include <gtest/gtest.h>

#include "adjustments/BillHistory.h"
#include "bills/TaxBillData.h"
#include "support/District.h"
#include "TaxBillSupport.h"

// Only the first failing check is reported, in the order bill number, left margin, top margin:
// {"1,234", "x", ""} names the left margin, not the empty top margin. A bill number of only spaces
// counts as not numeric rather than unspecified, a negative left margin passes, and a margin too
// big for an int is reported as not numeric.
TEST(TaxBillEntry, ChecksRunInOrderAndNameTheirBox) {
  struct Case {
    TaxBillEntry entry;
    const char* message;  // nullptr: every check passes
    const char* title;
    // The box the window should select; unused when message is nullptr.
    TaxBillBox box;
  } cases[] = {
      {{"", "", ""}, "Bill Number Must Be Specified", "Select Bill Number", TaxBillBox::BillNo},
      {{"   ", "0", "0"}, "Bill Number Must Be Numeric", "Select Bill Number", TaxBillBox::BillNo},
      {{"12B", "0", "0"}, "Bill Number Must Be Numeric", "Select Bill Number", TaxBillBox::BillNo},
      {{"a12", "0", "0"}, "Bill Number Must Be Numeric", "Select Bill Number", TaxBillBox::BillNo},
      {{"1'2", "0", "0"}, "Bill Number Must Be Numeric", "Select Bill Number", TaxBillBox::BillNo},
      {{"AB", "", "0"}, "Left Margin Must Be Specified", "Select Left Margin", TaxBillBox::LeftMargin},
      {{"1,234", "x", ""}, "Left Margin Must Be Numeric", "Select Left Margin", TaxBillBox::LeftMargin},
      {{"12", "99999999999", "0"}, "Left Margin Must Be Numeric", "Select Left Margin", TaxBillBox::LeftMargin},
      {{"X7", "-250", ""}, "Top Margin Must Be Specified", "Select Top Margin", TaxBillBox::TopMargin},
      {{"X7", "12.5", "1 0"}, "Top Margin Must Be Numeric", "Select Top Margin", TaxBillBox::TopMargin},
      {{" 42 ", "12.5", "-3"}, nullptr, nullptr, TaxBillBox::BillNo},
  };
  for (const auto& c : cases) {
    const auto problem = CheckTaxBillEntry(c.entry);
    // Many cases share a message, so the trace names the bill number and left margin of the
    // failing case.
    SCOPED_TRACE(c.entry.billNo.toStdString() + "|" + c.entry.leftMargin.toStdString());
    if (!c.message) {
      EXPECT_FALSE(problem);
      continue;
    }
    // ASSERT stops this test before an empty result is dereferenced.
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->message, c.message);
    EXPECT_EQ(problem->title, c.title);
    EXPECT_EQ(problem->box, c.box);
  }
}

TEST(TaxBillEntry, BillNumbersAndMarginsAreNormalised) {
  const std::pair<const char*, const char*> numbers[] = {
      {"123", "  123"}, {"A12", "A0012"},   {"X7", "X0007"},    {" 42 ", "   42"},    {"A", "A    "},
      {"AB", "A   B"},  {"1,234", " 1234"}, {"A0001", "A0001"}, {"123456", "123456"},
  };
  for (const auto& [typed, stored] : numbers) EXPECT_EQ(NormalizeBillNumber(typed), stored) << typed;

  const std::pair<const char*, std::optional<int>> margins[] = {
      {"0", 0},
      {"250", 250},
      {"-250", -250},
      {"12.5", 12},
      {"13.5", 14},
      {"1,000", 1000},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& [typed, twips] : margins) EXPECT_EQ(MarginTwips(typed), twips) << typed;
}

TEST(TaxBillRead, TakesTheCurrentAmountsAndAddressRows) {
  TestDistrict district;
  Db& db = district.db();
  // Adjusted twice: the amounts of AdjNo 2; the address stays the bill row's,
  // not the adjustment row's.
  db.exec("UPDATE TCAdjust SET Name = 'ADJUSTMENT ROW NAME' WHERE BillNo = '  145'");
  TaxBillData adjusted = MunicipalData(db, "  145");
  EXPECT_EQ(adjusted.amounts.integer("AdjNo"), 2);
  // The adjusted Twp amount (5950 cents) differs from the bill row's 7000 cents, so each row is
  // shown to be read from its own source.
  EXPECT_EQ(adjusted.amounts.money("Twp"), Money::fromCents(5950));
  EXPECT_EQ(adjusted.bill.money("Twp"), Money::fromCents(7000));
  EXPECT_EQ(adjusted.address.text("Name"), "HOFFMAN GEORGE T");

  // Address changed twice: the name and address of AddrID 2.
  const TaxBillData moved = SchoolData(db, "  146");
  EXPECT_EQ(moved.address.text("Name"), "GARCIA LUIS A");
  EXPECT_EQ(moved.address.text("ZipCode2"), "1805");
  EXPECT_EQ(moved.bill.text("Name"), "YOUNG WILLIAM & KAREN");
  EXPECT_EQ(moved.millage.text("TaxYear"), "2019");
  EXPECT_EQ(moved.municipality.text("TwpBoro"), "MOUNT PLEASANT TWP");
  EXPECT_EQ(moved.county.text("CollectionName"), "NORTHERN REVENUE SERVICES");
  EXPECT_EQ(moved.taxYear, "2019");
}

TEST(TaxBillRead, StopsWithTheMessageOfEachMissingPiece) {
  TestDistrict district;
  Db& db = district.db();
  // One office is read before the cases and shared by every municipal read.
  const auto office = ReadMunicipalOffice(db, nullptr);
  ASSERT_TRUE(office);
  struct Case {
    TaxBillRead read;
    TaxBillStatus status;
    const char* text;
    const char* title;
    bool critical, closes;
  };
  // Flagging bills 1 and 2 gives the two reads that are critical and close the window.
  db.exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'");
  db.exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    2'");
  const QString noBills = QString::fromLatin1(kNoTaxBillsText);
  // The reads run while the array is built, after the flags are set. Numbers and years with a
  // quote, such as "A  '1" and "20'9", must still end in the plain not-on-file and missing-millage
  // results.
  Case cases[] = {
      {ReadMunicipalTaxBill(db, "  999", *office), TaxBillStatus::NotOnFile, kNoTaxBillsText,
       "Print Real Estate Tax Bills", false, false},
      {ReadMunicipalTaxBill(db, "A  '1", *office), TaxBillStatus::NotOnFile, kNoTaxBillsText,
       "Print Real Estate Tax Bills", false, false},
      {ReadSchoolTaxBill(db, "123456", "2019"), TaxBillStatus::NotOnFile, kNoTaxBillsText,
       "Print Real Estate Tax Bills", false, false},
      {ReadMunicipalTaxBill(db, "    1", *office), TaxBillStatus::IncompleteAdjustment, kIncompleteAdjustmentText,
       "Database Integrity Error", true, true},
      {ReadSchoolTaxBill(db, "    2", "2019"), TaxBillStatus::IncompleteAddressChange, kIncompleteAddressChangeText,
       "Database Integrity Error", true, true},
      {ReadSchoolTaxBill(db, "    3", "2020"), TaxBillStatus::MillageMissing, kSchoolMillageMissingText,
       "Print Real Estate Tax Bills", false, false},
      {ReadSchoolTaxBill(db, "    3", "20'9"), TaxBillStatus::MillageMissing, kSchoolMillageMissingText,
       "Print Real Estate Tax Bills", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.read.status, c.status) << c.text;
    const TaxBillMessage m = MessageFor(c.read);
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.critical, c.critical);
    EXPECT_EQ(m.closesWindow, c.closes);
  }

  // Ward 7 points bill 3 at municipality 25-7, which has no row, and the message names that table
  // and key.
  db.exec("UPDATE TCMaster SET Ward = '7' WHERE BillNo = '    3'");
  const TaxBillRead noTown = ReadSchoolTaxBill(db, "    3", "2019");
  EXPECT_EQ(noTown.status, TaxBillStatus::MunicipalityMissing);
  EXPECT_EQ(MessageFor(noTown).text, "The bill cannot be printed: the municipality row (tbl_Twpboro 25-7) is missing.");
  db.exec("DELETE FROM tbl_County");
  const TaxBillRead noCounty = ReadMunicipalTaxBill(db, "   12", *office);
  EXPECT_EQ(noCounty.status, TaxBillStatus::CountyMissing);
  EXPECT_EQ(MessageFor(noCounty).text, "The bill cannot be printed: the county row (tbl_County) is missing.");
}

TEST(MunicipalOffice, ReadsTheOfficeRowsAndItsSpecialTaxesInKeyOrder) {
  TestDistrict district;
  Db& db = district.db();
  // The lower-case name shows the stored name is upper-cased and cut to ten characters, and key 4
  // falls outside the three slots.
  db.exec(
      "INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', 'fire protection', 0.125)");
  db.exec("INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '4', 'FOURTH', 9)");
  auto office = ReadMunicipalOffice(db, nullptr);
  ASSERT_TRUE(office);
  EXPECT_EQ(office->municipality.text("TwpBoro"), "MOUNT PLEASANT TWP");
  EXPECT_EQ(office->millage.text("District"), "25");
  EXPECT_EQ(office->specialTaxName, (std::array<QString, 3>{"HYDRANT   ", "ST LIGHT  ", "FIRE PROTE"}));
  EXPECT_EQ(office->specialTaxMill[0], Decimal::fromDouble(0.25));
  EXPECT_EQ(office->specialTaxMill[2], Decimal::fromDouble(0.125));

  // With no special taxes, each slot holds ten spaces and a zero mill.
  db.exec("DELETE FROM Spectax");
  office = ReadMunicipalOffice(db, nullptr);
  EXPECT_EQ(office->specialTaxName[0], "          ");
  EXPECT_TRUE(office->specialTaxMill[0].isZero());

  // The deletions add up, so the expected names show that the district row is checked before the
  // municipality row, and that one before the settings row.
  const std::pair<const char*, const char*> missing[] = {
      {"DELETE FROM Millfile WHERE District = '25'", "the office's settings row (Millfile 25-0)"},
      {"DELETE FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'",
       "the office's municipality row (tbl_Twpboro 25-0)"},
      {"DELETE FROM tbl_District", "the office's district row (tbl_District)"},
  };
  for (const auto& [sql, named] : missing) {
    db.exec(sql);
    QString what;
    EXPECT_FALSE(ReadMunicipalOffice(db, &what));
    EXPECT_EQ(what, named);
  }
}
