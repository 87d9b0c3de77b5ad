#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "certification/CertificationPrint.h"
#include "bills/MunicipalBill.h"
#include "bills/SchoolBill.h"
#include "notices/SecondNoticePrint.h"
#include "notices/SecondNotices.h"
#include "payments/ReceiptPrint.h"
#include "platform/PrintJobs.h"
#include "shell/PrinterChoice.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/PdfFiles.h"
#include "support/SheetCheck.h"
#include "support/WideDistrict.h"
#include "TaxBillSupport.h"

namespace {

QStringList SheetFaults(const RecordingSurface& s) {
  return OverlappingTexts(s, UnderscoreRule) + TextsPastPrintableArea(s) + TextsAcrossBoxes(s);
}

// The longest value a column holds in a table of the district.
QString Longest(Db& db, const char* table, const char* column) {
  return db
      .scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY length(trim(%1)) DESC LIMIT 1")
                  .arg(QString::fromLatin1(column), QString::fromLatin1(table)))
      .toString();
}

// The widest texts the windows take, in wide capitals: fifty characters for a
// name, an address line, a description or a line of the office's settings,
// thirty-five for a city.
const QString kWide50(50, 'W');
const QString kWide35(35, 'W');
// A name of fifty characters that joins two owners with " & " and ",".
const QString kJoined50 = QString(18, 'W') + " & " + QString(12, 'W') + ", " + QString(15, 'W');

// An owner, an address and a description as wide as the windows take them,
// on a bill's rows; with `office` the office's settings lines and its body
// names are as wide.
struct WideCase {
  const char* what;
  QString name, addr1, addr2;
  bool office;
};
const WideCase kWideCases[] = {
    {"fifty W's", kWide50, kWide50, kWide50, false},
    {"joined owners, no second line", kJoined50, kJoined50, "", false},
    {"the office's lines too", kWide50, kWide50, kWide50, true},
};

TaxBillData Widened(TaxBillData d, const WideCase& c) {
  d.address = With(With(With(With(d.address, "Name", c.name), "Addr1", c.addr1), "Addr2", c.addr2), "City", kWide35);
  d.bill = With(d.bill, "Desc1", kWide50);
  if (c.office) {
    for (const char* column : {"Line1", "Line2", "Line3", "Line4", "Line5", "Line6", "Line7", "PLine1", "PLine2",
                               "Line1A", "Line2A", "Line3A", "Line4A", "Line5A", "S1TaxName"})
      d.millage = With(d.millage, column, kWide50);
    d.municipality = With(With(d.municipality, "TwpBoro", kWide50), "SchoolName", kWide50);
  }
  return d;
}

}  // namespace

// Every bill of a generated district, printed with the longest municipality
// and school names of the district and its delinquency addresses made longer
// still, on both kinds of collection agency, half of them with a third special
// tax: no text runs over another, under a box or off the sheet.
TEST(BillSheets, LongNamesAndAddressesNeverOverprint) {
  TestDistrict district(TestDistrict::Contents::Schema);
  Db& db = district.db();
  GenerateDistrict(db, 60);
  const QString twpBoro = Longest(db, "tbl_Twpboro", "TwpBoro");
  const QString schoolName = Longest(db, "tbl_Twpboro", "SchoolName");
  db.exec("UPDATE tbl_Twpboro SET TwpBoro = ?, SchoolName = ?", {twpBoro, schoolName});
  db.exec(
      "UPDATE tbl_County SET Addr2 = Addr2 || ' ROOM 2040', CollectionName = CollectionName || ' OF WESTERN PA', "
      "CollectionAddr1 = CollectionAddr1 || ' BUILDING 4 SUITE 300'");
  // A third special tax on every other bill.
  db.exec("INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', 'FIRE PROTECTION', 0.4)");
  db.exec("UPDATE TCMaster SET S3Face = 1200, DS3Face = 1176, PS3Face = 1260 WHERE rowid % 2 = 0");
  const auto office = ReadMunicipalOffice(db, nullptr);
  ASSERT_TRUE(office);
  int bills = 0;
  for (const Row& r : db.query("SELECT BillNo FROM TCMaster ORDER BY BillNo")) {
    const QString no = r.text("BillNo");
    for (const char* agency : {"T", "A"}) {
      SCOPED_TRACE(no.toStdString() + " agency " + agency);
      TaxBillData school = SchoolData(db, no);
      school.municipality = With(school.municipality, "CollectionAgency", agency);
      RecordingSurface sc;
      PrintSchoolBill(sc, school, true, 0, 0);
      sc.endDoc();
      EXPECT_EQ(Faults(SheetFaults(sc)), "");
      TaxBillData municipal = ReadMunicipalTaxBill(db, no, *office).data;
      municipal.municipality = With(municipal.municipality, "CollectionAgency", agency);
      RecordingSurface ct;
      PrintMunicipalBill(ct, municipal, true);
      ct.endDoc();
      EXPECT_EQ(Faults(SheetFaults(ct)), "");
      // Nothing of the delinquency address is cut, ZIP code and telephone
      // included: read over its lines, it is whole on the school bill and on
      // both municipal copies.
      const QString address = QString::fromLatin1(
          *agency == 'T' ? "COURTHOUSE SQUARE, 2 N MAIN ST SUITE 101 ROOM 2040, MARROWDALE, PA. 15601"
                         : "500 FREEPORT RD BUILDING 4 SUITE 300, PITTSBURGH, PA. 15238-1234 (412) 555-0100");
      auto read = [](const RecordingSurface& r) { return r.allText().replace('\n', ' ').simplified(); };
      EXPECT_EQ(read(sc).count(address), 1) << sc.allText().toStdString();
      EXPECT_EQ(read(ct).count(address), 2) << ct.allText().toStdString();
    }
    ++bills;
  }
  EXPECT_EQ(bills, 60);
}

