// The county and school distribution report windows driven by their controls.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "Collections.h"
#include "Windows.h"
#include "distribution/Distribution.h"
#include "distribution/DistributionReport.h"
#include "distribution/frmREPrintDistributionCounty.h"
#include "distribution/frmREPrintDistributionSchool.h"
#include "shell/Globals.h"
#include "shell/frmPrintPreview.h"
#include "support/District.h"
#include "support/PrintedJobs.h"
#include "support/ScriptedPrompter.h"

namespace {

// Each body gets two distributions: receipts 1 and 2 as number 1 on April 2, then receipt 3 and
// the void of receipt 1 as number 2 on April 4, so every window opens on number 2 dated 4/4/2019.
class DistributionReportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The receipt number is kept so it can be voided after the first run, which puts the void into
    // distribution 2.
    const QString a = PostReceipt(db, {"    1", QDate(2019, 4, 1), "CS"});
    PostReceipt(db, {"    2", QDate(2019, 4, 1), "CS"});
    for (Body body : {Body::County, Body::School})
      DistributeBody(db, {body, 1, QDate(2019, 4, 2), QDate(2019, 4, 2)}, ReadDistributionVersion(db, body));
    PostReceipt(db, {"    3", QDate(2019, 4, 3), "CS"});
    VoidReceiptOn(db, a, QDate(2019, 4, 3));
    for (Body body : {Body::County, Body::School})
      DistributeBody(db, {body, 2, QDate(2019, 4, 4), QDate(2019, 4, 4)}, ReadDistributionVersion(db, body));
  }
  // Batch mode is reset and the windows closed so a failing test cannot leak either into the next
  // one.
  void TearDown() override {
    gBatchPrint = false;
    CloseWindow("frmREPrintDistributionCounty");
    CloseWindow("frmREPrintDistributionSchool");
    CloseWindow("frmPrintPreview");
  }
  TestDistrict district;
  Db& db = district.db();
  // Queued answers are consumed in order by the windows' prompts; log and texts record each
  // message shown.
  ScriptedPrompter prompts;
};

// Opening fills the boxes from the last distribution and locks the number box; Enter in the print
// box starts the preview, pads the number to two digits ("2" to "02") and shows txtRecnum.
TEST_F(DistributionReportWindowTest, OpensOnTheLastDistribution) {
  auto w = OpenWindow<frmREPrintDistributionCounty>("frmREPrintDistributionCounty");
  EXPECT_EQ(w->windowTitle(), "Print County Distribution Report");
  EXPECT_EQ(w->txtDisbDate->text(), "4/4/2019");
  EXPECT_EQ(w->txtDisbNum->text(), "2");
  EXPECT_EQ(w->txtPrintDisbNum->text(), "2");
  EXPECT_FALSE(w->txtDisbNum->isEnabled());
  EXPECT_TRUE(w->txtRecnum->isHidden());
  EXPECT_TRUE(Find(w, "lblName")->isHidden());
  w->Form_Activate();
  EXPECT_TRUE(prompts.log.empty());
  // Enter starts the preview, not the print run.
  QApplication::setActiveWindow(w);
  w->txtPrintDisbNum->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(gPreviewCaller.data(), w.data());
  EXPECT_EQ(w->txtPrintDisbNum->text(), "02");
  EXPECT_FALSE(w->txtRecnum->isHidden());
  EXPECT_TRUE(prompts.log.empty());
}

TEST_F(DistributionReportWindowTest, ABodyWithoutDistributionsClosesTheWindow) {
  // Removing the school's rows in tbl_DisbDates leaves that body with nothing to print, so
  // activating shows one message and closes.
  db.exec("DELETE FROM tbl_DisbDates WHERE CTS = 'S'");
  auto w = OpenWindow<frmREPrintDistributionSchool>("frmREPrintDistributionSchool");
  w->Form_Activate();
  EXPECT_EQ(prompts.texts(), QStringList({"There are no distributions to print."}));
  EXPECT_EQ(prompts.titles(), QStringList({"Print Distribution Report"}));
  EXPECT_TRUE(Closed(w));
}

