#include <gtest/gtest.h>

#include "db/ColumnTypes.h"
#include "db/Db.h"
#include "support/District.h"

// The tables and columns every window relies on, in their stored order.
TEST(Schema, EveryTableHasItsColumns) {
  // Columns are given as one space-separated string and compared with db.columns joined by single
  // spaces, so a missing, extra, renamed or reordered column fails for that table.
  struct Table {
    const char* name;
    const char* columns;
  } tables[] = {
      {"TCMaster",
       "District Ward Control BillNo Name Map Map3 Map4 Map5 CoOwner Addr1 Addr2 City State ZipCode ZipCode2 Desc1 "
       "Desc2 Desc3 Acreage LandUse LDesc Trailer Assland AssImpr AssTotal MVLand MVImpr DeedBook DeedPage County "
       "DCounty PCounty Library DLibrary PLibrary C1Face DC1Face PC1Face Twp DTwp PTwp S1Face DS1Face PS1Face S2Face "
       "DS2Face PS2Face S3Face DS3Face PS3Face School DSchool PSchool Sch1Face DSch1Face PSch1Face Payment1 Payment2 "
       "Payment3 PenPayment1 PenPayment2 PenPayment3 AdjFlag CPayFlag TPayFlag SPayFlag Pay1Flag Pay2Flag Pay3Flag "
       "CAddrFlag BankFlag SecondNotice Exempt TaxYear MapRef Lot1 HFFlag Defaulted MortgageCoID HomesteadFlag "
       "FarmsteadFlag HSExclusion FSExclusion ExcFace DExcFace PExcFace"},
      {"TCAdjust",
       "Control BillNo AdjNo Name Map Map3 Map4 Map5 CoOwner Addr1 Addr2 City State ZipCode ZipCode2 Desc1 Desc2 Desc3 "
       "Acreage LandUse LDesc Trailer Assland AssImpr AssTotal DeedBook DeedPage County DCounty PCounty Library "
       "DLibrary PLibrary C1Face DC1Face PC1Face Twp DTwp PTwp S1Face DS1Face PS1Face S2Face DS2Face PS2Face S3Face "
       "DS3Face PS3Face School DSchool PSchool Sch1Face DSch1Face PSch1Face Payment1 Payment2 Payment3 PenPayment1 "
       "PenPayment2 PenPayment3 AdjDate Reason AdjFlag MapRef Lot1 HFFlag HomesteadFlag FarmsteadFlag HSExclusion "
       "FSExclusion ExcFace DExcFace PExcFace"},
      {"TCAdds", "Control BillNo AdjDate Reason"},
      {"TCBillNum", "BillNum"},
      {"TCAddress",
       "Control BillNo AddrID Name Map3 Map4 Map5 CoOwner Addr1 Addr2 City State ZipCode ZipCode2 ADate Reason "
       "Reportable USPS"},
      {"TCReceipt",
       "Control BillNo AdjNo Recnum Name Map3 Map4 Map5 RDate County DCounty PCounty Library DLibrary PLibrary C1Face "
       "DC1Face PC1Face Twp DTwp PTwp S1Face DS1Face PS1Face S2Face DS2Face PS2Face S3Face DS3Face PS3Face School "
       "DSchool PSchool Sch1Face DSch1Face PSch1Face Overage Refund Payor PAddr1 PAddr2 PCity PState PZipCode "
       "PZipCode2 Checknum CPayFlag TPayFlag SPayFlag CDisbNum TDisbNum SDisbNum Payment1 Payment2 Payment3 "
       "PenPayment1 PenPayment2 PenPayment3 Pay1Flag Pay2Flag Pay3Flag VDate"},
      {"TCReceiptNum", "ReceiptNum"},
      {"TCVoidReceipt",
       "Control BillNo AdjNo Recnum Name Map3 Map4 Map5 RDate County DCounty PCounty Library DLibrary PLibrary C1Face "
       "DC1Face PC1Face Twp DTwp PTwp S1Face DS1Face PS1Face S2Face DS2Face PS2Face S3Face DS3Face PS3Face School "
       "DSchool PSchool Sch1Face DSch1Face PSch1Face Payment1 Payment2 Payment3 PenPayment1 PenPayment2 PenPayment3 "
       "Overage Refund Payor PAddr1 PAddr2 PCity PState PZipCode PZipCode2 Checknum CPayFlag TPayFlag SPayFlag "
       "Pay1Flag Pay2Flag Pay3Flag RCDisbNum RTDisbNum RSDisbNum VDate Reason CDisbNum TDisbNum SDisbNum SysDate"},
      {"TCDistribution",
       "CTS Control BillNo AdjNo Recnum Name Map3 Map4 Map5 County DCounty PCounty Library DLibrary PLibrary C1Face "
       "DC1Face PC1Face Twp DTwp PTwp S1Face DS1Face PS1Face S2Face DS2Face PS2Face S3Face DS3Face PS3Face School "
       "DSchool PSchool Sch1Face DSch1Face PSch1Face CPayFlag TPayFlag SPayFlag Pay1Flag Pay2Flag Pay3Flag CDisbNum "
       "TDisbNum SDisbNum Payment1 Payment2 Payment3 PenPayment1 PenPayment2 PenPayment3 Overage Refund"},
      {"TCVoidDistribution",
       "CTS Control BillNo AdjNo Recnum Name Map3 Map4 Map5 County DCounty PCounty Library DLibrary PLibrary C1Face "
       "DC1Face PC1Face Twp DTwp PTwp S1Face DS1Face PS1Face S2Face DS2Face PS2Face S3Face DS3Face PS3Face School "
       "DSchool PSchool Sch1Face DSch1Face PSch1Face CPayFlag TPayFlag SPayFlag Pay1Flag Pay2Flag Pay3Flag CDisbNum "
       "TDisbNum SDisbNum Payment1 Payment2 Payment3 PenPayment1 PenPayment2 PenPayment3 Overage Refund"},
      {"tbl_DisbDates", "Disbnum DisbDate DepositDate CTS DisbType IntNo"},
      {"TCRefund",
       "Control BillNo AdjNo RecNum RecNumID Map3 Map4 Map5 Name Addr1 Addr2 City State ZipCode ZipCode2 Desc1 Refund "
       "DisbNum RDate"},
      {"TCRefundPaid",
       "Control BillNo AdjNo RecNum RecNumID Map3 Map4 Map5 Name Addr1 Addr2 City State ZipCode ZipCode2 Desc1 Refund "
       "County DCounty PCounty C1Face DC1Face PC1Face Library DLibrary PLibrary Twp DTwp PTwp S1Face DS1Face PS1Face "
       "S2Face DS2Face PS2Face S3Face DS3Face PS3Face School DSchool PSchool Sch1Face DSch1Face PSch1Face DisbNum "
       "RDate DFP"},
      {"Millfile",
       "District Ward TaxYear SMR S1MR S1TaxName SD SP SMO SPC PCSD PCSP TMR LMR TD TP TMO TPC PCTD PCTP SchoolFormula "
       "SchoolStebRatio SchoolMarketRatio School1Formula School1StebRatio School1MarketRatio HSExclusion FSExclusion "
       "MailDate DiscDate FaceDate1 FaceDate2 PenDate LastDate TaxDate Payment1Date Payment2Date Payment3Date "
       "LateMailDate LateDiscDate LateFaceDate1 LateFaceDate2 LatePenDate LateLastDate LateTaxDate LatePayment1Date "
       "LatePayment2Date LatePayment3Date Line1 Line2 Line3 Line4 Line5 Line6 Line7 TCPhone PrintEscrow LateLine1 "
       "LateLine2 LateLine3 LateLine4 LateLine5 LateLine6 LateLine7 LateTCPhone LatePrintEscrow PLine1 PLine2 "
       "LatePLine1 LatePLine2 Line1A Line2A Line3A Line4A Line5A BillCounty BillTwp BillSchool Payment1Penalty "
       "SCTaxYear Tolerance CertFee"},
      {"Spectax", "District Ward TaxKey Desc1 Mill"},
      {"tbl_District", "District Ward IntNo"},
      {"tbl_Twpboro", "District Ward TwpBoro BTFlag SchoolName SchoolID CollectionAgency"},
      {"tbl_County",
       "County Addr1 Addr2 City State ZipCode CollectionName CollectionAddr1 CollectionCity CollectionState "
       "CollectionZipCode CollectionZipCode2 CollectionPhone"},
      {"tbl_States", "State"},
      {"tbl_LandUse", "LandUse Desc1"},
      {"tbl_Printers", "PrinterType DeviceName"},
      {"TCComments", "Control BillNo DateCreated Name Comments"},
      {"TCCertification",
       "District Ward Control BillNo SCBillNo Map Name CertNo CheckNo AmountDue AmountPaid Company CertDate "
       "NotPrinted"},
      {"TCTaxCertChecks", "CertNo CertDate CheckNo Company Amount CheckStatus"},
      {"TCCompany", "Name Addr1 Addr2 City State ZipCode Phone Fax EMail"},
      {"PCReceipt",
       "BillNo Recnum RDate Payor CheckNum CPayFlag TPayFlag SPayFlag CPerCapita DCPerCapita PCPerCapita COccupation "
       "DCOccupation PCOccupation TPerCapita DTPerCapita PTPerCapita TOccupation DTOccupation PTOccupation SPerCapita "
       "DSPerCapita PSPerCapita SOccupation DSOccupation PSOccupation"},
  };
  TestDistrict district(TestDistrict::Contents::Schema);
  Db& db = district.db();
  // Only the listed tables are compared, and the table name is streamed so that a failure says
  // which table broke.
  for (const auto& t : tables) EXPECT_EQ(db.columns(t.name).join(' '), t.columns) << t.name;
}

