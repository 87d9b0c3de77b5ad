#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "distribution/Distribution.h"
#include "platform/PrintJobs.h"
#include "platform/Printers.h"
#include "reports/ReportWindowTest.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "state_reports/frmAct169Report.h"
#include "support/BillChanges.h"
#include "support/PdfFiles.h"
#include "support/PrintedJobs.h"

namespace {

using Act169Window = TaskReportWindowTest<frmAct169Report>;

TEST_F(Act169Window, OpensIdleWithTheOfficesBodies) {
  auto* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Print Act 169 Report");
  EXPECT_EQ(w->cboMonth->currentText(), "");
  EXPECT_EQ(w->cboMonth->count(), 12);
  EXPECT_EQ(w->cboMonth->itemText(0), "January");
  ASSERT_EQ(w->cboReportType->count(), 3);
  EXPECT_EQ(w->cboReportType->itemText(1), "Township");
  EXPECT_EQ(w->cboReportType->currentText(), "");
  EXPECT_FALSE(w->chkPrintAdjustmentReports->isChecked());
  EXPECT_EQ(w->heading().municipalityName, "MOUNT PLEASANT TWP            ");
  EXPECT_EQ(w->heading().specialTaxCount, 2);
  EXPECT_EQ(w->heading().specialTaxDescriptions[1], "HYDRANT   ");
  delete w;
  // A lower-case flag is a city; a fifth special tax counts but has no name.
  db.exec("UPDATE tbl_Twpboro SET BTFlag = 'b' WHERE District = '25' AND Ward = '0'");
  for (int key = 3; key <= 5; ++key)
    db.exec("INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill) VALUES ('25', '0', ?, ?, 0.1)",
            {QString::number(key), QString("A LONGER TAX NAME %1").arg(key)});
  w = Open();
  EXPECT_EQ(w->cboReportType->itemText(1), "City");
  EXPECT_EQ(w->heading().specialTaxCount, 5);
  EXPECT_EQ(w->heading().specialTaxDescriptions[4], "A LONGER T");
}

TEST_F(Act169Window, MonthAndReportTypeAreChecked) {
  PrintedJobs jobs;
  auto* w = Open();
  w->cboMonth->setEditText("march");
  w->cmdPrintPreview_Click();
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text, "Invalid Month Selected.");
  EXPECT_EQ(prompts.log[0].request.title, "Select Month");
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Exclamation);
  EXPECT_EQ(w->focusWidget(), w->cboMonth);
  prompts.clear();
  w->cboMonth->setEditText("March");
  w->cmdPrint_Click();
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text, "Reporting District Must Be Specified.");
  EXPECT_EQ(prompts.log[0].request.title, "Select Reporting District");
  EXPECT_TRUE(jobs.jobs.empty());
  EXPECT_FALSE(Closed());
}

// A report type that is none of the list's bodies is refused, not printed as
// an empty report said to be complete.
TEST_F(Act169Window, AReportTypeOutsideTheListIsRefused) {
  PrintedJobs jobs;
  auto* w = Open();
  w->cboMonth->setEditText("April");
  w->cboReportType->setEditText("Borough");
  w->chkPrintAdjustmentReports->setChecked(true);
  w->cmdPrint_Click();
  EXPECT_TRUE(jobs.jobs.empty());
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text, "Reporting District Must Be One Of County, Township, School.");
  EXPECT_EQ(prompts.log[0].request.title, "Select Reporting District");
  EXPECT_EQ(w->focusWidget(), w->cboReportType);
  EXPECT_FALSE(Closed());
}

