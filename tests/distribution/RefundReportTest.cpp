// The distributed refunds report and the PDFs of the municipal and refunds reports.
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "Collections.h"
#include "Windows.h"
#include "distribution/Distribution.h"
#include "distribution/RefundDistributionReport.h"
#include "distribution/TwpDistributionReport.h"
#include "distribution/frmREPrintDistributionRefunds.h"
#include "distribution/frmREPrintDistributionTwp.h"
#include "platform/Printers.h"
#include "platform/Surface.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/frmPrintPreview.h"
#include "support/District.h"
#include "support/PdfFiles.h"
#include "support/PrintedJobs.h"
#include "support/ScriptedPrompter.h"

namespace {

// The date the report headings print.
const QDate kToday(2019, 4, 15);
Money M(qint64 cents) { return Money::fromCents(cents); }

// A sample refund with fixed-width fields; billNo keeps its leading blanks because the bill column
// is tested character by character.
DistributedRefund Refund() {
  DistributedRefund r;
  r.recnum = "201904010001";
  r.recnumId = 1;
  r.control = "000112";
  r.billNo = "   12";
  r.map3 = "25-02";
  r.map4 = "006";
  r.map5 = "00007";
  r.name = "MILLER DAVID W";
  r.addr1 = "12 MAIN ST";
  r.city = "MOUNT PLEASANT";
  r.state = "PA";
  r.zipCode = "15666";
  r.zipCode2 = "1234";
  r.reason = "OVERPAYMENT";
  r.refund = M(1250);
  r.refundDate = QDate(2019, 4, 5);
  return r;
}

TEST(RefundReportLines, KeysHeadingAndBlock) {
  // A number is padded to two digits after the year. An empty number leaves just the year, and a
  // non-digit is appended unchanged; the report finds nothing under either.
  EXPECT_EQ(RefundReportKey("2019", "1"), "201901");
  EXPECT_EQ(RefundReportKey("2019", "01"), "201901");
  EXPECT_EQ(RefundReportKey("2019", "0"), "201900");
  EXPECT_EQ(RefundReportKey("2019", ""), "2019");
  EXPECT_EQ(RefundReportKey("2019", "'"), "2019'");

  RefundReportData data{"25", "0", QString("MOUNT PLEASANT").leftJustified(30), "01", "201901", {}};
  const QStringList heading = RefundHeadingLines(data, kToday, 3);
  // The heading is 100 characters wide, with the page number right-aligned in five places.
  EXPECT_EQ(heading[0], "Date: 04/15/2019            Tax Collector Real Estate Distributed Refunds" + QString(17, ' ') +
                            "Page:    3");
  EXPECT_EQ(heading[0].size(), 100);
  EXPECT_EQ(heading[1], "25-0 MOUNT PLEASANT                      Distribution # 01");
  EXPECT_EQ(heading[2], QString(100, '-'));

  // The bill is followed by "-n" only when the suffix is nonzero, and the text is padded to nine
  // characters.
  EXPECT_EQ(RefundBillText("   12", 0), "   12    ");
  EXPECT_EQ(RefundBillText("   12", 2), "   12-2  ");
  EXPECT_EQ(RefundBillText("A0001", 0), "A0001    ");
  DistributedRefund r = Refund();
  // A 60-character name is cut to 49 characters, so a blank always separates it from the Bill
  // caption at column 51.
  r.name = QString("N").repeated(60);
  const QStringList block = RefundBlockLines(r);
  ASSERT_EQ(block.size(), 7);
  EXPECT_EQ(block[0], QString(50, ' ') + " Map #: 25-02-006-00007");
  EXPECT_EQ(block[1], QString("N").repeated(49) + " Bill #:    12         Control #: 000112");
  EXPECT_EQ(block[2], QString("12 MAIN ST").leftJustified(50) + "Receipt #: 201904010001");
  EXPECT_EQ(block[3], QString(50, ' ') + "Refund: $12.50");
  EXPECT_EQ(block[4], QString("MOUNT PLEASANT PA 15666 1234").leftJustified(50) + "Reason: OVERPAYMENT");
  EXPECT_EQ(block[5], "Refund Date: 04/05/2019");
  r.refund = M(0);
  // A zero amount prints as "$.00", with no leading zero.
  EXPECT_EQ(RefundBlockLines(r)[3], QString(50, ' ') + "Refund: $.00");
  // A payee's line keeps 49 characters and a blank before the caption at 51.
  const struct {
    QString name, kept;
  } names[] = {
      {"HOLDING COMPANY LIMITED PARTNERSHIP OF GREATER PITTSBURGH",
       "HOLDING COMPANY LIMITED PARTNERSHIP OF GREATER PI"},
      {QString("M").repeated(50), QString("M").repeated(49)},
      {QString("M").repeated(49), QString("M").repeated(49)},
      {"THE ESTATE OF MARGARET ELIZABETH WORTHINGTON-SMYTHE", "THE ESTATE OF MARGARET ELIZABETH WORTHINGTON-SMYT"},
      {"KOVALCHICK WILLIAM ALEXANDER & MARY ELIZABETH J & ANNA", "KOVALCHICK WILLIAM ALEXANDER & MARY ELIZABETH J"},
  };
  for (const auto& n : names) {
    r.name = n.name;
    EXPECT_EQ(RefundBlockLines(r)[1].left(58), n.kept.leftJustified(50) + "Bill #: ") << n.name.toStdString();
  }
  // The count is right-aligned under its caption; 40000 prints with a thousands separator as
  // "40,000".
  EXPECT_EQ(RefundTotalLines(0, M(0)), QStringList({"", "Total Refunds Printed: " + QString(14, ' ') + "0",
                                                    "  Total Refund Amount: " + QString(11, ' ') + "$.00"}));
  EXPECT_EQ(RefundTotalLines(40000, M(123456789))[1], "Total Refunds Printed:          40,000");
}

class RefundReportTest : public ::testing::Test {
 protected:
  // Three refunds are filed under 201901 (b/1, a/2, a/1) and one under 201902, so the report for
  // "1" must leave out a/3.
  void SetUp() override {
    a = PostReceipt(db, {"    1", QDate(2019, 4, 1), "CTS"});
    b = PostReceipt(db, {"    2", QDate(2019, 4, 1), "CTS"});
    RecordRefund(db, b, 1, M(500), "201901");
    RecordRefund(db, a, 2, M(1250), "201901");
    RecordRefund(db, a, 1, M(300), "201901");
    RecordRefund(db, a, 3, M(999), "201902");
  }
  void TearDown() override {
    CloseWindow("frmREPrintDistributionRefunds");
    CloseWindow("frmREPrintDistributionTwp");
    CloseWindow("frmPrintPreview");
  }
  TestDistrict district;
  Db& db = district.db();
  ScriptedPrompter prompts;
  QString a, b;
};

TEST_F(RefundReportTest, TheRefundsOfTheKeyInReceiptOrderAndTheirTotal) {
  // Typed "1" reads key 201901; refunds come back in receipt order a/1, a/2, b/1.
  const RefundReportData data = ReadRefundReport(db, "1");
  ASSERT_EQ(data.refunds.size(), 3u);
  EXPECT_EQ(data.refunds[0].recnumId, 1);
  EXPECT_EQ(data.refunds[1].recnumId, 2);
  EXPECT_EQ(data.refunds[2].refund, M(500));
  EXPECT_TRUE(ReadRefundReport(db, "'").refunds.empty());
  EXPECT_TRUE(ReadRefundReport(db, "").refunds.empty());

  RecordingSurface s;
  SetUpRefundReportPage(s);
  DrawRefundReport(s, data, kToday);
  Money printed;
  for (const auto& t : s.texts) {
    // Only a text starting with "Refund: $" at column 50 is a block's amount line, which keeps the
    // total line out of the sum. mid(at + 8) begins at the dollar sign.
    const qsizetype at = t.text.indexOf("Refund: $");
    if (at == 50) printed += *Money::parse(t.text.mid(at + 8));
    EXPECT_EQ(t.font, (SurfaceFont{"Courier New", 9, true}));
  }
  // 300 + 1250 + 500 cents = 2050, matching the printed total of $20.50.
  EXPECT_EQ(printed, M(2050));
  EXPECT_TRUE(s.find("  Total Refund Amount:          $20.50"));
  EXPECT_TRUE(s.find("Total Refunds Printed:               3"));
}

TEST_F(RefundReportTest, PagesBreakBeforeABlockThatWouldNotEndOnThePage) {
  RefundReportData data;
  for (int i = 0; i < 30; ++i) {
    DistributedRefund r = Refund();
    r.recnum = QString("20190401%1").arg(i, 4, 10, QChar('0'));
    data.refunds.push_back(r);
  }
  // The page is tall enough that everything fits on it, which gives the unbroken y of each block.
  RecordingSurface tall(100000, 15120);
  SetUpRefundReportPage(tall);
  DrawRefundReport(tall, data, kToday);
  // Where the fifth block starts.
  double fifth = 0;
  int blocks = 0;
  for (const auto& t : tall.texts)
    if (t.text.startsWith(QString(50, ' ') + " Map #:") && ++blocks == 5) fifth = t.y;
  // A block is taller than the 1000-twip margin: it stays on the page when
  // its last line ends at the printable height, not a twip lower.
  tall.setFont({"Courier New", 9, true});
  // Seven lines per block, the count checked in the unit test above.
  const double block = 7 * tall.textHeight();
  // A page ending exactly at the bottom of the fifth block (receipt ...0004, since i starts at 0)
  // keeps that block on page 1; one twip less moves the whole block to page 2.
  for (double slack : {0.0, -1.0}) {
    RecordingSurface s(std::ceil(fifth + block) + slack, 15120);
    SetUpRefundReportPage(s);
    DrawRefundReport(s, data, kToday);
    const auto* receipt = s.find("Receipt #: 201904010004", true);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->page, slack == 0 ? 1 : 2);
    EXPECT_TRUE(s.find("Page:    2", true));
  }
}