// Both bills of the widest owner and address the windows take, on a plain
// bill and on one with the installment box and the Act 1 exclusion, with and
// without the address page: each line keeps to its room beside the bill
// number, the bar code, the schedule and the stubs' texts and within the
// sheet, and the state and ZIP code stay whole.
TEST(BillSheets, TheWidestOwnersAndAddressesKeepToTheirRoom) {
  TestDistrict district;
  Db& db = district.db();
  EXPECT_EQ(kJoined50.size(), 50);
  for (const WideCase& c : kWideCases)
    for (const char* billNo : {"    1", "    3"})
      for (bool addressPage : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + ", bill" + billNo + (addressPage ? " with" : " without") +
                     " the address page");
        const TaxBillData school = Widened(SchoolData(db, billNo), c);
        RecordingSurface sc;
        PrintSchoolBill(sc, school, addressPage, 0, 0);
        sc.endDoc();
        EXPECT_EQ(Faults(SheetFaults(sc)), "");
        const TaxBillData municipal = Widened(MunicipalData(db, billNo), c);
        RecordingSurface ct;
        PrintMunicipalBill(ct, municipal, addressPage);
        ct.endDoc();
        EXPECT_EQ(Faults(SheetFaults(ct)), "");
        // Every address block ends with its state and ZIP code: the face, the
        // three stubs and the address page; the two copies and the address page.
        EXPECT_EQ(sc.allText().count(" PA  15666"), 4 + addressPage);
        EXPECT_EQ(ct.allText().count(" PA  15666"), 2 + addressPage);
      }
}

// A county whose tax claim bureau or collection agency has the widest name,
// address and city its file takes: the delinquency lines go on over as many
// lines as the copy has room for, and each municipal copy keeps its height
// (its title within a line of where an ordinary bill has it, above the tear
// line and on the sheet). Where the address cannot be printed whole even in
// the smallest size, it gives up its street part first, then its city; the
// state and ZIP code stay whole.
TEST(BillSheets, TheWidestDelinquencyAddressesKeepTheCopyHeight) {
  TestDistrict district;
  Db& db = district.db();
  const TaxBillData plain = MunicipalData(db, "    1");
  RecordingSurface ordinary;
  PrintMunicipalBill(ordinary, plain, false);
  const struct {
    const char* agency;
    const char* zip;
  } kAgencies[] = {{"T", ", PA.  15601"}, {"A", ", PA.  15238-1234  (412) 555-0100"}};
  for (const auto& a : kAgencies) {
    SCOPED_TRACE(std::string("agency ") + a.agency);
    TaxBillData d = plain;
    d.municipality = With(d.municipality, "CollectionAgency", a.agency);
    for (const auto& [column, width] : {std::pair{"Addr1", 50}, {"Addr2", 50}, {"City", 35}, {"CollectionName", 50},
                                        {"CollectionAddr1", 50}, {"CollectionCity", 35}})
      d.county = With(d.county, column, WideText(width));
    RecordingSurface s;
    PrintMunicipalBill(s, d, false);
    s.endDoc();
    EXPECT_EQ(Faults(SheetFaults(s)), "");
    // The title's box ends above the tear line, and within as much below
    // the second copy's top.
    for (const auto& [title, copyEnd] : {std::pair{"TAXPAYER OR MORTGAGE HOLDER COPY", 7620.0},
                                         {"TAX COLLECTOR COPY", 7300.0 + 7620 - 50}}) {
      EXPECT_NEAR(Find(s, title).y, Find(ordinary, title).y, Line9()) << title;
      EXPECT_LE(Find(s, title).y - 25 + 275, copyEnd) << title;
    }
    // Each copy's address ends with the whole city, state and ZIP code (and
    // telephone), read over its lines: the street gives way before them.
    const QString ending = (WideText(35) + QString::fromLatin1(a.zip)).simplified();
    EXPECT_EQ(s.allText().replace('\n', ' ').simplified().count(ending), 2) << s.allText().toStdString();
  }
  // Real words of the widest the county file takes: every part of the
  // address on both copies, going on over the lines after a ", ".
  TaxBillData d = plain;
  d.county = With(With(With(d.county, "Addr1", "COURTHOUSE ANNEX BUILDING & JUDICIAL CENTER, WEST"), "Addr2",
                       "TWO NORTH MAIN STREET, SUITE 101, ROOM 2040 WEST"),
                  "City", "MARROWDALE SPRINGS TOWNSHIP HEIGHTS");
  RecordingSurface s;
  PrintMunicipalBill(s, d, false);
  EXPECT_EQ(s.allText().count("On or after 01/01/2020, taxes are payable to Tax Claim Bureau,\n"
                              "COURTHOUSE ANNEX BUILDING & JUDICIAL CENTER, WEST,\n"
                              "TWO NORTH MAIN STREET, SUITE 101, ROOM 2040 WEST,\n"
                              "MARROWDALE SPRINGS TOWNSHIP HEIGHTS, PA.  15601\n"),
            2)
      << s.allText().toStdString();
}