// The column rules the verification utility restores: text required with the
// empty text as default, numbers required with 0, dates required except the
// settings dates and the receipt's void date.
TEST(Schema, ColumnRules) {
  TestDistrict district(TestDistrict::Contents::Schema);
  Db& db = district.db();
  // This covers every table in the file, not only those listed in the first test.
  for (const Row& t : db.query("SELECT name FROM sqlite_master WHERE type = 'table'")) {
    const QString table = t.text("name");
    for (const Row& c : db.query("SELECT * FROM pragma_table_info(?)", {table})) {
      const QString type = c.text("type").toUpper();
      const QString where = table + "." + c.text("name");
      const bool notNull = c.integer("notnull") == 1;
      if (type == "TEXT") {
        EXPECT_TRUE(notNull) << where.toStdString();
        // dflt_value holds the default's SQL text, so an empty-string default reads back as two
        // quote characters, and a default of zero reads back as the text 0.
        EXPECT_EQ(c.text("dflt_value"), "''") << where.toStdString();
      } else if (type == "DATE" || type == "DATETIME") {
        // Every Millfile date column may be null, with the table name matched without regard to
        // case, while the receipt's void date is matched exactly as TCReceipt.VDate. Every other
        // DATE or DATETIME column must be NOT NULL, and date defaults are not checked.
        bool nullable = table.compare("Millfile", Qt::CaseInsensitive) == 0 || where == "TCReceipt.VDate";
        EXPECT_EQ(notNull, !nullable) << where.toStdString();
      } else {
        // Any declared type other than these four, TEXT, DATE and DATETIME fails, and the failure
        // names the column and its type.
        EXPECT_TRUE(type == "INTEGER" || type == "MONEY" || type == "DOUBLE" || type == "NUMBER")
            << where.toStdString() << " " << type.toStdString();
        EXPECT_TRUE(notNull) << where.toStdString();
        EXPECT_EQ(c.text("dflt_value"), "0") << where.toStdString();
      }
    }
  }
}

