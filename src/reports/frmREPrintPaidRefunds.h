#pragma once
#include "reports/RefundReports.h"
#include "shell/ReportWindow.h"

// Print Paid Refunds: the refunds of paid bills an adjustment lowered,
// recorded within a date range, in bill-number order, on paper.
class frmREPrintPaidRefunds : public ReportWindow {
  Q_OBJECT

 public:
  explicit frmREPrintPaidRefunds(QWidget* parent = nullptr);

 public slots:
  void cmdPrint_Click();

 private:
  void BuildControls();
};
