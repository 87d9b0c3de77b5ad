/*
 * Drives the Print Adjustment Report window through the TaskReportWindowTest harness. It covers
 * the opening state, focus moves while typing dates, date checks, printing and batch printing. It
 * also covers a missing letter printer, an incomplete address history, the preview and a real PDF
 * file. PrintedJobs collects the print jobs a test makes and prompts logs each message the window
 * shows. Each test then checks what was printed, what was said and whether the window closed.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/PrintJobs.h"
#include "platform/Printers.h"
#include "reports/AdjustmentReportPages.h"
#include "reports/ReportWindowTest.h"
#include "reports/frmREPrintAdjustmentReport.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/BillChanges.h"
#include "support/PrintedJobs.h"

namespace {

using AdjustmentReportWindow = TaskReportWindowTest<frmREPrintAdjustmentReport>;

// Opens in Name order, with the control box hidden and disabled and focus in the start date.
TEST_F(AdjustmentReportWindow, OpensWithNameOrderAndMovesOnAtTenCharacters) {
  auto* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Print Adjustment Report");
  EXPECT_TRUE(w->optName->isChecked());
  EXPECT_EQ(w->order(), AdjustmentOrder::Name);
  EXPECT_EQ(w->cmdPrintPreview->toolTip(), "Print Report");
  EXPECT_TRUE(w->txtControl->isHidden());
  EXPECT_FALSE(w->txtControl->isEnabled());
  EXPECT_EQ(w->txtStartDate->maxLength(), 10);
  EXPECT_EQ(w->focusWidget(), w->txtStartDate);
  QApplication::setActiveWindow(w);
  // A date the program puts in moves nothing; typed, ten characters move on.
  w->txtStartDate->setText("05/01/2019");
  EXPECT_EQ(w->focusWidget(), w->txtStartDate);
  w->txtStartDate->clear();
  QTest::keyClicks(w->txtStartDate, "5/1/2019");
  EXPECT_EQ(w->focusWidget(), w->txtStartDate);
  w->txtStartDate->clear();
  QTest::keyClicks(w->txtStartDate, "05/01/2019");
  EXPECT_EQ(w->focusWidget(), w->txtEndDate);
  QTest::keyClicks(w->txtEndDate, "05/31/2019");
  EXPECT_EQ(w->focusWidget(), w->cmdPrint);
}

TEST_F(AdjustmentReportWindow, ABadDateStopsTheRunWithItsMessage) {
  PrintedJobs jobs;
  auto* w = Open();
  w->txtStartDate->setText("5/1/2019");
  // Month 13 makes the end date invalid.
  w->txtEndDate->setText("13/45/2019");
  w->cmdPrint_Click();
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text, "End Date Must Be A Valid Date");
  EXPECT_EQ(prompts.log[0].request.title, "Enter End Date");
  // The valid start date was rewritten in MM/DD/YYYY form before the end date failed.
  EXPECT_EQ(w->txtStartDate->text(), "05/01/2019");  // rewritten before the end date was checked
  EXPECT_TRUE(jobs.jobs.empty());
  EXPECT_FALSE(Closed());
}

TEST_F(AdjustmentReportWindow, PrintsTheRangeAndCloses) {
  PrintedJobs jobs;
  auto* w = Open();
  // Bill order, whose title ends the second heading line.
  w->optBill->setChecked(true);
  w->txtStartDate->setText("1/1/2019");
  w->txtEndDate->setText("12/31/2019");
  w->cmdPrint_Click();
  ASSERT_EQ(jobs.jobs.size(), 1u);
  const auto& job = jobs.jobs[0];
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.orientation(), PageOrientation::Landscape);
  ASSERT_FALSE(job.texts.empty());
  EXPECT_EQ(job.texts.front().font, (SurfaceFont{"Courier New", 7, true}));
  EXPECT_EQ(job.pages, 2);  // added bills, then adjusted bills on a page of their own
  EXPECT_TRUE(PrintedTexts(job).contains(AdjustmentColumnHeadLines("ADDED BILLS")[1]));
  EXPECT_TRUE(PrintedTexts(job).contains(AdjustmentColumnHeadLines("ADJUSTED BILLS")[1]));
  EXPECT_TRUE(PrintedTexts(job)[1].contains("Transactions From 01/01/2019 To 12/31/2019"));
  EXPECT_TRUE(PrintedTexts(job)[1].endsWith("Bill Number Order"));
  // One message follows printing, titled as the window and with no icon.
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text, "Printing complete.");
  EXPECT_EQ(prompts.log[0].request.title, "Print Adjustment Report");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::None);
  EXPECT_TRUE(Closed());
}

TEST_F(AdjustmentReportWindow, TheAct169BatchPrintsWithoutTheClosingMessage) {
  PrintedJobs jobs;
  // Batch mode, cleared right after the print so later tests run without it.
  gBatchPrint = true;
  auto* w = Open();
  // The dates are checked in the batch too.
  w->txtStartDate->setText("03/32/2019");
  w->cmdPrint_Click();
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text, "Start Date Must Be A Valid Date");
  prompts.clear();
  w->txtStartDate->setText("03/01/2019");
  w->txtEndDate->setText("03/31/2019");
  w->cmdPrint_Click();
  gBatchPrint = false;
  ASSERT_EQ(jobs.jobs.size(), 1u);
  EXPECT_TRUE(PrintedTexts(jobs.jobs[0]).join('\n').contains("ASSESSMENT APPEAL"));
  // A batch run ends without the "Printing complete." message but still closes.
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_TRUE(Closed());
}

TEST_F(AdjustmentReportWindow, NoLetterPrinterClosesTheWindowAndPrintsNothing) {
  PrintedJobs jobs;
  db.exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  auto* w = Open();
  // A mistyped date is said first and the window keeps the typed range.
  w->txtStartDate->setText("01/01/2019");
  w->txtEndDate->setText("12/32/2019");
  w->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"End Date Must Be A Valid Date"}));
  EXPECT_FALSE(Closed());
  EXPECT_EQ(w->txtStartDate->text(), "01/01/2019");
  EXPECT_EQ(w->txtEndDate->text(), "12/32/2019");
  prompts.clear();
  w->txtEndDate->setText("12/31/2019");
  w->cmdPrint_Click();
  ASSERT_EQ(prompts.log.size(), 1u);
  // With a valid range the printer check fails, the window closes and no job is made.
  EXPECT_EQ(prompts.log[0].request.text, "There is currently no LETTER size printer assigned.");
  EXPECT_EQ(prompts.log[0].request.title, "Printer Error");
  EXPECT_TRUE(jobs.jobs.empty());
  EXPECT_TRUE(Closed());
}

TEST_F(AdjustmentReportWindow, AnIncompleteAddressHistoryPrintsNothingAndCloses) {
  PrintedJobs jobs;
  // Bill 145 is flagged with an address change it has no rows for, so the run stops before any
  // preview opens.
  db.exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '  145'");
  auto* w = Open();
  w->txtStartDate->setText("01/01/2019");
  w->txtEndDate->setText("12/31/2019");
  w->cmdPrintPreview_Click();
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.title, "Database Integrity Error");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Critical);
  EXPECT_TRUE(prompts.log[0].request.text.startsWith("The system has detected an incomplete address change"));
  EXPECT_EQ(ExistingTaskWindow("frmPrintPreview"), nullptr);
  EXPECT_TRUE(Closed());
}

TEST_F(AdjustmentReportWindow, PreviewKeepsTheWindowOpenAndItsPrintPrintsAnew) {
  PrintedJobs jobs;
  auto* w = Open();
  w->txtStartDate->setText("01/01/2019");
  w->txtEndDate->setText("12/31/2019");
  // The preview leaves the report window open and shows the last bill drawn in txtBillNo.
  w->cmdPrintPreview_Click();
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_FALSE(Closed());
  EXPECT_FALSE(w->txtBillNo->isHidden());
  EXPECT_EQ(w->txtBillNo->text(), "  145");  // the last entry drawn
  ASSERT_NE(gPreviewSurface, nullptr);
  // The preview page is over 1.39 times the 15120-wide paper page and uses the 8-point font.
  EXPECT_GT(gPreviewSurface->pageWidth(), 15120 * 1.39);
  EXPECT_EQ(gPreviewSurface->font().size, 8);
  QWidget* preview = ExistingTaskWindow("frmPrintPreview");
  ASSERT_NE(preview, nullptr);
  // Printing from the preview makes a new job, after which the report window closes.
  QMetaObject::invokeMethod(preview, "cmdPrint_Click");
  ASSERT_EQ(jobs.jobs.size(), 1u);
  EXPECT_TRUE(Closed());
}

// The report printed on the built-in "PDF" printer, as the office's letter
// printer: a real PDF file in the print folder.
TEST_F(AdjustmentReportWindow, PrintsOnThePdfPrinter) {
  QTemporaryDir folder;
  // Setting TAXCOLL_ADJUSTMENT_PDF_DIR keeps the file in that folder. Otherwise it goes to a
  // temporary folder removed at the end of the test.
  const QString keep = qEnvironmentVariable("TAXCOLL_ADJUSTMENT_PDF_DIR");
  qputenv("TAXCOLL_PRINT_DIR", (keep.isEmpty() ? folder.path() : keep).toUtf8());
  // Every job, whatever its printer role, opens on the PDF printer under the name it was given.
  setPrintJobFactory([](PrinterRole, const QString& name) { return OpenPrinterJob(kPdfPrinterName, name); });
  RecordChange(db, "   27", 1, QDate(2019, 5, 2), "A", "APPEAL - COUNTY LOWERED", {{"County", 30000}});
  RecordChange(db, "    1", 1, QDate(2019, 6, 1), "X", "CHURCH PROPERTY", NoTax());
  auto* w = Open();
  w->txtStartDate->setText("01/01/2019");
  w->txtEndDate->setText("12/31/2019");
  w->cmdPrint_Click();
  // The factory and print folder are reset so later tests print as before.
  setPrintJobFactory({});
  qunsetenv("TAXCOLL_PRINT_DIR");
  const QStringList files = QDir(keep.isEmpty() ? folder.path() : keep).entryList({"*.pdf"});
  ASSERT_FALSE(files.isEmpty());
  EXPECT_TRUE(files.first().startsWith("Print Adjustment Report"));
}

}  // namespace
