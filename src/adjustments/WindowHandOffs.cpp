/*
 * Lets the adjustment window reach windows and the payment-history text of other areas without
 * depending on them. Windows are found by their registered names. The payment text comes from a
 * builder kept in a function-local static, and an unset builder gives empty text.
 */
#include "adjustments/WindowHandOffs.h"

#include <QLineEdit>
#include <QMetaObject>

#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"

namespace {
// One builder per process. It is empty until SetPaymentInfoBuilder is called.
PaymentInfoBuilder& builder() {
  static PaymentInfoBuilder b;
  return b;
}
}  // namespace

void SetPaymentInfoBuilder(PaymentInfoBuilder b) { builder() = std::move(b); }

QString BillPaymentInfo(Db& db, const Row& bill, const Row& twpboro) {
  // An empty std::function tests false, so the text is empty rather than a failed call.
  return builder() ? builder()(db, bill, twpboro) : QString();
}

void RequeryOpenTaxpayerInquiry() {
  // Nothing is done unless the inquiry is marked open.
  if (!gQueryTCOpen) return;
  // The posting that asks has already been made: a failure here is the inquiry's own.
  if (QWidget* w = ExistingTaskWindow(QStringLiteral("frmREQueryTC")))
    RunGuarded(w, ShowAction(QStringLiteral("The taxpayer list could not be brought up to date.")),
               [w] { QMetaObject::invokeMethod(w, "Query_ReQuery", Qt::DirectConnection); });
}

bool ShowPaidRefundWindow() {
  // The registration check comes first, so false means the program has no such window.
  if (!IsTaskWindowRegistered(QStringLiteral("frmRERefundPaid"))) return false;
  ShowTaskWindowModal(QStringLiteral("frmRERefundPaid"));
  return true;
}

QWidget* OpenTaxBillWindow(const QString& windowName, const QString& billNo) {
  if (!IsTaskWindowRegistered(windowName)) return nullptr;
  // The window is shown and then filled by its child names. A window without txtBillNo gets no
  // number, and one without cmdOK returns nullptr.
  QWidget* w = ShowTaskWindow(windowName, false);
  if (!w) return nullptr;
  if (auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtBillNo"))) box->setText(billNo);
  return w->findChild<QWidget*>(QStringLiteral("cmdOK"));
}