TEST_F(RefundReportTest, PreviewAndPrintDrawTheSameLines) {
  PrintedJobs printed;
  auto w = OpenWindow<frmREPrintDistributionRefunds>("frmREPrintDistributionRefunds");
  w->txtDisbNum->setText("01");
  w->cmdPrintPreview_Click();
  auto* preview = TaskWindowAs<frmPrintPreview>("frmPrintPreview");
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->lblCallerCaption->text(), " ***  Print Distributed Refunds  *** ");
  EXPECT_FALSE(w->txtRecnum->isHidden());
  // After the run the window shows the last refund processed, which is b, the last in receipt
  // order.
  EXPECT_EQ(w->txtRecnum->text(), b);
  EXPECT_TRUE(prompts.log.empty());
  preview->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"Printing Complete"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Print Distributed Refunds"}));
  ASSERT_EQ(printed.jobs.size(), 1u);
  RecordingSurface drawn;
  SetUpRefundReportPage(drawn);
  DrawRefundReport(drawn, ReadRefundReport(db, "1"), kToday);
  QStringList paper, expected;
  for (const auto& t : printed.jobs[0].texts) paper << t.text;
  for (const auto& t : drawn.texts) expected << t.text;
  // The paper job and a fresh draw of the same key produce identical text in identical order.
  EXPECT_EQ(paper, expected);
  EXPECT_TRUE(Closed(w));
}

