#pragma once
#include <QWidget>

#include "shell/ProgressDisplay.h"
#include "reports/RefundReports.h"

class QLineEdit;
class QPushButton;

// Print Paid Refunds: the refunds of paid bills an adjustment lowered,
// recorded within a date range, in bill-number order, on paper.
class frmREPrintPaidRefunds : public QWidget {
  Q_OBJECT

 public:
  explicit frmREPrintPaidRefunds(QWidget* parent = nullptr);

 public slots:
  void cmdPrint_Click();

 private slots:
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();

  QLineEdit *txtStartDate = nullptr, *txtEndDate = nullptr;
  QPushButton *cmdPrint = nullptr, *cmdExit = nullptr;
  QLineEdit *txtControl = nullptr, *txtMap3 = nullptr, *txtMap4 = nullptr, *txtMap5 = nullptr, *txtName = nullptr;
  ProgressDisplay progress;
  bool centred = false;
};
