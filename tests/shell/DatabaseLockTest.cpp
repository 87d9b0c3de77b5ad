/*
 * Tests that windows and their handlers, meeting a data file that is locked by another connection,
 * missing a table or read-only, show the program's own message, write nothing, print nothing, keep
 * what was typed and stay usable. The fixtures build a test district, a scripted prompter that
 * catches every message and answer, and a main window on the district's connection, shown and
 * active, so task windows open and take focus as they do in use. ForeignLock and MissingTable make
 * the failure for as long as they live, so each test opens its window first and holds the failure
 * only around the command. Each test reads TaxCollectorApplication::escapedErrors before and
 * compares it after, so an error that ended outside the handler fails the test even when the
 * message looked right.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "db/Db.h"
#include "core/Items.h"
#include "distribution/Distribution.h"
#include "shell/DatabaseErrors.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/PrintedJobs.h"
#include "support/ScriptedPrompter.h"

namespace {

// A locked file keeps its "in use, try again" words after what could not be done.
QString InUse(const QString& failed, const char* undone = "Nothing was changed") {
  // Builds the expected locked-file message: InUse("The bill could not be looked up.", "Nothing
  // was shown") gives "The bill could not be looked up. The tax collector data file is in use by
  // another program. Nothing was shown; please try again in a moment."
  return failed + " The tax collector data file is in use by another program. " + undone +
         "; please try again in a moment.";
}

// Another program holding the file locked for writing, so that not even a
// read gets through, for as long as the object lives (or until release()).
class ForeignLock {
 public:
  // Opens its own Db on the same path, so the lock belongs to a second connection and the
  // program's connection meets it as another program's.
  explicit ForeignLock(const QString& path) {
    EXPECT_TRUE(db_.open(path));
    // The UPDATE sets District to its own value, so the transaction writes to the table without
    // changing any value, and the ROLLBACK in release() leaves the district as it was.
    db_.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    db_.exec(QStringLiteral("UPDATE tbl_District SET District = District"));
  }
  // Releasing here lets a test drop the lock by leaving a scope; a test that already called
  // release() gets a second call that finds the Db closed.
  ~ForeignLock() { release(); }
  void release() {
    // The isOpen check keeps a second release, or an open that failed, from sending ROLLBACK on a
    // closed connection.
    if (db_.isOpen()) db_.exec(QStringLiteral("ROLLBACK"));
    db_.close();
  }

 private:
  Db db_;
};

// Members are built in declaration order: the district first, then the prompter, then the main
// window on district.db(), so the main window never sees a connection that does not exist yet.
class DatabaseLock : public ::testing::Test {
 protected:
  DatabaseLock() {
    // The program waits a moment for a lock; the test does not wait long.
    district.db().setBusyTimeout(20);
    // Showing and activating the main window lets task windows open over it and take activation
    // and focus, which several tests depend on.
    main.show();
    QApplication::setActiveWindow(&main);
  }
  // The destructor body runs before the members are destroyed, so task windows are closed while
  // the main window and the district are still there.
  ~DatabaseLock() override { CloseTaskWindowsExcept(); }

  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main{district.db()};
};

}  // namespace

// A window whose load finds the file locked says so and stays closed; once
// the lock is gone it opens as usual.
TEST_F(DatabaseLock, AWindowLoadTellsTheFileIsInUseAndOpensLater) {
  // Each pair is a window's object name and the name its refusal message uses, as in "The Receive
  // Payment window could not be opened."
  const std::pair<const char*, const char*> windows[] = {
      {"frmREReceivePayment", "Receive Payment"}, {"frmREDistributeReceipts", "Distribute Receipts"},
      {"frmREAddressChange", "Change Address"},   {"frmREVoidReceipt", "Void Receipt"},
      {"frmREAdjustTaxBill", "Adjust Tax Bill"},  {"frmREPrintAdjustmentReport", "Print Adjustments"},
      {"frmAct169Report", "Act 169 Report"}};
  for (const auto& [name, command] : windows) {
    SCOPED_TRACE(name);
    {
      // The lock lives only in this block, so it is gone before the same window is opened a second
      // time below.
      ForeignLock lock(district.path());
      prompts.clear();
      // A null return is how ShowTaskWindow tells that the window was refused.
      EXPECT_EQ(ShowTaskWindow(QString::fromLatin1(name)), nullptr);
      EXPECT_EQ(prompts.texts(), QStringList{InUse(QStringLiteral("The %1 window could not be opened.").arg(command))});
      // No half-built window may be left registered after a refused load, or a later
      // ShowTaskWindow could return it instead of loading afresh.
      EXPECT_EQ(ExistingTaskWindow(QString::fromLatin1(name)), nullptr);
    }
    prompts.clear();
    // With the lock gone the same name must load, showing that the refused load left nothing
    // behind that blocks a second try.
    EXPECT_NE(ShowTaskWindow(QString::fromLatin1(name)), nullptr);
    EXPECT_EQ(prompts.texts(), QStringList());
  }
}

// A bill looked up while another program holds the file: the message, the
// number kept, and the same look-up works once the lock is gone.
TEST_F(DatabaseLock, ABillLookUpTellsTheFileIsInUseAndWorksAgainAfter) {
  QWidget* pay = ShowTaskWindow(QStringLiteral("frmREReceivePayment"));
  ASSERT_NE(pay, nullptr);
  auto* bill = pay->findChild<QLineEdit*>(QStringLiteral("txtBillNo"));
  {
    ForeignLock lock(district.path());
    bill->setFocus();
    // Typing then Tab makes the box lose focus, which is when the look-up runs against the locked
    // file.
    QTest::keyClicks(bill, QStringLiteral("1"));
    QTest::keyClick(bill, Qt::Key_Tab);
    EXPECT_EQ(prompts.texts(), QStringList{InUse("The bill could not be looked up.", "Nothing was shown")});
    EXPECT_TRUE(bill->isEnabled());
    // The typed "1" is kept padded to five characters even though the look-up failed, so a second
    // try needs no retyping.
    EXPECT_EQ(bill->text(), QStringLiteral("    1"));
  }
  prompts.clear();
  bill->setFocus();
  // Tab again with no new typing runs the same look-up, now without the lock.
  QTest::keyClick(bill, Qt::Key_Tab);
  EXPECT_EQ(prompts.texts(), QStringList());
  EXPECT_EQ(pay->findChild<QLineEdit*>(QStringLiteral("txtName"))->text(), QStringLiteral("ANDERSON JOHN R & MARY L"));
  // A found bill disables the bill box; after the failed look-up above it stayed enabled.
  EXPECT_FALSE(bill->isEnabled());
}

// Any other handler that meets the lock ends with the message, not the program.
TEST_F(DatabaseLock, AnyHandlerMeetingTheLockEndsWithTheMessage) {
  struct Case {
    const char* window;
    const char* box;  // filled in first, when given
    const char* command;
    QString said;
  };
  const Case cases[] = {
      {"frmREQueryTC", "txtName", "cmdSearch", InUse("The search could not be made.", "Nothing was shown")},
      {"frmMaintainMillagesCounty", nullptr, "cmdReset",
       InUse("The stored millages could not be read.", "Nothing was shown")},
  };
  // One count across both cases: an error escaping either handler raises it.
  const int escaped = TaxCollectorApplication::escapedErrors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    QWidget* w = ShowTaskWindow(QString::fromLatin1(c.window));
    ASSERT_NE(w, nullptr);
    auto* button = w->findChild<QPushButton*>(c.command);
    ASSERT_NE(button, nullptr);
    if (c.box) w->findChild<QLineEdit*>(c.box)->setText(QStringLiteral("A"));
    // The lock is taken after the window opened, so the load succeeds and only the command's
    // handler meets it; it lasts to the end of this iteration.
    ForeignLock lock(district.path());
    prompts.clear();
    // Only the last message would be checked by a looser test; joining all texts also fails if the
    // handler shows more than one message.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), c.said.toStdString());
  }
  EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
}

// A window whose activation reads the file (the notices propose the mail date
// from the settings) meets the lock with the message, not with an error
// through the event dispatch; activated again once the lock is gone, it reads.
TEST_F(DatabaseLock, AnActivationMeetingTheLockEndsWithTheMessage) {
  QWidget* notices = ShowTaskWindow(QStringLiteral("frmREPrintSecondNoticesCT"));
  ASSERT_NE(notices, nullptr);
  auto* date = notices->findChild<QLineEdit*>(QStringLiteral("txtMailDate"));
  // Lets the activation run, so the settings fill the mail date before the test relies on it.
  QCoreApplication::processEvents();
  ASSERT_FALSE(date->text().isEmpty());
  // Opening another window moves activation away, so focusing the notices later is a fresh
  // activation that reads the file again.
  QWidget* pay = ShowTaskWindow(QStringLiteral("frmREReceivePayment"));
  ASSERT_NE(pay, nullptr);
  const int escaped = TaxCollectorApplication::escapedErrors();
  // Clearing the date makes the read visible: an empty box afterwards means the activation did not
  // fill it.
  date->clear();
  {
    ForeignLock lock(district.path());
    prompts.clear();
    FocusTaskWindow(notices);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.texts(), QStringList{InUse("The original mail date could not be read.", "Nothing was shown")});
    EXPECT_EQ(date->text(), QString());
  }
  // Going to the payment window and back gives the notices a new activation, now without the lock.
  FocusTaskWindow(pay);
  FocusTaskWindow(notices);
  QCoreApplication::processEvents();
  EXPECT_FALSE(date->text().isEmpty());
  EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
}

// ---------------------------------------------------------------------------
// Every printing window meets a failing database at Print and at Preview: the
// message names what was not done, nothing reaches the printer, the window
// stays usable, and no error travels on through Qt's event dispatch.

namespace {

// One row per printing window; the same row drives a locked run and a missing-table run of each of
// its commands.
struct PrintingWindow {
  const char* name;
  const char* what;                    // the printout, as the message names it
  const char* table;                   // a table the run reads
  const char* print;                   // its Print command
  bool preview;                        // with a Preview command
  std::function<void(QWidget*)> fill;  // the entries a run needs
};

// ASSERT_NE inside a helper returns only from this helper; the test goes on.
void Set(QWidget* w, const char* box, const QString& text) {
  auto* e = w->findChild<QLineEdit*>(box);
  ASSERT_NE(e, nullptr) << box;
  e->setText(text);
}

// The whole of 2019, so each report covers the dates on file.
void DateRange(QWidget* w, const char* start, const char* end) {
  Set(w, start, QStringLiteral("01/01/2019"));
  Set(w, end, QStringLiteral("12/31/2019"));
}

void Choose(QWidget* w, const char* combo, int index) { w->findChild<QComboBox*>(combo)->setCurrentIndex(index); }

const PrintingWindow kPrintingWindows[] = {
    {"frmREPrintReceiptReport", "The receipt report", "TCReceipt", "cmdPrint", true,
     [](QWidget* w) { DateRange(w, "txtStartDateEntered", "txtEndDateEntered"); }},
    {"frmREPrintSummaryReport", "The tax summary report", "TCMaster", "cmdPrint", true, {}},
    {"frmREPrintAddressReport", "The address change report", "TCAddress", "cmdPrint", true,
     [](QWidget* w) { DateRange(w, "txtStartDate", "txtEndDate"); }},
    {"frmREPrintAdjustmentReport", "The adjustment report", "TCAdjust", "cmdPrint", true,
     [](QWidget* w) { DateRange(w, "txtStartDate", "txtEndDate"); }},
    {"frmREPrintRefunds", "The refund report", "TCRefund", "cmdPrint", false,
     [](QWidget* w) { Choose(w, "cboMonth", 3); }},
    {"frmREPrintPaidRefunds", "The report of refunds of paid bills", "TCRefundPaid", "cmdPrint", false,
     [](QWidget* w) { DateRange(w, "txtStartDate", "txtEndDate"); }},
    {"frmREPrintDistributionCounty", "The distribution report", "tbl_DisbDates", "cmdPrint", true,
     [](QWidget* w) { Set(w, "txtPrintDisbNum", "1"); }},
    {"frmREPrintDistributionSchool", "The distribution report", "tbl_DisbDates", "cmdPrint", true,
     [](QWidget* w) { Set(w, "txtPrintDisbNum", "1"); }},
    {"frmREPrintDistributionTwp", "The distribution report", "tbl_DisbDates", "cmdPrint", false,
     [](QWidget* w) { Set(w, "txtPrintDisbNum", "1"); }},
    {"frmREPrintDistributionRefunds", "The distributed refunds report", "TCRefund", "cmdPrint", true,
     [](QWidget* w) { Set(w, "txtDisbNum", "1"); }},
    {"frmREPrintLeftForCollectionReport", "The left for collection report", "TCMaster", "cmdPrint", true, {}},
    {"frmREPrintReturnsProof", "The returns proof", "TCMaster", "cmdPrint", true, {}},
    {"frmREPrintIneligibleAct1Report", "The ineligible Act 1 report", "TCMaster", "cmdPrint", true, {}},
    {"frmAct169Report", "The Act 169 report", "TCAdds", "cmdPrint", true,
     [](QWidget* w) {
       Choose(w, "cboMonth", 3);
       Choose(w, "cboReportType", 1);
     }},
    {"frmREPrintTaxBillsCT", "The tax bill", "TCMaster", "cmdOK", false, [](QWidget* w) { Set(w, "txtBillNo", "1"); }},
    {"frmREPrintTaxBillsSC", "The tax bill", "TCMaster", "cmdOK", false, [](QWidget* w) { Set(w, "txtBillNo", "1"); }},
    {"frmREPrintSecondNoticesCT", "The second notices", "TCMaster", "cmdOK", false, {}},
    {"frmREPrintSecondNoticesSC", "The second notices", "TCMaster", "cmdOK", false, {}},
    {"frmRECertification", "The certification", "TCCertification", "cmdPrint", false,
     [](QWidget* w) {
       // The bill number is typed key by key, with its leading spaces, so the window treats it as
       // typed; the company is set through the combo's edit text.
       auto* bill = w->findChild<QLineEdit*>("txtBillNo");
       bill->setFocus();
       QTest::keyClicks(bill, QStringLiteral("    1"));
       w->findChild<QComboBox*>("cboCompany")->setEditText(QStringLiteral("KEYSTONE ABSTRACT CO"));
     }},
};

// A table the program cannot find, from the moment it is installed until it
// is released.
class MissingTable {
 public:
  // Renames the table to gone_<table> on the same connection the windows use: TCReceipt becomes
  // gone_TCReceipt, so every query naming TCReceipt fails with "no such table: TCReceipt"; the
  // destructor renames it back.
  MissingTable(Db& db, const QString& table) : db_(db), table_(table) {
    db_.exec(QStringLiteral("ALTER TABLE %1 RENAME TO gone_%1").arg(table_));
  }
  ~MissingTable() { db_.exec(QStringLiteral("ALTER TABLE gone_%1 RENAME TO %1").arg(table_)); }

 private:
  Db& db_;
  QString table_;
};

// Parameterised by PrintingWindow, one instance per row of kPrintingWindows.
class FailingDatabase : public ::testing::TestWithParam<PrintingWindow> {
 protected:
  FailingDatabase() {
    // A distribution of each body on file, for the distribution reports.
    for (Body body : kBodies)
      DistributeBody(district.db(), {body, 1, QDate(2019, 4, 30), QDate(2019, 4, 30)},
                     ReadDistributionVersion(district.db(), body));
    // Same short busy timeout as DatabaseLock, so a locked run fails quickly.
    district.db().setBusyTimeout(20);
    main.show();
    QApplication::setActiveWindow(&main);
  }
  ~FailingDatabase() override { CloseTaskWindowsExcept(); }

  // Opens the window afresh, fills in what a run needs (every copies question
  // is answered 1), makes the database fail, presses the command and checks
  // what the office sees.
  template <class Failure>
  void press(const char* command, const QString& expected, const std::function<Failure()>& fail) {
    SCOPED_TRACE(command);
    // Closing and then delivering deferred deletes makes the next ShowTaskWindow build a fresh
    // window, with none of the previous press's state.
    CloseTaskWindowsExcept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompts.clear();
    QWidget* w = ShowTaskWindow(QString::fromLatin1(GetParam().name));
    ASSERT_NE(w, nullptr) << prompts.texts().join(" | ").toStdString();
    if (GetParam().fill) GetParam().fill(w);
    // Cleared after the fill, so only the command's own messages are checked.
    prompts.clear();
    // Three answers of "1" cover the copies questions a run asks before it meets the database.
    prompts.inputs.assign(3, QStringLiteral("1"));
    // Taken before the press, since the message must carry the window's caption as its title.
    const QString title = w->windowTitle();
    auto* button = w->findChild<QPushButton*>(command);
    ASSERT_NE(button, nullptr);
    // Read before the failure exists, so only errors from this press count.
    const int escaped = TaxCollectorApplication::escapedErrors();
    {
      // The failure lives in this block only, across the click, and ends before the checks below
      // read the window.
      const Failure failure = fail();
      PrintedJobs printed;
      // Enabled by hand, so a command the fill left disabled still runs.
      button->setEnabled(true);
      QTest::mouseClick(button, Qt::LeftButton);
      // A job may be started, but none may be finished with pages, since a finished job with pages
      // is a printout.
      for (const RecordingSurface& job : printed.jobs) EXPECT_FALSE(job.finished && job.pages > 0);
    }
    // Deletes a window that closed itself on failure, so ExistingTaskWindow below finds it gone
    // rather than half-deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
    ASSERT_FALSE(prompts.log.empty());
    // The last text, since copies questions can come before the failure message.
    EXPECT_EQ(prompts.texts().last().toStdString(), expected.toStdString());
    EXPECT_EQ(prompts.titles().last().toStdString(), title.toStdString());
    // The window is still there to try again, its commands available.
    if (QWidget* still = ExistingTaskWindow(QString::fromLatin1(GetParam().name))) {
      EXPECT_TRUE(still->isVisible());
      EXPECT_TRUE(still->findChild<QPushButton*>(command)->isEnabled());
    }
  }
  // The lock sits behind a unique_ptr, so press can hold it as a value and it ends with press's
  // inner block.
  void pressLocked(const char* command, const QString& expected) {
    press<std::unique_ptr<ForeignLock>>(command, expected,
                                        [&] { return std::make_unique<ForeignLock>(district.path()); });
  }
  void pressWithout(const char* command, const QString& expected) {
    press<std::unique_ptr<MissingTable>>(command, expected, [&] {
      return std::make_unique<MissingTable>(district.db(), QString::fromLatin1(GetParam().table));
    });
  }

  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main{district.db()};
};

}  // namespace

// Each window is pressed up to four times: Print and Preview against the lock, then against the
// missing table. For the receipt report the missing-table Print expects "The receipt report could
// not be printed. Nothing was printed.\n\nno such table: TCReceipt".
TEST_P(FailingDatabase, PrintAndPreviewSayWhatWasNotDone) {
  const PrintingWindow& w = GetParam();
  const QString printed = QString::fromLatin1(w.what) + " could not be printed.";
  const QString previewed = QString::fromLatin1(w.what) + " could not be previewed.";
  pressLocked(w.print, InUse(printed, "Nothing was printed"));
  if (w.preview) pressLocked("cmdPrintPreview", InUse(previewed, "Nothing was shown"));
  const QString missing = QStringLiteral("\n\nno such table: ") + w.table;
  pressWithout(w.print, printed + " Nothing was printed." + missing);
  if (w.preview) pressWithout("cmdPrintPreview", previewed + " Nothing was shown." + missing);
}

// Each instance is named after its window, so a failure names the window.
INSTANTIATE_TEST_SUITE_P(PrintingWindows, FailingDatabase, ::testing::ValuesIn(kPrintingWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// A posting that meets a failing database writes nothing and says so, in the
// posting's own words; the window keeps what was typed for another try.
TEST_F(DatabaseLock, APostingThatFailsChangesNothing) {
  const int escaped = TaxCollectorApplication::escapedErrors();
  auto type = [](QWidget* w, const char* name, const QString& text) {
    auto* e = w->findChild<QLineEdit*>(name);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  };
  // Bill 1's three pay flags joined into one string; any posting to the bill changes it.
  auto flags = [&] {
    return district.db()
        .scalar("SELECT CPayFlag || TPayFlag || SPayFlag FROM TCMaster WHERE BillNo = '    1'")
        .toString();
  };
  const QString before = flags();

  QWidget* pay = ShowTaskWindow(QStringLiteral("frmREReceivePayment"));
  type(pay, "txtBillNo", "1");
  type(pay, "txtPayor", "SMITH");
  type(pay, "txtChecknum", "CASH");
  {
    // With TCReceipt renamed, the posting fails while writing the receipt; the test expects the
    // bill's flags unchanged as well.
    MissingTable gone(district.db(), "TCReceipt");
    prompts.clear();
    QTest::mouseClick(pay->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);
  }
  // Three messages in order: the confirmation, the failure in the posting's words with the
  // engine's reason, then the window's own "Payment NOT received."
  EXPECT_EQ(prompts.texts().join(" | ").toStdString(),
            "Are you sure you want to receive this payment? | The payment could not be posted. Nothing was changed."
            "\n\nno such table: TCReceipt | Payment NOT received.");
  // Index 1 is the failure message, which must carry the window's caption.
  EXPECT_EQ(prompts.titles()[1], "Receive Payment");
  EXPECT_EQ(flags(), before);
  EXPECT_EQ(pay->findChild<QLineEdit*>("txtBillNo")->text(), "    1");
  EXPECT_TRUE(pay->findChild<QPushButton*>("cmdAccept")->isEnabled());

  // Once the payment is written it stands: a receipt that cannot be printed
  // says so on its own, and the posting ends as usual.
  pay->findChild<QCheckBox*>("chkPrintReceipt")->setChecked(true);
  {
    MissingTable gone(district.db(), "tbl_Printers");
    PrintedJobs printed;
    prompts.clear();
    // Answers the number-of-receipts question with one.
    prompts.type("1");
    QTest::mouseClick(pay->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);
    EXPECT_TRUE(printed.jobs.empty());
  }
  // The receipt failure comes between the copies question and "Payment Received", so the posting
  // ends as usual after it.
  EXPECT_EQ(prompts.texts().join(" | ").toStdString(),
            "Are you sure you want to receive this payment? | Enter the number of receipts to print: | "
            "The receipt could not be printed. Nothing was printed.\n\nno such table: tbl_Printers | "
            "Payment Received");
  // The flags changed: the payment was written although its receipt was not printed.
  EXPECT_NE(flags(), before);

  QWidget* address = ShowTaskWindow(QStringLiteral("frmREAddressChange"));
  type(address, "txtBillNo", "146");
  type(address, "txtNewAddr1", "9 VINE ST");
  type(address, "txtReason", "MOVED");
  const QString name = district.db().scalar("SELECT Addr1 FROM TCMaster WHERE BillNo = '  146'").toString();
  {
    ForeignLock lock(district.path());
    prompts.clear();
    QTest::mouseClick(address->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);
    // asked() checks that the message was among those shown, whatever else the posting showed.
    EXPECT_TRUE(prompts.asked(InUse("The address change could not be posted.")))
        << prompts.texts().join(" | ").toStdString();
  }
  // Bill 146's address is unchanged, and the typed address below is still in the box for another
  // try.
  EXPECT_EQ(district.db().scalar("SELECT Addr1 FROM TCMaster WHERE BillNo = '  146'").toString(), name);
  EXPECT_EQ(address->findChild<QLineEdit*>("txtNewAddr1")->text(), "9 VINE ST");
  EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
}

// A command that fails part way leaves the window as usable as before: the
// bill look-up that the command silenced while it ran answers again.
TEST_F(DatabaseLock, AFailedAdjustmentLeavesTheLookUpOn) {
  QWidget* w = ShowTaskWindow(QStringLiteral("frmREAdjustTaxBill"));
  ASSERT_NE(w, nullptr);
  auto box = [&](const char* name) { return w->findChild<QLineEdit*>(name); };
  auto* action = w->findChild<QComboBox*>("cboAction");
  action->setCurrentIndex(1);  // a bill added to the duplicate
  box("txtControl")->setText("000960");
  box("txtName")->setText("NEW OWNER");
  box("txtReason")->setText("NEW HOUSE");
  box("txtAssLand")->setText("10000");
  {
    ForeignLock lock(district.path());
    prompts.clear();
    // The adjustment meets the lock while the bill look-up is silenced; the rest of the test
    // checks that the look-up came back on.
    QTest::mouseClick(w->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), InUse("The adjustment could not be posted.").toStdString());
  }
  // Clear Screen and the first action return the window to a bill look-up, which must answer
  // again.
  QTest::mouseClick(w->findChild<QPushButton*>("cmdClearScreen"), Qt::LeftButton);
  action->setCurrentIndex(0);
  prompts.clear();
  QLineEdit* bill = box("txtBillNo");
  bill->setFocus();
  bill->setText("1");
  QTest::keyClick(bill, Qt::Key_Tab);
  EXPECT_EQ(box("txtName")->text(), "ANDERSON JOHN R & MARY L");
}

// A receipt the printer refuses: the printer's own words, then that the
// receipt was not printed. After a payment the payment stands and its posting
// ends as usual; a reprint does not claim "Receipt Printed" and keeps the
// receipt on the screen for another try.
TEST_F(DatabaseLock, AReceiptThePrinterRefusesIsSaidNotPrinted) {
  // With leave false the text is typed and focus stays in the box.
  auto type = [](QWidget* w, const char* name, const QString& text, bool leave = true) {
    auto* e = w->findChild<QLineEdit*>(name);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    if (leave) QTest::keyClick(e, Qt::Key_Tab);
  };
  const int receipts = district.db().scalar("SELECT count(*) FROM TCReceipt").toInt();
  PrintedJobs printed;
  // The printer refuses to open, so every receipt print fails at the printer, not at the database.
  printed.printerOpens = false;

  QWidget* pay = ShowTaskWindow(QStringLiteral("frmREReceivePayment"));
  type(pay, "txtBillNo", "1");
  type(pay, "txtPayor", "SMITH");
  type(pay, "txtChecknum", "CASH");
  pay->findChild<QCheckBox*>("chkPrintReceipt")->setChecked(true);
  prompts.clear();
  prompts.type("1");
  QTest::mouseClick(pay->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);
  // "Receipt NOT printed." comes before "Payment Received": the payment is posted all the same.
  EXPECT_EQ(prompts.texts().join(" | ").toStdString(),
            "Are you sure you want to receive this payment? | Enter the number of receipts to print: | "
            "Receipt NOT printed. | Payment Received");
  // One receipt row was added by the payment.
  EXPECT_EQ(district.db().scalar("SELECT count(*) FROM TCReceipt").toInt(), receipts + 1);

  QWidget* reprint = ShowTaskWindow(QStringLiteral("frmREReprintReceipt"));
  type(reprint, "txtRecnum", "201904150001", false);
  prompts.clear();
  prompts.type("1");
  QTest::mouseClick(reprint->findChild<QPushButton*>("cmdPrint"), Qt::LeftButton);
  // The reprint says only that the receipt was not printed and keeps the number for another try.
  EXPECT_EQ(prompts.texts().join(" | ").toStdString(), "Enter the number of receipts to print: | Receipt NOT printed.");
  EXPECT_EQ(reprint->findChild<QLineEdit*>("txtRecnum")->text(), "201904150001");
  EXPECT_TRUE(reprint->findChild<QPushButton*>("cmdPrint")->isEnabled());
}

// A run over several bodies (or refunds) that fails at its first says what
// failed and that nothing of it was written, without speaking of earlier ones
// kept; nothing is written and the run's success is not claimed.
TEST_F(DatabaseLock, ARunFailingAtItsFirstBodyKeepsNothingAndClaimsNoEarlierOnes) {
  // Gives each body a distribution on file, dated 2019-04-01, before the runs below.
  for (Body body : kBodies)
    DistributeBody(district.db(), {body, 1, QDate(2019, 4, 1), QDate(2019, 4, 1)},
                   ReadDistributionVersion(district.db(), body));
  struct Case {
    const char* window;
    const char* tick;
    const char* command;
    const char* said;
  };
  const Case cases[] = {
      {"frmREDistributeReceipts", "chkCounty", "cmdDistribute",
       "The County distribution could not be completed. The tax collector data file is in use by another program. "
       "Nothing of it was written; please try again in a moment."},
      {"frmREDistributeReceiptsReversal", "chkCounty", "cmdDistribute",
       "The last County Distribution could not be reversed. The tax collector data file is in use by another "
       "program. It has been left as it was; please try again in a moment."},
      {"frmREDistributeRefunds", nullptr, "cmDistributeRefunds",
       "The refund could not be distributed. The tax collector data file is in use by another program. Nothing of "
       "it was written; please try again in a moment."},
  };
  // Counts of disbursement dates and distribution rows, every receipt's three disbursement numbers
  // and every refund's DisbNum, joined with '/'; any write by a run changes the string.
  const auto dump = [&] {
    return district.db()
        .scalar(
            "SELECT (SELECT count(*) FROM tbl_DisbDates) || '/' || (SELECT count(*) FROM "
            "TCDistribution) || '/' || (SELECT group_concat(CDisbNum || TDisbNum || SDisbNum) "
            "FROM TCReceipt) || '/' || (SELECT group_concat(ifnull(DisbNum, '')) FROM TCRefund)")
        .toString();
  };
  const int escaped = TaxCollectorApplication::escapedErrors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    QWidget* w = ShowTaskWindow(QString::fromLatin1(c.window));
    ASSERT_NE(w, nullptr) << prompts.texts().join(" | ").toStdString();
    // Ticks the County box, so the run starts at the County body and fails there.
    if (c.tick) w->findChild<QCheckBox*>(c.tick)->setChecked(true);
    const QString before = dump();
    {
      ForeignLock lock(district.path());
      prompts.clear();
      QTest::mouseClick(w->findChild<QPushButton*>(c.command), Qt::LeftButton);
    }
    // The last message, as the run may ask before it meets the lock.
    EXPECT_EQ(prompts.texts().last().toStdString(), c.said);
    EXPECT_EQ(dump(), before);
    // Each window is closed and deleted before the next case opens its own.
    CloseTaskWindowsExcept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
}

// The windows that save settings or notes, and the void, meet the lock at
// their command: the message names what was not done, nothing is written, and
// the window stays with what was typed.
TEST_F(DatabaseLock, ASaveMeetingTheLockWritesNothingAndSaysSo) {
  struct Case {
    const char* window;
    const char* command;
    std::function<void(QWidget*)> fill;
    const char* said;
  };
  const Case cases[] = {
      {"frmMaintainMillagesCounty",
       "cmdAccept",
       {},
       "The millages could not be saved. The tax collector data file is in use by another program. Record NOT "
       "Changed; please try again in a moment."},
      {"frmSelectPrinter",
       "cmdOK",
       {},
       "The printers could not be assigned. The tax collector data file is in use by another program. Nothing was "
       "changed; please try again in a moment."},
      {"frmRECertificationCompany", "cmdAccept",
       [](QWidget* w) { w->findChild<QLineEdit*>("txtName")->setText("NEW ABSTRACT CO"); },
       "The certification company could not be saved. The tax collector data file is in use by another program. "
       "Nothing was changed; please try again in a moment."},
      {"frmREComments", "cmdSave",
       [](QWidget* w) {
         auto* bill = w->findChild<QLineEdit*>("txtBillNo");
         bill->setFocus();
         QTest::keyClicks(bill, "1");
         QTest::keyClick(bill, Qt::Key_Tab);
         w->findChild<QLineEdit*>("txtContact")->setText("OWNER");
         w->findChild<QPlainTextEdit*>("txtComment")->setPlainText("CALLED ABOUT THE BILL");
       },
       "The comments could not be saved. The tax collector data file is in use by another program. Nothing was "
       "changed; please try again in a moment."},
      {"frmREVoidReceipt", "cmdAccept",
       [](QWidget* w) {
         auto type = [w](const char* name, const char* text) {
           auto* box = w->findChild<QLineEdit*>(name);
           box->setFocus();
           QTest::keyClicks(box, text);
           QTest::keyClick(box, Qt::Key_Tab);
         };
         type("txtRecnum", "201904150001");
         type("txtReason", "WRONG BILL");
         type("txtVDate", "04/15/2019");
       },
       "The receipt could not be voided. The tax collector data file is in use by another program. Nothing was "
       "changed; please try again in a moment."},
  };
  // Every value of the eight tables the saves could touch, joined with '|'; equal strings before
  // and after mean nothing was written.
  const auto everything = [&] {
    QString all;
    for (const char* table : {"tbl_Printers", "TCCompany", "TCComments", "Millfile", "tbl_County", "TCReceipt",
                              "TCVoidReceipt", "TCMaster"})
      for (const Row& r : district.db().query(QStringLiteral("SELECT * FROM %1").arg(table)))
        for (int i = 0; i < r.count(); ++i) all += r.valueAt(i).toString() + '|';
    return all;
  };
  const int escaped = TaxCollectorApplication::escapedErrors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    QWidget* w = ShowTaskWindow(QString::fromLatin1(c.window));
    ASSERT_NE(w, nullptr) << prompts.texts().join(" | ").toStdString();
    if (c.fill) c.fill(w);
    const QString before = everything();
    {
      ForeignLock lock(district.path());
      prompts.clear();
      QTest::mouseClick(w->findChild<QPushButton*>(c.command), Qt::LeftButton);
    }
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), c.said);
    EXPECT_EQ(everything(), before);
    // Deferred deletes are delivered first, so a window that closed itself would not be found
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* still = ExistingTaskWindow(QString::fromLatin1(c.window));
    ASSERT_NE(still, nullptr);
    EXPECT_TRUE(still->isVisible());
    EXPECT_TRUE(still->findChild<QPushButton*>(c.command)->isEnabled());
    CloseTaskWindowsExcept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
}

// A file that cannot be written refuses every posting in the program's words,
// never the engine's: nothing is written, nothing printed (a receipt asked
// for, a certification), and the window keeps what was typed.
TEST_F(DatabaseLock, AReadOnlyFileRefusesEveryPostingInWordsAndKeepsTheEntry) {
  auto type = [](QWidget* w, const char* name, const QString& text) {
    auto* e = w->findChild<QLineEdit*>(name);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  };
  // The expected read-only words include the file's full path.
  const QString readOnly = "The tax collector data file " + district.path() + " is read-only.";
  struct Case {
    const char* window;
    std::function<void(QWidget*)> fill;
    const char* command;
    QStringList said;
    // After the refusal, this box must still hold this text.
    std::pair<const char*, const char*> kept;  // a box and what it still holds
  };
  const Case cases[] = {
      {"frmREReceivePayment",
       [&](QWidget* w) {
         type(w, "txtBillNo", "1");
         type(w, "txtPayor", "SMITH");
         type(w, "txtChecknum", "CASH");
         w->findChild<QCheckBox*>("chkPrintReceipt")->setChecked(true);
       },
       "cmdAccept",
       {"Are you sure you want to receive this payment?",
        "The payment could not be posted. " + readOnly + " Nothing was changed.", "Payment NOT received."},
       {"txtPayor", "SMITH"}},
      {"frmREAdjustTaxBill",
       [&](QWidget* w) {
         w->findChild<QComboBox*>("cboAction")->setCurrentIndex(1);  // a bill added to the duplicate
         w->findChild<QLineEdit*>("txtControl")->setText("000960");
         w->findChild<QLineEdit*>("txtName")->setText("NEW OWNER");
         w->findChild<QLineEdit*>("txtReason")->setText("NEW HOUSE");
         type(w, "txtAssLand", "10000");
       },
       "cmdAccept",
       {"The adjustment could not be posted. " + readOnly + " Nothing was changed."},
       {"txtName", "NEW OWNER"}},
      {"frmREAddressChange",
       [&](QWidget* w) {
         type(w, "txtBillNo", "146");
         type(w, "txtNewAddr1", "9 VINE ST");
         type(w, "txtReason", "MOVED");
       },
       "cmdAccept",
       {"The address change could not be posted. " + readOnly + " Nothing was changed."},
       {"txtNewAddr1", "9 VINE ST"}},
      {"frmRECertification",
       [&](QWidget* w) {
         type(w, "txtBillNo", "    1");
         w->findChild<QComboBox*>("cboCompany")->setEditText(QStringLiteral("KEYSTONE ABSTRACT CO"));
       },
       "cmdPrint",
       {"Enter the number of certifications to print:",
        "Certification # 1 could not be recorded: " + readOnly + " Nothing was changed.\n\nNothing was printed."},
       {"txtBillNo", "    1"}},
  };
  const int escaped = TaxCollectorApplication::escapedErrors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // Held for one case only, constructed before the window opens and ended with the iteration.
    ReadOnlyFile readOnlyFile(district.db());
    QWidget* w = ShowTaskWindow(QString::fromLatin1(c.window));
    ASSERT_NE(w, nullptr) << prompts.texts().join(" | ").toStdString();
    c.fill(w);
    // The file's bytes before the press; equality afterwards shows nothing at all reached the
    // file.
    const QByteArray before = FileBytes(district.path());
    PrintedJobs printed;
    prompts.clear();
    // Two answers of "1" cover the copies questions: the number of receipts, or of certifications.
    prompts.inputs.assign(2, QStringLiteral("1"));
    QTest::mouseClick(w->findChild<QPushButton*>(c.command), Qt::LeftButton);
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), c.said.join(" | ").toStdString());
    EXPECT_TRUE(printed.jobs.empty());
    EXPECT_EQ(FileBytes(district.path()), before);
    // No journal left beside the file: the write did not start a transaction on disk.
    EXPECT_FALSE(QFile::exists(district.path() + "-journal"));
    EXPECT_EQ(w->findChild<QLineEdit*>(c.kept.first)->text(), QString::fromLatin1(c.kept.second));
    // The command stays enabled, so the same entry can be posted again once the file is writable.
    EXPECT_TRUE(w->findChild<QPushButton*>(c.command)->isEnabled());
    CloseTaskWindowsExcept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
}
