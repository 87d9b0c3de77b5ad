/*
 * Drives the certification window through its widgets against a test district database, checking
 * bill lookups, validation prompts, printing and what gets recorded. The fixture swaps the
 * print-job factory for recording surfaces whose destructors copy printed text and page counts
 * back into the fixture. It also swaps the task-window host, so modal company windows are captured
 * by name and deleted instead of shown. Each test types into boxes by object name, queues the
 * prompter's answers before clicking, then compares the prompter's log, the captured print and
 * table row counts. The last test prints through the program's real printer jobs, and only when an
 * environment variable names a folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <utility>

#include "certification/frmRECertification.h"
#include "certification/frmRECertificationCompany.h"
#include "db/InPlaceRestore.h"
#include "inquiry/HandOff.h"
#include "platform/PrintJobs.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "support/PdfFiles.h"
#include "support/ReceiptBuilder.h"
#include "support/TaskWindowTest.h"

namespace {

// Each test starts with the window open and the bill box focused; printed, jobs, pages and
// companyWindowNames accumulate over every print within one test.
class CertificationWindow : public TaskWindowTest<frmRECertification> {
 protected:
  void SetUp() override {
    // The role is checked per job, so a job for any printer other than the letter printer fails
    // the test even if it prints.
    setPrintJobFactory([this](PrinterRole role, const QString&) -> std::unique_ptr<Surface> {
      EXPECT_EQ(role, PrinterRole::Letter);
      ++jobs;
      struct Kept : RecordingSurface {
        CertificationWindow* owner = nullptr;
        // The copy happens on destruction, so the text and pages reach the fixture only once the
        // window releases the job; checks on printed therefore follow the click that printed.
        ~Kept() override {
          for (const Text& t : texts) owner->printed << t.text;
          owner->pages += pages;
        }
      };
      auto s = std::make_unique<Kept>();
      s->owner = this;
      return s;
    });
    // The company window shown modally records the name it was opened with.
    TaskWindowHost host;
    host.showModal = [this](QWidget* w) {
      companyWindowNames << w->findChild<QLineEdit*>("txtName")->text();
      // Deleting the company window here, instead of showing it, keeps a modal loop from blocking
      // the test.
      delete w;
    };
    // The previous host is kept so TearDown can put it back after the base teardown has closed the
    // window.
    oldHost = SetTaskWindowHost(host);
    openWindow();
    // If opening failed an assertion, the widgets looked up below would not exist.
    if (HasFatalFailure()) return;
    c("txtBillNo")->setFocus();
  }
  void TearDown() override {
    // The base teardown runs while the test host is still installed; only then is the old host
    // restored.
    TaskWindowTest::TearDown();
    SetTaskWindowHost(oldHost);
  }

  // Selecting the contents first makes the typed text replace the box's text. With leave set, a
  // Tab moves the focus and runs whatever the window does on leaving the box.
  void type(const char* name, const QString& text, bool leave = false) {
    QLineEdit* e = c(name);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    if (leave) QTest::keyClick(e, Qt::Key_Tab);
  }
  void company(const QString& name) { c<QComboBox>("cboCompany")->setEditText(name); }
  // Counts a table's rows through the fixture's database connection.
  int count(const char* table) { return db().scalar(QString("SELECT count(*) FROM %1").arg(table)).toInt(); }
  TaskWindowHost oldHost;
  QStringList companyWindowNames;
  QStringList printed;
  int jobs = 0;
  int pages = 0;
};

// "  146" is five characters, so the lookup runs without leaving the box; focus then jumps to the
// check number and no prompt appears.
TEST_F(CertificationWindow, FiveCharactersLookTheBillUpAndOfferTheCertification) {
  EXPECT_FALSE(c<QPushButton>("cmdPrint")->isEnabled());
  EXPECT_TRUE(c<QPushButton>("cmdQuery")->isEnabled());
  type("txtBillNo", "  146");
  EXPECT_EQ(c("txtName")->text(), "GARCIA LUIS A");  // the last address change
  EXPECT_EQ(c("txtCoOwner")->text(), "GARCIA ELENA");
  EXPECT_EQ(c("txtDesc2")->text(), "1 STY FR DWG");
  EXPECT_EQ(c("txtAssTotal")->text(), "27000");
  EXPECT_EQ(c<QComboBox>("cboState")->currentText(), "PA");
  EXPECT_EQ(c("txtCertNo")->text(), "1");
  EXPECT_EQ(c("txtAmountDue")->text(), "15.00");
  EXPECT_EQ(c("txtCertDate")->text(), "04/15/2019");
  EXPECT_TRUE(c<QPushButton>("cmdPrint")->isEnabled());
  EXPECT_FALSE(c<QPushButton>("cmdQuery")->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), c("txtCheckNo"));
  EXPECT_TRUE(prompter.log.empty());

  // An adjusted bill shows its last adjustment.
  click("cmdClearScreen");
  EXPECT_EQ(c("txtName")->text(), "");
  EXPECT_FALSE(c<QPushButton>("cmdPrint")->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), c("txtBillNo"));
  // "145" is only three characters, so it is the Tab that triggers the lookup; the box then shows
  // the number padded to five, "  145".
  type("txtBillNo", "145", true);
  EXPECT_EQ(c("txtBillNo")->text(), "  145");
  EXPECT_EQ(c("txtAssImpr")->text(), "23000");
}

TEST_F(CertificationWindow, AStarLeavesTheBoxEmptyAndAnEmptyBoxKeepsTheFocus) {
  // A star clears the box. An empty box takes the focus back when the combo is focused, and a bill
  // typed with a lowercase letter is still found.
  type("txtBillNo", "*");
  EXPECT_EQ(c("txtBillNo")->text(), "");
  c<QComboBox>("cboCompany")->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), c("txtBillNo"));
  type("txtBillNo", "a0001");
  EXPECT_EQ(c("txtName")->text(), "PETERSON HOMES LLC");
}

TEST_F(CertificationWindow, ABillNotOnFileIsHeldNoLongerAndCannotPrint) {
  type("txtBillNo", "1", true);
  EXPECT_EQ(c("txtName")->text(), "ANDERSON JOHN R & MARY L");
  // An unknown five-character number raises an exclamation prompt; the previous bill's text stays
  // on screen, but Print is disabled.
  type("txtBillNo", "99999");
  EXPECT_EQ(prompter.texts(), QStringList{"Bill Number Not On File"});
  EXPECT_EQ(prompter.titles(), QStringList{"Receive Payment"});
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Exclamation);
  EXPECT_EQ(c("txtName")->text(), "ANDERSON JOHN R & MARY L");  // the boxes keep their text
  EXPECT_FALSE(c<QPushButton>("cmdPrint")->isEnabled());
}

TEST_F(CertificationWindow, AnIntegrityErrorClosesTheWindow) {
  // Flagging the bill's address-change column makes the lookup report an incomplete address
  // change, and the window closes itself.
  db().exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '    1'");
  type("txtBillNo", "    1");
  ASSERT_EQ(prompter.titles(), QStringList{"Database Integrity Error"});
  EXPECT_TRUE(prompter.texts()[0].startsWith("The system has detected an incomplete address change transaction."));
  // The window is removed by a deferred delete, so queued events must run before the check;
  // otherwise it would still exist.
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ExistingTaskWindow("frmRECertification"));
}

TEST_F(CertificationWindow, PrintsRecordsAndClearsTheScreen) {
  type("txtBillNo", "   27");
  type("txtAmountPaid", "15");
  type("txtCheckNo", "5521");
  company("o'hara settlement services");
  // Answers are consumed in order: "abc" is refused as not numeric, "12" is outside 0 to 9, and
  // "2" is accepted. That gives two pages, with each line printed twice.
  prompter.type("abc").type("12").type("2");
  click("cmdPrint");
  EXPECT_EQ(prompter.texts(),
            (QStringList{"Enter the number of certifications to print:", "Number Of Certifications Must Be Numeric.",
                         "Enter the number of certifications to print:",
                         "Invalid Number Of Certifications. Number must be between 0 and 9.",
                         "Enter the number of certifications to print:", "Printing Complete."}));
  EXPECT_EQ(prompter.titles().last(), "Tax Certification");
  EXPECT_EQ(jobs, 1);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(printed.count("Requested by: o'hara settlement services"), 2);
  EXPECT_EQ(printed.count("Paid - Check #: 5521     Amount: $15.00"), 2);
  // A single certification row and a single check row are written, and the screen is cleared
  // afterwards.
  const auto cert = db().queryOne("SELECT * FROM TCCertification");
  ASSERT_TRUE(cert);
  EXPECT_EQ(cert->text("CertNo"), "1");
  EXPECT_EQ(cert->text("BillNo"), "   27");
  EXPECT_EQ(cert->text("Name"), "SMITH ROBERT E & LINDA K");
  EXPECT_EQ(cert->text("Company"), "o'hara settlement services");
  EXPECT_EQ(count("TCTaxCertChecks"), 1);
  EXPECT_EQ(c("txtBillNo")->text(), "");
  EXPECT_FALSE(c<QPushButton>("cmdPrint")->isEnabled());

  // The next bill is offered the next number; a number on file is refused before anything prints.
  type("txtBillNo", "    1");
  // Number 1 is now on file, so the next bill is offered 2. Typing 1 back makes Print refuse with
  // a prompt and return the focus to the number box, and no job is started.
  EXPECT_EQ(c("txtCertNo")->text(), "2");
  type("txtCertNo", "1");
  company("KEYSTONE ABSTRACT CO");
  prompter.clear();
  click("cmdPrint");
  EXPECT_EQ(prompter.titles(), QStringList{"Enter Certification Number"});
  EXPECT_EQ(QApplication::focusWidget(), c("txtCertNo"));
  EXPECT_EQ(jobs, 1);

  // Reprint prints number 1 again for its own bill only, and writes nothing; 0 copies still records.
  c<QCheckBox>("chkReprint")->setChecked(true);
  // With Reprint ticked, number 1 belongs to bill 27, so bill 1 is refused. For bill 27, one copy
  // prints: two earlier lines plus one gives a count of 3, and no row is added.
  click("cmdPrint");
  EXPECT_EQ(prompter.texts().last(), "Certification # 1 on file is for bill 27, not for this bill.");
  type("txtBillNo", "   27");
  type("txtCertNo", "1");
  prompter.type("1");
  click("cmdPrint");
  EXPECT_EQ(jobs, 2);
  EXPECT_EQ(printed.count("Certification #: 1"), 3);
  EXPECT_EQ(count("TCCertification"), 1);
  EXPECT_TRUE(c<QCheckBox>("chkReprint")->isChecked());  // Clear Screen keeps the tick
  c<QCheckBox>("chkReprint")->setChecked(false);
  // Zero copies still records certification 2, but no check row is added and AmountPaid is 0.
  type("txtBillNo", "    1");
  company("KEYSTONE ABSTRACT CO");
  prompter.type("0");
  click("cmdPrint");
  EXPECT_EQ(count("TCCertification"), 2);
  EXPECT_EQ(count("TCTaxCertChecks"), 1);  // nothing paid
  EXPECT_EQ(db().scalar("SELECT AmountPaid FROM TCCertification WHERE CertNo = '2'").toInt(), 0);
}

// A certificate's number is taken before it prints. Whatever stops the print
// (a printer that cannot be opened, a job cut off half way, the record that
// cannot be marked printed afterwards), the number stays on file: a later
// certificate prints the next number, and Reprint prints the kept one.
TEST_F(CertificationWindow, ANumberOnceTakenIsNeverPrintedForAnotherBill) {
  // NotOpened makes the surface report that it cannot be opened; CutOff throws a DbError when the
  // "Requested by" line is drawn, partway through the page.
  enum class Fault { None, NotOpened, CutOff };
  struct Faulty : RecordingSurface {
    Fault fault = Fault::None;
    QStringList* numbers = nullptr;
    void drawText(double x, double y, const QString& text, const SurfaceFont& font, const QColor& color) override {
      if (fault == Fault::CutOff && text.startsWith("Requested by")) throw DbError("disk I/O error", QString());
      RecordingSurface::drawText(x, y, text, font, color);
    }
    ~Faulty() override {
      // Only a job that finished without error counts as printed; its certificate-number line is
      // appended to numbers, so numbers lists only what reached the paper.
      if (!finished || !ok()) return;  // nothing reached the paper
      for (const Text& t : texts)
        if (t.text.startsWith("Certification #: ")) *numbers << t.text;
    }
  };
  Fault next = Fault::None;
  QStringList numbers;  // as printed, one per finished certificate
  setPrintJobFactory([&](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
    auto s = std::make_unique<Faulty>();
    // std::exchange consumes the armed fault, so only the next job fails and every later one
    // prints normally.
    s->fault = std::exchange(next, Fault::None);
    s->opens = s->fault != Fault::NotOpened;
    s->numbers = &numbers;
    return s;
  });
  // Types the bill unless given empty, which keeps the entries on screen. It then picks a company,
  // arms the fault and answers one copy, and returns the prompts without the copies question.
  auto certify = [&](const QString& bill, Fault fault) {
    if (!bill.isEmpty()) type("txtBillNo", bill);
    company("KEYSTONE ABSTRACT CO");
    next = fault;
    prompter.clear();
    prompter.type("1");
    click("cmdPrint");
    QStringList said = prompter.texts();
    said.removeAll("Enter the number of certifications to print:");
    return said;
  };
  // Reads from the database whether the given certificate number still carries its not-printed
  // mark.
  auto notPrinted = [&](const char* certNo) { return CertificationNotPrinted(db(), QString(certNo).toLongLong()); };

  EXPECT_EQ(certify("   27", Fault::NotOpened),
            QStringList{"Certification # 1 is recorded, but it was not printed. Tick Reprint and press Print to print "
                        "it; its number is not given to another certification."});
  EXPECT_TRUE(notPrinted("1"));
  EXPECT_EQ(c("txtBillNo")->text(), "   27");  // the entries stay
  // The kept number 1 is refused without Reprint; with Reprint it prints and loses its mark.
  EXPECT_EQ(
      certify("", Fault::None),
      QStringList{"Certification # 1 is already on file. Enter another number, or tick Reprint to print it again."});
  c<QCheckBox>("chkReprint")->setChecked(true);
  EXPECT_EQ(certify("", Fault::None), QStringList{"Printing Complete."});
  EXPECT_FALSE(notPrinted("1"));
  c<QCheckBox>("chkReprint")->setChecked(false);

  EXPECT_EQ(certify("    1", Fault::CutOff),
            QStringList{"Certification # 2 is recorded, but it was not printed: disk I/O error. Tick Reprint and "
                        "press Print to print it; its number is not given to another certification."});
  EXPECT_TRUE(notPrinted("2"));
  click("cmdClearScreen");

  // The trigger aborts every update on TCCertification, so the mark written after printing fails;
  // number 3 prints but stays marked not printed.
  db().exec("CREATE TRIGGER stuck BEFORE UPDATE ON TCCertification BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  EXPECT_EQ(
      certify("   12", Fault::None),
      QStringList{"Certification # 3 was printed and is recorded, but could not be marked as printed: disk full"});
  db().exec("DROP TRIGGER stuck");
  EXPECT_TRUE(notPrinted("3"));

  EXPECT_EQ(certify("  145", Fault::None), QStringList{"Printing Complete."});
  // Trace: finished jobs printed 1 (the reprint), 3 (printed but unmarked) and 4; job 2 was cut
  // off. Each number 1 to 4 belongs to exactly one bill.
  EXPECT_EQ(numbers, (QStringList{"Certification #: 1", "Certification #: 3", "Certification #: 4"}));
  // CertNo is compared as an integer, so the bills are listed in numeric certificate order.
  EXPECT_EQ(db().scalar("SELECT group_concat(trim(BillNo), ' ') FROM (SELECT BillNo FROM TCCertification ORDER BY "
                        "CAST(CertNo AS INTEGER))")
                .toString(),
            "27 1 12 145");
}

// The certificate is marked printed after its print job, outside the posting
// that recorded it. Another desk that restored the district's data while it
// printed (a back-up that holds it recorded, not yet printed): the mark is
// not written into the restored data, and the clerk is told of the restore.
// Told once, the desk's Reprint prints it and marks it.
TEST_F(CertificationWindow, TheMarkAfterThePrintIsNotWrittenIntoDataRestoredMeanwhileAtAnotherDesk) {
  const QString path = district.path();
  const QString backup = path + ".bkp";
  struct RestoredAtTheEnd : RecordingSurface {
    std::function<void()> atTheEnd;
    // The hook runs after the page is complete but before the window writes its printed mark,
    // which is the moment another desk's restore must land.
    void finish() override {
      RecordingSurface::finish();
      if (atTheEnd) atTheEnd();
    }
  };
  bool restoreWhilePrinting = true;
  setPrintJobFactory([&](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
    auto job = std::make_unique<RestoredAtTheEnd>();
    // Only the first job restores; the flag is cleared, so the reprint below runs undisturbed.
    if (std::exchange(restoreWhilePrinting, false))
      job->atTheEnd = [&] {
        // The copy holds the certification recorded but not yet marked. Restoring it stands in for
        // another desk, and an empty string is the success result.
        ASSERT_TRUE(QFile::copy(path, backup));
        ASSERT_EQ(RestoreAtAnotherDesk(backup, path), QString());
      };
    return job;
  });
  type("txtBillNo", "   27");
  company("KEYSTONE ABSTRACT CO");
  prompter.type("1");
  click("cmdPrint");
  EXPECT_EQ(prompter.texts(), (QStringList{"Enter the number of certifications to print:",
                                           "Certification # 1 was printed, but could not be marked as printed: " +
                                               QString(kRestoredAtAnotherDesk) + " Nothing was changed."}));
  EXPECT_TRUE(CertificationNotPrinted(db(), 1));
  // The database equals the backup, so the mark was not written into the restored data.
  EXPECT_EQ(DataDump(db()), DataDumpOf(backup));

  // Once the clerk has been told, a Reprint prints the certificate and writes its mark.
  c<QCheckBox>("chkReprint")->setChecked(true);
  type("txtBillNo", "   27");
  type("txtCertNo", "1");
  company("KEYSTONE ABSTRACT CO");
  prompter.clear();
  prompter.type("1");
  click("cmdPrint");
  EXPECT_EQ(prompter.texts(), (QStringList{"Enter the number of certifications to print:", "Printing Complete."}));
  EXPECT_FALSE(CertificationNotPrinted(db(), 1));
}

// A certificate written to a PDF on a full disk is not printed: the printer's
// failure is told, no file bears the job's name, and the certification keeps
// its not-printed mark for a reprint.
TEST_F(CertificationWindow, ACertificateOnAFullDiskKeepsItsNotPrintedMark) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("Certification.pdf");
  bool full = true;
  setPrintJobFactory([&](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
    // FullDiskPdfJob gives null where the machine has no full device. A plain recording surface is
    // used instead, and the test skips after the click.
    auto job = FullDiskPdfJob(pdf);
    full = job != nullptr;
    return job ? std::move(job) : std::make_unique<RecordingSurface>();
  });
  type("txtBillNo", "   27");
  company("KEYSTONE ABSTRACT CO");
  prompter.type("1");
  click("cmdPrint");
  if (!full) GTEST_SKIP() << "the machine has no /dev/full";
  // mid(1) drops the copies question: the printer's failure is reported first, then the
  // not-printed notice.
  EXPECT_EQ(prompter.texts().mid(1),
            (QStringList{
                "Printing failed: " + pdf + " could not be written whole (the disk may be full); nothing was printed.",
                "Certification # 1 is recorded, but it was not printed. Tick Reprint and press Print to "
                "print it; its number is not given to another certification."}));
  EXPECT_TRUE(CertificationNotPrinted(db(), 1));
  // Hidden and system entries are listed too, so not even a partial temporary file may remain.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// A file that cannot be written refuses before anything prints.
TEST_F(CertificationWindow, AReadOnlyFilePrintsNothing) {
  type("txtBillNo", "   27");
  company("KEYSTONE ABSTRACT CO");
  // query_only makes the connection refuse writes, so recording fails before any job is created;
  // it is turned back off right after the click so later statements can write.
  db().exec("PRAGMA query_only = 1");
  prompter.type("1");
  click("cmdPrint");
  db().exec("PRAGMA query_only = 0");
  EXPECT_EQ(prompter.texts().mid(1),
            QStringList{"Certification # 1 could not be recorded: The tax collector data file " + db().path() +
                        " is read-only. Nothing was changed.\n\nNothing was printed."});
  EXPECT_EQ(prompter.log.back().request.icon, MsgIcon::Critical);
  EXPECT_EQ(jobs, 0);
  EXPECT_EQ(count("TCCertification"), 0);
  EXPECT_EQ(c("txtBillNo")->text(), "   27");
}

// Leaving the bill box with the bill on screen looks it up again: a payment
// and a certification recorded meanwhile are on the certificate.
TEST_F(CertificationWindow, TheBillOnScreenIsLookedUpAgain) {
  type("txtBillNo", "    1");
  EXPECT_EQ(c("txtCertNo")->text(), "1");
  // A certification for another bill takes number 1 and a receipt is recorded for bill 1 behind
  // the window's back. Leaving the box with the same bill then offers 2 and prints the payment.
  db().exec("INSERT INTO TCCertification (CertNo, BillNo, CertDate) VALUES ('1', '   27', '2019-04-15')");
  ReceiptBuilder("201904150009")
      .bill("000101", "    1")
      .received("2019-04-15")
      .set("Twp", 8838)
      .set("DTwp", -177)
      .insert(db());
  db().exec("UPDATE TCMaster SET TPayFlag = 'D' WHERE BillNo = '    1'");
  type("txtBillNo", "1", true);
  EXPECT_EQ(c("txtCertNo")->text(), "2");
  company("KEYSTONE ABSTRACT CO");
  prompter.type("1");
  click("cmdPrint");
  EXPECT_EQ(prompter.texts().last(), "Printing Complete.");
  // Twp 8838 less the DTwp discount of 177 gives 8661 cents, the $86.61 shown beside $88.38.
  EXPECT_TRUE(printed.join('|').contains("2019 Township|$86.61|$88.38|$92.80|Discount|$86.61|"))
      << printed.join('|').toStdString();
}

TEST_F(CertificationWindow, TheCopiesQuestionRefusesBadAnswersAndMayBeCancelled) {
  type("txtBillNo", "    1");
  company("KEYSTONE ABSTRACT CO");
  // Cancel, No: asked again; too large, negative; then Cancel, Yes: nothing printed or recorded.
  prompter.cancelInput().type("99999999999999999999").type("-1").cancelInput();
  prompter.answer(MsgAnswer::No).answer(MsgAnswer::Ok).answer(MsgAnswer::Ok).answer(MsgAnswer::Yes);
  click("cmdPrint");
  const QString prompt = "Enter the number of certifications to print:";
  const QString range = "Invalid Number Of Certifications. Number must be between 0 and 9.";
  const QString cancel = "Are you sure you want to cancel the printing of this Certification?";
  EXPECT_EQ(prompter.texts(),
            (QStringList{prompt, cancel, prompt, range, prompt, range, prompt, cancel, "Certification NOT printed."}));
  EXPECT_EQ(jobs, 0);
  EXPECT_EQ(count("TCCertification"), 0);
  EXPECT_EQ(c("txtName")->text(), "ANDERSON JOHN R & MARY L");  // the window keeps the bill
}

TEST_F(CertificationWindow, ARefusedPrintLeavesTheNextBillNumberItsLookUp) {
  type("txtBillNo", "    1");
  type("txtAmountPaid", "15");
  // Print is refused without a check number and the amount due is redisplayed with a dollar sign;
  // after clearing, bill 12 still looks up on leaving the box.
  click("cmdPrint");  // no check number
  EXPECT_EQ(prompter.texts(), QStringList{"Check # or Cash must be specified"});
  EXPECT_EQ(c("txtAmountDue")->text(), "$15.00");
  click("cmdClearScreen");
  type("txtBillNo", "12", true);
  EXPECT_EQ(c("txtName")->text(), "MILLER DAVID W");
}

TEST_F(CertificationWindow, ACompanyNotOnFileOpensTheCompanyWindowInstead) {
  type("txtBillNo", "    1");
  company("NEW TITLE CO");
  // An unknown company opens the company window with the typed name; nothing prints, nothing is
  // recorded and no prompt appears.
  click("cmdPrint");
  EXPECT_EQ(companyWindowNames, QStringList{"NEW TITLE CO"});
  EXPECT_EQ(jobs, 0);
  EXPECT_EQ(count("TCCertification"), 0);
  EXPECT_TRUE(prompter.log.empty());

  // Add/Edit opens it with the box's name and reloads the list, empty.
  click("cmdAddEdit");
  // Add/Edit passes the box's name, then reloads the list with two entries and an empty edit text.
  EXPECT_EQ(companyWindowNames.last(), "NEW TITLE CO");
  EXPECT_EQ(c<QComboBox>("cboCompany")->currentText(), "");
  EXPECT_EQ(c<QComboBox>("cboCompany")->count(), 2);
}

TEST_F(CertificationWindow, NoLetterPrinterPrintsNothingAndTheWindowStays) {
  // Without a letter printer row, Print only reports the missing printer, starts no job and leaves
  // the window open.
  db().exec("DELETE FROM tbl_Printers WHERE PrinterType = 'Letter'");
  type("txtBillNo", "    1");
  company("KEYSTONE ABSTRACT CO");
  click("cmdPrint");
  EXPECT_EQ(prompter.texts(), QStringList{"There is currently no LETTER size printer assigned."});
  EXPECT_EQ(jobs, 0);
  EXPECT_TRUE(ExistingTaskWindow("frmRECertification"));
}

TEST_F(CertificationWindow, TheInquiryHandsItsBillOver) {
  type("txtBillNo", "    1");
  // A hand-off replaces the bill on screen with the given one and leaves gFromQuery false.
  HandOff(HandOffTargets::Certification, "  123");
  EXPECT_EQ(c("txtName")->text(), "JOHNSON MARY E");
  EXPECT_EQ(c("txtControl")->text(), "000223");
  EXPECT_FALSE(gFromQuery);
}

// This test runs outside the fixture, with its own district and prompter. Activating with a
// lowercase name loads the matching company in capitals, and Accept saves the edited city under
// that name.
TEST(CertificationCompanyWindow, FillsAKnownCompanyAndSavesByName) {
  TestDistrict district;
  ScriptedPrompter prompter;
  frmRECertificationCompany w;
  auto* name = w.findChild<QLineEdit*>("txtName");
  name->setText("keystone abstract co");
  w.Form_Activate();
  EXPECT_EQ(name->text(), "KEYSTONE ABSTRACT CO");
  EXPECT_EQ(w.findChild<QLineEdit*>("txtEmail")->text(), "orders@keystoneabstract.example");
  w.findChild<QLineEdit*>("txtCity")->setText("LATROBE");
  w.cmdAccept_Click();
  EXPECT_EQ(district.db().scalar("SELECT City FROM TCCompany WHERE Name = 'KEYSTONE ABSTRACT CO'").toString(),
            "LATROBE");

  // A new company whose other boxes were never touched.
  frmRECertificationCompany added;
  added.findChild<QLineEdit*>("txtName")->setText("NEW TITLE CO");
  added.Form_Activate();
  added.cmdAccept_Click();
  // A company added with untouched boxes is saved, its Fax reading back as an empty string.
  EXPECT_EQ(district.db().scalar("SELECT Fax FROM TCCompany WHERE Name = 'NEW TITLE CO'").toString(), "");

  frmRECertificationCompany empty;
  empty.findChild<QLineEdit*>("txtName")->setText("  ");
  // A name of only spaces is refused with a prompt, and the count stays at 3, including the
  // company added above.
  empty.cmdAccept_Click();
  EXPECT_EQ(prompter.texts(), QStringList{"Name must be specified"});
  EXPECT_EQ(prompter.titles(), QStringList{"Enter Name"});
  EXPECT_EQ(district.db().scalar("SELECT count(*) FROM TCCompany").toInt(), 3);
}

}  // namespace

namespace {

// Issues a certification through the program's own "PDF" printer when
// TAXCOLL_PRINT_DIR names a folder, for looking at the printed page.
TEST_F(CertificationWindow, IssuesACertificationThroughThePdfPrinter) {
  // Clearing the test factory and installing the printer jobs sends the certificate through the
  // program's real printing into the named folder.
  if (qEnvironmentVariableIsEmpty("TAXCOLL_PRINT_DIR")) GTEST_SKIP() << "set TAXCOLL_PRINT_DIR to write the page";
  setPrintJobFactory({});
  InstallPrinterJobs();
  type("txtBillNo", "  123");
  type("txtAmountPaid", "15");
  type("txtCheckNo", "5521");
  company("KEYSTONE ABSTRACT CO");
  prompter.type("1");
  click("cmdPrint");
  EXPECT_EQ(prompter.texts().last(), "Printing Complete.");
}

}  // namespace
