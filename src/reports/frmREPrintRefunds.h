#pragma once
#include "reports/RefundReports.h"
#include "shell/ReportWindow.h"

class QComboBox;
class QRadioButton;

// Print Refunds: the refunds applied to the receipts of a month's
// distributions or of a date range, in one of five orders, on paper. Its
// Pre&view button does nothing: the report has no preview.
class frmREPrintRefunds : public ReportWindow {
  Q_OBJECT

 public:
  explicit frmREPrintRefunds(QWidget* parent = nullptr);

 public slots:
  void cmdPrint_Click();

 private slots:
  void cmdClearMonth_Click();

 private:
  void BuildControls();
  RefundOrder ChosenOrder() const;

  QComboBox* cboMonth = nullptr;
  QPushButton* cmdClearMonth = nullptr;
  QRadioButton *optRecnum = nullptr, *optControl = nullptr, *optMap = nullptr, *optName = nullptr, *optBill = nullptr;
};