// A county tax year that is not a year names the setting and where it is kept;
// neither the print nor the preview draws anything.
TEST_F(Act169Window, ATaxYearThatIsNotAYearIsNamed) {
  PrintedJobs jobs;
  const QString where =
      "\", which is not a year from 1000 to 9998.\n\nThe tax year is kept in the county's settings row of "
      "Millfile, the row of the Maintain County Millages window. Nothing was printed.";
  for (const char* year : {"20x9", "0", "9999"}) {
    db.exec("UPDATE Millfile SET TaxYear = ? WHERE District = '00' AND Ward = '0'", {QString(year)});
    auto* w = Open();
    w->cboMonth->setEditText("January");
    w->cboReportType->setCurrentIndex(0);
    for (bool preview : {false, true}) {
      prompts.clear();
      preview ? w->cmdPrintPreview_Click() : w->cmdPrint_Click();
      ASSERT_EQ(prompts.log.size(), 1u) << year;
      EXPECT_EQ(prompts.log[0].request.text, "The tax year of the county settings is \"" + QString(year) + where);
      EXPECT_EQ(prompts.log[0].request.title, "Print Act 169 Report");
      EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Critical);
      EXPECT_EQ(ExistingTaskWindow("frmPrintPreview"), nullptr);
      EXPECT_FALSE(Closed());
    }
    delete w;
  }
  EXPECT_TRUE(jobs.jobs.empty());
}

TEST_F(Act169Window, NoLetterPrinterClosesTheWindow) {
  PrintedJobs jobs;
  db.exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  auto* w = Open();
  w->cboMonth->setEditText("bad");  // not even looked at
  w->cmdPrint_Click();
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text, "There is currently no LETTER size printer assigned.");
  EXPECT_TRUE(jobs.jobs.empty());
  EXPECT_TRUE(Closed());
}

TEST_F(Act169Window, AMissingOfficeRowIsNamedAndTheWindowCloses) {
  PrintedJobs jobs;
  db.exec("DELETE FROM tbl_Twpboro WHERE District = '25' AND Ward = '0'");
  Open();
  QCoreApplication::processEvents();
  ASSERT_EQ(prompts.log.size(), 1u);
  EXPECT_EQ(prompts.log[0].request.text,
            "The Act 169 report cannot be printed: the office's row of tbl_Twpboro is not on file.");
  EXPECT_TRUE(jobs.jobs.empty());
  EXPECT_TRUE(Closed());
}