// Two copies of distribution 1 go into one job of 6 pages, 3 per copy: page numbering restarts per
// copy, so "Page:    1" appears twice, and the heading is on all six pages.
TEST_F(DistributionReportWindowTest, CountyPrintsEveryCopyInOneJobNumberedFromOne) {
  PrintedJobs printed;
  auto w = OpenWindow<frmREPrintDistributionCounty>("frmREPrintDistributionCounty");
  w->txtPrintDisbNum->setText("1");
  prompts.type("2");
  w->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"Enter the number of distribution reports to print:", "Printing Complete."}));
  ASSERT_EQ(printed.jobs.size(), 1u);
  const RecordingSurface& job = printed.jobs[0];
  EXPECT_EQ(job.pages, 6);
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(PrintedTexts(job).filter("Page:    1").size(), 2);
  EXPECT_EQ(PrintedTexts(job).filter("Distribution #01 from 03/01/2019 To 04/02/2019").size(), 6);
  EXPECT_EQ(printed.names[0], "Print County Distribution Report");
  EXPECT_TRUE(Closed(w));
}

// With the box left at 2, three copies make three separate 3-page jobs, each headed by the range
// from distribution 1's date to distribution 2's.
TEST_F(DistributionReportWindowTest, SchoolPrintsOneJobPerCopy) {
  PrintedJobs printed;
  auto w = OpenWindow<frmREPrintDistributionSchool>("frmREPrintDistributionSchool");
  prompts.type("3");
  w->cmdPrint_Click();
  ASSERT_EQ(printed.jobs.size(), 3u);
  for (const RecordingSurface& job : printed.jobs) {
    EXPECT_EQ(job.pages, 3);
    EXPECT_TRUE(PrintedTexts(job)[0].endsWith("Page:    1"));
    EXPECT_TRUE(PrintedTexts(job).contains(QStringLiteral("Payment #1 Distributed ") + QString(9, ' ') + ".00"));
    EXPECT_TRUE(job.find("Distribution #02 from 04/02/2019 To 04/04/2019", true));
  }
  EXPECT_TRUE(Closed(w));
}

// Batch mode skips the copy prompt and the completion message and prints a single 3-page copy.
TEST_F(DistributionReportWindowTest, BatchPrintingPrintsOneCopyWithoutQuestions) {
  PrintedJobs printed;
  auto w = OpenWindow<frmREPrintDistributionCounty>("frmREPrintDistributionCounty");
  w->txtPrintDisbNum->setText("1");
  gBatchPrint = true;
  w->cmdPrint_Click();
  gBatchPrint = false;
  EXPECT_TRUE(prompts.log.empty());
  ASSERT_EQ(printed.jobs.size(), 1u);
  EXPECT_EQ(printed.jobs[0].pages, 3);
  EXPECT_TRUE(Closed(w));
}

TEST_F(DistributionReportWindowTest, RefusedNumbersAndCancelledCopiesPrintNothingAndStayOpen) {
  PrintedJobs printed;
  // The school box upper-cases typing, so "ab" shows as "AB" and is refused as not numeric; 3 is
  // then refused because only 1 and 2 exist.
  auto w = OpenWindow<frmREPrintDistributionSchool>("frmREPrintDistributionSchool");
  // The school box takes capitals.
  w->txtPrintDisbNum->clear();
  QTest::keyClicks(w->txtPrintDisbNum, "ab");
  EXPECT_EQ(w->txtPrintDisbNum->text(), "AB");
  w->cmdPrint_Click();
  w->txtPrintDisbNum->setText("3");
  w->cmdPrintPreview_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"Distribution Number Must Be Numeric",
                                          "Distribution Number Must Be A Valid Distribution Number between 1 and 2"}));
  EXPECT_EQ(w->txtPrintDisbNum->text(), "3");
  EXPECT_TRUE(ExistingTaskWindow("frmPrintPreview") == nullptr || gPreviewCaller.data() != w.data());
  prompts.clear();

  w->txtPrintDisbNum->setText("2");
  // Answers in order: cancel the count, say No to cancelling, "x" is not numeric, "12" is over 9,
  // an empty count asks to cancel again and Yes ends the run unprinted with the window open.
  prompts.cancelInput().answer(MsgAnswer::No).type("x").type("12").type("").answer(MsgAnswer::Yes);
  w->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(),
            QStringList({"Enter the number of distribution reports to print:",
                         "Are you sure you want to cancel the printing of this report?",
                         "Enter the number of distribution reports to print:", "Number Of Receipts Must Be Numeric.",
                         "Enter the number of distribution reports to print:",
                         "Invalid Number Of Receipts. Number must be between 0 and 9.",
                         "Enter the number of distribution reports to print:",
                         "Are you sure you want to cancel the printing of this report?",
                         "Distribution Report NOT printed."}));
  EXPECT_EQ(w->txtPrintDisbNum->text(), "02");
  EXPECT_TRUE(printed.jobs.empty());
  EXPECT_FALSE(Closed(w));
}