// Prints a school bill of a district with a long school name, a municipal
// bill, a certification, a second notice and a receipt of a generated district
// through the program's "PDF" printer and reads the files back word by word:
// every word on its sheet, none over another. TAXCOLL_BILLS_PDF_DIR names a
// folder that keeps the files for a look.
TEST(BillSheets, PrintedPdfsStayOnTheirSheets) {
  QTemporaryDir temporary;
  const QString dir = qEnvironmentVariableIsSet("TAXCOLL_BILLS_PDF_DIR") ? qEnvironmentVariable("TAXCOLL_BILLS_PDF_DIR")
                                                                         : temporary.path();
  TestDistrict district(TestDistrict::Contents::Schema);
  Db& db = district.db();
  GenerateDistrict(db, 400);
  db.exec("UPDATE tbl_Twpboro SET SchoolName = 'MOUNT PLEASANT AREA SCHOOL DISTRICT'");
  db.exec("UPDATE tbl_Printers SET DeviceName = 'PDF'");
  db.exec("INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', '3', 'FIRE', 0.4)");
  db.exec("UPDATE TCMaster SET S3Face = 1200, DS3Face = 1176, PS3Face = 1260 WHERE BillNo = '   12'");
  db.exec("UPDATE tbl_County SET Addr2 = Addr2 || ' ROOM 2040'");
  qputenv("TAXCOLL_PRINT_DIR", dir.toUtf8());
  InstallPrinterJobs();
  setPrintJobFactory({});
  const QString school = QStringLiteral("   28"), municipal = QStringLiteral("   12");
  {
    auto job = openPrintJob(PrinterRole::Letter, "School bill 28");
    PrintSchoolBill(*job, SchoolData(db, school), true, 0, 0);
    job->endDoc();
  }
  {
    auto job = openPrintJob(PrinterRole::Letter, "Municipal bill 12");
    PrintMunicipalBill(*job, MunicipalData(db, municipal), false);
    job->endDoc();
  }
  const QString paid = db.scalar(
                             "SELECT BillNo FROM TCReceipt WHERE CPayFlag = 'D' AND County > 0 "
                             "ORDER BY Library = 0, C1Face = 0, BillNo LIMIT 1")
                           .toString();
  ASSERT_FALSE(paid.isEmpty());
  {
    const auto office = ReadCertificationOffice(db);
    const auto bill = LookUpCertificationBill(db, paid);
    auto job = openPrintJob(PrinterRole::Letter, "Certification " + paid.trimmed());
    PrintCertificationPage(*job, MakeCertificationPage(*office, bill,
                                                       {7, QDate(2019, 9, 3), Money::fromCents(1500),
                                                        Money::fromCents(1000), "5521", "KEYSTONE ABSTRACT CO"}));
    job->endDoc();
  }
  {
    NormaliseNoticeFlags(db, NoticeKind::School);
    const NoticeRun run = GatherSecondNotices(db, {NoticeKind::School, "", 1});
    ASSERT_FALSE(run.letters.empty());
    auto job = openPrintJob(PrinterRole::Letter, "Second notice");
    PrintSecondNotice(*job, NoticeKind::School, run.letters[0], QDate(2019, 10, 7), "7/1/2019");
    job->endDoc();
  }
  {
    // The receipt of most tax rows.
    const Row receipt =
        *db.queryOne("SELECT * FROM TCReceipt ORDER BY (Library <> 0) + (C1Face <> 0) DESC, Recnum LIMIT 1");
    const Row bill = *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {receipt.value("BillNo")});
    const Row twp = *db.queryOne("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?",
                                 {bill.value("District"), bill.value("Ward")});
    auto job = openPrintJob(PrinterRole::Letter, "Receipt " + receipt.text("Recnum"));
    DrawReceipt(*job, ReceiptPartiesFromRows(receipt, bill), receipt, *ReadReceiptSettings(db, twp), QDate(2019, 9, 3),
                false);
    job->endDoc();
  }
  qunsetenv("TAXCOLL_PRINT_DIR");
  EXPECT_EQ(QDir(dir).entryList({"*.pdf"}, QDir::Files).size(), 5);
  ExpectSoundPdfSheets(dir);
}
