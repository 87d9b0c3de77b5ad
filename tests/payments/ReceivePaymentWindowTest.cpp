/*
 * Drives the receive-payment window through its widgets as a user would and checks what it shows,
 * what the scripted prompter records, and which rows land in TCReceipt and TCMaster. Text is
 * entered through type(), which focuses a box, replaces its text and leaves with Tab, so the
 * window's lost-focus checks run; tests that skip the Tab rely on Accept, or nothing, running the
 * check. Printing is captured by swapping the print-job factory for recording surfaces that copy
 * what they saw into the test's locals. The later tests open the same district file through a
 * second Db to play another desk, which pays, adjusts or restores the file under this window, and
 * then check that Accept refuses with nothing written and that paidAgainOnceReopened posts
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "core/Items.h"
#include "db/DistrictFile.h"
#include "payments/frmREReceivePayment.h"
#include "platform/PrintJobs.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/PdfFiles.h"
#include "support/TaskWindowTest.h"

namespace {

// Fixture whose helpers read the district's tables through db(), so each test can count receipts
// and read a bill's flags after the window has posted.
class ReceivePaymentWindow : public TaskWindowTest<frmREReceivePayment> {
 protected:
  // Types into a box as the user does: focus, replace the text, leave with Tab.
  void type(const char* name, const QString& text, bool leave = true) {
    QLineEdit* e = c(name);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    // Leaving with Tab is what fires the window's field check; leave=false keeps focus in the box
    // with its text unchecked, so a later press decides whether the check runs.
    if (leave) QTest::keyClick(e, Qt::Key_Tab);
  }
  // The lookup result is dereferenced unchecked, so the bill must exist; bill numbers are matched
  // in their padded five-character form, as in '    1'.
  Row master(const QString& bill) { return *db().queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {bill}); }
  // The district starts with two receipts, so the first payment a test posts is the third,
  // numbered 201904150003.
  int receipts() { return db().scalar("SELECT count(*) FROM TCReceipt").toInt(); }
  // Once the file is open again: bill 1 looked up afresh and paid in cash
  // posts the district's third receipt.
  void paidAgainOnceReopened() {
    // Clearing the screen and the prompter log first means texts().last() below comes from this
    // payment alone.
    click("cmdClearScreen");
    prompter.clear();
    type("txtBillNo", "1");
    type("txtPayor", "SMITH ROBERT E");
    type("txtChecknum", "CASH");
    click("cmdAccept");
    EXPECT_EQ(prompter.texts().last(), "Payment Received");
    // Two receipts before plus none from the refused Accept: three means this payment alone
    // posted.
    EXPECT_EQ(receipts(), 3);
  }
};

}  // namespace

TEST_F(ReceivePaymentWindow, TypesABillAndAPaymentAndPostsIt) {
  // The window opens on the bill number with the date 4/15/2019, which is why receipt numbers
  // below start 20190415.
  EXPECT_EQ(QApplication::focusWidget(), c("txtBillNo"));
  EXPECT_EQ(c("txtDate")->text(), "4/15/2019");
  EXPECT_EQ(c<QLabel>("lblCPeriod")->text(), "DISCOUNT");
  EXPECT_EQ(c<QLabel>("lblTwp")->text(), "Township:");
  EXPECT_EQ(c<QLabel>("lblSpecFace1")->text(), "HYDRANT:");
  EXPECT_EQ(c<QLabel>("lblSpecFace2")->text(), "ST LIGHT:");
  EXPECT_FALSE(c<QLabel>("lblSpecFace3")->isVisible());
  EXPECT_EQ(c<QLabel>("lblC1Face")->text(), "SCH DEBT:");

  type("txtBillNo", "1");
  // The typed 1 comes back padded to five characters, the form used for BillNo in TCMaster, and
  // the box locks while the bill is shown.
  EXPECT_EQ(c("txtBillNo")->text(), "    1");
  EXPECT_FALSE(c("txtBillNo")->isEnabled());
  EXPECT_EQ(c("txtName")->text(), "ANDERSON JOHN R & MARY L");
  EXPECT_EQ(c("txtCTotal")->text(), "$294.48");
  EXPECT_EQ(c("txtTotal")->text(), "$1,244.70");
  // The proposed amount equals the total due, $1,244.70, at the DISCOUNT period shown above.
  EXPECT_EQ(c("txtAmount")->text(), "$1,244.70");
  EXPECT_EQ(c("txtPayment1")->text(), "$293.75");
  EXPECT_EQ(c<QLabel>("lblInstPeriod")->text(), "FACE");
  EXPECT_EQ(QApplication::focusWidget(), c("txtPayor"));

  // ' o ' fills the payor from the bill's owner and address; 'c' below expands to CASH, and the
  // amount is reformatted as currency on leaving.
  type("txtPayor", " o ");
  EXPECT_EQ(c("txtPayor")->text(), "ANDERSON JOHN R & MARY L");
  EXPECT_EQ(c("txtPAddr1")->text(), "112 BRIDGEPORT ST");
  EXPECT_EQ(c<QComboBox>("cboPState")->currentText(), "PA");
  EXPECT_EQ(QApplication::focusWidget(), c("txtChecknum"));
  type("txtChecknum", "c");
  EXPECT_EQ(c("txtChecknum")->text(), "CASH");
  type("txtAmount", "1244.7");
  EXPECT_EQ(c("txtAmount")->text(), "$1,244.70");

  click("cmdAccept");
  // An exact payment gives just two prompts: the confirmation, then success.
  EXPECT_EQ(prompter.texts(), (QStringList{"Are you sure you want to receive this payment?", "Payment Received"}));
  const Row r = *db().queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'");
  EXPECT_EQ(r.text("Payor"), "ANDERSON JOHN R & MARY L");
  EXPECT_EQ(r.text("PAddr1"), "112 BRIDGEPORT ST");
  EXPECT_EQ(r.text("Checknum"), "CASH");
  // D in each pay flag matches the DISCOUNT period at lookup; the same flags are written back to
  // the bill in TCMaster.
  EXPECT_EQ(r.text("CPayFlag") + r.text("TPayFlag") + r.text("SPayFlag"), "DDD");
  EXPECT_EQ(r.money("Overage"), Money());
  EXPECT_EQ(master("    1").text("CPayFlag") + master("    1").text("SPayFlag"), "DD");
  // The window is cleared for the next bill and remembers the payor.
  EXPECT_TRUE(c("txtBillNo")->isEnabled());
  EXPECT_EQ(c("txtBillNo")->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), c("txtBillNo"));
  // cmdPrevPayor and cmdPrevComments copy the previous payment's payor and check field onto bill
  // 2.
  type("txtBillNo", "2");
  click("cmdPrevPayor");
  click("cmdPrevComments");
  EXPECT_EQ(c("txtPayor")->text(), "ANDERSON JOHN R & MARY L");
  EXPECT_EQ(c("txtChecknum")->text(), "CASH");
}

TEST_F(ReceivePaymentWindow, AButtonPressSilencesTheFieldCheck) {
  type("txtBillNo", "1");
  // Focus stays in txtAmount with the bad text unchecked.
  type("txtAmount", "abc", false);
  click("cmdClearScreen");  // the press does not take the focus: no check runs
  // Nothing was said and the screen still cleared, so the amount check was skipped entirely.
  EXPECT_TRUE(prompter.log.empty());
  EXPECT_EQ(c("txtBillNo")->text(), "");

  type("txtBillNo", "1");
  type("txtAmount", "abc");  // leaving with Tab runs the check
  EXPECT_EQ(prompter.texts(), QStringList{"Invalid Payment Amount"});
  // The message is titled after the field, and focus is sent back to txtAmount for another entry.
  EXPECT_EQ(prompter.log[0].request.title, "Enter Payment Amount");
  EXPECT_EQ(QApplication::focusWidget(), c("txtAmount"));
  prompter.clear();
  click("cmdComments");  // Comments gives no button-down signal
  // Focus moves to Comments, so the pending check runs and the same message appears.
  EXPECT_EQ(prompter.texts(), QStringList{"Invalid Payment Amount"});
  prompter.clear();
  type("txtAmount", "0");
  // Zero parses as an amount but is refused by its own rule.
  EXPECT_EQ(prompter.texts(), QStringList{"Payment Amount Must Be Greater Than Zero"});
  prompter.clear();
  type("txtAmount", "99999999999999999999");  // does not fit an amount
  EXPECT_EQ(prompter.texts(), QStringList{"Invalid Payment Amount"});
}

TEST_F(ReceivePaymentWindow, PrintScreenOnTheLetterPrinter) {
  // The factory records the printer role each job asks for; when the job finishes, the surface
  // copies its image count and page orientation into the locals.
  std::vector<PrinterRole> roles;
  int images = 0;
  PageOrientation orientation = PageOrientation::Portrait;
  setPrintJobFactory([&](PrinterRole role, const QString&) -> std::unique_ptr<Surface> {
    roles.push_back(role);
    // The surface is handed back as a unique_ptr and destroyed by its owner, so results go out
    // through pointers; the images member shadows the recorded list, hence
    // RecordingSurface::images.
    struct Kept : RecordingSurface {
      int* images = nullptr;
      PageOrientation* landscape = nullptr;
      void finish() override {
        *images = int(RecordingSurface::images.size());
        *landscape = orientation();
      }
    };
    auto s = std::make_unique<Kept>();
    s->images = &images;
    s->landscape = &orientation;
    return s;
  });
  type("txtBillNo", "3");
  // Bill 3 has an exemption of 165 and the flag ticked, so the printed screen carries filled
  // values.
  EXPECT_EQ(c("txtExcFace")->text(), "165");
  EXPECT_TRUE(c<QCheckBox>("chkHFFlag")->isChecked());
  click("cmdPrintScreen");
  // Print Screen asks for the LETTER printer once and draws one image on a landscape page.
  EXPECT_EQ(roles, std::vector<PrinterRole>{PrinterRole::Letter});
  EXPECT_EQ(images, 1);
  EXPECT_EQ(orientation, PageOrientation::Landscape);
  // With no printer rows left, the second press is refused with a message and never reaches the
  // factory, so roles keeps its single entry.
  db().exec("DELETE FROM tbl_Printers");
  click("cmdPrintScreen");
  EXPECT_EQ(prompter.texts(), QStringList{"There is currently no LETTER size printer assigned."});
  EXPECT_EQ(roles.size(), 1u);
}

TEST(ReceivePaymentSettings, AMissingSettingsRowClosesTheWindowWithAMessage) {
  // Built without the fixture so the window is created through TaskWindowInstance against a
  // district whose Millfile row for district 25 has been deleted.
  TestDistrict district;
  ScriptedPrompter prompter;
  district.db().exec("DELETE FROM Millfile WHERE District = '25'");
  // QPointer turns null once the widget is deleted, which is how the test sees the window close.
  QPointer<QWidget> w = TaskWindowInstance("frmREReceivePayment");
  w->show();
  // Showing the window reports the missing row once, as a critical message naming Millfile 25-0.
  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Critical);
  EXPECT_TRUE(prompter.texts()[0].contains("the office settings row (Millfile 25-0)"));
  // The close goes through a deferred delete, so pending events are processed before the pointer
  // is checked.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

TEST_F(ReceivePaymentWindow, OverageWithPrintedCopiesAndARefund) {
  int pages = 0;
  // Each print job reports its page count into pages when it finishes.
  setPrintJobFactory([&](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
    struct Counting : RecordingSurface {
      int* out = nullptr;
      void finish() override { *out = pages; }
    };
    auto s = std::make_unique<Counting>();
    s->out = &pages;
    return s;
  });
  // With Print Receipt ticked, Accept asks how many copies; prompter.type queues the answer 2.
  c<QCheckBox>("chkPrintReceipt")->setChecked(true);
  type("txtBillNo", "1");
  type("txtPayor", "SMITH ROBERT E");
  type("txtChecknum", "ch");
  // 'ch' expands to 'CHECK # ', and the full check number is then typed over it.
  EXPECT_EQ(c("txtChecknum")->text(), "CHECK # ");
  type("txtChecknum", "CHECK # 2231");
  // One cent over the $1,244.70 due: within the $1.00 tolerance, so it is offered as an overage,
  // not refused.
  type("txtAmount", "1,244.71");
  prompter.type("2");
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(), (QStringList{"Are you sure you want to receive this payment?",
                                           "Do you want to apply an overage of  $0.01 ?",
                                           "Enter the number of receipts to print:", "Payment Received"}));
  EXPECT_EQ(prompter.log[1].request.title, "Apply Overage");
  // Two copies asked for, two pages printed.
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(db().queryOne("SELECT Overage FROM TCReceipt WHERE Recnum = '201904150003'")->money("Overage"),
            Money::fromCents(1));

  // Five dollars over a tolerance of one: a refund handed to the refund window.
  prompter.clear();
  c<QCheckBox>("chkPrintReceipt")->setChecked(false);
  type("txtBillNo", "2");
  const QString due = c("txtAmount")->text();
  type("txtPayor", "O");
  type("txtChecknum", "C");
  // Money::parse reads the shown amount back to cents; 500 cents are added and the sum typed with
  // two decimals, so a due of $100.00 would be typed as 105.00.
  type("txtAmount", QString::number((Money::parse(due)->cents() + 500) / 100.0, 'f', 2));
  click("cmdAccept");
  // Five dollars is beyond the tolerance, so it is offered as a refund instead of an overage.
  EXPECT_EQ(prompter.texts()[1], "Do you want to apply a refund of $5.00 ?");
  EXPECT_EQ(prompter.log[1].request.title, "Apply Refund");
  const Row r = *db().queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150004'");
  EXPECT_EQ(r.money("Refund"), Money::fromCents(500));
  EXPECT_EQ(r.money("Overage"), Money());
  // The receipt number and refund total are left in globals for the refund window to pick up.
  EXPECT_EQ(gRefundRecNum, "201904150004");
  EXPECT_EQ(gRefundTotal, Money::fromCents(500));
}

// A refund is finished in the refund window, which writes TCRefund: a file
// without it refuses the payment that would hand a refund on, before anything
// is written. A payment without a refund posts.
TEST_F(ReceivePaymentWindow, AFileWithoutTCRefundRefusesAPaymentWithARefund) {
  // Without TCRefund the posting fails after both prompts; the message carries the database error,
  // and nothing posts.
  db().exec("DROP TABLE TCRefund");
  type("txtBillNo", "2");
  const Money due = *Money::parse(c("txtAmount")->text());
  type("txtPayor", "O");
  type("txtChecknum", "C");
  type("txtAmount", QString::number((due.cents() + 500) / 100.0, 'f', 2));
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(),
            (QStringList{"Are you sure you want to receive this payment?", "Do you want to apply a refund of $5.00 ?",
                         "The payment could not be posted. Nothing was changed.\n\nno such table: TCRefund",
                         "Payment NOT received."}));
  EXPECT_EQ(receipts(), 2);
  // Bill 2's county flag is still blank, so the bill was left as it was.
  EXPECT_EQ(master("    2").text("CPayFlag"), " ");

  prompter.clear();
  // The exact amount needs no refund, so the missing table is never touched and the payment posts
  // as the third receipt.
  type("txtAmount", QString::number(due.cents() / 100.0, 'f', 2));
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(), (QStringList{"Are you sure you want to receive this payment?", "Payment Received"}));
  EXPECT_EQ(receipts(), 3);
}

TEST_F(ReceivePaymentWindow, AcceptChecksAndTheToleranceRefusalWriteNothing) {
  type("txtBillNo", "1");
  type("txtChecknum", "CASH");
  // The payor filled at lookup is emptied: Accept refuses before the confirmation and sends focus
  // to the payor.
  c("txtPayor")->clear();
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(), QStringList{"Payor Must Be Specified"});
  EXPECT_EQ(QApplication::focusWidget(), c("txtPayor"));
  type("txtPayor", "SMITH");
  // 1200.00 is $44.70 short of $1,244.70, outside the $1.00 tolerance.
  type("txtAmount", "1200.00");
  prompter.clear();
  // Enter on a body tick box presses Accept; the refusal hands the amount back.
  c<QCheckBox>("chkCounty")->setFocus();
  QTest::keyClick(c<QCheckBox>("chkCounty"), Qt::Key_Return);
  EXPECT_EQ(prompter.texts(), (QStringList{"Are you sure you want to receive this payment?",
                                           "Payment must be within $1.00 of total due."}));
  // Focus returns to the amount box for a corrected entry.
  EXPECT_EQ(QApplication::focusWidget(), c("txtAmount"));
  prompter.clear();
  // Answering No to the confirmation stops before any check or write.
  prompter.answer(MsgAnswer::No);
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(), (QStringList{"Are you sure you want to receive this payment?", "Payment NOT received."}));
  // Unticking all three bodies drops the amount to $0.00, and Accept refuses before asking
  // anything.
  for (const char* box : {"chkCounty", "chkTwp", "chkSchool"}) click(box);
  prompter.clear();
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(), QStringList{"County, Twp/Boro/City and/or School Payment must be checked"});
  EXPECT_EQ(c("txtAmount")->text(), "$0.00");
  // None of the refusals wrote a receipt or touched bill 1's county flag.
  EXPECT_EQ(receipts(), 2);
  EXPECT_EQ(master("    1").text("CPayFlag"), " ");
}

// Change Date, a new date and Tab: the next bill number typed lands in its box.
TEST_F(ReceivePaymentWindow, TheChangedDateTabsOnToTheBillNumber) {
  click("cmdDate");
  ASSERT_EQ(QApplication::focusWidget(), c("txtDate"));
  // Leaving the date locks it again and Tab moves to the bill number, where the keys typed next
  // land.
  type("txtDate", "07/15/2019");
  EXPECT_FALSE(c("txtDate")->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), c("txtBillNo"));
  QTest::keyClicks(QApplication::focusWidget(), "1");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(c("txtName")->text(), "ANDERSON JOHN R & MARY L");
  // July 15 puts the county at PENALTY, unlike the DISCOUNT shown for April.
  EXPECT_EQ(c<QLabel>("lblCPeriod")->text(), "PENALTY");
}

TEST_F(ReceivePaymentWindow, ADateTypedAndNotCheckedIsCheckedAtAccept) {
  type("txtBillNo", "1");
  click("cmdDate");
  type("txtDate", "07/15/2019", false);  // Accept pressed straight after typing
  type("txtPayor", "SMITH");
  type("txtChecknum", "CASH");
  // County and township at penalty now, school still at discount.
  type("txtAmount", "1,287.94");
  click("cmdAccept");
  EXPECT_EQ(prompter.texts().last(), "Payment Received");
  const Row r = *db().queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'");
  // The receipt takes the typed date though it was never left with Tab: Accept checks and applies
  // it.
  EXPECT_EQ(r.date("RDate"), QDate(2019, 7, 15));
  // PPD: county and township at penalty, school still at discount.
  EXPECT_EQ(r.text("CPayFlag") + r.text("TPayFlag") + r.text("SPayFlag"), "PPD");
  // PCounty is stored as 28886 − 26260 = 2626 cents, $26.26.
  EXPECT_EQ(r.money("PCounty"), Money::fromCents(28886 - 26260));
  EXPECT_EQ(c<QLabel>("lblCPeriod")->text(), "PENALTY");
}

TEST_F(ReceivePaymentWindow, SchoolInstallmentsTickedOnScreen) {
  // The date box is enabled directly instead of through Change Date.
  c("txtDate")->setEnabled(true);
  type("txtDate", "11/15/2019");
  type("txtBillNo", "123");
  // Installment 1 paid: the next one is proposed and ticked, at penalty.
  EXPECT_FALSE(c<QCheckBox>("chkPay1")->isEnabled());
  EXPECT_TRUE(c<QCheckBox>("chkPay2")->isChecked());
  EXPECT_EQ(c<QLabel>("lblInstPeriod")->text(), "PENALTY");
  EXPECT_EQ(c("txtPaymentDate")->text(), "10/31/2019");
  EXPECT_EQ(c("txtAmount")->text(), "$676.22");  // county and township at penalty and installment 2
  click("chkCounty");
  click("chkTwp");
  // With county and township unticked, only school installment 2 remains: $292.72.
  EXPECT_EQ(c("txtAmount")->text(), "$292.72");
  click("chkPay3");  // installment 3 is still at face
  // Adding installment 3 raises the amount by $266.11 to $558.83.
  EXPECT_EQ(c("txtAmount")->text(), "$558.83");
  click("chkPay2");  // unticking 2 unticks 3
  EXPECT_FALSE(c<QCheckBox>("chkPay3")->isChecked());
  click("chkPay2");
  type("txtPayor", "JOHNSON");
  type("txtChecknum", "CASH");
  type("txtAmount", "292.72");
  click("cmdAccept");
  // Only installment 2 is marked paid, at penalty; installment 3 stays blank.
  EXPECT_EQ(master("  123").text("Pay2Flag"), "P");
  EXPECT_EQ(master("  123").text("Pay3Flag"), " ");
}

TEST_F(ReceivePaymentWindow, UntickedInstallmentsLeaveTheSchoolAtItsOwnLevel) {
  c("txtDate")->setEnabled(true);
  type("txtDate", "08/01/2019");
  type("txtBillNo", "2");
  // Keeps the whole-bill amount to compare after the installments are ticked and unticked again.
  const QString whole = c("txtAmount")->text();
  click("chkPay1");
  click("chkPay2");
  EXPECT_NE(c("txtAmount")->text(), whole);
  click("chkPay1");  // unticks 2 as well
  EXPECT_FALSE(c<QCheckBox>("chkPay2")->isChecked());
  EXPECT_EQ(c("txtAmount")->text(), whole);
  type("txtPayor", "O");
  type("txtChecknum", "C");
  click("cmdAccept");
  const Row r = *db().queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'");
  // With no installment ticked the school is paid whole at discount: School holds 69795 cents and
  // DSchool 68399 − 69795 = −1396 cents.
  EXPECT_EQ(r.text("SPayFlag"), "D");
  EXPECT_EQ(r.money("School"), Money::fromCents(69795));
  EXPECT_EQ(r.money("DSchool"), Money::fromCents(68399 - 69795));
  // The installment amounts and flags stay empty.
  EXPECT_EQ(r.money("Payment1") + r.money("Payment2"), Money());
  EXPECT_EQ(r.text("Pay1Flag") + r.text("Pay2Flag"), "  ");
}

TEST_F(ReceivePaymentWindow, PaidInFullExoneratedAndIntegrityError) {
  // Answering No to the refund offer clears the bill number and leaves no bill on screen.
  prompter.answer(MsgAnswer::No);
  type("txtBillNo", "27");
  EXPECT_EQ(prompter.texts(), QStringList{"This Account has already been paid in full. You cannot receive a payment "
                                          "on this account. Do you want to create a refund?"});
  EXPECT_EQ(prompter.log[0].request.title, "Adjust A Tax Bill");
  EXPECT_EQ(c("txtBillNo")->text(), "");

  prompter.clear();
  type("txtBillNo", "27");  // Yes: refund mode, every body open
  // Refund mode opens every body and shows the payment-received label.
  EXPECT_TRUE(window->refundMode());
  EXPECT_TRUE(c<QCheckBox>("chkCounty")->isEnabled());
  EXPECT_TRUE(c<QLabel>("lblPaymentReceived")->isVisible());
  type("txtPayor", "SMITH");
  type("txtChecknum", "CASH");
  type("txtAmount", "20");
  click("cmdAccept");
  const Row refund = *db().queryOne("SELECT * FROM TCReceipt WHERE Recnum = '201904150003'");
  // In refund mode the $20.00 typed becomes a refund of 2000 cents, and nothing goes to the
  // county.
  EXPECT_EQ(refund.money("Refund"), Money::fromCents(2000));
  EXPECT_EQ(refund.money("County"), Money());

  prompter.clear();
  // X in all three pay flags makes bill 2 read as exonerated.
  db().exec("UPDATE TCMaster SET CPayFlag = 'X', TPayFlag = 'X', SPayFlag = 'X' WHERE BillNo = '    2'");
  type("txtBillNo", "2");
  EXPECT_EQ(prompter.texts().last(),
            "This tax bill has been exonerated. You cannot receive a payment on this account.");
  EXPECT_EQ(c("txtBillNo")->text(), "");

  prompter.clear();
  type("txtBillNo", "99");
  EXPECT_EQ(prompter.texts(), QStringList{"Bill Number Not On File"});
  // An unknown bill keeps its padded number in the box so it can be corrected.
  EXPECT_EQ(c("txtBillNo")->text(), "   99");

  prompter.clear();
  // Setting AdjFlag alone on bill 1 leads to a Database Integrity Error, after which the window
  // deletes itself.
  db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'");
  type("txtBillNo", "1");
  EXPECT_EQ(prompter.log.back().request.title, "Database Integrity Error");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(ReceivePaymentWindow, InquiryHandOffFillsAndLooksUpTheBill) {
  // gFromQuery set around direct calls plays the hand-off from the inquiry window: the bill number
  // is set and the lost-focus handler called with no key events.
  gFromQuery = true;
  window->cmdClearScreen_Click();
  c("txtBillNo")->setText("146");
  window->txtBillNo_LostFocus();
  gFromQuery = false;
  EXPECT_EQ(c("txtName")->text(), "GARCIA LUIS A");  // the last address change
  EXPECT_TRUE(c<QLabel>("lblAddressChange")->isVisible());
  // Typing into the locked box changes nothing.
  type("txtBillNo", "x", false);
  EXPECT_EQ(c("txtBillNo")->text(), "  146");  // locked while the bill is on screen
}

// Two desks on one file: this one looks bill 1 up, the other desk pays it,
// and this one's Accept is refused with nothing written; the bill is looked
// up again, now paid in full.
TEST_F(ReceivePaymentWindow, ABillPaidAtAnotherDeskSinceItsLookUpIsRefused) {
  type("txtBillNo", "1");
  type("txtPayor", "SMITH ROBERT E");
  type("txtChecknum", "CASH");
  {
    // A second connection to the same file, scoped to the block, pays bill 1 in full before this
    // desk presses Accept.
    Db otherDesk(QStringLiteral("desk B"));
    ASSERT_TRUE(otherDesk.open(district.path()));
    otherDesk.exec("UPDATE TCMaster SET CPayFlag = 'D', TPayFlag = 'D', SPayFlag = 'D' WHERE BillNo = '    1'");
  }
  // Answers in order: Yes to confirm, Ok to the two messages, No to the paid-in-full refund offer
  // raised by the fresh lookup.
  prompter.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok).answer(MsgAnswer::Ok).answer(MsgAnswer::No);
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(),
            (QStringList{"Are you sure you want to receive this payment?",
                         "The payment could not be posted. Nothing was changed.\n\nThis bill was changed at another "
                         "desk since you looked it up. Look it up again.",
                         "Payment NOT received.",
                         "This Account has already been paid in full. You cannot receive a payment on this account. "
                         "Do you want to create a refund?"}));
  EXPECT_EQ(receipts(), 2);
  // The receipt counter reads 3 alongside the unchanged receipt count.
  EXPECT_EQ(db().scalar("SELECT ReceiptNum FROM TCReceiptNum").toInt(), 3);
  EXPECT_EQ(c("txtBillNo")->text(), "");  // no refund wanted: the screen is cleared
}

// The other desk raises bill 1's county face by $300.00 after this desk looked
// it up: Accept is refused, nothing is written, and the window shows the
// adjusted amounts.
TEST_F(ReceivePaymentWindow, ABillAdjustedAtAnotherDeskSinceItsLookUpIsShownAsItNowIs) {
  type("txtBillNo", "1");
  type("txtPayor", "SMITH ROBERT E");
  type("txtChecknum", "CASH");
  EXPECT_EQ(c("txtCTotal")->text(), "$294.48");
  {
    Db otherDesk(QStringLiteral("desk B"));
    ASSERT_TRUE(otherDesk.open(district.path()));
    // Marks bill 1 adjusted, copies its item columns into a TCAdjust row numbered 1, then raises
    // County by 30000 cents and DCounty and PCounty as well.
    otherDesk.execScript(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1';\n"
                                        "INSERT INTO TCAdjust (Control, BillNo, AdjNo, Name, Map3, Map4, Map5, %1, "
                                        "AdjDate) SELECT Control, BillNo, 1, Name, Map3, Map4, Map5, %1, '2019-04-15' "
                                        "FROM TCMaster WHERE BillNo = '    1';\n"
                                        "UPDATE TCAdjust SET County = County + 30000, DCounty = DCounty + 29400, "
                                        "PCounty = PCounty + 33000 WHERE BillNo = '    1';\n")
                             .arg(ItemColumnList()));
  }
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(),
            (QStringList{"Are you sure you want to receive this payment?",
                         "The payment could not be posted. Nothing was changed.\n\nThis bill was changed at another "
                         "desk since you looked it up. Look it up again.",
                         "Payment NOT received."}));
  // The refusal is shown as a warning, not a critical error.
  EXPECT_EQ(prompter.log[1].request.icon, MsgIcon::Exclamation);
  EXPECT_EQ(receipts(), 2);
  EXPECT_EQ(db().scalar("SELECT ReceiptNum FROM TCReceiptNum").toInt(), 3);
  EXPECT_EQ(c("txtBillNo")->text(), "    1");
  EXPECT_EQ(c("txtAdjNo")->text(), "1");
  // $294.48 + $300.00 = $588.48: the window reloaded bill 1 with adjustment 1 and keeps Accept
  // open for another try.
  EXPECT_EQ(c("txtCTotal")->text(), "$588.48");
  EXPECT_TRUE(c<QWidget>("cmdAccept")->isEnabled());
}

// Another copy of the program restored a back-up over the file: the payment
// says so (never "readonly database"), nothing is written, and the window
// works on the restored file once the bill is looked up again. The restored
// file is opened as at the start: known for the district's file (no file the
// program writes is put in its place), in the program's journal mode though
// the back-up was left in write-ahead mode.
TEST_F(ReceivePaymentWindow, APaymentAfterTheFileWasReplacedSaysSo) {
  type("txtBillNo", "1");
  type("txtPayor", "SMITH ROBERT E");
  type("txtChecknum", "CASH");
  const QString path = district.path();
  // The copy is switched to write-ahead mode through a second connection, then renamed over the
  // original, so the file is replaced instead of written to.
  ASSERT_TRUE(QFile::copy(path, path + ".restored"));
  {
    Db otherDesk(QStringLiteral("desk B"));
    ASSERT_TRUE(otherDesk.open(path + ".restored"));
    ASSERT_EQ(otherDesk.scalar("PRAGMA journal_mode = WAL").toString(), "wal");
  }
  ASSERT_EQ(std::rename(QFile::encodeName(path + ".restored").constData(), QFile::encodeName(path).constData()), 0);
  click("cmdAccept");
  const QStringList said = prompter.texts();
  ASSERT_EQ(said.size(), 3) << said.join('|').toStdString();
  // The message names the path reopened and asks for a new lookup; 'readonly' never appears.
  EXPECT_EQ(said[1], QString(kFileReplaced) + " Nothing was changed.\n\nThe program has opened " + path +
                         " as it is now; please look up again what you were working on.");
  EXPECT_FALSE(said[1].contains("readonly"));
  EXPECT_EQ(said[2], "Payment NOT received.");
  // After the reopen the db no longer reports replacement, the file is still recognised as the
  // district's, and its journal mode is back to delete.
  EXPECT_FALSE(db().fileReplaced());
  EXPECT_TRUE(IsDistrictFile(path));
  EXPECT_EQ(db().scalar("PRAGMA journal_mode").toString(), "delete");
  EXPECT_EQ(receipts(), 2);
  paidAgainOnceReopened();
}

// Another desk restores a back-up in place (the same file) while this desk
// has a payment typed: its Accept tells that the district's data was
// restored at another desk and posts nothing; the payment typed again on the
// restored data posts, with nothing more said.
TEST_F(ReceivePaymentWindow, APaymentTypedWhileAnotherDeskRestoresIsToldAtItsAccept) {
  const QString path = district.path();
  const QString backup = path + ".bkp";
  ASSERT_TRUE(QFile::copy(path, backup));
  type("txtBillNo", "1");
  type("txtPayor", "SMITH ROBERT E");
  type("txtChecknum", "CASH");
  // An empty string back from RestoreAtAnotherDesk means the restore went through.
  ASSERT_EQ(RestoreAtAnotherDesk(backup, path), QString());
  click("cmdAccept");
  EXPECT_EQ(prompter.texts(),
            (QStringList{"Are you sure you want to receive this payment?",
                         "The payment could not be posted. " + QString(kRestoredAtAnotherDesk) +
                             " Nothing was changed.\n\nPlease look up again what you were working on: what was "
                             "posted at this desk before the restore may be gone.",
                         "Payment NOT received."}));
  EXPECT_EQ(receipts(), 2);
  paidAgainOnceReopened();
  // The second payment gives only the confirmation and success prompts.
  EXPECT_EQ(prompter.texts(), (QStringList{"Are you sure you want to receive this payment?", "Payment Received"}));
}

// Another desk restored a back-up left in write-ahead mode while a third
// program reads it: this desk cannot open it again at once, and says so. Each
// later step tries again and tells what came of it; once the reader is done,
// the file is opened as it is now and payments post.
TEST_F(ReceivePaymentWindow, AReopenThatCouldNotBeMadeIsTriedAgainAtTheNextStep) {
  type("txtBillNo", "1");
  type("txtPayor", "SMITH ROBERT E");
  type("txtChecknum", "CASH");
  const QString path = district.path();
  ASSERT_TRUE(QFile::copy(path, path + ".restored"));
  // The reader holds a read transaction open on the restored copy, which keeps this desk from
  // reopening the file until it is reset.
  std::optional<Db> reader(std::in_place, QStringLiteral("a third program"));
  {
    Db otherDesk(QStringLiteral("desk B"));
    ASSERT_TRUE(otherDesk.open(path + ".restored"));
    ASSERT_EQ(otherDesk.scalar("PRAGMA journal_mode = WAL").toString(), "wal");
    ASSERT_TRUE(reader->open(path + ".restored"));
    reader->exec("BEGIN");
    reader->scalar("SELECT count(*) FROM TCMaster");
  }
  ASSERT_EQ(std::rename(QFile::encodeName(path + ".restored").constData(), QFile::encodeName(path).constData()), 0);
  // A 100 ms busy timeout keeps each failed reopen short; the old value is put back before the
  // end.
  const int waited = db().busyTimeout();
  db().setBusyTimeout(100);
  // Returns the prompt about reopening, or every prompt joined by | when none mentions it, so a
  // failure shows what was said.
  auto toldOnAccept = [&] {
    prompter.clear();
    prompter.answer(MsgAnswer::Yes);
    click("cmdAccept");
    const QStringList said = prompter.texts();
    for (const QString& text : said)
      if (text.contains("opened again") || text.contains("as it is now")) return text;
    return said.join('|');
  };
  const QString tryAgain =
      "\n\nThe program tries again at your next step; if it cannot, please close the program "
      "and start it again.";
  // First Accept: could not be opened again; second: could still not; each ends with the try-again
  // note.
  QString told = toldOnAccept();
  EXPECT_TRUE(
      told.startsWith(QString(kFileReplaced) + " Nothing was changed.\n\n" + path + " could not be opened again: "))
      << told.toStdString();
  EXPECT_TRUE(told.endsWith(tryAgain)) << told.toStdString();
  told = toldOnAccept();
  EXPECT_TRUE(told.contains(path + " could still not be opened again: ")) << told.toStdString();
  EXPECT_TRUE(told.endsWith(tryAgain)) << told.toStdString();
  // Closing the reader ends its transaction, so the third Accept can reopen the file.
  reader.reset();
  told = toldOnAccept();
  EXPECT_EQ(told, "The tax collector data file " + path +
                      " was replaced by another copy of the program (a restore), and this copy could not open it "
                      "again then. Nothing was changed.\n\nThe program has opened " +
                      path + " as it is now; please look up again what you were working on.");
  db().setBusyTimeout(waited);
  EXPECT_EQ(db().scalar("PRAGMA journal_mode").toString(), "delete");
  EXPECT_EQ(receipts(), 2);
  paidAgainOnceReopened();
}

// A receipt written to a PDF on a full disk is not printed; the payment stands.
TEST_F(ReceivePaymentWindow, AReceiptOnAFullDiskIsReportedNotPrinted) {
  QTemporaryDir dir;
  bool full = true;
  setPrintJobFactory([&](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
    // FullDiskPdfJob gives null where no full device exists; the job then falls back to a
    // RecordingSurface and the test skips after Accept.
    auto job = FullDiskPdfJob(dir.filePath("Receipt.pdf"));
    full = job != nullptr;
    return job ? std::move(job) : std::make_unique<RecordingSurface>();
  });
  c<QCheckBox>("chkPrintReceipt")->setChecked(true);
  type("txtBillNo", "1");
  type("txtPayor", "SMITH ROBERT E");
  type("txtChecknum", "CASH");
  prompter.type("1");
  click("cmdAccept");
  // The factory is cleared before the possible skip, so it is reset either way.
  setPrintJobFactory({});
  if (!full) GTEST_SKIP() << "the machine has no /dev/full";
  const QStringList said = prompter.texts();
  // Five prompts: confirmation, copy count, the print failure, the not-printed note, then success.
  ASSERT_EQ(said.size(), 5) << said.join('|').toStdString();
  EXPECT_TRUE(said[2].startsWith("Printing failed: ")) << said[2].toStdString();
  EXPECT_EQ(said[3], "Receipt NOT printed.");
  EXPECT_EQ(said[4], "Payment Received");
  EXPECT_EQ(receipts(), 3);
  // No partial PDF is left in the directory, hidden files included.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}
