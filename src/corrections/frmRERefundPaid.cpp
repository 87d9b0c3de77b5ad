/*
 * Runs the paid-bill refund window. It copies the hand-off left by the adjustment window and shows
 * the bill, the refund total and the payor. It also fills the amount grid by adding up three
 * refund parts for each item. APPLY REFUND requires only a reason, then posts one TCRefundPaid row
 * through WriteRefundPaid, using the hand-off's amounts and its receipt and bill versions. The
 * amount cannot be edited, so the window either posts once and closes, closes after a change at
 * another desk, or asks before closing without posting.
 */
#include "corrections/frmRERefundPaid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

const QString kCaption = QStringLiteral("Apply Refunds for Paid Reciepts");
const QString kTitle = QStringLiteral("Apply Refund");

// The payor block as handed over: every field filled out with blanks to its width.
RefundPayee PaddedPayor(const RefundPayor& handed) {
  // Turning the payor into fixed text and back pads each field with blanks to its width, and the
  // payee boxes then show the padded text.
  const RefundPayor p = RefundPayor::fromFixedText(handed.toFixedText());
  return {p.payor, p.addr1, p.addr2, p.city, p.state, p.zipCode, p.zipCode2};
}

}  // namespace

REGISTER_TASK_WINDOW_CAPTIONED(frmRERefundPaid, kCaption)

frmRERefundPaid::frmRERefundPaid(QWidget* parent) : QWidget(parent), HandOff(CurrentPaidRefundHandOff()) {
  RequireRefundTables(gConnection);
  setObjectName(QStringLiteral("frmRERefundPaid"));
  setWindowTitle(kCaption);
  BuildControls();
  Form_Load();
}

void frmRERefundPaid::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!centred) {
    centred = true;
    Form::CenterOnMain(this, 390);
  }
}

void frmRERefundPaid::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 9720, 8850);
  Bill = BuildRefundBillBoxes(this);

  auto* info = Frame(this, "fraRefundInfo", "&Refund Information", 120, 600, 9480, 3900);
  Label(info, "lblRefund", "Refund Amount:", 120, 340, 1700, 255);
  txtRefund = TextBox(info, "txtRefund", 1900, 300, 1500, 315);
  Payee = BuildRefundPayeeBoxes(info, 760);
  cmdApplyRefund = Button(info, "cmdApplyRefund", "APPLY REFUND", 120, 3200, 2400, 450);
  cmdDisplayOwnersAddress = Button(info, "cmdDisplayOwnersAddress", "Display Owner's Address", 2700, 3200, 2800, 450);
  cmdDisplayPayorsAddress = Button(info, "cmdDisplayPayorsAddress", "Display Payor's Address", 5700, 3200, 2800, 450);

  auto* amounts = Frame(this, "fraAmounts", "", 120, 4650, 9480, 2300);
  Amounts = BuildAmountLines(amounts, 60, 120, 1300, 1500, 3140, 340);
  // Unlike the overpayment window, the refund amount is display only: the total comes from the
  // hand-off.
  DisplayOnly(txtRefund);

  connect(cmdApplyRefund, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The refund could not be posted."), &frmRERefundPaid::cmdApplyRefund_Click));
  connect(cmdDisplayOwnersAddress, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The owner's address could not be shown."),
                  &frmRERefundPaid::cmdDisplayOwnersAddress_Click));
  connect(cmdDisplayPayorsAddress, &QPushButton::clicked, this,
          Guarded(this, ShowAction("The payor's address could not be shown."),
                  &frmRERefundPaid::cmdDisplayPayorsAddress_Click));
}

void frmRERefundPaid::Form_Load() {
  const PaidRefundHandOff& h = HandOff;
  Bill.set({h.control, h.billNo, h.map3, h.map4, h.map5, h.adjNo});
  txtRefund->setText(FormatMask(h.refund.total, QStringLiteral("$###,###,##0.00")));
  // The window opens with the payor's address as the payee.
  cmdDisplayPayorsAddress_Click();

  // Items and body totals are hidden as the hand-off marks them; the loop covers only totals 0 to
  // 2, so the grand total is always shown.
  for (const TaxItem& t : kTaxItems) Amounts.showItem(t.item, h.itemShown[size_t(t.item)]);
  for (size_t b = 0; b < 3; ++b) {
    Amounts.totalLabel[b]->setVisible(h.totalShown[b]);
    Amounts.total[b]->setVisible(h.totalShown[b]);
  }
  std::array<Money, kItemCount> items{};
  // Each item has three parts in a row, in kRefundItemOrder: the item at position 1 uses
  // amounts[3], [4] and [5]. For example, 10.00 + 0.50 + 1.00 shows as 11.50.
  for (size_t pos = 0; pos < kRefundItemOrder.size(); ++pos)
    items[size_t(kRefundItemOrder[pos])] =
        h.refund.amounts[pos * 3] + h.refund.amounts[pos * 3 + 1] + h.refund.amounts[pos * 3 + 2];
  Amounts.fill(items, QStringLiteral("$###,###,###.00"));
}

void frmRERefundPaid::cmdApplyRefund_Click() {
  // The reason is the only check, since the amount is fixed by the hand-off.
  if (Payee.txtDesc1->text().trimmed().isEmpty()) {
    MsgBox(RefundRefusalText(RefundRefusal::NoReason), MsgButtons::Ok, MsgIcon::Exclamation,
           RefundRefusalTitle(RefundRefusal::NoReason));
    WindowSupport::BackAfterRefusal(Payee.txtDesc1);
    return;
  }
  // The total is read back from its display box; text that Money::parse does not accept becomes
  // zero.
  const Money total = Money::parse(txtRefund->text()).value_or(Money());
  const PostingRun run = RunPosting(this, ChangeAction(QStringLiteral("The refund could not be posted.")), [&] {
    WriteRefundPaid(gConnection, Bill.read(), HandOff.refund.recNum, Payee.read(), Payee.txtDesc1->text(), total,
                    HandOff.refund.amounts, HandOff.refund.payor.dfp.leftJustified(1, ' ', true), gTaxYear,
                    Clock::today(), HandOff.receipt, HandOff.bill);
  });
  if (run == PostingRun::Failed) return;
  if (run == PostingRun::ChangedAtAnotherDesk) {
    // The refund was worked out from the bill as it was: it goes, and the bill
    // is looked up again in Adjust Tax Bill.
    Applied = true;
    close();
    return;
  }
  MsgBox(QStringLiteral("The refund has been applied."), MsgButtons::Ok, MsgIcon::None, kTitle);
  // Set before close so closeEvent does not ask.
  Applied = true;
  close();
}

void frmRERefundPaid::cmdDisplayOwnersAddress_Click() {
  const PaidRefundHandOff& h = HandOff;
  // The owner's fields go in as handed over, without the padding the payor gets.
  Payee.set({h.name, h.addr1, h.addr2, h.city, h.state, h.zipCode, h.zipCode2});
}

void frmRERefundPaid::cmdDisplayPayorsAddress_Click() { Payee.set(PaddedPayor(HandOff.refund.payor)); }

void frmRERefundPaid::closeEvent(QCloseEvent* event) {
  // Asks on any close before the refund is applied; any answer but Yes keeps the window open.
  if (!Applied && MsgBox(QStringLiteral("The refund has not been applied. Do you want to close without applying it?"),
                         MsgButtons::YesNo, MsgIcon::Question, kTitle, 2) != MsgAnswer::Yes) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