TEST_F(Act169Window, PreviewThenPrintFromThePreview) {
  PrintedJobs jobs;
  auto* w = Open();
  w->cboMonth->setCurrentIndex(3);
  w->cboReportType->setCurrentIndex(2);
  w->cmdPrintPreview_Click();
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_FALSE(Closed());
  ASSERT_NE(gPreviewSurface, nullptr);
  QWidget* preview = ExistingTaskWindow("frmPrintPreview");
  ASSERT_NE(preview, nullptr);
  QMetaObject::invokeMethod(preview, "cmdPrint_Click");
  ASSERT_EQ(jobs.jobs.size(), 1u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(ExistingTaskWindow("frmPrintPreview") == nullptr || ExistingTaskWindow("frmPrintPreview")->isHidden());
  const auto& job = jobs.jobs[0];
  EXPECT_EQ(job.orientation(), PageOrientation::Landscape);
  EXPECT_TRUE(PrintedTexts(job).contains("School Report"));
  EXPECT_TRUE(PrintedTexts(job).contains("For The Month Of April, 2019"));
  EXPECT_TRUE(PrintedTexts(job).contains("C. Payment of Taxes"));
  EXPECT_EQ(job.pages, 2);
  EXPECT_TRUE(Closed());
}

// After the report, the ticked support documents print through their own
// windows: the municipal report still says it is done, once per distribution.
TEST_F(Act169Window, SupportDocumentsFollowAPrintedReport) {
  PrintedJobs jobs;
  for (Body b : kBodies)
    DistributeBody(db, {b, 1, QDate(2019, 4, 16), QDate(2019, 4, 16)}, ReadDistributionVersion(db, b));
  auto* w = Open();
  w->cboMonth->setCurrentIndex(3);
  w->cboReportType->setCurrentIndex(1);
  w->chkPrintDistributionReports->setChecked(true);
  w->chkPrintAdjustmentReports->setChecked(true);
  w->cmdPrint_Click();
  ASSERT_EQ(jobs.jobs.size(), 3u);
  // Jobs are kept as they end; the report's own ends last.
  EXPECT_TRUE(PrintedTexts(jobs.jobs[2]).contains("C. Payment of Taxes"));
  EXPECT_TRUE(PrintedTexts(jobs.jobs[2]).contains("RE - 01"));
  QStringList messages;
  for (const auto& p : prompts.log) messages << p.request.title + ": " + p.request.text;
  EXPECT_EQ(messages,
            QStringList({"Print Distribution Report: Printing Complete.", "Print Act 169 Report: Printing Complete."}));
  EXPECT_FALSE(gBatchPrint);
  EXPECT_TRUE(Closed());
  for (const char* name : {"frmREPrintDistributionTwp", "frmREPrintAdjustmentReport"})
    EXPECT_EQ(ExistingTaskWindow(name), nullptr) << name;
}

// Every print job goes to the PDF printer, into TAXCOLL_ACT169_PDF_DIR when it
// is set (the files stay there to be looked at), else into a temporary folder.
struct PdfPrinting {
  QTemporaryDir folder;
  QString dir;
  PdfPrinting() {
    const QString keep = qEnvironmentVariable("TAXCOLL_ACT169_PDF_DIR");
    dir = keep.isEmpty() ? folder.path() : keep;
    qputenv("TAXCOLL_PRINT_DIR", dir.toUtf8());
    setPrintJobFactory([](PrinterRole, const QString& name) { return OpenPrinterJob(kPdfPrinterName, name); });
  }
  ~PdfPrinting() {
    setPrintJobFactory({});
    qunsetenv("TAXCOLL_PRINT_DIR");
  }
  QStringList reports() const { return QDir(dir).entryList({"Print Act 169 Report*.pdf"}, QDir::Files, QDir::Time); }
};

// Each body's page printed on the built-in "PDF" printer.
TEST_F(Act169Window, PrintsEachBodyOnThePdfPrinter) {
  PdfPrinting pdf;
  // April's collections: the district's receipt of bill 27, paid over on 4/16.
  for (Body b : kBodies)
    DistributeBody(db, {b, 1, QDate(2019, 4, 16), QDate(2019, 4, 16)}, ReadDistributionVersion(db, b));
  for (int body = 0; body < 3; ++body) {
    auto* w = Open();
    w->cboMonth->setCurrentIndex(3);
    w->cboReportType->setCurrentIndex(body);
    w->cmdPrint_Click();
    EXPECT_TRUE(Closed());
  }
  EXPECT_EQ(pdf.reports().size(), 3);
  ExpectSoundPdfSheets(pdf.dir);
}

// A month's exonerations come off on line 5 of the printed levy page. With
// TAXCOLL_ACT169_PDF_DIR set, the PDF stays in that folder to be looked at.
TEST_F(Act169Window, AMonthsExonerationsPrintOnLine5) {
  PdfPrinting pdf;
  // Bill 3 (county 338.00, library 19.50, county debt 29.25) exonerated in April.
  RecordChange(db, "    3", 1, QDate(2019, 4, 10), "X", "EXEMPT", NoTax());
  for (Body b : kBodies)
    DistributeBody(db, {b, 1, QDate(2019, 4, 16), QDate(2019, 4, 16)}, ReadDistributionVersion(db, b));
  auto* w = Open();
  w->cboMonth->setCurrentIndex(3);
  w->cboReportType->setCurrentIndex(0);
  w->cmdPrint_Click();
  const QStringList files = pdf.reports();
  ASSERT_FALSE(files.isEmpty());
  const auto text = PdfText(QDir(pdf.dir).filePath(files.first()), {"-layout"});
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  const QStringList lines = text->split('\n').filter("April Exonerations");
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains("-$386.75")) << lines[0].toStdString();
}

}  // namespace
