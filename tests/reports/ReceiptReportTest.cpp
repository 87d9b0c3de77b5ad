/*
 * Tests the real-estate receipt report from start to finish. It checks the receipt-number text
 * rule and the three range kinds (date entered, date credited, receipt number). It checks how
 * receipts and voids are read into ReceiptReportData in the chosen order, and the fixed-width
 * detail, heading and summary lines. Whole reports are drawn onto a RecordingSurface to check page
 * breaks, footing and multi-copy jobs. Each test starts from a TestDistrict whose TCReceipt table
 * SetUp empties, so only the receipts added by that test, through AddReceipt and the Void helper,
 * are read.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/Items.h"
#include "corrections/ReceiptVoid.h"
#include "platform/Surface.h"

#include "reports/ReceiptReport.h"
#include "reports/ReportTestSupport.h"
#include "support/District.h"
#include "support/PrintedJobs.h"
#include "support/SheetCheck.h"

namespace {

// A fixed report date, so the printed heading date (04/15/2019) and the dates of receipts and
// voids keyed to it never depend on the clock.
const QDate kToday(2019, 4, 15);

// The texts drawn on a recording surface, line by line in drawing order, empty
// lines left out (they draw nothing).
// The text in columns from..to (counted from 1) of a line.
QString Cols(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }
// Parses a printed amount column back into Money; blank text is parsed as "0", so a column that
// prints nothing counts as zero in the footing checks.
Money Figure(const QString& text) { return Money::parse(text.trimmed().isEmpty() ? "0" : text.trimmed()).value(); }

// Fixture that routes every read and write through the district's database.
class ReceiptReportTest : public ::testing::Test {
 protected:
  Db& db() { return district.db(); }
  // Clears the district's two receipts so each test lists only its own.
  void SetUp() override { db().exec("DELETE FROM TCReceipt"); }

  // Receipt-number order is the default, matching what the RECN code and unknown codes select.
  ReceiptReportData Read(const ReceiptRange& range, ReceiptOrder order = ReceiptOrder::ReceiptNumber) {
    return ReadReceiptReport(db(), range, order);
  }
  // Marks a void with a leading "V" so a receipt and its void, which share one receipt number,
  // stay distinct in the list, e.g. "201904150001" then "V201904150001".
  static QStringList Recnums(const std::vector<ReceiptEntry>& entries) {
    QStringList r;
    for (const auto& e : entries) r << (e.isVoid ? "V" : "") + e.recnum;
    return r;
  }
  // Voids a receipt with a typed date (the void date that is printed) and an entered date (the day
  // the void was keyed), which range selection treats separately. The current void version is read
  // from the database first and handed to VoidReceipt.
  void Void(const QString& recnum, const QDate& typed, const QDate& entered) {
    VoidReceipt(db(), {recnum, typed, "WRONG BILL"}, ReadVoidVersion(db(), recnum), "2019", entered);
  }

  // Supplies the district 25, ward 0 data that the heading and summary tests read and modify.
  TestDistrict district;
};

}  // namespace

// ---------------------------------------------------------------------------
// Selection.

TEST_F(ReceiptReportTest, ReceiptNumbersMustBeTwelveNumericCharacters) {
  // Exactly twelve digits are valid; a trailing space is still accepted but a leading one is not,
  // nor a letter, eleven characters or empty text.
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"201904150001", true}, {"20190415001", false}, {"2019041500A1", false}, {" 20190415001", false}, {"", false},
      {"201904150001 ", true}};
  // Streaming the text names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(IsReceiptNumberText(c.text), c.valid) << c.text;
}

// Receipt numbers here start with the eight-digit day they were entered. The range keys pad the
// start day with spaces and the end day with 9999, so every sequence of both end days falls
// between them.
TEST_F(ReceiptReportTest, DateEnteredTakesEveryReceiptOfBothEndDays) {
  const ReceiptRange r = DateEnteredRange(QDate(2019, 1, 5), QDate(2019, 1, 6));
  EXPECT_EQ(r.startKey, "20190105    ");
  EXPECT_EQ(r.endKey, "201901069999");
  // The two receipts just outside (the 4th at 0099 and the 7th at 0001) must drop out. The second
  // field is the same for all four, so only the receipt number decides.
  for (const char* n : {"201901040099", "201901050001", "201901069999", "201901070001"})
    AddReceipt(db(), {n, "2019-01-10"});
  EXPECT_EQ(Recnums(Read(r).receipts), QStringList({"201901050001", "201901069999"}));
}

// Each of the three orders sorts these three receipts differently, so a wrong order cannot pass by
// chance.
TEST_F(ReceiptReportTest, ListsFollowTheOrderOfTheMenuItem) {
  // Receipt number, bill number and credit date each give another order.
  AddReceipt(db(), {"201904150001", "2019-04-20", "  300"});
  // Receipts 2 and 3 share bill "  100", so their adjustment numbers (2 and 1) break the tie: bill
  // order gives 003, 002, then the "  300" bill 001.
  AddReceipt(db(), {"201904150002", "2019-04-18", "  100", 2});
  AddReceipt(db(), {"201904150003", "2019-04-19", "  100", 1});
  struct Case {
    const char* code;
    QStringList recnums;
    const char* caption;
  } cases[] = {
      {"RECN", {"201904150001", "201904150002", "201904150003"}, "Receipt Number Order"},
      {"BILL", {"201904150003", "201904150002", "201904150001"}, "Bill Number Order"},
      {"DATE", {"201904150002", "201904150003", "201904150001"}, "Date Credited Order"},
      {"XXXX", {"201904150001", "201904150002", "201904150003"}, "Receipt Number Order"},
  };
  // An unknown code such as XXXX falls back to receipt-number order and its caption.
  for (const auto& c : cases) {
    const ReceiptOrder order = ReceiptOrderFromCode(c.code);
    EXPECT_EQ(ReceiptOrderCaption(order), c.caption);
    // All three receipts lie in each of the three ranges, so the order must come out the same
    // whichever range kind selected them.
    for (const ReceiptRange& range :
         {DateCreditedRange(QDate(2019, 4, 1), QDate(2019, 4, 30)),
          DateEnteredRange(QDate(2019, 4, 15), QDate(2019, 4, 15)), ReceiptNumberRange("201904150001", "201904150003")})
      EXPECT_EQ(Recnums(Read(range, order).receipts), c.recnums) << c.code;
  }
}

// ---------------------------------------------------------------------------
// Receipts and voids.

TEST_F(ReceiptReportTest, AReceiptVoidedWithinTheRangeStandsWithItsVoidAndAddsNoMoney) {
  // Receipt 001 carries County 100.00 and receipt 002 Township 50.00; 001 is voided on 04/16,
  // inside both ranges below.
  AddReceipt(db(), {"201904150001", "2019-04-15", "   27", 0, {{"County", 10000}}});
  AddReceipt(db(), {"201904150002", "2019-04-15", "   27", 0, {{"Twp", 5000}}});
  Void("201904150001", QDate(2019, 4, 16), QDate(2019, 4, 16));
  for (const ReceiptRange& range : {DateCreditedRange(QDate(2019, 4, 15), QDate(2019, 4, 16)),
                                    DateEnteredRange(QDate(2019, 4, 15), QDate(2019, 4, 16))}) {
    // The void is listed right under its receipt in the receipts section and counts as a
    // transaction (3 rows). The pair cancels, so only 002's 50.00 is received.
    const ReceiptReportData d = Read(range);
    EXPECT_EQ(Recnums(d.receipts), QStringList({"201904150001", "V201904150001", "201904150002"}));
    EXPECT_EQ(d.receiptTotals.count, 3);
    EXPECT_EQ(d.receiptTotals.money.totalReceived(), Money::fromCents(5000));
    // noVoids false with an empty void list: the void was found but was placed with its receipt,
    // so the void section lists nothing.
    EXPECT_FALSE(d.noVoids);  // the void list found it, the section lists nothing
    EXPECT_TRUE(d.voids.empty());
    EXPECT_EQ(d.voidTotals.count, 0);
    EXPECT_EQ(d.grandTotals.count, 3);
  }
  // A range ending before the void was entered lists the receipt as valid.
  const ReceiptReportData d = Read(DateEnteredRange(QDate(2019, 4, 15), QDate(2019, 4, 15)));
  // The void was entered on 04/16, after this range ends, so 001 counts as valid and the total is
  // 100.00 + 50.00 = 150.00.
  EXPECT_EQ(Recnums(d.receipts), QStringList({"201904150001", "201904150002"}));
  EXPECT_EQ(d.grandTotals.money.totalReceived(), Money::fromCents(15000));
}

// The voided receipt was credited on 04/01, outside the 04/15 range, so its void goes into the
// separate void section instead of under the receipt.
TEST_F(ReceiptReportTest, AVoidOfAnEarlierReceiptLowersTheTotals) {
  AddReceipt(db(), {"201904010001", "2019-04-01", "   27", 0, {{"County", 10000}, {"DCounty", -200}}});
  AddReceipt(db(), {"201904150001", "2019-04-15", "   27", 0, {{"School", 50000}}});
  Void("201904010001", QDate(2019, 4, 15), QDate(2019, 4, 15));
  const ReceiptReportData d = Read(DateCreditedRange(QDate(2019, 4, 15), QDate(2019, 4, 15)));
  EXPECT_EQ(Recnums(d.receipts), QStringList({"201904150001"}));
  EXPECT_EQ(Recnums(d.voids), QStringList({"V201904010001"}));
  EXPECT_EQ(d.voidTotals.count, 1);
  // The void subtracts the receipt's total due, face less discount: -(100.00 - 2.00) = -98.00.
  EXPECT_EQ(d.voidTotals.money.totalDue(), Money::fromCents(-9800));
  EXPECT_EQ(d.grandTotals.count, 2);
  EXPECT_EQ(d.grandTotals.money.totalDue(), Money::fromCents(50000 - 9800));
  // A listed void carries the void's date, not the receipt's credit date.
  EXPECT_EQ(d.voids[0].date, QDate(2019, 4, 15));
}

TEST_F(ReceiptReportTest, AVoidIsListedByItsReceiptNumberAlone) {
  // Voided with the date 04/30 typed on 05/01: the receipt's own void date lies
  // outside April, the void inside. The April report still lists and
  // subtracts the void.
  AddReceipt(db(), {"201904010001", "2019-04-01", "   27", 0, {{"County", 10000}}});
  // Typed 04/30 but entered 05/01, so the credited range and the entered range place the void in
  // different months.
  Void("201904010001", QDate(2019, 4, 30), QDate(2019, 5, 1));
  const ReceiptReportData april = Read(DateCreditedRange(QDate(2019, 4, 2), QDate(2019, 4, 30)));
  EXPECT_EQ(Recnums(april.voids), QStringList({"V201904010001"}));
  // The range starts on 04/02, so the receipt itself is out, and only the void's -100.00 makes up
  // the total.
  EXPECT_EQ(april.grandTotals.money.totalDue(), Money::fromCents(-10000));
  // By the day it was entered it belongs to May.
  const ReceiptReportData may = Read(DateEnteredRange(QDate(2019, 5, 1), QDate(2019, 5, 31)));
  EXPECT_EQ(Recnums(may.voids), QStringList({"V201904010001"}));
}

TEST_F(ReceiptReportTest, AVoidWhoseReceiptIsMissingIsNotPrinted) {
  AddReceipt(db(), {"201904010001", "2019-04-01", "   27", 0, {{"County", 10000}}});
  Void("201904010001", QDate(2019, 4, 15), QDate(2019, 4, 15));
  // Removes the receipt but keeps its void record.
  db().exec("DELETE FROM TCReceipt");
  const ReceiptReportData d = Read(ReceiptNumberRange("201904010001", "201904019999"));
  // The void is found (noVoids false) but is dropped without its receipt, so every total stays at
  // the empty ReceiptMoney.
  EXPECT_TRUE(d.noReceipts);
  EXPECT_FALSE(d.noVoids);
  EXPECT_TRUE(d.voids.empty());
  EXPECT_EQ(d.grandTotals.count, 0);
  EXPECT_EQ(d.grandTotals.money, ReceiptMoney());
}

// ---------------------------------------------------------------------------
// Lines.

TEST_F(ReceiptReportTest, DetailBlockColumns) {
  // One receipt with every printed field set, to pin each field to its columns.
  ReceiptEntry e;
  e.billNo = "  123";
  e.adjNo = 3;
  e.control = "000223";
  e.recnum = "201904150001";
  e.map3 = "25-04";
  e.map4 = "002";
  e.map5 = "00015";
  e.name = "JOHNSON MARY E";
  e.checkNum = "1234";
  e.date = QDate(2019, 4, 15);
  // Sets the face and the discount of one tax item in cents.
  auto set = [&e](Item i, qint64 face, qint64 discount) {
    e.money.items[i].face = Money::fromCents(face);
    e.money.items[i].discount = Money::fromCents(discount);
  };
  set(Item::County, 10000, -200);
  set(Item::Library, 500, -10);
  set(Item::Twp, 5000, -100);
  set(Item::School, 50000, -1000);
  e.money.overage = Money::fromCents(-125);
  e.money.refund = Money::fromCents(2000);
  // A detail block is four lines: amounts, map number and name, date and check number, then a
  // blank line.
  QStringList lines = ReceiptDetailLines(e);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0].size(), 156);
  // The bill number is followed by a dash and the two-digit adjustment number.
  EXPECT_EQ(Cols(lines[0], 1, 8), "  123-03");
  EXPECT_EQ(Cols(lines[0], 11, 16), "000223");
  EXPECT_EQ(Cols(lines[0], 18, 29), "201904150001");
  EXPECT_EQ(Cols(lines[0], 41, 50), "    100.00");
  // Columns 41-50, 52-61 and 85-94 show the County, Township and School faces. Library has no
  // column of its own.
  EXPECT_EQ(Cols(lines[0], 52, 61), "     50.00");
  EXPECT_EQ(Cols(lines[0], 63, 72), "       .00");
  EXPECT_EQ(Cols(lines[0], 85, 94), "    500.00");
  // Discounts summed: -2.00 - 0.10 - 1.00 - 10.00 = -13.10.
  EXPECT_EQ(Cols(lines[0], 96, 105), "    -13.10");
  EXPECT_EQ(Cols(lines[0], 107, 116), "       .00");
  // Total due is faces plus discounts: 100 + 5 + 50 + 500 - 13.10 = 641.90.
  EXPECT_EQ(Cols(lines[0], 118, 127), "    641.90");  // the library's 5.00 only here
  EXPECT_EQ(Cols(lines[0], 129, 134), " -1.25");
  EXPECT_EQ(Cols(lines[0], 136, 145), "     20.00");
  // Received is due plus over/under plus refund: 641.90 - 1.25 + 20.00 = 660.65.
  EXPECT_EQ(Cols(lines[0], 147, 156), "    660.65");
  // The map number joins map3, map4 and map5 with dashes.
  EXPECT_EQ(lines[1], "          Computer #: 25-04-002-00015      JOHNSON MARY E");
  EXPECT_EQ(lines[2], "          Date Payment Credited: 04/15/19  Check/Cash: 1234");
  EXPECT_EQ(lines[3], "");
  // With the void flag set and adjustment 0, columns 1-10 hold only the bill number.
  e.isVoid = true;
  e.adjNo = 0;
  lines = ReceiptDetailLines(e);
  EXPECT_EQ(Cols(lines[0], 1, 10), "  123     ");
  // The label "Voided" is padded so the check number stays at the same column as after "Credited".
  EXPECT_EQ(lines[2], "          Date Payment Voided: 04/15/19    Check/Cash: 1234");
  // indexOf counts from 0, so +1 gives column 56, the same column as in the credited line above.
  EXPECT_EQ(lines[2].indexOf("1234") + 1, 56);
}

TEST_F(ReceiptReportTest, HeadingColumnsInBothRangeForms) {
  // A date-credited range and a receipt-number range must produce the same column layout.
  for (const ReceiptRange& range : {DateCreditedRange(QDate(2019, 1, 5), QDate(2019, 12, 31)),
                                    ReceiptNumberRange("201901050001", "201912319999")}) {
    // The page number is passed in, here 12, to check that it is right-aligned in a four-wide
    // field.
    const ReceiptReportHeader h = ReadReceiptReportHeader(db(), range, ReceiptOrder::BillNumber, kToday);
    const QStringList lines = ReceiptHeadingLines(h, ReceiptHeading::Voided, 12);
    ASSERT_EQ(lines.size(), 7);
    // All six heading lines are 156 wide, the width of a detail line; the seventh is blank.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[i].size(), 156) << i;
    EXPECT_EQ(Cols(lines[0], 1, 16), "Date: 04/15/2019");
    EXPECT_EQ(Cols(lines[0], 56, 102), "Tax Collector Real Estate Voided Receipt Report");
    EXPECT_EQ(Cols(lines[0], 147, 156), "Page:   12");
    EXPECT_EQ(Cols(lines[1], 1, 35), "25-0 MOUNT PLEASANT TWP            ");
    EXPECT_EQ(Cols(lines[1], 87, 90), " To ");
    EXPECT_EQ(Cols(lines[1], 137, 156), "Bill Number Order   ");
    // The special taxes in TaxKey order, with "Face" under each.
    EXPECT_EQ(Cols(lines[3], 54, 83), "Township    HYDRANT   ST LIGHT");
    EXPECT_EQ(Cols(lines[4], 69, 72), "Face");
    EXPECT_EQ(Cols(lines[4], 80, 83), "Face");
    EXPECT_EQ(lines[6], "");
  }
  // The longer grand-totals title starts at column 54 instead of 56.
  EXPECT_EQ(Cols(ReceiptHeadingLines(ReadReceiptReportHeader(db(), DateCreditedRange(kToday, kToday),
                                                             ReceiptOrder::ReceiptNumber, kToday),
                                     ReceiptHeading::GrandTotals, 1)[0],
                 54, 106),
            "Tax Collector Real Estate Receipt Report Grand Totals");
}

// The municipality kind comes from BTFlag, and the number of special taxes from the Spectax rows
// left.
TEST_F(ReceiptReportTest, SummaryNamesTheMunicipalityAndItsSpecialTaxes) {
  struct Case {
    const char* flag;
    int specials;
    const char* kindRow;
    const char* totalRow;
  } cases[] = {
      {"T", 2, "        Township: ", "  Total Township: "},
      {"B", 1, "         Borough: ", "   Total Borough: "},
      {"C", 0, "            City: ", "      Total City: "},
  };
  // The cases run in order with 2, 1 and then 0 specials. Each deletion stays in the database and
  // only removes more, so the order matters.
  for (const auto& c : cases) {
    db().exec("UPDATE tbl_Twpboro SET BTFlag = ? WHERE District = '25' AND Ward = '0'", {c.flag});
    db().exec("DELETE FROM Spectax WHERE District = '25' AND Ward = '0' AND TaxKey > ?", {c.specials});
    const ReceiptReportHeader h =
        ReadReceiptReportHeader(db(), DateCreditedRange(kToday, kToday), ReceiptOrder::ReceiptNumber, kToday);
    // Empty data, so every figure of the summary prints as .00.
    const QStringList lines = ReceiptGrandTotalsLines({}, h);
    EXPECT_TRUE(lines.contains(QString(c.kindRow) + "         .00          .00          .00          .00")) << c.flag;
    QStringList labels;
    // Summary label rows are the 69-wide lines with a colon in column 17 and a space in column 18.
    for (const QString& l : lines)
      if (l.size() == 69 && l[17] == ' ' && l[16] == ':') labels << l.left(18);
    QStringList expected = {
        "          County: ", "         Library: ", "         CO DEBT: ", "    Total County: ", c.kindRow};
    // Special-tax labels come right after the municipality row, one per remaining Spectax row.
    if (c.specials >= 1) expected << "         HYDRANT: ";
    if (c.specials >= 2) expected << "        ST LIGHT: ";
    expected << c.totalRow << "          School: "
             << "        SCH DEBT: "
             << "    Total School: "
             << "           TOTAL: ";
    EXPECT_EQ(labels, expected) << c.flag;
    const QStringList heading = ReceiptHeadingLines(h, ReceiptHeading::Receipts, 1);
    // Without a second special tax, its Face heading is left blank.
    EXPECT_EQ(Cols(heading[4], 80, 83), c.specials >= 2 ? "Face" : "    ");
  }
}

// ---------------------------------------------------------------------------
// Pages and identities.

TEST_F(ReceiptReportTest, EmptySectionsPrintTheirLineAndNoTotals) {
  // No receipts exist (SetUp cleared them), so both sections are empty.
  const ReceiptRange range = DateCreditedRange(QDate(2019, 1, 1), QDate(2019, 1, 2));
  const ReceiptReportHeader h = ReadReceiptReportHeader(db(), range, ReceiptOrder::ReceiptNumber, kToday);
  RecordingSurface s;
  SetUpReceiptReportSurface(s);
  DrawReceiptReport(s, h, Read(range));
  s.endDoc();
  // Three pages: the receipts section, the voids section and the grand totals, each on its own
  // page.
  EXPECT_EQ(s.pages, 3);
  const QStringList page1 = s.pageText(1).split('\n');
  EXPECT_EQ(page1.last(), QString(68, ' ') + "***  NO RECEIPTS FOUND  ***");
  EXPECT_EQ(s.pageText(2).split('\n').last(), QString(58, ' ') + "***  NO VOIDED RECEIPTS FOUND  ***");
  // An empty section prints only its message line and no totals block.
  EXPECT_FALSE(s.pageText(1).contains("Number Of Transactions"));
  const QString grand = s.pageText(3);
  // The grand totals still print, with a zero count and zero money.
  EXPECT_TRUE(grand.contains("     Number Of Transactions       0            .00")) << grand.toStdString();
  EXPECT_TRUE(grand.contains("           TOTAL:          .00          .00          .00          .00"));
}

TEST_F(ReceiptReportTest, PrintedFiguresFoot) {
  // Receipts with every kind of amount, one voided within the range, one void
  // of an earlier receipt; enough rows for several pages.
  for (int n = 1; n <= 40; ++n) {
    // Receipt numbers end in the two-digit n, e.g. 201904150007. Adjustment numbers cycle 0, 1, 2.
    ReceiptSpec r{QString("2019041500%1").arg(n, 2, 10, QChar('0')), "2019-04-15", "   27", n % 3};
    // The amounts vary with n so no two rows are equal. Over/under alternates -1.25 and 0.75, and
    // every fifth receipt has a 20.00 refund.
    r.cents = {{"County", 10000 + n},
               {"DCounty", -200},
               {"Library", 500},
               {"C1Face", 700 + n},
               {"Twp", 5000},
               {"PTwp", 500},
               {"S1Face", 250},
               {"S3Face", 130},
               {"School", 50000},
               {"Sch1Face", 900},
               {"DSch1Face", -18},
               {"Overage", n % 2 ? -125 : 75},
               {"Refund", n % 5 ? 0 : 2000}};
    AddReceipt(db(), r);
  }
  AddReceipt(db(), {"201904010001", "2019-04-01", "   27", 0, {{"County", 31200}, {"Sch1Face", 400}}});
  // Receipt 7 is voided inside the range, so its void sits under it; the 04/01 receipt's void goes
  // into the void section.
  Void("201904150007", QDate(2019, 4, 15), QDate(2019, 4, 15));
  Void("201904010001", QDate(2019, 4, 15), QDate(2019, 4, 15));

  const ReceiptRange range = DateCreditedRange(QDate(2019, 4, 15), QDate(2019, 4, 15));
  const ReceiptReportHeader h = ReadReceiptReportHeader(db(), range, ReceiptOrder::ReceiptNumber, kToday);
  const ReceiptReportData d = Read(range);
  RecordingSurface s;
  SetUpReceiptReportSurface(s);
  DrawReceiptReport(s, h, d);
  s.endDoc();
  // More than four pages, so page breaks fall inside the sections.
  EXPECT_GT(s.pages, 4);

  // Every amount line and totals block: received = due + over/under + refund.
  // A detail block draws its amount line, the map line and the date line (the
  // empty line draws nothing).
  Money addedSum[2];
  // Index 0 is the receipts section and 1 the voids section; the section switches at the voided
  // report's heading.
  qint64 detailCount[2] = {0, 0};
  int section = 0;
  const QStringList lines = PrintedTexts(s);
  QStringList countLines, totalsLines;
  // The condition keeps lines[i + 2], where a detail block's date line would be, inside the list.
  for (int i = 0; i + 2 < lines.size(); ++i) {
    const QString& l = lines[i];
    if (l.contains("Voided Receipt Report")) section = 1;
    // The count line is followed by its totals line. There are three such blocks: receipts, voids
    // and grand totals.
    if (l.startsWith("     Number Of Transactions")) {
      countLines << l;
      totalsLines << lines[i + 1];
      continue;
    }
    // Only amount lines have a date line two lines below, so this skips headings, map lines and
    // totals.
    if (!lines[i + 2].contains("Date Payment")) continue;
    const Money due = Figure(Cols(l, 118, 127)), received = Figure(Cols(l, 147, 156));
    EXPECT_EQ(received, due + Figure(Cols(l, 129, 134)) + Figure(Cols(l, 136, 145))) << l.toStdString();
    ++detailCount[section];
    const bool isVoid = lines[i + 2].contains("Voided");
    // The receipt's own void starts three drawn lines later, with the same receipt number in
    // columns 18-29 and its date line at i + 5.
    const bool voidFollows = i + 5 < lines.size() && lines[i + 5].contains("Date Payment Voided") &&
                             Cols(lines[i + 3], 18, 29) == Cols(l, 18, 29);
    // In the receipt section a receipt voided within the range and its void add nothing.
    if (section == 1 || (!isVoid && !voidFollows)) addedSum[section] += received;
  }
  ASSERT_EQ(countLines.size(), 3);
  for (int i = 0; i < 3; ++i) {
    // Totals blocks use other columns than detail lines: due at 116-127 and refund at 133-144 on
    // the totals line, over/under at 129-134 and received at 145-156 on the count line.
    const Money due = Figure(Cols(totalsLines[i], 116, 127)), received = Figure(Cols(countLines[i], 145, 156));
    EXPECT_EQ(received, due + Figure(Cols(countLines[i], 129, 134)) + Figure(Cols(totalsLines[i], 133, 144)));
  }
  // Section totals are the sums of the rows added; the grand totals both sections'.
  EXPECT_EQ(Figure(Cols(countLines[0], 29, 35)).cents(), detailCount[0] * 100);
  EXPECT_EQ(Figure(Cols(countLines[1], 29, 35)).cents(), detailCount[1] * 100);
  EXPECT_EQ(detailCount[0], 41);  // 40 receipts and the void under receipt 7
  EXPECT_EQ(detailCount[1], 1);
  EXPECT_EQ(Figure(Cols(countLines[0], 145, 156)), addedSum[0]);
  EXPECT_EQ(Figure(Cols(countLines[1], 145, 156)), addedSum[1]);
  // Voids subtract, so the void section's sum is below zero.
  EXPECT_LT(addedSum[1], Money());
  EXPECT_EQ(Figure(Cols(countLines[2], 145, 156)), addedSum[0] + addedSum[1]);
  EXPECT_EQ(Figure(Cols(countLines[2], 29, 35)).cents(), (detailCount[0] + detailCount[1]) * 100);
  // The TOTAL row of the summary is the grand Total Due.
  const QString totalRow = lines.last();
  ASSERT_TRUE(totalRow.startsWith("           TOTAL: "));
  EXPECT_EQ(Figure(Cols(totalRow, 58, 69)), Figure(Cols(totalsLines[2], 116, 127)));
  EXPECT_EQ(Figure(Cols(totalRow, 58, 69)), d.grandTotals.money.totalDue());
  // The summary foots: the rows of a body add up to the body's total below its
  // rule, and the bodies' totals to TOTAL, in each of the four figures.
  const qsizetype summaryStart = lines.lastIndexOf(QRegularExpression("^ +Discount +Face +Penalty +Total$"));
  ASSERT_GT(summaryStart, 0);
  std::array<Money, 4> rows{}, bodies{};
  // Starts two lines below the header and skips blank rows and dashed rules.
  for (qsizetype i = summaryStart + 2; i < lines.size(); ++i) {
    const QString& l = lines[i];
    if (l.trimmed().isEmpty() || l.trimmed().startsWith('-')) continue;
    std::array<Money, 4> f;
    // The four figures lie in 12-wide fields 13 columns apart: 19-30, 32-43, 45-56, 58-69.
    for (int k = 0; k < 4; ++k) f[size_t(k)] = Figure(Cols(l, 19 + 13 * k, 30 + 13 * k));
    const bool bodyTotal = l.trimmed().startsWith("Total "), grandTotal = l.trimmed().startsWith("TOTAL:");
    for (size_t k = 0; k < 4; ++k) {
      // A body total must equal the rows since the last body total; then the running row sums
      // start again.
      if (bodyTotal) {
        EXPECT_EQ(f[k], rows[k]) << l.toStdString();
        bodies[k] += f[k];
        rows[k] = Money();
      } else if (grandTotal) {
        EXPECT_EQ(f[k], bodies[k]) << l.toStdString();
      } else {
        rows[k] += f[k];
      }
    }
  }
  // Non-zero totals on these items show the footing checks above compare real amounts, not zeros.
  for (const Item item : {Item::Library, Item::CountyDebt, Item::Special3, Item::SchoolDebt})
    EXPECT_FALSE(d.grandTotals.money.items[item].face.isZero()) << int(item);  // every row carries money
}

// Uses hand-built data instead of database reads, so the number of rows can be stepped exactly.
TEST_F(ReceiptReportTest, TheLastReceiptOfAPageAndTheTotalsEndOnTheSheet) {
  // Sections of 1 to 30 receipts put the last one in every slot of a page,
  // also the last slot, with and without its void under it: a receipt and its
  // void stay together and the totals block is printed whole, on the next
  // page with its heading when the page has no room left.
  const ReceiptRange range = DateCreditedRange(kToday, kToday);
  const ReceiptReportHeader h = ReadReceiptReportHeader(db(), range, ReceiptOrder::ReceiptNumber, kToday);
  int totalsOnAPageOfTheirOwn = 0;
  for (bool voidedLast : {false, true})
    for (int n = 1; n <= 30; ++n) {
      // Names the failing run among the 60 combinations.
      SCOPED_TRACE(testing::Message() << n << " receipts" << (voidedLast ? ", the last voided" : ""));
      ReceiptReportData d;
      // Set explicitly so the section prints its entries instead of the empty message.
      d.noReceipts = false;
      for (int i = 1; i <= n; ++i) {
        ReceiptEntry e;
        e.billNo = "   27";
        e.recnum = QString("20190415%1").arg(i, 4, 10, QChar('0'));
        e.name = "SCHROCK CHARLES G";
        e.date = kToday;
        e.money.items[Item::County].face = Money::fromCents(1000 * i);
        d.receipts.push_back(e);
      }
      if (voidedLast) {
        // A void copy placed right after its receipt, the same way Read lists a receipt voided
        // within the range.
        ReceiptEntry v = d.receipts.back();
        v.isVoid = true;
        d.receipts.push_back(v);
      }
      RecordingSurface s;
      SetUpReceiptReportSurface(s);
      DrawReceiptReport(s, h, d);
      s.endDoc();
      // Nothing may be drawn below the printable area of a sheet.
      EXPECT_EQ(TextsPastPrintableArea(s).join("\n").toStdString(), "");
      // The loop below replaces this start value with the last date line drawn, which closes the
      // last detail block.
      const auto* last = s.find("Computer #:", true);
      for (const auto& t : s.texts)
        if (t.text.contains("Date Payment")) last = &t;
      const auto* count = s.find("     Number Of Transactions", true);
      const auto* totals = s.find("        ***  Totals  ***", true);
      ASSERT_TRUE(count && totals && last);
      // The count line and the Totals banner must never be split across pages.
      EXPECT_EQ(count->page, totals->page);
      EXPECT_EQ(last->text.contains("Voided"), voidedLast);
      // The closing rule of the block.
      const RecordingSurface::Text* rule = nullptr;
      for (const auto& t : s.texts)
        if (!rule && t.page == totals->page && t.y > totals->y && t.text.startsWith("-----")) rule = &t;
      EXPECT_TRUE(rule);
      // When the totals block starts a new page, it must come after that page's heading.
      if (totals->page > last->page) {
        ++totalsOnAPageOfTheirOwn;
        EXPECT_TRUE(s.pageText(totals->page).startsWith("Date: "));  // under the page's heading
      }
    }
  // At least two runs must push the totals onto a fresh page, so that path is really exercised.
  EXPECT_GE(totalsOnAPageOfTheirOwn, 2);
}

// A single job drawn once and then three times, each copy followed by newPage.
TEST_F(ReceiptReportTest, CopiesRunOnInOneJob) {
  for (int n = 1; n <= 25; ++n) AddReceipt(db(), {QString("2019041500%1").arg(n, 2, 10, QChar('0')), "2019-04-15"});
  const ReceiptRange range = DateCreditedRange(kToday, kToday);
  const ReceiptReportHeader h = ReadReceiptReportHeader(db(), range, ReceiptOrder::ReceiptNumber, kToday);
  const ReceiptReportData d = Read(range);
  RecordingSurface one;
  SetUpReceiptReportSurface(one);
  DrawReceiptReport(one, h, d);
  one.endDoc();
  RecordingSurface three;
  SetUpReceiptReportSurface(three);
  for (int copy = 0; copy < 3; ++copy) {
    DrawReceiptReport(three, h, d);
    three.newPage();
  }
  three.endDoc();
  ASSERT_GT(one.pages, 3);
  // The newPage after the last copy must not add an empty page.
  EXPECT_EQ(three.pages, 3 * one.pages);  // no blank sheet at the end
  QStringList pageNumbers;
  // Each page has exactly one "Date: " heading line, whose last four characters hold the page
  // number.
  for (const auto& t : three.texts)
    if (t.text.startsWith("Date: ")) pageNumbers << t.text.right(4).trimmed();
  ASSERT_EQ(pageNumbers.size(), three.pages);
  // Page numbers run on across the copies, 1 to 3 × one.pages, instead of restarting.
  for (int i = 0; i < pageNumbers.size(); ++i) EXPECT_EQ(pageNumbers[i], QString::number(i + 1));
  // Every copy is the same listing, each heading at the top of its page.
  for (int p = 1; p <= one.pages; ++p) {
    // The third copy starts at page 2 × one.pages + 1; page numbers are removed before comparing.
    QString first = one.pageText(p), third = three.pageText(2 * one.pages + p);
    first.remove(QRegularExpression("Page: +\\d+"));
    third.remove(QRegularExpression("Page: +\\d+"));
    EXPECT_EQ(first, third) << p;
  }
  for (const auto& t : three.texts)
    if (t.text.startsWith("Date: ")) {
      // Every heading is drawn at the top of its page.
      EXPECT_EQ(t.y, 0);
    }
}

// Writes a two-section report as a PDF when TAXCOLL_REPORT_PDF names a file,
// to look at the pages during development.
TEST_F(ReceiptReportTest, WritesAPdfOnRequest) {
  // Without the variable the test is skipped and writes nothing.
  const QString path = qEnvironmentVariable("TAXCOLL_REPORT_PDF");
  if (path.isEmpty()) GTEST_SKIP() << "set TAXCOLL_REPORT_PDF to write the pages";
  // Mixed bills, over/under amounts and a refund on receipt 4, so the written pages show most
  // kinds of figures.
  for (int n = 1; n <= 12; ++n)
    AddReceipt(db(), {QString("2019041500%1").arg(n, 2, 10, QChar('0')),
                      "2019-04-15",
                      n % 2 ? "   27" : "  123",
                      n % 3,
                      {{"County", 31200},
                       {"DCounty", -624},
                       {"Twp", 10500},
                       {"S1Face", 1500},
                       {"S2Face", 3000},
                       {"School", 99000},
                       {"PSchool", 9900},
                       {"Overage", n % 2 ? -25 : 0},
                       {"Refund", n == 4 ? 2000 : 0}}});
  AddReceipt(db(), {"201904010001", "2019-04-01", "   27", 0, {{"County", 31200}}});
  // Receipt 3's void falls inside the range and the 04/01 receipt's void goes into the void
  // section, so both sections have entries.
  Void("201904150003", kToday, kToday);
  Void("201904010001", kToday, kToday);
  const ReceiptRange range = DateCreditedRange(kToday, kToday);
  // The job writes to the named file, and endDoc finishes it.
  auto s = PdfJob(path);
  SetUpReceiptReportSurface(*s);
  DrawReceiptReport(*s, ReadReceiptReportHeader(db(), range, ReceiptOrder::BillNumber, kToday),
                    Read(range, ReceiptOrder::BillNumber));
  s->endDoc();
}
