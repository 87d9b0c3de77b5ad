/*
 * Runs the overpayment refund window. On opening it reads the receipt's version and fills in the
 * bill line, the full amount and the payor as payee. Each APPLY REFUND checks the input, posts one
 * TCRefund row through WriteRefund and lowers the amount left. The payee is then cleared for the
 * next row, and the window closes itself once nothing is left. gRefundRecNum and gRefundTotal must
 * be set before the window is built, and Seen carries the receipt version from one posting to the
 * next.
 */
#include "corrections/frmRERefund.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "corrections/ReceiptVoidScreen.h"
#include "db/DistrictFile.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

namespace {

const QString kCaption = QStringLiteral("Apply Refunds");
const QString kTitle = QStringLiteral("Apply Refund");
const QString kAmountMask = QStringLiteral("$###,###,##0.00");

}  // namespace

REGISTER_TASK_WINDOW_CAPTIONED(frmRERefund, kCaption)

frmRERefund::frmRERefund(QWidget* parent) : frmRERefund(RefundParties(), parent) {}

frmRERefund::frmRERefund(const ReceiptParties& payment, QWidget* parent) : QWidget(parent), Payment(payment) {
  // The refund tables are checked before any control is built or any value loaded.
  RequireRefundTables(gConnection);
  setObjectName(QStringLiteral("frmRERefund"));
  setWindowTitle(kCaption);
  BuildControls();
  Form_Load();
}

void frmRERefund::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centred only on the first show, so a later show keeps the window where it was moved.
  if (!centred) {
    centred = true;
    Form::CenterOnMain(this, 390);
  }
}

void frmRERefund::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 9720, 5970);
  Bill = BuildRefundBillBoxes(this);

  auto* frame = Frame(this, "fraRefundInfo", "&Refund Information", 120, 600, 9480, 3900);
  Label(frame, "lblRefund", "Refund Amount:", 120, 340, 1700, 255);
  txtRefund = TextBox(frame, "txtRefund", 1900, 300, 1500, 315);
  Label(frame, "lblRefundLeft", "Refund Amount Left To Be Distributed:", 3600, 340, 3500, 255);
  txtRefundLeft = TextBox(frame, "txtRefundLeft", 7150, 300, 1500, 315);
  Payee = BuildRefundPayeeBoxes(frame, 760);
  cmdApplyRefund = Button(frame, "cmdApplyRefund", "APPLY REFUND", 120, 3200, 2400, 450);
  cmdDisplayOwnersAddress = Button(frame, "cmdDisplayOwnersAddress", "Display Owner's Address", 2700, 3200, 2800, 450);
  // Only the amount left is display only; the refund amount can be typed.
  DisplayOnly(txtRefundLeft);

  connect(cmdApplyRefund, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The refund could not be posted."), &frmRERefund::cmdApplyRefund_Click));
  connect(cmdDisplayOwnersAddress, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The owner's address could not be shown."),
                  &frmRERefund::cmdDisplayOwnersAddress_Click));
}

void frmRERefund::Form_Load() {
  Bill.set({Payment.control, Payment.billNo, Payment.map3, Payment.map4, Payment.map5, Payment.adjNo});
  // The receipt version read here is what the first posting is checked against.
  Seen = ReadReceiptVersion(gConnection, gRefundRecNum);
  txtRefundLeft->setText(FormatMask(gRefundTotal, kAmountMask));
  // Both boxes start at the full total, so by default the whole amount goes to the payor.
  txtRefund->setText(FormatMask(gRefundTotal, kAmountMask));
  Payee.set({Payment.payor, Payment.pAddr1, Payment.pAddr2, Payment.pCity, Payment.pState, Payment.pZipCode,
             Payment.pZipCode2});
}

// The amount left is read back from its display-only box; text that Money::parse does not accept
// counts as zero.
Money frmRERefund::AmountLeft() const { return Money::parse(txtRefundLeft->text()).value_or(Money()); }

void frmRERefund::cmdApplyRefund_Click() {
  const RefundCheck check = CheckRefund(txtRefund->text(), AmountLeft(), Payee.txtDesc1->text());
  if (check.refusal != RefundRefusal::None) {
    MsgBox(RefundRefusalText(check.refusal), MsgButtons::Ok, MsgIcon::Exclamation, RefundRefusalTitle(check.refusal));
    // Focus goes back to the reason box for a missing reason, otherwise to the amount box.
    WindowSupport::BackAfterRefusal(check.refusal == RefundRefusal::NoReason ? Payee.txtDesc1 : txtRefund);
    return;
  }
  const PostingRun run = RunPosting(this, ChangeAction(QStringLiteral("The refund could not be posted.")), [&] {
    WriteRefund(gConnection, Bill.read(), gRefundRecNum, Payee.read(), Payee.txtDesc1->text(), check.amount, gTaxYear,
                Clock::today(), Seen);
  });
  if (run == PostingRun::Failed) return;
  if (run == PostingRun::ChangedAtAnotherDesk) {
    // The receipt is shown as it now stands: what is left of its refund.
    Seen = ReadReceiptVersion(gConnection, gRefundRecNum);
    // The amount left is read again from the tables, not worked out from the screen.
    txtRefundLeft->setText(FormatMask(RefundLeft(gConnection, gRefundRecNum), kAmountMask));
    WindowSupport::BackAfterRefusal(txtRefund);
    return;
  }
  // Example: with 150.00 left, applying 100.00 leaves 50.00 and clears the payee for the next one;
  // applying that 50.00 reaches zero, shows the message and closes.
  const Money left = AmountLeft() - check.amount;
  txtRefundLeft->setText(FormatMask(left, kAmountMask));
  if (!left.isZero()) {
    txtRefund->clear();
    Payee.clear();
    txtRefund->setFocus();
    return;
  }
  MsgBox(QStringLiteral("The total amount of the refund has been applied."), MsgButtons::Ok, MsgIcon::None, kTitle);
  // Set before close so closeEvent does not ask about an unapplied amount.
  Applied = true;
  close();
}

void frmRERefund::cmdDisplayOwnersAddress_Click() {
  // Replaces the payee with the owner's fields from Payment; the reason box is left as it is.
  Payee.set(
      {Payment.name, Payment.addr1, Payment.addr2, Payment.city, Payment.state, Payment.zipCode, Payment.zipCode2});
}

void frmRERefund::closeEvent(QCloseEvent* event) {
  // Asks only while something positive is left and the whole amount has not been applied; any
  // answer but Yes keeps the window open.
  if (!Applied && AmountLeft() > Money() &&
      MsgBox(FormatMask(AmountLeft(), kAmountMask) +
                 QStringLiteral(" of the refund has not been applied. Do you want to close without applying it?"),
             MsgButtons::YesNo, MsgIcon::Question, kTitle, 2) != MsgAnswer::Yes) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
