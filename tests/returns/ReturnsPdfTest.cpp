// Prints the returns reports through the built-in "PDF" printer, for looking
// at the pages: set TAXCOLL_RETURNS_PDF_DIR to the folder for the files.
#include <gtest/gtest.h>

#include <QPushButton>

#include "db/Db.h"
#include "platform/PrintJobs.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/PdfFiles.h"
#include "support/ScriptedPrompter.h"

TEST(ReturnsPdf, PrintsTheReportsOnRequest) {
  const QByteArray dir = qgetenv("TAXCOLL_RETURNS_PDF_DIR");
  // Without the folder the test skips, so ordinary runs write no PDF files.
  if (dir.isEmpty()) GTEST_SKIP() << "set TAXCOLL_RETURNS_PDF_DIR to write the reports";
  TestDistrict district(TestDistrict::Contents::Schema);
  GenerateDistrict(district.db(), 120);
  // Rows whose rowid is a multiple of 5 and whose SPayFlag is blank become installment bills with
  // the first installment paid, so the generated district also prints installment lines.
  district.db().exec("UPDATE TCMaster SET SPayFlag = 'I', Pay1Flag = 'F' WHERE SPayFlag = ' ' AND rowid % 5 = 0");
  // Every printer row gets the device name PDF, so both windows print to files.
  district.db().exec("UPDATE tbl_Printers SET DeviceName = 'PDF'");
  const QByteArray oldPrintDir = qgetenv("TAXCOLL_PRINT_DIR");
  qputenv("TAXCOLL_PRINT_DIR", dir);
  InstallPrinterJobs();
  setPrintJobFactory({});
  ScriptedPrompter prompter;
  for (const char* name : {"frmREPrintLeftForCollectionReport", "frmREPrintReturnsProof"}) {
    ShowTaskWindow(QString::fromLatin1(name));
    TaskWindowInstance(QString::fromLatin1(name))->findChild<QPushButton*>("cmdPrint")->click();
  }
  // One message per window, in the order of the loop above.
  EXPECT_EQ(prompter.texts(), QStringList({"Printing Complete.", "Printing Complete."}));
  qputenv("TAXCOLL_PRINT_DIR", oldPrintDir);
  // The sheets are checked only after the print folder setting has been put back.
  ExpectSoundPdfSheets(QString::fromUtf8(dir));
}
