#include "adjustments/WindowHandOffs.h"

#include <QLineEdit>
#include <QMetaObject>

#include "shell/Globals.h"
#include "shell/TaskWindows.h"

namespace {
PaymentInfoBuilder& builder() {
  static PaymentInfoBuilder b;
  return b;
}
}  // namespace

void SetPaymentInfoBuilder(PaymentInfoBuilder b) { builder() = std::move(b); }

QString BillPaymentInfo(Db& db, const Row& bill, const Row& twpboro) {
  return builder() ? builder()(db, bill, twpboro) : QString();
}

void RequeryOpenTaxpayerInquiry() {
  if (!gQueryTCOpen) return;
  if (QWidget* w = ExistingTaskWindow(QStringLiteral("frmREQueryTC")))
    QMetaObject::invokeMethod(w, "Query_ReQuery", Qt::DirectConnection);
}

bool ShowPaidRefundWindow() {
  if (!IsTaskWindowRegistered(QStringLiteral("frmRERefundPaid"))) return false;
  ShowTaskWindowModal(QStringLiteral("frmRERefundPaid"));
  return true;
}

QWidget* OpenTaxBillWindow(const QString& windowName, const QString& billNo) {
  if (!IsTaskWindowRegistered(windowName)) return nullptr;
  QWidget* w = ShowTaskWindow(windowName, false);
  if (!w) return nullptr;
  if (auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtBillNo"))) box->setText(billNo);
  return w->findChild<QWidget*>(QStringLiteral("cmdOK"));
}
