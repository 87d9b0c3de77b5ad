/*
 * Drives the second-notice print window once for each body, school ("SC") and township ("CT"), by
 * clicking OK and checking the prompts, print jobs and database that result. SetUp swaps in a
 * print job factory whose recording surfaces report into the fixture when they are destroyed, that
 * is when the window ends a job. It then opens the window and makes it active so focus can be
 * checked. TearDown deletes the window only if it is still registered and clears the factory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "notices/frmREPrintSecondNotices.h"
#include "platform/PrintJobs.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

class SecondNoticeWindow : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The factory captures this, so it must be cleared before the fixture is destroyed. Each job
    // must ask for the Letter printer and adds one to jobs.
    setPrintJobFactory([this](PrinterRole role, const QString&) -> std::unique_ptr<Surface> {
      EXPECT_EQ(role, PrinterRole::Letter);
      ++jobs;
      struct Kept : RecordingSurface {
        SecondNoticeWindow* owner = nullptr;
        // Counts are read only after the job is finished. Pages add up over jobs, while duplex and
        // originLeft keep the last job's values.
        ~Kept() override {
          owner->pages += pages;
          owner->duplex = duplexRequested();
          // The scale origin is the negated left margin, so negating it gives back the typed
          // margin: -200 by default.
          owner->originLeft = -scaleLeft();
          // Each letter draws one "Totals" row, so this counts the letters drawn.
          for (const Text& t : texts)
            if (t.text == "Totals") ++owner->totalsRows;
        }
      };
      auto s = std::make_unique<Kept>();
      s->owner = this;
      return s;
    });
    window = qobject_cast<frmREPrintSecondNotices*>(ShowTaskWindow(GetParam()));
    ASSERT_NE(window, nullptr);
    // The window must be active before tests compare QApplication::focusWidget with a box.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  void TearDown() override {
    // The window may already be gone when it closed itself and was deferred-deleted. In that case
    // the QPointer is null and the registry no longer lists it.
    if (ExistingTaskWindow(GetParam())) delete window.data();
    setPrintJobFactory({});
  }
  QLineEdit* box(const char* name) { return window->findChild<QLineEdit*>(name); }
  void ok() { QTest::mouseClick(window->findChild<QPushButton*>("cmdOK"), Qt::LeftButton); }
  // The school body is picked by the "SC" suffix of the window name.
  bool school() const { return QString(GetParam()).endsWith("SC"); }

  TestDistrict district;
  ScriptedPrompter prompter;
  QPointer<frmREPrintSecondNotices> window;
  int jobs = 0, pages = 0, totalsRows = 0;
  bool duplex = false;
  double originLeft = 0;
};

TEST_P(SecondNoticeWindow, PrintsALetterPerOwnerAndSaysHowMany) {
  EXPECT_EQ(window->windowTitle(), school() ? "Print Second Notices - School" : "Print Second Notices - Twp");
  // The mail date of the calendar the body follows: the school bills on the late one.
  EXPECT_EQ(box("txtMailDate")->text(), school() ? "7/1/2019" : "3/1/2019");
  EXPECT_FALSE(box("txtLeftMargin")->isVisible());
  EXPECT_EQ(box("txtLeftMargin")->text(), "-200");
  EXPECT_FALSE(box("txtName")->isVisible());
  ok();
  // Nine letters means one job of nine pages with nine totals rows. Only the school run asks for
  // duplex.
  EXPECT_EQ(prompter.texts(), QStringList{"Printing Complete - 9 printed."});
  EXPECT_EQ(prompter.titles(), QStringList{"Print Tax Bill Second Notices"});
  EXPECT_EQ(jobs, 1);
  EXPECT_EQ(pages, 9);
  EXPECT_EQ(totalsRows, 9);  // the count said equals the letters drawn
  EXPECT_EQ(duplex, school());
  EXPECT_EQ(originLeft, -200);
  EXPECT_TRUE(box("txtName")->isVisible());
  EXPECT_EQ(box("txtName")->text(), "");
  EXPECT_EQ(box("txtNumberOfMailers")->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), box("txtSControl"));
  // No bill is left with an empty Pay1Flag after the run.
  EXPECT_EQ(district.db().scalar("SELECT count(*) FROM TCMaster WHERE Pay1Flag = ''").toInt(), 0);
}

TEST_P(SecondNoticeWindow, TheNumberOfMailersLimitsTheRunAndMustBeANumber) {
  // "2.5" rounds half to even, giving 2 letters.
  box("txtNumberOfMailers")->setText("2.5");
  ok();
  EXPECT_EQ(prompter.texts(), QStringList{"Printing Complete - 2 printed."});
  EXPECT_EQ(pages, 2);

  prompter.clear();
  box("txtNumberOfMailers")->setText("two");
  ok();
  EXPECT_EQ(prompter.texts(), QStringList{"Number Of Mailers Must Be Numeric"});
  EXPECT_EQ(prompter.titles(), QStringList{"Select Number Of Mailers"});
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Exclamation);
  EXPECT_EQ(QApplication::focusWidget(), box("txtNumberOfMailers"));
  // A refused count opens no job, so jobs stays at 1 from the first run.
  EXPECT_EQ(jobs, 1);
  // Nothing was written: the blank flags are still blank.
  EXPECT_EQ(district.db().scalar("SELECT count(*) FROM TCMaster WHERE CPayFlag = ''").toInt(), school() ? 1 : 0);

  prompter.clear();
  box("txtNumberOfMailers")->setText("0");
  ok();
  EXPECT_EQ(prompter.texts(), QStringList{"Printing Complete - 0 printed."});
  // A limit of zero reports 0 printed and opens no job.
  EXPECT_EQ(jobs, 1);
}

// Every letter prints the mail date: a text that is no date is refused before anything is written.
TEST_P(SecondNoticeWindow, TheMailDateMustBeADate) {
  // An impossible day, an empty box and plain words are each refused with the same message, and
  // focus goes back to the mail date box.
  for (const char* typed : {"02/30/2019", "", "someday"}) {
    prompter.clear();
    box("txtMailDate")->setText(typed);
    ok();
    EXPECT_EQ(prompter.texts(), QStringList{"Original Mail Date Must Be A Valid Date"}) << typed;
    EXPECT_EQ(prompter.titles(), QStringList{"Enter Original Mail Date"});
    EXPECT_EQ(QApplication::focusWidget(), box("txtMailDate"));
  }
  EXPECT_EQ(jobs, 0);
  EXPECT_EQ(district.db().scalar("SELECT count(*) FROM TCMaster WHERE CPayFlag = ''").toInt(), 1);  // not written
  prompter.clear();
  box("txtMailDate")->setText("08/01/2019");
  ok();
  EXPECT_EQ(prompter.texts(), QStringList{"Printing Complete - 9 printed."});
}

TEST_P(SecondNoticeWindow, AnIncompleteAdjustmentPrintsNothingAndClosesTheWindow) {
  // An "A" adjustment flag marks the bill's adjustment as incomplete.
  district.db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    2'");
  ok();
  ASSERT_EQ(prompter.titles(), QStringList{"Database Integrity Error"});
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Critical);
  EXPECT_EQ(jobs, 0);
  // The window closes through a deferred delete, so posted deletes are flushed before the registry
  // is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ExistingTaskWindow(GetParam()));
}

TEST_P(SecondNoticeWindow, NoLetterPrinterPrintsNothingAndTheWindowStays) {
  // Without a Letter printer row the run stops before any job, and the window stays open.
  district.db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  ok();
  EXPECT_EQ(prompter.texts(), QStringList{"There is currently no LETTER size printer assigned."});
  EXPECT_EQ(jobs, 0);
  EXPECT_TRUE(ExistingTaskWindow(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(BothBodies, SecondNoticeWindow,
                         ::testing::Values("frmREPrintSecondNoticesSC", "frmREPrintSecondNoticesCT"));

}  // namespace

namespace {

// Prints the run through the program's own "PDF" printer when
// TAXCOLL_PRINT_DIR names a folder, for looking at the letters.
TEST_P(SecondNoticeWindow, PrintsThroughThePdfPrinter) {
  if (qEnvironmentVariableIsEmpty("TAXCOLL_PRINT_DIR")) GTEST_SKIP() << "set TAXCOLL_PRINT_DIR to write the letters";
  // The recording factory is cleared and the program's own printer jobs are installed, so the
  // letters go to a real printer.
  setPrintJobFactory({});
  InstallPrinterJobs();
  // One owner with 26 bills, so that a table goes on on a second sheet.
  Db& db = district.db();
  // 26 bills for one owner fill a whole letter, so its table goes on to a second sheet.
  for (int i = 1; i <= 26; ++i)
    db.exec(
        "INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Addr1, City, State, ZipCode, School, PSchool, "
        "Twp, PTwp, SPayFlag, TPayFlag, Pay1Flag, Pay2Flag, Pay3Flag) VALUES ('25', '0', ?, ?, 'ZIMMER ZOE', "
        "'7 PINE ST', 'MOUNT PLEASANT', 'PA', '15666', 12345, 13580, 2000, 2100, ' ', ' ', ' ', ' ', ' ')",
        {QString("Z%1").arg(i, 5, 10, QChar('0')), QString("Z%1").arg(i, 4, 10, QChar('0'))});
  ok();
  // The nine district letters plus this owner's single letter make 10.
  EXPECT_EQ(prompter.texts().last(), "Printing Complete - 10 printed.");
}

}  // namespace
