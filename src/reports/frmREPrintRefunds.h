#pragma once
#include <QWidget>

#include "shell/ProgressDisplay.h"
#include "reports/RefundReports.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Print Refunds: the refunds applied to the receipts of a month's
// distributions or of a date range, in one of five orders, on paper. Its
// Pre&view button does nothing: the report has no preview.
class frmREPrintRefunds : public QWidget {
  Q_OBJECT

 public:
  explicit frmREPrintRefunds(QWidget* parent = nullptr);

 public slots:
  void cmdPrint_Click();

 private slots:
  void cmdClearMonth_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  RefundOrder ChosenOrder() const;

  QComboBox* cboMonth = nullptr;
  QPushButton* cmdClearMonth = nullptr;
  QLineEdit *txtStartDate = nullptr, *txtEndDate = nullptr;
  QRadioButton *optRecnum = nullptr, *optControl = nullptr, *optMap = nullptr, *optName = nullptr, *optBill = nullptr;
  QPushButton *cmdPrintPreview = nullptr, *cmdPrint = nullptr, *cmdExit = nullptr;
  QLineEdit *txtControl = nullptr, *txtMap3 = nullptr, *txtMap4 = nullptr, *txtMap5 = nullptr, *txtName = nullptr;
  ProgressDisplay progress;
  bool centred = false;
};