// A zero count prints no pages and skips "Printing Complete." but still closes; with no Letter
// printer assigned the run stops with a message and closes too.
TEST_F(DistributionReportWindowTest, NoLetterPrinterClosesTheWindowAndZeroCopiesPrintNothing) {
  PrintedJobs printed;
  auto w = OpenWindow<frmREPrintDistributionCounty>("frmREPrintDistributionCounty");
  prompts.type("0");
  w->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(), QStringList{"Enter the number of distribution reports to print:"});
  EXPECT_TRUE(printed.jobs.empty() || printed.jobs[0].pages == 0);
  EXPECT_TRUE(Closed(w));

  prompts.clear();
  db.exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  auto again = OpenWindow<frmREPrintDistributionCounty>("frmREPrintDistributionCounty");
  prompts.type("1");
  again->cmdPrint_Click();
  EXPECT_EQ(prompts.texts().last(), "There is currently no LETTER size printer assigned.");
  EXPECT_TRUE(Closed(again));
}

// Renaming the void table makes the report read fail; the message appends the database's error
// text. Clicking the button goes through its signal rather than the slot. With the municipality
// table emptied, the preview refuses and names the missing district and ward.
TEST_F(DistributionReportWindowTest, ADatabaseFailureEndsTheRunWithAMessage) {
  PrintedJobs printed;
  auto w = OpenWindow<frmREPrintDistributionCounty>("frmREPrintDistributionCounty");
  db.exec("ALTER TABLE TCVoidDistribution RENAME TO Broken");
  prompts.type("1");
  w->cmdPrint->click();
  EXPECT_EQ(prompts.texts().last(),
            "The distribution report could not be printed. Nothing was printed.\n\n"
            "no such table: TCVoidDistribution");
  EXPECT_TRUE(printed.jobs.empty());
  db.exec("ALTER TABLE Broken RENAME TO TCVoidDistribution");
  db.exec("DELETE FROM tbl_Twpboro");
  prompts.clear();
  w->cmdPrintPreview_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"The municipality of district 25 ward 0 is missing from tbl_Twpboro. "
                                          "The report cannot be printed."}));
}

// The preview was built for number 2, but its print button prints whatever the caller's box holds
// when pressed, here 1.
TEST_F(DistributionReportWindowTest, ThePreviewsPrintButtonPrintsTheNumberInTheBoxNow) {
  PrintedJobs printed;
  auto w = OpenWindow<frmREPrintDistributionSchool>("frmREPrintDistributionSchool");
  w->cmdPrintPreview_Click();
  auto* preview = TaskWindowAs<frmPrintPreview>("frmPrintPreview");
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->lblCallerCaption->text(), " ***  Print School Distribution Report  *** ");
  EXPECT_EQ(preview->surface()->pageCount(), 3);
  w->txtPrintDisbNum->setText("1");
  prompts.type("1");
  preview->cmdPrint_Click();
  ASSERT_EQ(printed.jobs.size(), 1u);
  EXPECT_TRUE(printed.jobs[0].find("Distribution #01 from", true));
  EXPECT_TRUE(Closed(w));
}

// Each body's distribution 2 is drawn once for paper and once for preview from the same data.
TEST_F(DistributionReportWindowTest, ThePreviewDrawsThePrintedLinesLessTheSchoolPaymentLines) {
  for (Body body : {Body::County, Body::School}) {
    const auto data = ReadDistributionReport(db, body, 2);
    RecordingSurface paper, preview;
    for (RecordingSurface* s : {&paper, &preview}) SetUpDistributionReportPage(*s);
    DrawDistributionReport(paper, data, QDate(2019, 4, 15), false);
    DrawDistributionReport(preview, data, QDate(2019, 4, 15), true);
    // The same runs at the same places; the school's remembered position is a
    // whole twip, taken on another line in the preview, so within a twip.
    auto placed = [](const RecordingSurface& s) {
      std::vector<RecordingSurface::Text> runs;
      for (const auto& t : s.texts)
        if (!t.text.startsWith("Payment #")) runs.push_back(t);
      return runs;
    };
    const auto a = placed(paper);
    const auto b = placed(preview);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].text, b[i].text);
      EXPECT_EQ(a[i].page, b[i].page);
      EXPECT_EQ(a[i].x, b[i].x);
      EXPECT_NEAR(a[i].y, b[i].y, 1.0) << a[i].text.toStdString();
    }
    // The paper draws three more runs than the preview for the school and none more for the
    // county.
    EXPECT_EQ(paper.texts.size() - preview.texts.size(), body == Body::School ? 3u : 0u);
  }
}

}  // namespace
