/*
 * Drives frmREAdjustTaxBill by the names of its controls against a test district, as the office
 * uses it. Bills come in through the inquiry hand-off or by typing, boxes are filled and left with
 * Tab, and Accept posts. Each test checks what the window then shows, the messages the scripted
 * prompter recorded, and the rows in TCAdjust, TCMaster and the other tables. SetUp creates and
 * shows the window and TearDown destroys it and clears gFromQuery. Some tests also register
 * windows of other areas, set print jobs or payment-info builders, or open a second connection to
 * the same file to act as another desk.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "adjustments/AdjustmentPosting.h"
#include "adjustments/PaidBillRefund.h"
#include "adjustments/WindowHandOffs.h"
#include "adjustments/frmREAdjustTaxBill.h"
#include "core/Items.h"
#include "platform/PrintJobs.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

// The window driven by its control names, as the office uses it.
class AdjustWindow : public ::testing::Test {
 protected:
  // The window is shown and made active so that focus, Tab and QApplication::focusWidget behave as
  // they do for a user.
  void SetUp() override {
    window = std::make_unique<frmREAdjustTaxBill>();
    window->show();
    QApplication::setActiveWindow(window.get());
    window->activateWindow();
  }
  void TearDown() override {
    // The window goes first and gFromQuery is cleared after, so a test that fails mid-hand-off
    // leaves neither behind.
    window.reset();
    gFromQuery = false;
  }

  template <class T = QLineEdit>
  T* C(const char* name) {
    // A missing name is reported with the test failure, and null is still returned.
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Text(const char* name) { return C(name)->text(); }
  // Types into a box and leaves it with the Tab key.
  void Type(const char* name, const QString& text) {
    QLineEdit* box = C(name);
    box->setFocus();
    // setText puts the whole text in at once, unlike key presses; the Tab then runs the box's
    // leave handling.
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Tab);
  }
  // The inquiry hand-off: clear screen, then the bill number into the box.
  void HandOver(const QString& billNo) {
    // gFromQuery is set only while the screen is cleared and the number put in, then reset so that
    // later steps are ordinary entry.
    gFromQuery = true;
    QMetaObject::invokeMethod(window.get(), "cmdClearScreen_Click");
    C("txtBillNo")->setText(billNo);
    gFromQuery = false;
  }
  void Press(const char* name) { C<QPushButton>(name)->click(); }
  // Paid bill 27 taken up for a refund and its land lowered to nothing, not
  // yet accepted.
  void LowerPaidBillForARefund() {
    // The builder only names the bill, so its message is known in advance. Ok answers that message
    // and Yes agrees to continue with a refund.
    SetPaymentInfoBuilder([](Db&, const Row& bill, const Row&) { return "PAID BILL " + bill.text("BillNo"); });
    prompts.answer(MsgAnswer::Ok).answer(MsgAnswer::Yes);
    HandOver("   27");
    SetPaymentInfoBuilder(nullptr);
    // Setting the land to 0 lowers the paid bill, so Accept has a refund to prepare.
    Type("txtAssLand", "0");
    C("txtReason")->setText("DEMOLISHED");
    prompts.clear();
  }
  // Looks a bill up, tabs once round the window from the land box and accepts.
  void PassThroughAndAccept(const char* billNo);
  int Count(const char* sql) { return district.db().scalar(QString::fromLatin1(sql)).toInt(); }

  TestDistrict district;
  ScriptedPrompter prompts;
  std::unique_ptr<frmREAdjustTaxBill> window;
};

}  // namespace

TEST_F(AdjustWindow, SetUpShowsTheOfficesLinesLocked) {
  EXPECT_EQ(C<QLabel>("lblTwp")->text(), "Township:");
  EXPECT_EQ(C<QLabel>("lblSpecFace1")->text(), "HYDRANT:");
  EXPECT_EQ(C<QLabel>("lblSpecFace2")->text(), "ST LIGHT:");
  // The third special tax has no line in this district, so its box is hidden.
  EXPECT_TRUE(C("txtSpecFace3")->isHidden());
  EXPECT_EQ(C<QLabel>("lblC1Face")->text(), "SCH DEBT:");  // the office's debt name, as the original did
  EXPECT_EQ(C<QLabel>("lblSch1Face")->text(), "SCH DEBT:");
  // All three bodies start ticked and locked.
  for (const char* body : {"chkCounty", "chkTwp", "chkSchool"}) {
    EXPECT_TRUE(C<QCheckBox>(body)->isChecked()) << body;
    EXPECT_FALSE(C<QCheckBox>(body)->isEnabled()) << body;
  }
  // No action is chosen yet, so the bill box and Accept stay disabled until one is.
  EXPECT_EQ(C<QComboBox>("cboAction")->currentIndex(), -1);
  EXPECT_TRUE(C<QComboBox>("cboAction")->isEnabled());
  EXPECT_FALSE(C("txtBillNo")->isEnabled());
  EXPECT_FALSE(C<QPushButton>("cmdAccept")->isEnabled());
  EXPECT_TRUE(C<QGroupBox>("fraExclusion")->isHidden());
  EXPECT_EQ(C<QComboBox>("cboState")->count(), 7);
  EXPECT_TRUE(C<QComboBox>("cboState")->currentText().isEmpty());
}

TEST_F(AdjustWindow, LooksUpThroughAdjustmentsAndAddressChangesThenPostsTheNext) {
  HandOver("  145");
  // Bill 145 has two adjustments, so the bill as first issued is shown first, then each
  // adjustment.
  EXPECT_EQ(prompts.texts(),
            QStringList({"Original Bill Before Adjustment", "Adjustment Encountered", "Adjustment Encountered"}));
  EXPECT_EQ(Text("txtAdjNo"), "2");
  EXPECT_EQ(Text("txtCounty"), "$176.80");  // the second adjustment's amounts
  EXPECT_EQ(Text("txtAssImpr"), "23000");
  EXPECT_EQ(Text("txtTotal"), "$855.10");
  EXPECT_FALSE(C("txtBillNo")->isEnabled());
  EXPECT_TRUE(C<QPushButton>("cmdAccept")->isEnabled());

  // Improvements of 20,000 with land of 11,000 give 31,000. County at 5.2 per thousand is 161.20,
  // and its discount of 157.98 below is 98 percent of that.
  Type("txtAssImpr", "20000");
  EXPECT_EQ(Text("txtAssTotal"), "31000");
  EXPECT_EQ(Text("txtCounty"), "$161.20");
  C("txtReason")->setText("REVIEW");
  prompts.clear();
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Adjustment Recorded"}));
  // The new row is numbered 3, after the two on file.
  auto row = district.db().queryOne("SELECT * FROM TCAdjust WHERE BillNo = '  145' AND AdjNo = 3");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->integer("AssTotal"), 31000);
  EXPECT_EQ(row->money("County"), Money::fromCents(16120));
  EXPECT_EQ(row->money("DCounty"), Money::fromCents(15798));
  EXPECT_EQ(row->text("Reason"), "REVIEW");
  EXPECT_EQ(row->text("LDesc").trimmed(), "RESIDENTIAL");
  // The screen is cleared for the next bill.
  EXPECT_TRUE(Text("txtBillNo").isEmpty());
  // Cleared installment boxes show $.00.
  EXPECT_EQ(Text("txtPayment1"), "$.00");
  EXPECT_TRUE(C<QComboBox>("cboAction")->isEnabled());

  prompts.clear();
  HandOver("  146");
  EXPECT_EQ(prompts.texts(), QStringList({"Original Bill Before Address Change", "Address Change Encountered",
                                          "Address Change Encountered"}));
  EXPECT_EQ(Text("txtName"), "GARCIA LUIS A");
  // Bill 146 has no adjustment, so the adjustment number box is empty.
  EXPECT_EQ(Text("txtAdjNo"), "");
}

// Adjustment rows left under a bill whose flag is blank (a flag cleared by
// hand, rows brought in with the file): the bill shows as first issued and
// its adjustment is numbered after them, with no word of another desk.
TEST_F(AdjustWindow, ABillWithRowsUnderABlankFlagIsAdjustedAndNumberedAfterThem) {
  Db& db = district.db();
  // Two adjustment rows go under bill 1 while its adjustment flag stays blank.
  for (int adjNo : {1, 2})
    db.exec("INSERT INTO TCAdjust (BillNo, AdjNo, County, AdjDate) VALUES ('    1', ?, 500, '2019-03-01')", {adjNo});
  HandOver("    1");
  EXPECT_EQ(Text("txtAdjNo"), "");
  Type("txtAssImpr", "20000");
  C("txtReason")->setText("REVIEW");
  prompts.clear();
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Adjustment Recorded"}));
  // The new row takes AdjNo 3 after the two, and the bill's flag becomes A.
  EXPECT_EQ(Count("SELECT max(AdjNo) FROM TCAdjust WHERE BillNo = '    1' AND Reason = 'REVIEW'"), 3);
  EXPECT_EQ(Count("SELECT count(*) FROM TCMaster WHERE BillNo = '    1' AND AdjFlag = 'A'"), 1);
}

TEST_F(AdjustWindow, AdjustedAndMovedBillEndsOnBothLastRows) {
  Db& db = district.db();
  // Bill 145 has also moved: flag A and one address row.
  db.exec("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = '  145'");
  db.exec(
      "INSERT INTO TCAddress (Control, BillNo, AddrID, Name, Addr1, City, State, ZipCode, ADate) "
      "VALUES ('000345', '  145', 1, 'HOFFMAN ESTATE', '1 ELM ST', 'ACME', 'PA', '15610', '2019-06-01')");
  HandOver("  145");
  // Both histories are walked: the name comes from the address row and the amounts from adjustment
  // 2.
  EXPECT_EQ(prompts.texts(), QStringList({"Original Bill Before Adjustment", "Adjustment Encountered",
                                          "Adjustment Encountered", "Address Change Encountered"}));
  EXPECT_EQ(Text("txtName"), "HOFFMAN ESTATE");
  EXPECT_EQ(Text("txtAdjNo"), "2");
  EXPECT_EQ(Text("txtCounty"), "$176.80");
}

namespace {

// The columns an adjustment row shares with the bill: assessment, exclusion,
// the 27 item amounts and the installments.
QStringList AmountColumns() {
  // These fourteen columns are listed here, and the item columns are added to them.
  QStringList columns = {"AssLand",  "AssImpr",     "AssTotal",    "HSExclusion", "FSExclusion",
                         "ExcFace",  "DExcFace",    "PExcFace",    "Payment1",    "Payment2",
                         "Payment3", "PenPayment1", "PenPayment2", "PenPayment3"};
  return columns + ItemColumns();
}

}  // namespace

TEST_F(AdjustWindow, PassingThroughEveryBoxChangesNothing) {
  // Bill 1 lies outside the hydrant and street-light districts; bill 3 has a
  // homestead exclusion.
  for (const char* billNo : {"    1", "    3"}) {
    SCOPED_TRACE(billNo);
    PassThroughAndAccept(billNo);
  }
}

// Tabs from the land box until the focus returns to it, at most 80 presses, recording each box
// passed. No box may change a value or raise a message on the way. The row Accept then posts must
// carry every amount column equal to the bill's.
void AdjustWindow::PassThroughAndAccept(const char* billNo) {
  prompts.clear();
  HandOver(billNo);
  const QString shown = Text("txtTotal"), special1 = Text("txtSpecFace1"), twp = Text("txtTTotal");
  QStringList visited;
  C("txtAssLand")->setFocus();
  for (int i = 0; i < 80; ++i) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    visited << focused->objectName();
    QTest::keyClick(focused, Qt::Key_Tab);
    if (QApplication::focusWidget() == C("txtAssLand")) break;
  }
  for (const char* box : {"txtAssImpr", "txtCounty", "txtTwp", "txtSpecFace1", "txtSpecFace2", "txtSchool"})
    EXPECT_TRUE(visited.contains(box)) << box;
  // The exclusion box is required only where it is shown, as for bill 3.
  if (C("txtHSExclusion")->isVisible()) {
    EXPECT_TRUE(visited.contains("txtHSExclusion"));
  }
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_EQ(Text("txtSpecFace1"), special1);
  EXPECT_EQ(Text("txtTTotal"), twp);
  EXPECT_EQ(Text("txtTotal"), shown);

  C("txtReason")->setText("REVIEWED");
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Adjustment Recorded"}));
  const Row bill = *district.db().queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {billNo});
  const Row row = *district.db().queryOne("SELECT * FROM TCAdjust WHERE BillNo = ?", {billNo});
  // AdjFlag A marks the posted row.
  EXPECT_EQ(row.text("AdjFlag"), "A");
  for (const QString& column : AmountColumns())
    EXPECT_EQ(row.money(column), bill.money(column)) << column.toStdString();
}

TEST_F(AdjustWindow, AChangedAssessmentRecomputesOnlyTheTaxesTheBillCarries) {
  // Bill 1 carries no special tax, bill 12 both; each goes from its assessment to 52,000.
  struct Case {
    const char* billNo;
    const char* improvements;
    const char *special1, *special2, *twpTotal;
  } cases[] = {
      {"    1", "40000", "$.00", "$.00", "$91.00"},
      {"   12", "42500", "$13.00", "$26.00", "$130.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.billNo);
    HandOver(c.billNo);
    Type("txtAssImpr", c.improvements);
    EXPECT_EQ(Text("txtAssTotal"), "52000");
    EXPECT_EQ(Text("txtCounty"), "$270.40");
    EXPECT_EQ(Text("txtTwp"), "$91.00");
    EXPECT_EQ(Text("txtSchool"), "$858.00");
    EXPECT_EQ(Text("txtSch1Face"), "$49.40");
    EXPECT_EQ(Text("txtSpecFace1"), c.special1);
    EXPECT_EQ(Text("txtSpecFace2"), c.special2);
    EXPECT_EQ(Text("txtTTotal"), c.twpTotal);
    C("txtReason")->setText("APPEAL");
    prompts.clear();
    Press("cmdAccept");
    EXPECT_EQ(prompts.texts(), QStringList({"Adjustment Recorded"}));
    const Row row = *district.db().queryOne("SELECT * FROM TCAdjust WHERE BillNo = ?", {c.billNo});
    EXPECT_EQ(row.money("County"), Money::fromCents(27040));
    // The stored special face matches the screen, and a special of $.00 leaves its D column zero.
    EXPECT_EQ(row.money("S1Face"), *ParseAmount(QString::fromLatin1(c.special1)));
    EXPECT_EQ(row.money("DS2Face").isZero(), QString::fromLatin1(c.special2) == "$.00");
  }

  // The collector may still put a special tax on a bill: a typed face stands.
  HandOver("    2");
  // Bill 2 carries no special, so a face typed after the assessment change is kept rather than
  // computed.
  Type("txtAssImpr", "35000");
  Type("txtSpecFace1", "4.25");
  EXPECT_EQ(Text("txtSpecFace1"), "$4.25");
  C("txtReason")->setText("HYDRANT ADDED");
  Press("cmdAccept");
  EXPECT_EQ(district.db().queryOne("SELECT S1Face FROM TCAdjust WHERE BillNo = '    2'")->money("S1Face"),
            Money::fromCents(425));
}

TEST_F(AdjustWindow, FlaggedBillWithoutItsRowsStopsTheWindow) {
  // With flag A and no TCAdjust rows, the look-up reports an integrity error and hides the window.
  district.db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'");
  HandOver("    1");
  ASSERT_FALSE(prompts.log.empty());
  EXPECT_EQ(prompts.log.back().request.title, "Database Integrity Error");
  EXPECT_EQ(prompts.log.back().request.text.toStdString(), kIncompleteAdjustmentText);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(AdjustWindow, FieldChecksAndTheirMessages) {
  C<QComboBox>("cboAction")->setCurrentIndex(0);
  // Typing 1 and leaving gives the bill padded to five. Its county of 262.60 is 50,500 assessed at
  // 5.2 per thousand.
  C("txtBillNo")->setText("1");
  QTest::keyClick(C("txtBillNo"), Qt::Key_Tab);
  EXPECT_EQ(Text("txtBillNo"), "    1");
  EXPECT_EQ(Text("txtCounty"), "$262.60");
  prompts.clear();

  Type("txtAssLand", "12a");
  EXPECT_EQ(prompts.texts(), QStringList({"Assessed land must be numeric"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Adjust Tax Bill"}));
  EXPECT_EQ(QApplication::focusWidget(), C("txtAssLand"));
  C("txtAssLand")->setText("12000");
  // The largest int, 2147483647, is refused as too large.
  Type("txtAssLand", "2147483647");
  EXPECT_TRUE(prompts.asked(kAssessmentTooLargeText));
  C("txtAssLand")->setText("12000");

  prompts.clear();
  Type("txtCounty", "12a");
  EXPECT_EQ(prompts.texts(), QStringList({"Amounts must be numeric"}));
  // A button press silences the check of the box being left.
  prompts.clear();
  C("txtCounty")->setFocus();
  // Pressing a button while the county box holds bad text gives only the button's own message.
  Press("cmdPaymentInfo");
  EXPECT_EQ(prompts.texts(), QStringList({"There have been no payments made on this account"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Receive Payments"}));
  C("txtCounty")->setText("$262.60");

  prompts.clear();
  // An installment box checks as its text changes, without leaving; when emptied it shows $.00.
  C("txtPayment2")->setText("x");
  EXPECT_EQ(prompts.texts(), QStringList({"Payment #2 Amount must be numeric"}));
  C("txtPayment2")->clear();
  EXPECT_EQ(Text("txtPayment2"), "$.00");

  // Accept checks the amounts in order: special tax 2 comes before school.
  prompts.clear();
  C("txtReason")->setText("CHECK");
  C("txtSpecFace2")->setText("abc");
  C("txtSchool")->setText("xyz");
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Amounts must be numeric"}));
  // The focus goes to the first bad box in that order.
  EXPECT_EQ(QApplication::focusWidget(), C("txtSpecFace2"));
  C("txtSpecFace2")->setText("$.00");
  C("txtSchool")->setText("$833.25");

  prompts.clear();
  // One cent below zero is enough to refuse.
  C("txtPayment1")->setText("-0.01");
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts().value(0).left(51), "Installment Amounts cannot be less than zero. If an");

  prompts.clear();
  C("txtReason")->clear();
  C("txtPayment1")->setText("$293.75");
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Reason must be specified"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Enter Reason"}));
  // A refused Accept writes no adjustment row and leaves the bill's flag blank.
  EXPECT_EQ(Count("SELECT count(*) FROM TCAdjust WHERE BillNo = '    1'"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM TCMaster WHERE BillNo = '    1' AND AdjFlag = 'A'"), 0);

  // Homestead/Farmstead shows the exclusion frame; Calculate splits the school total.
  C<QCheckBox>("chkHFFlag")->setChecked(true);
  EXPECT_FALSE(C<QGroupBox>("fraExclusion")->isHidden());
  // 100.01 is 10001 cents, which is 3333 three times with 2 cents left over. The extra cents go to
  // the first two installments.
  C("txtSTotal")->setText("$100.01");
  Press("cmdCalculate");
  EXPECT_EQ(Text("txtPayment1") + Text("txtPayment2") + Text("txtPayment3"), "$33.34$33.34$33.33");
}

TEST_F(AdjustWindow, InstallmentsBelowZeroAfterTheRecomputationAreRefused) {
  // Bill 123: the first installment (266.12) is paid. A school total lowered
  // under it leaves the later installments negative.
  HandOver("  123");
  // The paid first installment is locked, while the later ones stay editable.
  EXPECT_FALSE(C("txtPayment1")->isEnabled());
  EXPECT_TRUE(C("txtPayment3")->isEnabled());
  C("txtReason")->setFocus();
  C("txtReason")->setText("LOWERED");
  C("txtSchool")->setText("$100.00");
  C("txtSch1Face")->setText("$.00");
  prompts.clear();
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts().value(0).left(45), "Installment Amounts cannot be less than zero.");
  EXPECT_EQ(Count("SELECT count(*) FROM TCAdjust WHERE BillNo = '  123'"), 0);
}

TEST_F(AdjustWindow, AddsABillToTheDuplicate) {
  // Action 1 adds a bill: it takes the next added number, A0002, from a counter of 2, with zero
  // amounts and no payment info.
  C<QComboBox>("cboAction")->setCurrentIndex(1);
  EXPECT_EQ(Text("txtBillNo"), "A0002");
  EXPECT_EQ(Text("txtCounty"), "0");
  EXPECT_FALSE(C<QPushButton>("cmdPaymentInfo")->isEnabled());

  // A zero bill is added only when the collector says so.
  C("txtControl")->setText("000960");
  C("txtName")->setText("NEW OWNER");
  C("txtReason")->setText("NEW HOUSE");
  // Answering No to the zero-value question aborts the add, and the counter is not used.
  prompts.answer(MsgAnswer::No);
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Total Value is ZERO. Do you still want to add this bill with a ZERO value?.",
                                          "Adding tax bill has been aborted."}));
  EXPECT_EQ(Count("SELECT BillNum FROM TCBillNum"), 2);

  // 000101 already belongs to bill 1, so that control is refused.
  C("txtControl")->setText("000101");
  Type("txtAssLand", "10000");
  prompts.clear();
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(),
            QStringList({"Control number already exists in the file. Please enter a different control number."}));

  C("txtControl")->setText("000960");
  prompts.clear();
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Adjustment Recorded"}));
  auto bill = district.db().queryOne("SELECT * FROM TCMaster WHERE BillNo = 'A0002'");
  ASSERT_TRUE(bill);
  // 10,000 assessed gives county 52.00 at 5.2 per thousand, and empty address fields are stored as
  // one space.
  EXPECT_EQ(bill->money("County"), Money::fromCents(5200));
  EXPECT_EQ(bill->text("Addr1"), " ");
  EXPECT_EQ(bill->text("State"), " ");
  // The counter moves on to 3, and the reason goes into TCAdds.
  EXPECT_EQ(Count("SELECT BillNum FROM TCBillNum"), 3);
  EXPECT_EQ(Count("SELECT count(*) FROM TCAdds WHERE BillNo = 'A0002' AND Reason = 'NEW HOUSE'"), 1);

  // Past A9999 no bill can be added.
  district.db().exec("UPDATE TCBillNum SET BillNum = 10000");
  prompts.clear();
  C<QComboBox>("cboAction")->setCurrentIndex(1);
  EXPECT_EQ(prompts.texts(), QStringList({kAddedBillNumbersUsedUpText}));
  EXPECT_EQ(C<QComboBox>("cboAction")->currentIndex(), -1);
  EXPECT_TRUE(Text("txtBillNo").isEmpty());
}

TEST_F(AdjustWindow, LoweredPaidBillHandsItsRefundOn) {
  SetPaymentInfoBuilder([](Db&, const Row& bill, const Row&) { return "PAID BILL " + bill.text("BillNo"); });
  prompts.answer(MsgAnswer::Ok).answer(MsgAnswer::Yes);
  HandOver("   27");
  SetPaymentInfoBuilder(nullptr);
  EXPECT_EQ(prompts.texts(), QStringList({"PAID BILL    27",
                                          "This account has already been paid in full. Do you "
                                          "want to continue and create a refund?"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Payment Information", "Adjust A Tax Bill"}));
  const Money countyBefore = *ParseAmount(Text("txtCounty"));
  Type("txtAssLand", "0");
  C("txtReason")->setText("DEMOLISHED");
  prompts.clear();
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Adjustment Recorded"}));

  auto row = district.db().queryOne("SELECT * FROM TCAdjust WHERE BillNo = '   27'");
  ASSERT_TRUE(row);
  // After Accept the hand-off names the bill and adjustment 1. The refund globals hold a receipt
  // number and amounts equal to the old minus the new, county first.
  const PaidRefundHandOff& h = CurrentPaidRefundHandOff();
  EXPECT_EQ(h.billNo, "   27");
  EXPECT_EQ(h.postedAdjNo, 1);
  EXPECT_EQ(gRefundRecNum, "201904150001");
  EXPECT_EQ(gRefundPayor.left(1), "D");
  EXPECT_EQ(gRefundAmounts[0], countyBefore - row->money("County"));
  Money total;
  // The total is the sum of every amount, and it is positive because the bill was lowered.
  for (Money m : gRefundAmounts) total += m;
  EXPECT_EQ(gRefundTotal, total);
  EXPECT_GT(gRefundTotal, Money());

  // The refund went with that bill: adding a bill next hands nothing on.
  C<QComboBox>("cboAction")->setCurrentIndex(1);
  C("txtControl")->setText("000961");
  C("txtName")->setText("NEXT");
  C("txtReason")->setText("NEW");
  Type("txtAssLand", "1000");
  Press("cmdAccept");
  EXPECT_TRUE(gRefundRecNum.isEmpty());
  ClearPaidRefundHandOff();
}

TEST_F(AdjustWindow, PaidBodyAsksBeforeItOpens) {
  // County paid with CPayFlag D and no refund asked, so the county box starts unticked and locked.
  district.db().exec("UPDATE TCMaster SET CPayFlag = 'D' WHERE BillNo = '    1'");
  HandOver("    1");
  EXPECT_FALSE(C<QCheckBox>("chkCounty")->isChecked());  // paid and no refund wanted
  EXPECT_FALSE(C("txtCounty")->isEnabled());
  prompts.clear();
  // No to the refund question unticks the box again, while Yes opens the county box.
  prompts.answer(MsgAnswer::No);
  C<QCheckBox>("chkCounty")->setChecked(true);
  EXPECT_EQ(prompts.texts(), QStringList({"The COUNTY portion of this account has already been paid in full. Do you "
                                          "want to continue and create a COUNTY refund?"}));
  EXPECT_FALSE(C<QCheckBox>("chkCounty")->isChecked());
  EXPECT_FALSE(C("txtCounty")->isEnabled());
  prompts.answer(MsgAnswer::Yes);
  C<QCheckBox>("chkCounty")->setChecked(true);
  EXPECT_TRUE(C("txtCounty")->isEnabled());
}

namespace {

// Stand-ins for the windows of other areas that the posting hands on to.
class FakeInquiry : public QWidget {
  Q_OBJECT
 public:
  // Counts Query_ReQuery calls across all instances; Q_INVOKABLE lets the method be called by
  // name.
  static inline int requeries = 0;
  Q_INVOKABLE void Query_ReQuery() { ++requeries; }
};

class FakeTaxBill : public QWidget {
 public:
  // Carries a txtBillNo box, which the test reads after posting, and a cmdOK button, both found by
  // object name.
  FakeTaxBill() {
    auto* box = new QLineEdit(this);
    box->setObjectName("txtBillNo");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
  }
};

}  // namespace

TEST_F(AdjustWindow, TypedBillNumberLooksUpOnItsFifthCharacterAndPrintsTheScreen) {
  C<QComboBox>("cboAction")->setCurrentIndex(0);
  // Lowercase keys come out uppercase, and the fifth character starts the look-up and moves the
  // focus to the land box.
  QTest::keyClicks(C("txtBillNo"), "a0001");
  EXPECT_EQ(Text("txtBillNo"), "A0001");
  EXPECT_EQ(Text("txtName"), "PETERSON HOMES LLC");
  EXPECT_TRUE(prompts.log.empty());  // one look-up, no payments, nothing asked
  EXPECT_EQ(QApplication::focusWidget(), C("txtAssLand"));

  QString document;
  int pictures = -1;
  // Stores how many pictures the job received when the job is destroyed, after printing is done
  // with it.
  struct Job : RecordingSurface {
    explicit Job(int& count) : count_(count) {}
    ~Job() override { count_ = int(images.size()); }
    int& count_;
  };
  setPrintJobFactory([&](PrinterRole role, const QString& name) -> std::unique_ptr<Surface> {
    EXPECT_EQ(role, PrinterRole::Letter);
    document = name;
    return std::make_unique<Job>(pictures);
  });
  Press("cmdPrintScreen");
  setPrintJobFactory(nullptr);
  EXPECT_EQ(document, "Adjust Tax Bill");
  // One picture of the screen is sent to the letter printer under the window's title.
  EXPECT_EQ(pictures, 1);
}

TEST_F(AdjustWindow, PostingReQueriesTheInquiryAndOpensTheTaxBillWindows) {
  // The registered factories give the posting these widgets when it opens the three windows. The
  // inquiry is opened first and marked as open.
  RegisterTaskWindow("frmREQueryTC", [] { return new FakeInquiry; });
  RegisterTaskWindow("frmREPrintTaxBillsCT", [] { return new FakeTaxBill; });
  RegisterTaskWindow("frmREPrintTaxBillsSC", [] { return new FakeTaxBill; });
  TaskWindowInstance("frmREQueryTC");
  gQueryTCOpen = true;
  FakeInquiry::requeries = 0;

  HandOver("    2");
  C<QCheckBox>("chkPrintBillCT")->setChecked(true);
  C<QCheckBox>("chkPrintBillSC")->setChecked(true);
  // The apostrophes in the reason and in the name must reach the row intact.
  C("txtReason")->setText("O'NEIL APPEAL");
  Press("cmdAccept");
  EXPECT_EQ(FakeInquiry::requeries, 1);
  QWidget* ct = ExistingTaskWindow("frmREPrintTaxBillsCT");
  QWidget* sc = ExistingTaskWindow("frmREPrintTaxBillsSC");
  ASSERT_TRUE(ct && sc);
  EXPECT_EQ(ct->findChild<QLineEdit*>("txtBillNo")->text(), "    2");
  EXPECT_EQ(sc->findChild<QLineEdit*>("txtBillNo")->text(), "    2");
  EXPECT_EQ(Count("SELECT count(*) FROM TCAdjust WHERE BillNo = '    2' AND Name = 'O''NEIL PATRICK J' AND "
                  "Reason = 'O''NEIL APPEAL'"),
            1);
  // The global flag and the opened windows are put back for later tests.
  gQueryTCOpen = false;
  CloseTaskWindowsExcept();
}

#include "AdjustTaxBillWindowTest.moc"

// The adjustment stands once written: a refund that cannot be prepared after
// it says so, and the adjustment is still reported recorded.
TEST_F(AdjustWindow, ARefundThatCannotBePreparedLeavesTheAdjustmentRecorded) {
  LowerPaidBillForARefund();
  // With TCReceipt renamed, the refund cannot be prepared after the adjustment is written. The
  // name is restored before the checks.
  district.db().exec("ALTER TABLE TCReceipt RENAME TO gone_TCReceipt");
  Press("cmdAccept");
  district.db().exec("ALTER TABLE gone_TCReceipt RENAME TO TCReceipt");
  EXPECT_EQ(prompts.texts(), QStringList({"The adjustment is recorded, but the refund of what was paid could not be "
                                          "prepared. No refund was written.\n\nno such table: TCReceipt",
                                          "Adjustment Recorded"}));
  EXPECT_EQ(Count("SELECT count(*) FROM TCAdjust WHERE BillNo = '   27'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM TCRefundPaid"), 0);
  EXPECT_TRUE(Text("txtBillNo").trimmed().isEmpty());  // the screen is cleared for the next bill
}

// The refund of a lowered paid bill is finished in the paid-bill refund
// window: a file without a refund table refuses the adjustment before it
// writes anything.
TEST_F(AdjustWindow, AFileWithoutARefundTableRefusesTheAdjustmentWithARefund) {
  LowerPaidBillForARefund();
  // Without TCRefundPaid the posting fails before writing anything, and the entry stays on screen
  // for another try.
  district.db().exec("DROP TABLE TCRefundPaid");
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"The adjustment could not be posted. Nothing was changed.\n\nno such "
                                          "table: TCRefundPaid"}));
  EXPECT_EQ(Count("SELECT count(*) FROM TCAdjust WHERE BillNo = '   27'"), 0);
  EXPECT_EQ(Text("txtBillNo"), "   27");  // the entry stays on screen
}

// Another desk adjusts the bill on screen, or takes the added-bill number,
// before Accept: the posting is refused with nothing written and the window
// shows the bill as it now is (an added bill takes the next number).
TEST_F(AdjustWindow, ABillChangedAtAnotherDeskIsRefusedAndShownAsItNowIs) {
  // A second connection with its own name acts as the other desk on the same file.
  Db otherDesk(QStringLiteral("desk B"));
  ASSERT_TRUE(otherDesk.open(district.path()));
  const QString refused = QStringLiteral("The adjustment could not be posted. Nothing was changed.\n\n");

  HandOver("  145");
  Type("txtAssImpr", "20000");
  C("txtReason")->setText("REVIEW");
  // After this window has read the bill, the other desk copies adjustment 2 as adjustment 3 with
  // improvements of 25,000.
  otherDesk.execScript(
      "CREATE TEMP TABLE adjusted AS SELECT * FROM TCAdjust WHERE BillNo = '  145' AND AdjNo = 2;\n"
      "UPDATE adjusted SET AdjNo = 3, AssImpr = 25000;\n"
      "INSERT INTO TCAdjust SELECT * FROM adjusted;\n");
  prompts.clear();
  Press("cmdAccept");
  // After the refusal the bill is looked up again, now with three adjustment messages.
  EXPECT_EQ(prompts.texts(),
            QStringList({refused + kBillChangedAtAnotherDesk, "Original Bill Before Adjustment",
                         "Adjustment Encountered", "Adjustment Encountered", "Adjustment Encountered"}));
  EXPECT_EQ(Count("SELECT count(*) FROM TCAdjust WHERE BillNo = '  145'"), 3);
  EXPECT_EQ(Text("txtAdjNo"), "3");
  EXPECT_EQ(Text("txtAssImpr"), "25000");
  // Accept stays enabled so the entry can be redone on the bill as it now is.
  EXPECT_TRUE(C<QPushButton>("cmdAccept")->isEnabled());

  window->cmdClearScreen_Click();
  C<QComboBox>("cboAction")->setCurrentIndex(1);
  C("txtControl")->setText("000960");
  C("txtName")->setText("NEW OWNER");
  C("txtReason")->setText("NEW HOUSE");
  Type("txtAssLand", "10000");
  // Raising the counter to 3 means A0002 is taken.
  otherDesk.exec("UPDATE TCBillNum SET BillNum = 3");  // A0002 went to a bill added there
  prompts.clear();
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({refused + kAddedBillNumberTakenText}));
  EXPECT_EQ(Count("SELECT count(*) FROM TCMaster WHERE Control = '000960'"), 0);
  // The window moves to the next number and keeps what was typed, so a second Accept posts under
  // A0003.
  EXPECT_EQ(Text("txtBillNo"), "A0003");
  EXPECT_EQ(Text("txtName"), "NEW OWNER");
  prompts.clear();
  Press("cmdAccept");
  EXPECT_EQ(prompts.texts(), QStringList({"Adjustment Recorded"}));
  EXPECT_EQ(Count("SELECT count(*) FROM TCMaster WHERE BillNo = 'A0003' AND Control = '000960'"), 1);
}