TEST_F(RefundReportTest, NothingToPrintClosesTheWindow) {
  PrintedJobs printed;
  // A malformed key, an empty key and an unused number all find nothing, and the window closes
  // after saying so.
  for (const char* typed : {"'", "", "5"}) {
    prompts.clear();
    auto w = OpenWindow<frmREPrintDistributionRefunds>("frmREPrintDistributionRefunds");
    w->txtDisbNum->setText(typed);
    w->cmdPrint_Click();
    EXPECT_EQ(prompts.texts(), QStringList({"There are no refunds to print."})) << typed;
    EXPECT_TRUE(Closed(w));
  }
  // The preview says so too and keeps its empty page showing; this window closes.
  prompts.clear();
  auto previewed = OpenWindow<frmREPrintDistributionRefunds>("frmREPrintDistributionRefunds");
  previewed->txtDisbNum->setText("5");
  previewed->cmdPrintPreview_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"There are no refunds to print."}));
  EXPECT_TRUE(Closed(previewed));
  auto* preview = TaskWindowAs<frmPrintPreview>("frmPrintPreview");
  ASSERT_TRUE(preview);
  EXPECT_FALSE(preview->isHidden());
  EXPECT_EQ(preview->lblCallerCaption->text(), " ***  Print Distributed Refunds  *** ");
  ASSERT_TRUE(preview->surface());
  // The preview draws nothing, yet it still has a page of positive height to show.
  EXPECT_EQ(preview->surface()->pageCount(), 0);  // nothing drawn: one empty page shows
  EXPECT_GT(preview->surface()->surfaceSize().height(), 0);
  prompts.clear();
  // With no printer assigned the print is refused before any job, even though refunds exist.
  db.exec("DELETE FROM tbl_Printers");
  auto w = OpenWindow<frmREPrintDistributionRefunds>("frmREPrintDistributionRefunds");
  w->txtDisbNum->setText("1");
  w->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"There is currently no LETTER size printer assigned."}));
  EXPECT_TRUE(Closed(w));
  EXPECT_TRUE(printed.jobs.empty());
}