// Every column of the schema has its original type, and the declared SQLite type
// agrees with it: the table beside the schema cannot drift from it.
TEST(Schema, EveryColumnHasItsOriginalType) {
  TestDistrict district;
  Db& db = district.db();
  // Maps each original type to the SQLite type the schema declares for it. Integer and Long both
  // map to INTEGER, so the declared type cannot tell them apart, and the checks at the end test
  // that split directly.
  const auto declared = [](OriginalType t) {
    switch (t) {
      case OriginalType::Text: return QStringLiteral("TEXT");
      case OriginalType::Integer:
      case OriginalType::Long: return QStringLiteral("INTEGER");
      case OriginalType::Money: return QStringLiteral("MONEY");
      case OriginalType::Double: return QStringLiteral("DOUBLE");
      case OriginalType::Number: return QStringLiteral("NUMBER");
      case OriginalType::Date: return QStringLiteral("DATE");
    }
    return QString();
  };
  int schemaColumns = 0;
  for (const Row& t : db.query("SELECT name FROM sqlite_master WHERE type = 'table'")) {
    const QString table = t.text("name");
    for (const Row& c : db.query("SELECT name, type FROM pragma_table_info(?)", {table})) {
      ++schemaColumns;
      const auto type = OriginalColumnType(table, c.text("name"));
      // The ASSERT stops the test at the first schema column the type table lacks, so later
      // columns go unreported.
      ASSERT_TRUE(type) << table.toStdString() << "." << c.text("name").toStdString();
      // The declared type is compared exactly, unlike in ColumnRules, so it must be written in
      // upper case; no original type maps to DATETIME, so a date column passes only if it is
      // declared DATE.
      EXPECT_EQ(declared(*type), c.text("type")) << table.toStdString() << "." << c.text("name").toStdString();
    }
  }
  int listed = 0;
  // Sums the names across every entry of the original column table, to be set against the schema's
  // count built above, where every schema column was found at least once.
  for (const OriginalColumns& c : OriginalColumnTable()) listed += int(OriginalColumnNames(c).size());
  EXPECT_EQ(listed, schemaColumns);  // nothing listed that the schema lacks, nothing twice

  // Names compare without regard to case; the whole numbers the county sends as Long.
  EXPECT_EQ(OriginalColumnType("tcmaster", "ASSTOTAL"), OriginalType::Long);
  EXPECT_EQ(OriginalColumnType("TCAdjust", "AdjNo"), OriginalType::Integer);
  // Millfile's SMR is a Double, which the schema declares as DOUBLE.
  EXPECT_EQ(OriginalColumnType("Millfile", "SMR"), OriginalType::Double);
  // An unknown column gives no type at all, rather than a default one.
  EXPECT_EQ(OriginalColumnType("TCMaster", "NoSuchColumn"), std::nullopt);
}
