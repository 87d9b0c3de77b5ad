/*
 * Drives the municipal and the school real estate tax bill windows through their Qt controls
 * against a test district database, checking the prompts shown, where focus lands, what the print
 * jobs hold and whether the window closes itself. The fixture opens one window at a time, keeps a
 * guarded pointer to it and finds its controls by object name. A scripted prompter records each
 * message box in place of a user, and a job recorder captures print output in place of a printer.
 * One test prints real PDF files through the printer setup from InstallPrinterJobs, and another
 * opens both windows through the task window registry with a bill number handed over, as another
 * window would.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "adjustments/BillHistory.h"
#include "adjustments/WindowHandOffs.h"
#include "bills/frmREPrintTaxBills.h"
#include "shell/TaskWindows.h"
#include "shell/PrinterChoice.h"
#include "support/District.h"
#include "support/PdfFiles.h"
#include "support/ScriptedPrompter.h"
#include "TaxBillSupport.h"

namespace {

// gtest builds a new fixture for each test, so each test starts with a fresh district database,
// prompt log and job record.
class TaxBillWindow : public ::testing::Test {
 protected:
  // The window is deleted when it closes, so a window that closes itself also frees itself.
  // Showing and activating it lets focus and key events reach its controls, which the focus checks
  // depend on.
  template <class W>
  W* Open() {
    auto* w = new W;
    w->setAttribute(Qt::WA_DeleteOnClose);
    window = w;
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    return w;
  }
  // The QPointer is null once the window has deleted itself, and deleting null does nothing; a
  // window still open is deleted here.
  void TearDown() override { delete window.data(); }

  // Returns null when no line edit has that object name.
  QLineEdit* Box(const char* name) { return window->findChild<QLineEdit*>(name); }
  void Set(const char* name, const QString& text) { Box(name)->setText(text); }
  // Clicks cmdOK directly, so it does not depend on which control has focus.
  void OK() { window->findChild<QPushButton*>("cmdOK")->click(); }
  // Returns an empty string when no widget has focus.
  QString Focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
  // Lets a window that closed itself go.
  void Settle() {
    // Runs the posted close first; the deferred deletion is then sent explicitly, because outside
    // a running event loop processEvents alone does not carry out deleteLater. Only after that
    // does the guarded pointer become null.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TestDistrict district;
  ScriptedPrompter prompts;
  // Counts the jobs opened as well as keeping them, so refusals can be checked to open no job at
  // all.
  RecordedJobs printed;
  // Becomes null when the window is destroyed; tests use this to tell that a window closed itself.
  QPointer<QWidget> window;
};

}  // namespace

// Each row leaves exactly one box wrong, in the order bill number, left margin, top margin. Each
// row therefore also shows that the boxes before it pass, and that only the check for the wrong
// box raises its single exclamation prompt and takes focus.
TEST_F(TaxBillWindow, BothWindowsCheckTheirBoxesInOrder) {
  struct Step {
    const char *billNo, *left, *top;
    const char* message;
    const char* focus;
  } steps[] = {
      {"", "0", "0", "Bill Number Must Be Specified", "txtBillNo"},
      {"12B", "0", "0", "Bill Number Must Be Numeric", "txtBillNo"},
      {"12", "", "0", "Left Margin Must Be Specified", "txtLeftMargin"},
      {"12", "1O", "0", "Left Margin Must Be Numeric", "txtLeftMargin"},
      {"12", "0", "", "Top Margin Must Be Specified", "txtTopMargin"},
      {"12", "0", "x", "Top Margin Must Be Numeric", "txtTopMargin"},
  };
  // Pass 0 opens the municipal window and pass 1 the school window; both run the same steps.
  for (int school = 0; school < 2; ++school) {
    if (school)
      Open<frmREPrintTaxBillsSC>();
    else
      Open<frmREPrintTaxBillsCT>();
    for (const Step& s : steps) {
      // Cleared for each step, so the size check counts only the prompts from this click.
      prompts.clear();
      Set("txtBillNo", s.billNo);
      Set("txtLeftMargin", s.left);
      Set("txtTopMargin", s.top);
      OK();
      ASSERT_EQ(prompts.log.size(), 1u) << s.message;
      EXPECT_EQ(prompts.log[0].request.text, s.message);
      EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Exclamation);
      EXPECT_EQ(Focused(), s.focus) << s.message;
    }
    // None of the refusals got as far as opening a print job.
    EXPECT_EQ(printed.opened, 0);
    // Deleting here nulls the guarded pointer, so the window opened in the next pass is the one
    // TearDown sees.
    delete window.data();
  }
}

TEST_F(TaxBillWindow, MunicipalBillPrintsAndTheWindowWaitsForTheNext) {
  auto* w = Open<frmREPrintTaxBillsCT>();
  EXPECT_EQ(w->windowTitle(), "Print Real Estate Tax Bills");
  EXPECT_EQ(Box("txtYear")->text(), "2019");
  EXPECT_EQ(Box("txtLeftMargin")->text(), "0");
  EXPECT_FALSE(Box("txtName")->isVisible());
  // The name box shows the bill row's own name while the bill prints.
  QString shownName;
  // The factory runs while the bill is printing, so the name box is read here before the window
  // clears it afterwards.
  setPrintJobFactory([&](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
    shownName = Box("txtName")->text();
    ++printed.opened;
    return std::make_unique<RecordedJobs::Job>(printed.jobs);
  });
  Box("txtBillNo")->setFocus();
  // Typed through key events rather than set, so the box's own key handling applies.
  QTest::keyClicks(Box("txtBillNo"), "146");
  Set("txtLeftMargin", "250");
  w->findChild<QCheckBox*>("chkPrintAddress")->setChecked(true);
  // Return in the bill number box prints, just as OK does.
  QTest::keyClick(Box("txtBillNo"), Qt::Key_Return);
  EXPECT_EQ(prompts.texts(), QStringList({"Printing Complete."}));
  EXPECT_EQ(prompts.titles(), QStringList({"Print Real Estate Tax Bills"}));
  EXPECT_EQ(shownName, "YOUNG WILLIAM & KAREN");
  ASSERT_EQ(printed.jobs.size(), 1u);
  const RecordingSurface& job = printed.jobs[0];
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.pages, 2);
  EXPECT_TRUE(job.pageText(1).contains("GARCIA LUIS A"));
  // The margins are checked but the municipal bill prints from the page corner.
  EXPECT_DOUBLE_EQ(job.find("Taxes are due and payable and")->x, 500);
  // After printing, the bill boxes are emptied, the name box stays shown, focus returns to the
  // bill number and the margins are kept for the next bill.
  for (const char* box : {"txtBillNo", "txtControl", "txtMap", "txtName"}) EXPECT_EQ(Box(box)->text(), "") << box;
  EXPECT_TRUE(Box("txtName")->isVisible());
  EXPECT_EQ(Focused(), "txtBillNo");
  EXPECT_EQ(Box("txtLeftMargin")->text(), "250");

  prompts.clear();
  // With the bill number now empty, OK refuses again, which shows the window is ready for another
  // bill.
  OK();
  EXPECT_EQ(prompts.texts(), QStringList({"Bill Number Must Be Specified"}));
}

TEST_F(TaxBillWindow, MunicipalBillNumberBoxTakesCapitalsAndAStarClearsIt) {
  Open<frmREPrintTaxBillsCT>();
  QLineEdit* bill = Box("txtBillNo");
  bill->setFocus();
  // Lowercase typed into the box shows in capitals.
  QTest::keyClicks(bill, "a1");
  EXPECT_EQ(bill->text(), "A1");
  // A lone star, even with spaces around it, empties the box; two stars stay as typed.
  Set("txtBillNo", " * ");
  EXPECT_EQ(bill->text(), "");
  Set("txtBillNo", "**");
  EXPECT_EQ(bill->text(), "**");
  Set("txtBillNo", "  12");  // put in by another window: unchanged until OK
  EXPECT_EQ(bill->text(), "  12");
}

TEST_F(TaxBillWindow, NoLetterPrinterClosesTheWindow) {
  // With no Letter printer left, the municipal window reports a missing Laser size printer and the
  // school window a missing Letter printer, both as critical prompts.
  district.db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  const std::pair<bool, const char*> cases[] = {{false, "There is currently no Laser size printer assigned."},
                                                {true, "There is currently no Letter printer assigned."}};
  for (const auto& [school, text] : cases) {
    prompts.clear();
    if (school)
      Open<frmREPrintTaxBillsSC>();
    else
      Open<frmREPrintTaxBillsCT>();
    Set("txtBillNo", "1");
    OK();
    EXPECT_EQ(prompts.texts(), QStringList({text}));
    EXPECT_EQ(prompts.titles(), QStringList({"Printer Error"}));
    EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Critical);
    // After the prompt the window closes itself, so once deletions run the pointer is null.
    Settle();
    EXPECT_TRUE(window.isNull());
  }
  EXPECT_EQ(printed.opened, 0);
}

TEST_F(TaxBillWindow, IntegrityErrorsPrintNothingAndCloseTheWindow) {
  // An adjustment flag on bill 1 leads to an integrity error, and an address change flag on bill 2
  // leads to the incomplete address change text; both close the window and print nothing.
  district.db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'");
  Open<frmREPrintTaxBillsCT>();
  Set("txtBillNo", "1");
  OK();
  EXPECT_EQ(prompts.titles(), QStringList({"Database Integrity Error"}));
  Settle();
  EXPECT_TRUE(window.isNull());

  district.db().exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    2'");
  prompts.clear();
  Open<frmREPrintTaxBillsSC>();
  Set("txtBillNo", "2");
  OK();
  EXPECT_EQ(prompts.texts(), QStringList({kIncompleteAddressChangeText}));
  Settle();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(printed.opened, 0);
}

TEST_F(TaxBillWindow, NoBillLeavesTheWindowAsItIs) {
  Open<frmREPrintTaxBillsCT>();
  Set("txtBillNo", "A12");
  OK();
  EXPECT_EQ(prompts.texts(), QStringList({kNoTaxBillsText}));
  EXPECT_EQ(prompts.titles(), QStringList({"Print Real Estate Tax Bills"}));
  // A bill number with a leading letter is padded with zeros after the letter to five characters,
  // and the window stays open for another try.
  EXPECT_EQ(Box("txtBillNo")->text(), "A0012");
  Settle();
  EXPECT_FALSE(window.isNull());
  EXPECT_EQ(printed.opened, 0);
}

TEST_F(TaxBillWindow, MunicipalWindowWithoutItsOfficeRowsSaysWhichAndCloses) {
  // Without the office's Millfile rows, the window refuses as it opens, before any entry, names
  // the missing row and closes.
  district.db().exec("DELETE FROM Millfile WHERE District = '25'");
  Open<frmREPrintTaxBillsCT>();
  EXPECT_EQ(prompts.texts(),
            QStringList({"The office's settings cannot be read: the office's settings row (Millfile 25-0) is missing. "
                         "The Print Real Estate Tax Bills window will close."}));
  Settle();
  EXPECT_TRUE(window.isNull());
}

TEST_F(TaxBillWindow, SchoolWindowNeedsTheMillageRowOfTheTypedYear) {
  auto* w = Open<frmREPrintTaxBillsSC>();
  EXPECT_EQ(w->windowTitle(), "Print School Real Estate Tax Bills");
  EXPECT_EQ(Box("txtYear")->text(), "2019");
  // Four characters in the year box move on to the bill number.
  QLineEdit* year = Box("txtYear");
  year->setFocus();
  year->selectAll();
  // Typing the fourth character of the year moves focus on to the bill number box.
  QTest::keyClicks(year, "2020");
  EXPECT_EQ(Focused(), "txtBillNo");
  Set("txtBillNo", "1");
  OK();
  EXPECT_EQ(prompts.texts(), QStringList({kSchoolMillageMissingText}));
  EXPECT_EQ(printed.opened, 0);
  // The bill number is right-aligned to five characters during OK, even though the bill is then
  // refused.
  EXPECT_EQ(Box("txtBillNo")->text(), "    1");

  prompts.clear();
  // The year that has a millage row lets the same bill print.
  Set("txtYear", "2019");
  OK();
  EXPECT_EQ(prompts.texts(), QStringList({"Printing Complete."}));
  ASSERT_EQ(printed.jobs.size(), 1u);
  EXPECT_TRUE(printed.jobs[0].finished);
  EXPECT_EQ(printed.jobs[0].scaleLeft(), 0);  // the origin is back where it was
}

// Both bills through the program's own "PDF" printer, as the office prints
// them. TAXCOLL_BILL_PDF_DIR keeps the files for a look.
TEST(TaxBillPdf, BillsPrintThroughThePdfPrinter) {
  TestDistrict district;
  ScriptedPrompter prompts;
  QTemporaryDir temporary;
  // Setting TAXCOLL_BILL_PDF_DIR keeps the files; otherwise they go to a temporary folder that is
  // removed when the test ends.
  const QString dir = qEnvironmentVariableIsSet("TAXCOLL_BILL_PDF_DIR") ? qEnvironmentVariable("TAXCOLL_BILL_PDF_DIR")
                                                                        : temporary.path();
  // Points the PDF printer's output at dir while these bills print.
  qputenv("TAXCOLL_PRINT_DIR", dir.toUtf8());
  InstallPrinterJobs();
  // Counting the files already there lets a kept folder with earlier runs still be checked for
  // exactly four new files.
  const int before = QDir(dir).entryList({"*.pdf"}, QDir::Files).size();
  auto print = [&prompts](QWidget* w, const char* billNo, bool addressPage) {
    w->findChild<QLineEdit*>("txtBillNo")->setText(billNo);
    w->findChild<QCheckBox*>("chkPrintAddress")->setChecked(addressPage);
    w->findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(prompts.texts().last(), "Printing Complete.");
  };
  {
    frmREPrintTaxBillsCT ct;
    print(&ct, "3", true);
    print(&ct, "12", false);
  }
  {
    frmREPrintTaxBillsSC sc;
    print(&sc, "3", true);
    print(&sc, "146", false);
  }
  // Puts back the default job factory and environment, so later tests do not write PDFs.
  setDefaultPrintJobFactory(nullptr);
  qunsetenv("TAXCOLL_PRINT_DIR");
  EXPECT_EQ(QDir(dir).entryList({"*.pdf"}, QDir::Files).size(), before + 4);
  ExpectSoundPdfSheets(dir);
}

TEST(TaxBillHandOff, AnotherWindowFillsTheBillNumberAndEnterOnOkPrints) {
  TestDistrict district;
  ScriptedPrompter prompts;
  RecordedJobs printed;
  for (const char* name : {"frmREPrintTaxBillsCT", "frmREPrintTaxBillsSC"}) {
    ASSERT_TRUE(IsTaskWindowRegistered(name));
    // Returns the OK button of the window it opened, with the bill number filled in exactly as
    // handed over, leading spaces included.
    QWidget* ok = OpenTaxBillWindow(name, "  145");
    ASSERT_NE(ok, nullptr);
    QWidget* w = ok->window();
    EXPECT_EQ(w->findChild<QLineEdit*>("txtBillNo")->text(), "  145");
    QApplication::setActiveWindow(w);
    ok->setFocus();
    // Return on the focused OK button prints the handed-over bill.
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(prompts.texts().last(), "Printing Complete.");
  }
  ASSERT_EQ(printed.jobs.size(), 2u);
  EXPECT_NE(printed.jobs[0].find("59.50"), nullptr);   // Twp of AdjNo 2
  EXPECT_NE(printed.jobs[1].find("561.00"), nullptr);  // School of AdjNo 2
  // Windows opened through the registry are not owned by any fixture, so they are closed here.
  CloseTaskWindowsExcept();
}
