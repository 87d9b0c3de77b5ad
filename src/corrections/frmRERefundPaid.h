#pragma once
#include <QWidget>

#include "adjustments/PaidBillRefund.h"
#include "corrections/ReceiptVoidScreen.h"
#include "corrections/RefundPayeeBoxes.h"

class QLineEdit;
class QPushButton;

// Apply Refunds for Paid Reciepts: records the refund of an adjusted, already
// paid bill as one TCRefundPaid row. Shown modally by the adjustment window
// after it has set the paid-bill refund hand-off (CurrentPaidRefundHandOff).
class frmRERefundPaid : public QWidget {
  Q_OBJECT

 public:
  explicit frmRERefundPaid(QWidget* parent = nullptr);

 public slots:
  void cmdApplyRefund_Click();
  void cmdDisplayOwnersAddress_Click();
  void cmdDisplayPayorsAddress_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing before the refund is applied asks first.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();

  RefundBillBoxes Bill;
  QLineEdit* txtRefund = nullptr;
  RefundPayeeBoxes Payee;
  AmountLines Amounts;
  QPushButton *cmdApplyRefund = nullptr, *cmdDisplayOwnersAddress = nullptr, *cmdDisplayPayorsAddress = nullptr;

  PaidRefundHandOff HandOff;  // as the adjustment window left it
  bool Applied = false;
  bool centred = false;
};
