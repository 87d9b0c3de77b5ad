/*
 * Tests the refund reports: finding a month's refund period from the distribution dates, reading
 * refunds applied and paid-bill refunds for a date range, and drawing both reports on a recording
 * surface whose texts, positions and pages are then checked. SetUp empties the distribution table
 * and both refund tables, so each test sees only the rows its helpers insert; the rest of the test
 * district's tables keep their rows. A drawing test reads its rows, reads a header, prepares the
 * surface with the report's SetUp...Surface, draws, then ends the document before counting pages.
 * Totals are compared with the sum of the amounts printed, or with the recorded refunds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/Surface.h"
#include "reports/RefundReports.h"
#include "reports/ReportTestSupport.h"
#include "support/District.h"
#include "support/PrintedJobs.h"
#include "support/SheetCheck.h"

namespace {

// A fixed today, passed to ReadPaidRefundsHeader in every paid-refunds test.
const QDate kToday(2019, 4, 15);

class RefundReportsTest : public ::testing::Test {
 protected:
  Db& db() { return district.db(); }
  // The TestDistrict tables such as tbl_Twpboro are left alone; a test that changes BTFlag does so
  // itself.
  void SetUp() override {
    db().exec("DELETE FROM tbl_DisbDates");
    db().exec("DELETE FROM TCRefund");
    db().exec("DELETE FROM TCRefundPaid");
  }
  // Every row gets DisbType 'R'; cts defaults to "C", and the period test also uses "S" and "T".
  void Distribution(int number, const char* disbDate, const char* depositDate, const char* cts = "C") {
    db().exec("INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES (?, ?, ?, ?, 'R')",
              {number, disbDate, depositDate, cts});
  }
  // Every row has the same RDate, control, bill and "ACME PA 15610" city line, so a period can
  // only tell these rows apart by their receipt numbers.
  void Refund(const QString& recnum, qint64 cents, const QString& name = "DOE JANE", const QString& addr1 = "") {
    db().exec(
        "INSERT INTO TCRefund (Control, BillNo, RecNum, RecNumID, Name, Addr1, City, State, ZipCode, Desc1, "
        "Refund, RDate) VALUES ('000127', '   27', ?, 1, ?, ?, 'ACME', 'PA', '15610', 'OVERPAID', ?, "
        "'2019-04-15')",
        {recnum, name, addr1, cents});
  }
  // A paid-bill refund with its parts (column, cents).
  void AddPaidRefund(const QString& recnum, const QString& billNo, int adjNo, const char* rDate, qint64 refund,
                     std::vector<std::pair<QString, qint64>> parts) {
    // Columns and values are built in step, and each part is appended as one more column, so a
    // part's name must be a TCRefundPaid column.
    QStringList columns = {"Control", "BillNo", "AdjNo", "RecNum", "RecNumID", "Name", "Desc1", "Refund", "RDate"};
    QVariantList values = {"000223", billNo, adjNo, recnum, 1, "JOHNSON MARY E", "ASSESSMENT LOWERED", refund, rDate};
    for (const auto& [c, v] : parts) {
      columns << c;
      values << v;
    }
    QStringList marks;
    // One "?" per column, so the placeholders match the values bound.
    for (int i = 0; i < columns.size(); ++i) marks << "?";
    db().exec("INSERT INTO TCRefundPaid (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
  }
  TestDistrict district;
};

}  // namespace

// ---------------------------------------------------------------------------
// Refunds applied.

TEST_F(RefundReportsTest, MonthPeriodRunsFromTheDayAfterThePreviousDistribution) {
  Distribution(1, "2019-03-10", "2019-03-12");
  Distribution(2, "2019-04-09", "2019-04-10");
  Distribution(1, "2019-04-20", "2019-04-25", "S");
  Distribution(2, "2019-04-18", "2019-04-25", "S");  // same deposit: the later distribution ends the month
  Distribution(3, "2019-05-10", "2019-05-11");
  using Period = std::pair<QDate, QDate>;
  // April's deposits are 04-10 and 04-25 (twice). The period starts the day after March's 03-10
  // distribution and ends at 04-20, the latest distribution date among them, not 04-18.
  EXPECT_EQ(MonthRefundPeriod(db(), 4, "2019"), Period(QDate(2019, 3, 11), QDate(2019, 4, 20)));
  // May starts the day after April's last distribution, 04-20, and ends at its own, 05-10.
  EXPECT_EQ(MonthRefundPeriod(db(), 5, "2019"), Period(QDate(2019, 4, 21), QDate(2019, 5, 10)));
  // The first distribution's month begins with the tax year, so that the
  // receipts before the first distribution are in a month.
  EXPECT_EQ(MonthRefundPeriod(db(), 3, "2019"), Period(QDate(2019, 1, 1), QDate(2019, 3, 10)));
  // No distribution is deposited in June, so there is no period.
  EXPECT_EQ(MonthRefundPeriod(db(), 6, "2019"), std::nullopt);
  // January deposits of two years: from after the distribution before the
  // earlier one to the last of the later one.
  Distribution(9, "2018-12-28", "2018-12-30", "T");
  Distribution(1, "2019-01-18", "2019-01-20", "T");
  Distribution(2, "2020-01-05", "2020-01-06", "T");
  EXPECT_EQ(MonthRefundPeriod(db(), 1, "2019"), Period(QDate(2018, 12, 29), QDate(2020, 1, 5)));
  EXPECT_EQ(MonthNumber("January"), 1);
  EXPECT_EQ(MonthNumber("December"), 12);
  // An empty month name gives 0.
  EXPECT_EQ(MonthNumber(""), 0);
}

TEST_F(RefundReportsTest, PeriodTakesEveryReceiptOfBothEndDays) {
  // The receipts of 04-14 and 04-21 lie just outside the range; those of 04-15 and 04-20 take the
  // first and the last sequence numbers of their days.
  for (const char* r : {"201904149999", "201904150001", "201904209999", "201904210001"}) Refund(r, 100);
  QStringList listed;
  for (const auto& r : ReadRefundsApplied(db(), QDate(2019, 4, 15), QDate(2019, 4, 20), RefundOrder::ReceiptNumber))
    listed << r.recnum;
  EXPECT_EQ(listed, QStringList({"201904150001", "201904209999"}));
  // The posting date is read from the receipt number's first eight digits and printed as
  // MM/dd/yyyy.
  EXPECT_EQ(ReceiptPostingDate("201904150001"), "04/15/2019");
}

TEST_F(RefundReportsTest, RefundsAppliedTotalsAreThePrintedBlocks) {
  // Refunds of 1001 to 1040 cents; only the twenty odd n have an address line.
  for (int n = 1; n <= 40; ++n)
    Refund(QString("2019041500%1").arg(n, 2, 10, QChar('0')), 1000 + n, QString("PAYEE %1").arg(n),
           n % 2 ? "1 MAIN ST" : "");
  const auto refunds = ReadRefundsApplied(db(), QDate(2019, 4, 15), QDate(2019, 4, 15), RefundOrder::Payor);
  ASSERT_EQ(refunds.size(), 40u);
  RecordingSurface s;
  SetUpRefundsAppliedSurface(s);
  DrawRefundsApplied(s, ReadRefundsAppliedHeader(db(), QDate(2019, 4, 15), QDate(2019, 4, 15)), refunds);
  s.endDoc();
  // Forty blocks take more than one page.
  EXPECT_GT(s.pages, 1);
  // The office's school district, not the first row of the table.
  EXPECT_NE(s.find("MOUNT PLEASANT AREA SCHOOL DISTRICT"), nullptr);
  EXPECT_EQ(s.find("GREENVILLE AREA SCHOOL DISTRICT"), nullptr);
  EXPECT_NE(s.find("04/15/2019 TO 04/15/2019"), nullptr);
  Money printed;
  int blocks = 0;
  for (const auto& t : s.texts) {
    if (t.text.startsWith("Bill #: ")) {
      ++blocks;
      // A block starts no lower than the page height less 2000 twips.
      EXPECT_LE(t.y, s.pageHeight() - 2000 + 0.5);
    }
    // Sums the "$" texts whose right edge falls past 9990, with their start before 10000: the
    // refund column.
    if (t.text.startsWith("$") && t.x + s.textWidth(t.text) > 9990 && t.x < 10000) printed += *Money::parse(t.text);
  }
  EXPECT_EQ(blocks, 40);
  const auto* count = s.find("Total Refunds:");
  ASSERT_NE(count, nullptr);
  const QStringList texts = PrintedTexts(s);
  const int at = texts.indexOf("Total Refunds:");
  // The count is formatted "###,##0" without filling: its first digit stands at 2000.
  EXPECT_EQ(texts[at + 1], "40");
  ASSERT_NE(s.find("40"), nullptr);
  EXPECT_EQ(s.find("40")->x, 2000);
  EXPECT_EQ(texts[at + 2], "Total Amount:");
  EXPECT_EQ(*Money::parse(texts[at + 3]), printed);
  // 40 × 1000 + (1 + … + 40) = 40000 + 820 = 40820 cents, the sum of the amounts inserted.
  EXPECT_EQ(printed, Money::fromCents(40 * 1000 + 40 * 41 / 2));
  // Blank address lines are left out; the city line always prints.
  EXPECT_EQ(texts.count("1 MAIN ST"), 20);
  EXPECT_EQ(texts.count("ACME PA 15610"), 40);
}

TEST_F(RefundReportsTest, EmptyPeriodPrintsTheHeaderAndZeroTotals) {
  RecordingSurface s;
  SetUpRefundsAppliedSurface(s);
  // The start date lies after the end date and no rows are passed.
  DrawRefundsApplied(s, ReadRefundsAppliedHeader(db(), QDate(2019, 5, 1), QDate(2019, 4, 1)), {});
  s.endDoc();
  EXPECT_EQ(s.pages, 1);
  const QStringList texts = PrintedTexts(s);
  EXPECT_TRUE(texts.contains("REFUNDS APPLIED REPORT"));
  // With no blocks, the report ends with a count of 0 and an amount of "$.00".
  EXPECT_EQ(texts.mid(texts.size() - 4), QStringList({"Total Refunds:", "0", "Total Amount:", "$.00"}));
}

// ---------------------------------------------------------------------------
// Paid refunds.

TEST_F(RefundReportsTest, BillTextWithAndWithoutTheAdjustment) {
  // The result is ten characters: a blank, the five-character bill number, then "-" and the
  // adjustment when it is not 0, padded with blanks ("   123" + "    ").
  EXPECT_EQ(PaidRefundBillText("  123", 0), "   123    ");
  EXPECT_EQ(PaidRefundBillText("  123", 2), "   123-2  ");
  EXPECT_EQ(PaidRefundBillText("  123", 12), "   123-12 ");
}

TEST_F(RefundReportsTest, PaidRefundBlocksSplitByBodyAndTotalTheRecordedRefunds) {
  // The parts of the first refund add up to 47.00, its recorded refund is 50.00.
  AddPaidRefund("201904150001", "  123", 2, "2019-04-15", 5000,
                {{"County", 1000},
                 {"DCounty", -20},
                 {"Library", 200},
                 {"C1Face", 120},
                 {"Twp", 700},
                 {"S3Face", 100},
                 {"PTwp", 50},
                 {"School", 2500},
                 {"Sch1Face", 150}});
  AddPaidRefund("201904150002", "   27", 0, "2019-04-30", 1234, {{"School", 1234}});
  AddPaidRefund("201904150003", "   27", 0, "2019-05-01", 999, {{"School", 999}});
  // The third row's RDate, 05-01, lies past the range, so two rows are read.
  const auto refunds = ReadPaidRefunds(db(), QDate(2019, 4, 15), QDate(2019, 4, 30));
  ASSERT_EQ(refunds.size(), 2u);
  EXPECT_EQ(refunds[0].billNo, "   27");  // bill-number order
  const RefundOfPaidBill& first = refunds[1];
  // County 1000 + DCounty -20 + Library 200 + C1Face 120 = 1300 cents.
  EXPECT_EQ(first.body(Body::County), Money::fromCents(1300));
  // Twp 700 + S3Face 100 + PTwp 50 = 850 cents.
  EXPECT_EQ(first.body(Body::Municipal), Money::fromCents(850));
  // School 2500 + Sch1Face 150 = 2650 cents, so the parts total 1300 + 850 + 2650 = 4800.
  EXPECT_EQ(first.body(Body::School), Money::fromCents(2650));
  EXPECT_EQ(first.partsTotal(), Money::fromCents(4800));

  // Only "B" changes the municipal caption to "Borough: "; "T" and "C" both print "Township: ".
  for (const char* flag : {"T", "B", "C"}) {
    db().exec("UPDATE tbl_Twpboro SET BTFlag = ? WHERE District = '25' AND Ward = '0'", {flag});
    // The date texts carry stray blanks, which the heading checked below does not show.
    const PaidRefundsHeader h = ReadPaidRefundsHeader(db(), " 4/15/2019", "4/30/2019 ", kToday);
    RecordingSurface s;
    SetUpPaidRefundsSurface(s);
    DrawPaidRefunds(s, h, refunds);
    s.endDoc();
    const QStringList texts = PrintedTexts(s);
    EXPECT_TRUE(texts.contains("Transactions From 4/15/2019 To 4/30/2019"));
    EXPECT_TRUE(texts.contains("Bill #:    123-2  "));
    EXPECT_TRUE(texts.contains("Bill #:     27    "));
    const QString word = QString(flag) == "B" ? "Borough: " : "Township: ";
    EXPECT_EQ(texts.count(word), 2) << flag;  // every block prints its four body lines
    EXPECT_EQ(texts.count("County: "), 2);
    EXPECT_EQ(texts.count("$.00"), 2);      // the second refund's county and municipal lines
    EXPECT_TRUE(texts.contains("$48.00"));  // Total of the parts
    EXPECT_TRUE(texts.contains("Refund: $50.00"));
    EXPECT_TRUE(texts.contains("Total Refunds Printed: 2"));
    // 5000 + 1234 = 6234 cents; the first refund's parts, 4800, do not count here.
    EXPECT_TRUE(texts.contains("Total Refund Amount: $62.34"));  // the recorded refunds, not the parts
  }
}

// A long payee and a long reason end a blank before the next column's text.
TEST_F(RefundReportsTest, PaidRefundLongTextsKeepToTheirColumns) {
  AddPaidRefund("201904150001", "  123", 0, "2019-04-15", 5000, {{"County", 5000}});
  db().exec(
      "UPDATE TCRefundPaid SET Name = 'KOVALCHICK ELIZABETH DOROTHEA & JOSEPH PATRICK JR', "
      "Desc1 = 'ASSESSMENT LOWERED BY THE BOARD OF ASSESSMENT APPEALS'");
  RecordingSurface s;
  SetUpPaidRefundsSurface(s);
  DrawPaidRefunds(s, ReadPaidRefundsHeader(db(), "4/15/2019", "4/30/2019", kToday),
                  ReadPaidRefunds(db(), QDate(2019, 4, 15), QDate(2019, 4, 30)));
  // No two printed texts overlap on the page.
  EXPECT_EQ(OverlappingTexts(s), QStringList());
  // Each keeps the characters its column holds, without the blank at the cut.
  EXPECT_TRUE(s.find("KOVALCHICK ELIZABETH DOROTHEA & JOSEP"));
  EXPECT_TRUE(s.find("Reason: ASSESSMENT LOWERED BY THE"));
  EXPECT_FALSE(s.find("APPEALS", true));
}

TEST_F(RefundReportsTest, TheLastBlockAndTheTotalsEndOnTheSheet) {
  // Sheets of different printable heights put the last block of a page in
  // every place above the margin: every block and the totals are printed
  // whole, on the next page under the heading when they do not fit.
  RefundApplied applied;
  applied.control = "000127";
  applied.billNo = "   27";
  applied.recnum = "201904150001";
  applied.name = "SCHROCK CHARLES G & JENNIFER B";
  applied.addr1 = "RD 2 BOX 17";
  applied.addr2 = "109 SPRING ST";
  applied.city = "LATROBE";
  applied.state = "PA";
  applied.zip = "15650";
  applied.reason = "OVERPAID";
  applied.refund = Money::fromCents(1250);
  RefundOfPaidBill paid;
  paid.control = "000127";
  paid.billNo = "   27";
  paid.recnum = "201904150001";
  paid.name = applied.name;
  paid.addr1 = applied.addr1;
  paid.addr2 = applied.addr2;
  paid.city = "LATROBE";
  paid.reason = "ASSESSMENT LOWERED";
  paid.refund = Money::fromCents(1250);
  const RefundsAppliedHeader appliedHeading = ReadRefundsAppliedHeader(db(), QDate(2019, 4, 1), QDate(2019, 4, 30));
  const PaidRefundsHeader paidHeading = ReadPaidRefundsHeader(db(), "4/1/2019", "4/30/2019", kToday);
  // Pairs a report's drawing, given a surface and a block count, with the captions of its first
  // and last totals.
  struct Report {
    const char* name;
    std::function<void(Surface&, int)> draw;
    const char* firstTotal;
    const char* lastTotal;
  };
  const Report reports[] = {
      {"refunds applied",
       [&](Surface& s, int n) {
         SetUpRefundsAppliedSurface(s);
         DrawRefundsApplied(s, appliedHeading, std::vector<RefundApplied>(size_t(n), applied));
       },
       "Total Refunds:", "Total Amount:"},
      {"paid refunds",
       [&](Surface& s, int n) {
         SetUpPaidRefundsSurface(s);
         DrawPaidRefunds(s, paidHeading, std::vector<RefundOfPaidBill>(size_t(n), paid));
       },
       "Total Refunds Printed: ", "Total Refund Amount: "},
  };
  // Printable heights from 13800 to 15120 twips in steps of 40 give 34 sheets for each report.
  for (const Report& report : reports)
    for (double height = 13800; height <= 15120; height += 40) {
      SCOPED_TRACE(testing::Message() << report.name << ", printable height " << height);
      RecordingSurface s(11520, height);
      // Fifteen copies of the same block, enough to fill more than one page.
      report.draw(s, 15);
      s.endDoc();
      // Joined, so that a failure lists every text printed past the printable area.
      EXPECT_EQ(TextsPastPrintableArea(s).join("\n").toStdString(), "");
      const auto* first = s.find(report.firstTotal, true);
      const auto* last = s.find(report.lastTotal, true);
      ASSERT_TRUE(first && last);
      // The two totals never split across pages.
      EXPECT_EQ(first->page, last->page);
    }
}

// Writes both refund reports as PDFs when TAXCOLL_REFUNDS_PDF names a folder.
TEST_F(RefundReportsTest, WritesPdfsOnRequest) {
  const QString dir = qEnvironmentVariable("TAXCOLL_REFUNDS_PDF");
  // Runs only when TAXCOLL_REFUNDS_PDF names a folder; otherwise the test is skipped.
  if (dir.isEmpty()) GTEST_SKIP() << "set TAXCOLL_REFUNDS_PDF to write the pages";
  for (int n = 1; n <= 5; ++n)
    Refund(QString("2019041500%1").arg(n, 2, 10, QChar('0')), 1000 * n, QString("PAYEE %1").arg(n),
           n % 2 ? "1 MAIN ST" : "");
  // The refunds-applied document is ended before the paid refunds are inserted, and each report
  // goes to its own file.
  auto applied = PdfJob(dir + "/applied.pdf");
  SetUpRefundsAppliedSurface(*applied);
  DrawRefundsApplied(*applied, ReadRefundsAppliedHeader(db(), QDate(2019, 4, 1), QDate(2019, 4, 30)),
                     ReadRefundsApplied(db(), QDate(2019, 4, 1), QDate(2019, 4, 30), RefundOrder::ReceiptNumber));
  applied->endDoc();
  AddPaidRefund("201904150001", "  123", 2, "2019-04-15", 5000,
                {{"County", 1000}, {"DCounty", -20}, {"Twp", 700}, {"School", 2500}, {"Sch1Face", 150}});
  AddPaidRefund("201904150002", "   27", 0, "2019-04-30", 1234, {{"School", 1234}});
  auto paid = PdfJob(dir + "/paid.pdf");
  SetUpPaidRefundsSurface(*paid);
  DrawPaidRefunds(*paid, ReadPaidRefundsHeader(db(), "4/1/2019", "4/30/2019", kToday),
                  ReadPaidRefunds(db(), QDate(2019, 4, 1), QDate(2019, 4, 30)));
  paid->endDoc();
}
