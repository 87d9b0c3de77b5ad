// A print job that cannot be opened says so itself ("Printing failed: ...");
// the run then must not report "Printing Complete." nor record what it printed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "db/Db.h"
#include "platform/PrintJobs.h"
#include "platform/Printers.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/PdfFiles.h"
#include "support/ScriptedPrompter.h"

TEST(PrintJobOutcome, AJobIsOkUnlessItsPrinterCouldNotBeOpened) {
  {
    // A job an error leaves unfinished is taken back: no half document stays.
    PrintDir out;
    {
      auto cut = OpenPrinterJob(kPdfPrinterName, "Cut short");
      cut->print("page one");
    }
    EXPECT_EQ(out.files().size(), 0);
  }
  {
    PrintDir out;
    auto job = OpenPrinterJob(kPdfPrinterName, "Fine");
    job->print("a page");
    job->endDoc();
    EXPECT_TRUE(job->ok());
    auto empty = OpenPrinterJob(kPdfPrinterName, "Nothing");  // nothing drawn, nothing to fail
    empty->endDoc();
    EXPECT_TRUE(empty->ok());
  }
  QTemporaryDir dir;
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("TAXCOLL_PRINT_DIR", blocker.fileName().toUtf8() + "/out");
  ScriptedPrompter prompts;
  auto job = OpenPrinterJob(kPdfPrinterName, "Refunds");
  EXPECT_TRUE(job->ok());  // known only when the first page begins
  job->print("page one");
  EXPECT_FALSE(job->ok());
  job->endDoc();
  qunsetenv("TAXCOLL_PRINT_DIR");
  EXPECT_FALSE(job->ok());
  EXPECT_EQ(prompts.log.size(), 1u);

  // The recording surface stands for such a printer in window tests.
  RecordingSurface closed;
  closed.opens = false;
  closed.print("lost");
  closed.line(0, 0, 10, 10);
  closed.endDoc();
  EXPECT_FALSE(closed.ok());
  EXPECT_TRUE(closed.texts.empty());
  EXPECT_TRUE(closed.lines.empty());
  EXPECT_EQ(closed.pages, 0);

  // The closing message shows only for a printed run.
  ScriptedPrompter said;
  EXPECT_FALSE(SayPrintingComplete(false, "Printing Complete.", "Title"));
  EXPECT_TRUE(said.log.empty());
  EXPECT_TRUE(SayPrintingComplete(true, "Printing Complete.", "Title"));
  EXPECT_EQ(said.texts(), QStringList{"Printing Complete."});
}

// Report windows on the program's own "PDF" printer, once with a folder that
// cannot be written and once with a good one.
TEST(PrintJobOutcome, ReportWindowsSayPrintingCompleteOnlyWhenTheJobPrinted) {
  TestDistrict district(TestDistrict::Contents::Schema);
  GenerateDistrict(district.db(), 60);
  district.db().exec("UPDATE tbl_Printers SET DeviceName = 'PDF'");
  InstallPrinterJobs();
  setPrintJobFactory({});
  const QStringList windows = {"frmREPrintSummaryReport", "frmREPrintLeftForCollectionReport", "frmREPrintReturnsProof",
                               "frmREPrintIneligibleAct1Report"};
  auto press = [&](const QString& name) {
    ShowTaskWindow(name);
    QWidget* w = TaskWindowInstance(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    w->findChild<QPushButton*>("cmdPrint")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };

  QTemporaryDir dir;
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("TAXCOLL_PRINT_DIR", blocker.fileName().toUtf8() + "/out");
  for (const QString& name : windows) {
    SCOPED_TRACE(name.toStdString());
    ScriptedPrompter prompts;
    press(name);
    ASSERT_EQ(prompts.log.size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(prompts.texts()[0].startsWith("Printing failed: "));
    EXPECT_EQ(prompts.titles()[0], "Printer Error");
  }

  PrintDir out;
  for (const QString& name : windows) {
    SCOPED_TRACE(name.toStdString());
    ScriptedPrompter prompts;
    press(name);
    EXPECT_EQ(prompts.texts(), QStringList{"Printing Complete."});
  }
  EXPECT_EQ(out.files().size(), 4);
}

// The main window's status bar says where the last job went: the file the
// "PDF" printer wrote, until the next job ends. A job that drew nothing or
// failed leaves the line as it was.
TEST(PrintJobOutcome, TheStatusBarNamesTheFileOfTheLastPdfJob) {
  TestDistrict district;
  frmTaxCollector main(district.db());
  auto* line = main.findChild<QLabel*>("lblPrintedTo");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "");
  PrintDir out;
  for (const char* name : {"Receipt 1", "Receipt 2"}) {
    auto job = OpenPrinterJob(kPdfPrinterName, name);
    job->print("a page");
    job->endDoc();
    ASSERT_EQ(out.files().size(), name[8] == '1' ? 1 : 2);
    QString newest;
    for (const QString& f : out.files())
      if (f.startsWith(name)) newest = out.path(f);
    EXPECT_EQ(line->text(), "Printed to " + newest);
    EXPECT_TRUE(QFile::exists(newest));
  }
  const QString kept = line->text();
  auto empty = OpenPrinterJob(kPdfPrinterName, "Nothing");
  empty->endDoc();
  EXPECT_EQ(line->text(), kept);
  EXPECT_EQ(PrintedToText("Office LaserJet", ""), "Printed on Office LaserJet");
  // TAXCOLL_STATUS_PNG names a file for a picture of the window, to look at.
  if (const QString png = qEnvironmentVariable("TAXCOLL_STATUS_PNG"); !png.isEmpty()) {
    main.show();
    QCoreApplication::processEvents();
    main.grab().save(png);
  }
}
