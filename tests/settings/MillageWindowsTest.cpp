/*
 * Drives the county, school and township millage windows against a test district's database,
 * opening them through the task-window registry and answering every message box with a prompter
 * that also notes whether the wait message was on screen. Each test checks the windows' boxes,
 * focus and messages, and reads the Millfile rows to see what Accept wrote or refused to write.
 * Print Screen is checked by swapping in a print job factory whose jobs keep a record of
 * themselves in a vector the test owns. Tear-down removes that factory and closes every task
 * window, so each test starts with a fresh window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "db/Office.h"
#include "platform/PrintJobs.h"
#include "shell/TaskWindows.h"
#include "shell/frmMessage.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

// Another task window to switch to and back from.
const bool kOtherRegistered = RegisterTaskWindow("frmOtherTaskForTest", [] {
  // The registration runs during static initialization, so the name is already known when a test
  // first asks to show it; the one line edit gives it something to take the focus.
  auto* w = new QWidget;
  (new QLineEdit(w))->setObjectName("txtOther");
  return w;
});

// The text of the wait message on screen, or a null text when it is not shown.
QString WaitMessageShown() {
  // A null text, unlike an empty one, means there is no wait message or it is hidden.
  frmMessage* m = ExistingWaitMessage();
  return m && m->isVisible() ? m->lblMessage->text() : QString();
}

// Records, with every message box, whether the wait message was on screen.
class WatchingPrompter : public ScriptedPrompter {
 public:
  // The wait message's state is recorded before the message is answered, so waitShown gets one
  // entry per message box, in the order the boxes came.
  MsgAnswer message(const MessageRequest& r) override {
    waitShown << WaitMessageShown();
    return ScriptedPrompter::message(r);
  }
  // Valid only after at least one message box; the tests check the log's size first.
  const MessageRequest& last() const { return log.back().request; }
  QStringList waitShown;
};

// processEvents alone does not delete objects queued with deleteLater, so deferred deletes are
// sent explicitly, then events those deletions post are handled; only then is a closed window
// really gone, as checks like ExistingWaitMessage() == nullptr need.
void Settle() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

class MillageWindows : public ::testing::Test {
 protected:
  // The factory a test set captures a local vector, so it is replaced by an empty one before that
  // vector goes; closing the task windows keeps one test's typing out of the next.
  void TearDown() override {
    setPrintJobFactory({});
    CloseTaskWindowsExcept();
    Settle();
  }

  // Settling lets the window finish filling itself and placing the focus before a test looks.
  QWidget* open(const char* name) {
    QWidget* w = ShowTaskWindow(name);
    Settle();
    return w;
  }
  // These look widgets up by object name among all of the window's descendants.
  static QLineEdit* box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name); }
  static QString text(QWidget* w, const char* name) { return box(w, name)->text(); }
  static void type(QWidget* w, const char* name, const QString& t) { box(w, name)->setText(t); }
  static bool ticked(QWidget* w, const char* name) { return w->findChild<QAbstractButton*>(name)->isChecked(); }
  static void click(QWidget* w, const char* name) {
    w->findChild<QAbstractButton*>(name)->click();
    Settle();
  }
  // An empty name when nothing has the focus.
  static QString focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : ""; }
  // Reads a column of district 25, ward 0, as text, to check what Accept stored.
  QString office(const char* column) {
    return district.db()
        .scalar(QString("SELECT %1 FROM Millfile WHERE District = '25' AND Ward = '0'").arg(column))
        .toString();
  }

  TestDistrict district;
  WatchingPrompter prompter;
};

}  // namespace

TEST_F(MillageWindows, EachWindowFillsItselfWhenFirstShown) {
  QWidget* county = open("frmMaintainMillagesCounty");
  EXPECT_EQ(county->windowTitle(), "Maintain County Millages");
  EXPECT_EQ(county->findChild<QLabel*>("lblCountyName")->text(), "MARROWDALE COUNTY");
  EXPECT_EQ(text(county, "txtCMR"), "5.2");
  EXPECT_EQ(text(county, "txtC1TaxName"), "CO DEBT");
  EXPECT_EQ(focused(), "txtCMR");
  EXPECT_EQ(ExistingWaitMessage(), nullptr);  // unloaded, not only hidden

  QWidget* school = open("frmMaintainMillagesSchool");
  EXPECT_EQ(school->windowTitle(), "Maintain School Millages");
  EXPECT_EQ(school->findChild<QLabel*>("lblSchoolDist")->text(), "MOUNT PLEASANT AREA SCHOOL DISTRICT");
  EXPECT_EQ(text(school, "txtMailDate"), "07/01/2019");  // the late calendar: the school bills late
  EXPECT_TRUE(ticked(school, "optBillSchoolLate"));
  EXPECT_FALSE(school->findChild<QRadioButton*>("optBillSchoolLate")->isEnabled());
  EXPECT_EQ(focused(), "txtSMR");

  QWidget* township = open("frmMaintainMillagesTownship");
  EXPECT_EQ(township->windowTitle(), "Maintain Township/Borough/City Millages");
  EXPECT_EQ(township->findChild<QLabel*>("lblTwpBoro")->text(), "MOUNT PLEASANT TWP");
  EXPECT_EQ(text(township, "txtTMR"), "1.75");
  EXPECT_EQ(text(township, "txtLateMailDate"), "07/01/2019");
  EXPECT_EQ(text(township, "txtCertFee"), "15");
  EXPECT_EQ(text(township, "txtCMR"), "5.2");
  EXPECT_FALSE(box(township, "txtCMR")->isEnabled());
  EXPECT_TRUE(ticked(township, "optBillTwpEarly"));
  EXPECT_TRUE(ticked(township, "optBillCountyEarly"));
  EXPECT_EQ(focused(), "txtTMR");
  EXPECT_TRUE(prompter.log.empty());
}

TEST_F(MillageWindows, ReloadsOnlyWhenComingBackFromAnotherTaskWindow) {
  QWidget* county = open("frmMaintainMillagesCounty");
  type(county, "txtCMR", "99");

  // A message box or the wait message takes the focus and gives it back.
  QWidget box;
  (new QLineEdit(&box))->setFocus();
  box.show();
  box.activateWindow();
  Settle();
  EXPECT_NE(focused(), "txtCMR");
  box.close();
  county->activateWindow();
  Settle();
  EXPECT_EQ(text(county, "txtCMR"), "99");

  // Another task window, then back: the stored value replaces the typing.
  open("frmOtherTaskForTest");
  // The window already exists, so showing it again brings back the same widget, which reloads
  // because another task window was shown in between.
  ShowTaskWindow("frmMaintainMillagesCounty");
  Settle();
  EXPECT_EQ(text(county, "txtCMR"), "5.2");

  // Exit closes the window; the menu makes a new one that reads the row.
  type(county, "txtCMR", "77");
  // Exit destroys the window, so the 77 typed into it is lost and the next open reads 5.2 from the
  // row.
  click(county, "cmdExit");
  EXPECT_EQ(ExistingTaskWindow("frmMaintainMillagesCounty"), nullptr);
  EXPECT_EQ(text(open("frmMaintainMillagesCounty"), "txtCMR"), "5.2");
}

TEST_F(MillageWindows, AcceptStopsAtTheFirstFailedCheckAndWritesNothing) {
  QWidget* county = open("frmMaintainMillagesCounty");
  // The blank becomes 0 before the checks, then the non-numeric discount rate stops Accept at its
  // check, with the focus moved to that box.
  type(county, "txtCMR", "");
  type(county, "txtCD", "2 pct");
  click(county, "cmdAccept");
  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_EQ(prompter.last().text, "County Real Estate Discount Rate must be numeric.");
  EXPECT_EQ(prompter.last().title, "Enter Millage Rates");
  EXPECT_EQ(prompter.last().icon, MsgIcon::Exclamation);
  EXPECT_EQ(focused(), "txtCD");
  EXPECT_EQ(text(county, "txtCMR"), "0");  // blanks became zero before the checks
  EXPECT_TRUE(prompter.waitShown[0].isNull());
  // The stored rate is still 5.2, so the failed check wrote nothing.
  EXPECT_EQ(CountyMillfile(district.db())->decimal("SMR"), *Decimal::parse("5.2"));
}

TEST_F(MillageWindows, AcceptSavesAndKeepsTheBoxesAsTyped) {
  QWidget* county = open("frmMaintainMillagesCounty");
  type(county, "txtCMR", "6.125");
  // A blank box is saved and shown as 0; 6.125 in txtCMR is read back as 6.125 from the county
  // row's SMR column.
  type(county, "txtCPC", " ");
  click(county, "cmdAccept");
  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_EQ(prompter.last().text, "Record Changed");
  EXPECT_EQ(prompter.last().title, "Maintain Millages");
  EXPECT_EQ(prompter.last().icon, MsgIcon::None);
  EXPECT_TRUE(prompter.waitShown[0].isNull());  // the wait message is gone before the message
  EXPECT_EQ(text(county, "txtCMR"), "6.125");
  EXPECT_EQ(text(county, "txtCPC"), "0");
  EXPECT_EQ(CountyMillfile(district.db())->decimal("SMR"), *Decimal::parse("6.125"));

  QWidget* school = open("frmMaintainMillagesSchool");
  type(school, "txtSD", "3");
  click(school, "cmdAccept");
  EXPECT_EQ(prompter.last().text, "Record Updated");
  EXPECT_EQ(office("SD"), "3");
}

TEST_F(MillageWindows, ASaveThatFailsSaysWhyAndKeepsTheTyping) {
  QWidget* township = open("frmMaintainMillagesTownship");
  type(township, "txtTMR", "2.5");
  // The trigger makes every update of Millfile abort with this text, which the failure message
  // repeats after a blank line.
  district.db().exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON Millfile BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  click(township, "cmdAccept");
  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_EQ(prompter.last().text, "The millages could not be saved. Record NOT Changed.\n\ndisk I/O error");
  EXPECT_EQ(prompter.last().icon, MsgIcon::Critical);
  EXPECT_TRUE(prompter.waitShown[0].isNull());
  EXPECT_TRUE(WaitMessageShown().isNull());
  EXPECT_EQ(text(township, "txtTMR"), "2.5");
  district.db().exec("DROP TRIGGER refuse");

  // The row read at activation no longer has that tax year: nothing matches.
  district.db().exec("UPDATE Millfile SET TaxYear = '2020' WHERE District = '25'");
  click(township, "cmdAccept");
  EXPECT_EQ(prompter.last().text, "Record NOT Changed. The settings row of this district and tax year was not found.");
  EXPECT_EQ(prompter.last().icon, MsgIcon::Exclamation);
  EXPECT_EQ(office("TMR"), "1.75");
}

TEST_F(MillageWindows, ClearScreenEmptiesTheWindowAndResetReadsTheRowAgain) {
  QWidget* school = open("frmMaintainMillagesSchool");
  // Clear Screen empties the boxes and the billing choice but keeps the district's name, so Accept
  // then stops at the missing billing time frame.
  click(school, "cmdClearScreen");
  EXPECT_EQ(text(school, "txtSMR"), "");
  EXPECT_EQ(text(school, "txtPayment3Date"), "");
  EXPECT_FALSE(ticked(school, "optBillSchoolLate"));
  EXPECT_EQ(school->findChild<QLabel*>("lblSchoolDist")->text(), "MOUNT PLEASANT AREA SCHOOL DISTRICT");
  EXPECT_EQ(focused(), "txtSMR");
  click(school, "cmdAccept");
  EXPECT_EQ(prompter.last().text, "School Billing Time Frame must be selected.");
  EXPECT_EQ(prompter.last().title, "Enter Billing Time Frame");

  click(school, "cmdReset");
  EXPECT_EQ(text(school, "txtSMR"), "16.5");
  EXPECT_TRUE(ticked(school, "optBillSchoolLate"));
  click(school, "cmdAccept");
  EXPECT_EQ(prompter.last().text, "Record Updated");
}

TEST_F(MillageWindows, TheEscrowBoxShowsTheStoredChoiceAfterAReload) {
  QWidget* township = open("frmMaintainMillagesTownship");
  EXPECT_TRUE(ticked(township, "chkPrintEscrow"));
  EXPECT_FALSE(ticked(township, "chkLatePrintEscrow"));
  // Both boxes are changed from their stored state; Reset must bring back print escrow ticked and
  // late escrow unticked.
  click(township, "chkLatePrintEscrow");
  click(township, "chkPrintEscrow");
  click(township, "cmdReset");
  EXPECT_TRUE(ticked(township, "chkPrintEscrow"));
  EXPECT_FALSE(ticked(township, "chkLatePrintEscrow"));
}

TEST_F(MillageWindows, FigureDatesFillsOnlyItsOwnCalendar) {
  QWidget* township = open("frmMaintainMillagesTownship");
  // 12/31/2019 gives the same late calendar as in the billing dates table: face from 2/29/2020,
  // penalty from 4/29/2020.
  type(township, "txtLateMailDate", "12/31/2019");
  click(township, "cmdCalcDatesLate");
  EXPECT_EQ(text(township, "txtLateFaceDate1"), "2/29/2020");
  EXPECT_EQ(text(township, "txtLatePenDate"), "4/29/2020");
  EXPECT_EQ(text(township, "txtLateTaxDate"), "1/1/2020");
  EXPECT_EQ(text(township, "txtFaceDate1"), "05/01/2019");  // the early calendar stays
  EXPECT_TRUE(prompter.log.empty());

  // With the early mail date blank, the early calendar is refused and its boxes keep what they
  // held.
  type(township, "txtMailDate", "");
  click(township, "cmdCalcDatesEarly");
  EXPECT_EQ(prompter.last().text, "Early Billing Mail Date Must Be A Valid Date");
  EXPECT_EQ(prompter.last().title, "Enter Millage Dates");
  EXPECT_EQ(focused(), "txtMailDate");
  EXPECT_EQ(text(township, "txtDiscDate"), "04/30/2019");

  QWidget* school = open("frmMaintainMillagesSchool");
  // Figuring rewrites the typed mail date without leading zeros, from 03/01/2019 to 3/1/2019.
  type(school, "txtMailDate", "03/01/2019");
  click(school, "cmdCalcDates");
  EXPECT_EQ(text(school, "txtMailDate"), "3/1/2019");
  EXPECT_EQ(text(school, "txtLastDate"), "12/31/2019");
  EXPECT_EQ(text(school, "txtPayment1Date"), "08/31/2019");  // installments are not part of the calendar
}

// What a print job held when it ended.
struct PrintedJob {
  PrinterRole role;
  PageOrientation orientation;
  std::vector<RecordingSurface::Image> images;
  double pageWidth;
  bool finished;
};

// A recording surface that adds its record to the test's vector on destruction; the vector is held
// by reference, so it must outlive every job.
class KeptJob : public RecordingSurface {
 public:
  KeptJob(PrinterRole role, std::vector<PrintedJob>& out) : role_(role), out_(out) {}
  ~KeptJob() override { out_.push_back({role_, orientation(), images, pageWidth(), finished}); }

 private:
  PrinterRole role_;
  std::vector<PrintedJob>& out_;
};

TEST_F(MillageWindows, PrintScreenPrintsTheWindowImageOnTheLetterPrinter) {
  std::vector<PrintedJob> jobs;
  // The factory ignores its text argument and keeps the role it was asked for.
  setPrintJobFactory([&](PrinterRole role, const QString&) { return std::make_unique<KeptJob>(role, jobs); });

  QWidget* township = open("frmMaintainMillagesTownship");
  click(township, "cmdPrintScreen");
  QWidget* county = open("frmMaintainMillagesCounty");
  click(county, "cmdPrintScreen");
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].role, PrinterRole::Letter);
  // The township window prints landscape, the county one portrait; each is one image no wider than
  // the page.
  EXPECT_EQ(jobs[0].orientation, PageOrientation::Landscape);
  EXPECT_EQ(jobs[1].orientation, PageOrientation::Portrait);
  for (const PrintedJob& job : jobs) {
    ASSERT_EQ(job.images.size(), 1u);
    EXPECT_GT(job.images[0].width, 0);
    EXPECT_LE(job.images[0].width, job.pageWidth);
    EXPECT_TRUE(job.finished);
  }
  EXPECT_TRUE(prompter.log.empty());

  // With no Letter printer row, Print Screen refuses with a message and starts no job, so the
  // count stays at two.
  district.db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  click(county, "cmdPrintScreen");
  EXPECT_EQ(jobs.size(), 2u);
  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_EQ(prompter.last().text, "There is currently no LETTER size printer assigned.");
  EXPECT_EQ(prompter.last().title, "Printer Error");
  EXPECT_EQ(prompter.last().icon, MsgIcon::Critical);
}
