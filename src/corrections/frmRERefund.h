#pragma once
#include <QWidget>

#include "payments/ReceiptPrint.h"
#include "corrections/RefundPayeeBoxes.h"
#include "db/BillVersion.h"

class QLineEdit;
class QPushButton;

// Apply Refunds: records to whom the overpayment of the receipt just posted
// (gRefundRecNum, gRefundTotal) is paid back, one TCRefund row per payee,
// until the whole amount is applied. Shown modally by Receive Payment, whose
// bill and payor it takes as they stand on its screen.
class frmRERefund : public QWidget {
  Q_OBJECT

 public:
  // Takes the bill and payor Receive Payment handed on (RefundParties).
  explicit frmRERefund(QWidget* parent = nullptr);
  // Takes them from the parties given (the screen of the paying window).
  explicit frmRERefund(const ReceiptParties& payment, QWidget* parent = nullptr);

 public slots:
  void cmdApplyRefund_Click();
  void cmdDisplayOwnersAddress_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  // Closing with an amount not yet applied asks first.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  Money AmountLeft() const;

  RefundBillBoxes Bill;
  QLineEdit *txtRefund = nullptr, *txtRefundLeft = nullptr;
  RefundPayeeBoxes Payee;
  QPushButton *cmdApplyRefund = nullptr, *cmdDisplayOwnersAddress = nullptr;

  ReceiptParties Payment;  // the paying window's bill, owner and payor
  ReceiptVersion Seen;     // the receipt as read when the window opened, then as its last refund left it
  bool Applied = false;    // the whole amount is applied: the window closes itself
  bool centred = false;
};