// The reports as the office prints them on the built-in PDF printer, read back.
TEST_F(RefundReportTest, PdfsReadBack) {
  PrintDir out;
  // Clears the recording job factory so that jobs go to real printer jobs, and assigns the
  // built-in PDF printer to both slots.
  setPrintJobFactory({});
  InstallPrinterJobs();
  StorePrinterAssignment(db, {QString::fromLatin1(kPdfPrinterName), QString::fromLatin1(kPdfPrinterName)});
  auto refunds = OpenWindow<frmREPrintDistributionRefunds>("frmREPrintDistributionRefunds");
  refunds->txtDisbNum->setText("1");
  refunds->cmdPrint_Click();
  // Distributes the municipality so the township report has transactions to print.
  DistributeBody(db, {Body::Municipal, 1, QDate(2019, 4, 2), QDate(2019, 4, 2)},
                 ReadDistributionVersion(db, Body::Municipal));
  auto twp = OpenWindow<frmREPrintDistributionTwp>("frmREPrintDistributionTwp");
  // Answers the township window's prompt for the distribution number.
  prompts.type("1");
  twp->cmdPrint_Click();
  ASSERT_EQ(out.files().size(), 2u);
  const auto refundText = PdfText(out.path(out.files().filter("Refunds").value(0)), {"-layout"});
  if (!refundText) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_TRUE(refundText->contains("Tax Collector Real Estate Distributed Refunds"));
  EXPECT_TRUE(refundText->contains("Receipt #: "));
  // pdftotext lays runs of blanks out again: compare words and their order.
  auto has = [](const QString& text, const char* pattern) {
    return text.contains(QRegularExpression(QString::fromLatin1(pattern)));
  };
  EXPECT_TRUE(has(*refundText, "Total Refunds Printed:\\s+3\\n"));
  EXPECT_TRUE(has(*refundText, "Total Refund Amount:\\s+\\$20\\.50"));
  EXPECT_TRUE(has(*refundText, "ANDERSON JOHN R & MARY L\\s+Bill #:\\s+1\\s+Control #: 000101"));
  // Dereferenced without a check, because the skip above has already confirmed that pdftotext is
  // available.
  const QString twpText = *PdfText(out.path(out.files().filter("Twp").value(0)), {"-layout"});
  EXPECT_TRUE(has(twpText, "Summary Totals:\\s+2 Transactions"));
  EXPECT_TRUE(has(twpText, "Discount\\s+Face\\s+Penalty\\s+Total"));
  EXPECT_TRUE(has(twpText, "Discount Only:\\s+2 Transactions"));
  EXPECT_TRUE(has(twpText, "Total Discount:\\s+162\\.41\\s+-3\\.25\\s+159\\.16"));
}

}  // namespace
