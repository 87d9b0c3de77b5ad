/*
 * Drives the two refund windows and the hand-offs that open them. frmRERefund takes the receipt
 * number and total to refund from globals, and the bill and payor from the payment screen's
 * parties. It writes one TCRefund row per payee until nothing is left. frmRERefundPaid reads a
 * PaidRefundHandOff set before it opens and writes one TCRefundPaid row. The hand-off tests run
 * the payment and adjustment windows with a TaskWindowHost whose showModal hook records the refund
 * window's boxes, types a reason, applies, and deletes the window, then check the row written.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "adjustments/PaidBillRefund.h"
#include "adjustments/frmREAdjustTaxBill.h"
#include "corrections/Receipts.h"
#include "corrections/WindowTest.h"
#include "payments/frmREReceivePayment.h"
#include "corrections/frmRERefund.h"
#include "corrections/frmRERefundPaid.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "support/Versions.h"

namespace {

// The Receive Payment screen after an overpayment of $100.00 on bill 27.
ReceiptParties PaymentScreen() {
  ReceiptParties p;
  p.control = "000127";
  p.billNo = "   27";
  // The blank adjustment number appears as "0" in the refund window.
  p.adjNo = "";
  p.map3 = "25-03";
  p.map4 = "010";
  p.map5 = "00021";
  p.payor = "SMITH ROBERT E";
  p.pAddr1 = "418 COLLEGE AVE";
  p.pCity = "MOUNT PLEASANT";
  p.pState = "PA";
  p.pZipCode = "15666";
  // Owner fields differ from the payor's, so cmdDisplayOwnersAddress visibly swaps the name and
  // address.
  p.name = "O'NEIL PATRICK J";
  p.addr1 = "118 BRIDGEPORT ST";
  p.city = "MOUNT PLEASANT";
  p.state = "PA";
  p.zipCode = "15666";
  return p;
}

class RefundWindow : public WindowTest<frmRERefund> {
 protected:
  void SetUp() override {
    // The globals are set before the window opens and cleared in TearDown, so no other test sees a
    // refund in progress.
    gRefundRecNum = "201904150003";
    gRefundTotal = Cents(10000);
    open(std::make_unique<frmRERefund>(PaymentScreen()));
  }
  void TearDown() override {
    gRefundRecNum.clear();
    gRefundTotal = Money();
  }
  // Refused entries stay as typed, which the loop below relies on.
  void Apply(const QString& amount, const QString& reason) {
    C("txtRefund")->setText(amount);
    C("txtDesc1")->setText(reason);
    Press("cmdApplyRefund");
  }
};

}  // namespace

TEST_F(RefundWindow, SplitsTheOverpaymentAmongPayeesUntilAllIsApplied) {
  EXPECT_EQ(window->windowTitle(), "Apply Refunds");
  EXPECT_EQ(Text("txtRefund"), "$100.00");
  EXPECT_EQ(Text("txtRefundLeft"), "$100.00");
  EXPECT_EQ(Text("txtAdjNo"), "0");
  EXPECT_EQ(Text("txtName"), "SMITH ROBERT E");
  EXPECT_EQ(C<QComboBox>("cboState")->currentText(), "PA");
  EXPECT_EQ(C<QComboBox>("cboState")->count(), 7);

  struct Refused {
    const char *amount, *reason, *text, *focus;
  } refused[] = {
      {"ABC", "OVERPAID", "Invalid Refund Amount", "txtRefund"},
      {"100.01", "OVERPAID", "Refund Amount Cannot Be Greater Than Amount Left To Refund", "txtRefund"},
      {"-5", "OVERPAID", "Refund Amount Must Be Greater Than Zero", "txtRefund"},
      {"60", "   ", "Reason for refund must be specified", "txtDesc1"},
  };
  // Each refusal shows exactly one exclamation prompt and puts focus on the box at fault. No row
  // is written and nothing of the $100.00 is applied.
  for (const Refused& r : refused) {
    prompts.clear();
    Apply(r.amount, r.reason);
    EXPECT_EQ(prompts.texts(), QStringList({r.text}));
    EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(C(r.focus)->hasFocus()) << r.focus;
    EXPECT_EQ(Text("txtRefund"), r.amount);  // left as typed
  }
  EXPECT_EQ(Count("SELECT count(*) FROM TCRefund"), 0);
  EXPECT_EQ(Text("txtRefundLeft"), "$100.00");

  prompts.clear();
  // Applying 60 of 100 leaves $40.00. The payee boxes clear for the next payee, and focus goes
  // back to the amount.
  Apply("60", "  OVERPAID AT COUNTER");
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_EQ(Text("txtRefundLeft"), "$40.00");
  for (const char* box : {"txtRefund", "txtName", "txtAddr1", "txtCity", "txtZipCode", "txtDesc1"})
    EXPECT_TRUE(Text(box).isEmpty()) << box;
  EXPECT_TRUE(C("txtRefund")->hasFocus());

  Press("cmdDisplayOwnersAddress");
  EXPECT_EQ(Text("txtName"), "O'NEIL PATRICK J");
  EXPECT_EQ(Text("txtAddr1"), "118 BRIDGEPORT ST");
  // Applying the remaining 40 completes the refund: one prompt is shown and the window hides.
  Apply("$40.00", "OVERPAID");
  EXPECT_EQ(prompts.texts(), QStringList({"The total amount of the refund has been applied."}));
  EXPECT_EQ(prompts.titles(), QStringList({"Apply Refund"}));
  EXPECT_FALSE(window->isVisible());

  const Rows rows = db().query("SELECT * FROM TCRefund WHERE RecNum = '201904150003' ORDER BY RecNumID");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].integer("RecNumID"), 1);
  EXPECT_EQ(rows[0].money("Refund"), Cents(6000));
  EXPECT_EQ(rows[0].text("Name"), "SMITH ROBERT E");
  // Leading blanks in the reason are kept in Desc1.
  EXPECT_EQ(rows[0].text("Desc1"), "  OVERPAID AT COUNTER");
  EXPECT_EQ(rows[0].text("Control"), "000127");
  EXPECT_EQ(rows[0].text("DisbNum"), "201900");
  EXPECT_EQ(rows[1].integer("RecNumID"), 2);
  EXPECT_EQ(rows[1].money("Refund"), Cents(4000));
  EXPECT_EQ(rows[1].text("Name"), "O'NEIL PATRICK J");
}

TEST_F(RefundWindow, ClosingWithAnAmountLeftAsksFirst) {
  // With $40.00 still left, answering No keeps the window open. Closing again with Yes closes it,
  // and the row already applied stays.
  Apply("60", "OVERPAID");
  prompts.answer(MsgAnswer::No);
  window->close();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(prompts.texts(),
            QStringList({"$40.00 of the refund has not been applied. Do you want to close without applying it?"}));
  EXPECT_EQ(prompts.log[0].request.defaultButton, 2);
  prompts.answer(MsgAnswer::Yes);
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Count("SELECT count(*) FROM TCRefund"), 1);
}

namespace {

class RefundPaidWindow : public WindowTest<frmRERefundPaid> {
 protected:
  void SetUp() override {
    PaidRefundHandOff h;
    // 1000 Twp plus 100 PTwp cents make the 1100 total, shown as $11.00 in both txtRefund and
    // txtTwp.
    h.refund.amounts[9] = Cents(1000);  // Twp
    h.refund.amounts[11] = Cents(100);  // PTwp
    h.refund.total = Cents(1100);
    h.refund.recNum = "201904150001";
    h.refund.payor = {"D", "SMITH ROBERT E & LINDA K", "418 COLLEGE AVE", "", "MOUNT PLEASANT", "PA", "15666", ""};
    h.control = "000127";
    h.billNo = "   27";
    h.map3 = "25-03";
    h.map4 = "010";
    h.map5 = "00021";
    h.name = "O'NEIL PATRICK J";
    h.addr1 = "118 BRIDGEPORT ST";
    h.city = "MOUNT PLEASANT";
    h.state = "PA";
    h.itemShown.fill(true);
    // Hiding Library and Special3 hides their boxes and labels, while other items such as
    // SpecFace2 stay visible.
    h.itemShown[size_t(Item::Library)] = false;
    h.itemShown[size_t(Item::Special3)] = false;
    h.totalShown = {true, true, true};
    // Captures the bill and receipt as they stand at hand-off.
    h.bill = BillAsRead(db(), h.billNo);
    h.receipt = ReadReceiptVersion(db(), h.refund.recNum);
    // Must be set before open(). TearDown clears it.
    SetPaidRefundHandOff(h);
    open();
  }
  void TearDown() override { ClearPaidRefundHandOff(); }
};

}  // namespace

TEST_F(RefundPaidWindow, ShowsTheHandedRefundAndWritesOneRow) {
  EXPECT_EQ(window->windowTitle(), "Apply Refunds for Paid Reciepts");
  EXPECT_EQ(Text("txtRefund"), "$11.00");
  EXPECT_EQ(Text("txtTwp"), "$11.00");
  // A zero amount formats without a leading zero, as "$.00".
  EXPECT_EQ(Text("txtCounty"), "$.00");
  EXPECT_EQ(Text("txtTTotal"), "$11.00");
  EXPECT_EQ(Text("txtCTotal"), "$.00");
  EXPECT_EQ(Text("txtTotal"), "$11.00");
  EXPECT_TRUE(C("txtLibrary")->isHidden());
  EXPECT_TRUE(C<QLabel>("lblSpecFace3")->isHidden());
  EXPECT_FALSE(C("txtSpecFace2")->isHidden());
  EXPECT_EQ(Text("txtAdjNo"), "0");
  // The payor as handed over: filled out with blanks to the field's width.
  EXPECT_EQ(Text("txtName"), QString("SMITH ROBERT E & LINDA K").leftJustified(50));

  // With no reason typed, Apply is refused, focus goes to txtDesc1, and no row is written.
  Press("cmdApplyRefund");
  EXPECT_EQ(prompts.texts(), QStringList({"Reason for refund must be specified"}));
  EXPECT_EQ(prompts.titles(), QStringList({"Enter Reason For Refund"}));
  EXPECT_TRUE(C("txtDesc1")->hasFocus());
  EXPECT_EQ(Count("SELECT count(*) FROM TCRefundPaid"), 0);

  Press("cmdDisplayOwnersAddress");
  EXPECT_EQ(Text("txtName"), "O'NEIL PATRICK J");
  Press("cmdDisplayPayorsAddress");
  // Switching back to the payor restores the handed-over values, padded to the field width.
  EXPECT_EQ(Text("txtCity"), QString("MOUNT PLEASANT").leftJustified(25));
  prompts.clear();
  C("txtDesc1")->setText("ASSESSMENT LOWERED");
  Press("cmdApplyRefund");
  EXPECT_EQ(prompts.texts(), QStringList({"The refund has been applied."}));
  EXPECT_FALSE(window->isVisible());

  const Row r = *db().queryOne("SELECT * FROM TCRefundPaid");
  EXPECT_EQ(r.text("RecNum"), "201904150001");
  EXPECT_EQ(r.integer("RecNumID"), 1);
  EXPECT_EQ(r.text("Name"), QString("SMITH ROBERT E & LINDA K").leftJustified(50));
  EXPECT_EQ(r.money("Refund"), Cents(1100));
  EXPECT_EQ(r.money("Twp"), Cents(1000));
  EXPECT_EQ(r.money("PTwp"), Cents(100));
  EXPECT_EQ(r.money("DTwp") + r.money("County") + r.money("School"), Money());
  EXPECT_EQ(r.text("DFP"), "D");
  EXPECT_EQ(r.text("DisbNum"), "201900");

  // A second lowering refund on the same last receipt (handed on by a later
  // adjustment, as the receipt then stands) takes the next number.
  PaidRefundHandOff again = CurrentPaidRefundHandOff();
  // Re-reads the receipt after the first refund changed it, so the second hand-off carries the
  // receipt as that refund left it.
  again.receipt = ReadReceiptVersion(db(), again.refund.recNum);
  SetPaidRefundHandOff(again);
  open();
  C("txtDesc1")->setText("SECOND APPEAL");
  Press("cmdApplyRefund");
  EXPECT_EQ(Count("SELECT max(RecNumID) FROM TCRefundPaid WHERE RecNum = '201904150001'"), 2);
}

TEST_F(RefundPaidWindow, ClosingBeforeApplyingAsksFirst) {
  prompts.answer(MsgAnswer::No);
  window->close();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(prompts.texts(),
            QStringList({"The refund has not been applied. Do you want to close without applying it?"}));
  window->close();  // Yes
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Count("SELECT count(*) FROM TCRefundPaid"), 0);
}

// Receive Payment hands an overpayment over: the refund window, shown modally
// by name, takes the bill and payor from the payment screen and records the
// refund under the receipt just written.
TEST(RefundHandOff, OverpaymentPostedAtTheCounterIsRecorded) {
  TestDistrict district;
  ScriptedPrompter prompts;
  // The payment window is fetched by name, the same way the refund window is opened.
  QPointer<frmREReceivePayment> payment = TaskWindowAs<frmREReceivePayment>("frmREReceivePayment");
  ASSERT_NE(payment, nullptr);
  payment->show();
  QApplication::setActiveWindow(payment);
  // Key events typed below go to the active window, so the test waits until it is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(payment));
  auto box = [&payment](const char* name) { return payment->findChild<QLineEdit*>(name); };
  // Selects all so the typed text replaces what was there, then presses Tab to leave the box as a
  // clerk would.
  auto type = [&](const char* name, const QString& text) {
    box(name)->setFocus();
    box(name)->selectAll();
    QTest::keyClicks(box(name), text);
    QTest::keyClick(box(name), Qt::Key_Tab);
  };

  QStringList shown;
  TaskWindowHost host;
  // Records the refund window's boxes, fills in a reason, applies, and deletes the window itself.
  host.showModal = [&shown](QWidget* w) {
    for (const char* name : {"txtBillNo", "txtAdjNo", "txtRefund", "txtName"})
      shown << w->findChild<QLineEdit*>(name)->text();
    w->findChild<QLineEdit*>("txtDesc1")->setText("OVERPAID AT COUNTER");
    w->findChild<QPushButton*>("cmdApplyRefund")->click();
    delete w;
  };
  SetTaskWindowHost(host);

  payment->findChild<QCheckBox*>("chkPrintReceipt")->setChecked(false);
  type("txtBillNo", "2");
  // The amount box holds the amount due once the bill is looked up. Tendering due + 500 cents
  // makes the $5.00 overpayment handed to the refund window.
  const Money due = *Money::parse(box("txtAmount")->text());
  type("txtPayor", "PATRICK O'NEIL");
  type("txtChecknum", "1077");
  type("txtAmount", FormatMask(due + Cents(500), "0.00"));
  QTest::mouseClick(payment->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);

  // Later modal windows are deleted at once, so only the refund window runs through the recording
  // hook.
  TaskWindowHost dismiss;
  dismiss.showModal = [](QWidget* w) { delete w; };
  SetTaskWindowHost(dismiss);

  // The bill number shows padded to five characters, and the payor is the one typed at the
  // counter.
  EXPECT_EQ(shown, QStringList({"    2", "0", "$5.00", "PATRICK O'NEIL"}));
  EXPECT_TRUE(prompts.asked("The total amount of the refund has been applied."));
  EXPECT_EQ(prompts.texts().last(), "Payment Received");
  const Rows rows = district.db().query("SELECT * FROM TCRefund");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text("RecNum"), "201904150003");
  EXPECT_EQ(rows[0].integer("RecNumID"), 1);
  EXPECT_EQ(rows[0].money("Refund"), Cents(500));
  EXPECT_EQ(rows[0].text("Name"), "PATRICK O'NEIL");
  EXPECT_EQ(rows[0].text("Control"), "000102");
  delete payment.data();
}

// The adjustment window hands the refund of a lowered, already paid bill over:
// the paid-bill refund window, shown modally by name, writes it.
TEST(RefundHandOff, LoweredPaidBillRefundIsRecorded) {
  TestDistrict district;
  ScriptedPrompter prompts;
  auto adjust = std::make_unique<frmREAdjustTaxBill>();
  adjust->show();
  QApplication::setActiveWindow(adjust.get());
  auto box = [&adjust](const char* name) { return adjust->findChild<QLineEdit*>(name); };

  QStringList shown;
  TaskWindowHost host;
  host.showModal = [&shown](QWidget* w) {
    for (const char* name : {"txtBillNo", "txtAdjNo", "txtRefund", "txtName"})
      shown << w->findChild<QLineEdit*>(name)->text().trimmed();
    w->findChild<QLineEdit*>("txtDesc1")->setText("BUILDING DEMOLISHED");
    w->findChild<QPushButton*>("cmdApplyRefund")->click();
    delete w;
  };
  SetTaskWindowHost(host);

  gFromQuery = true;
  QMetaObject::invokeMethod(adjust.get(), "cmdClearScreen_Click");
  box("txtBillNo")->setText("   27");
  gFromQuery = false;
  box("txtAssLand")->setFocus();
  // Setting the land assessment to 0 lowers the already paid bill 27, so accepting the adjustment
  // hands a refund over.
  box("txtAssLand")->setText("0");
  QTest::keyClick(box("txtAssLand"), Qt::Key_Tab);
  box("txtReason")->setText("DEMOLISHED");
  adjust->findChild<QPushButton*>("cmdAccept")->click();

  TaskWindowHost dismiss;
  dismiss.showModal = [](QWidget* w) { delete w; };
  SetTaskWindowHost(dismiss);

  ASSERT_EQ(shown.size(), 4);
  EXPECT_EQ(shown.mid(0, 2), QStringList({"27", "0"}));
  EXPECT_EQ(shown[3], "SMITH ROBERT E & LINDA K");
  EXPECT_TRUE(prompts.asked("The refund has been applied."));
  EXPECT_EQ(prompts.texts().last(), "Adjustment Recorded");
  const Rows rows = district.db().query("SELECT * FROM TCRefundPaid");
  ASSERT_EQ(rows.size(), 1u);
  const Row& r = rows[0];
  EXPECT_EQ(r.text("RecNum"), "201904150001");
  EXPECT_EQ(r.integer("RecNumID"), 1);
  EXPECT_EQ(r.text("DFP"), "D");
  EXPECT_EQ(r.text("Desc1"), "BUILDING DEMOLISHED");
  // The refund row's total, formatted with the window's mask, matches the amount the window
  // showed.
  EXPECT_EQ(FormatMask(r.money("Refund"), "$###,###,##0.00"), shown[2]);
  Money parts;
  for (const QString& c : RefundColumns()) parts += r.money(c);
  // The per-column amounts add up to the refund total.
  EXPECT_EQ(parts, r.money("Refund"));
  EXPECT_LT(r.money("DCounty"), Money());  // paid at discount: less than the face comes back
}
