#pragma once
#include "shell/ReportWindow.h"

struct DistributedRefund;

// Print Distributed Refunds: the refund distribution number, Preview (Enter),
// Print and Exit (Esc), and the progress boxes of the refund being drawn.
// cmdPrint_Click is public: the preview's Print button calls it by name and it
// prints the refunds afresh from the database.
class frmREPrintDistributionRefunds : public ReportWindow {
  Q_OBJECT

 public:
  frmREPrintDistributionRefunds();

  QLineEdit* txtDisbNum;
  QLineEdit* txtRecnum;
  QLineEdit* txtRecNumID;

 public slots:
  void cmdPrint_Click();
  void cmdPrintPreview_Click();
  void cmdExit_Click();

 private:
  void showRefund(const DistributedRefund& refund);
};
