#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "shell/ProgressDisplay.h"

struct DistributedRefund;

// Print Distributed Refunds: the refund distribution number, Preview (Enter),
// Print and Exit (Esc), and the progress boxes of the refund being drawn.
// cmdPrint_Click is public: the preview's Print button calls it by name and it
// prints the refunds afresh from the database.
class frmREPrintDistributionRefunds : public QWidget {
  Q_OBJECT

 public:
  frmREPrintDistributionRefunds();

  QLineEdit* txtDisbNum;
  QPushButton* cmdPrintPreview;
  QPushButton* cmdPrint;
  QPushButton* cmdExit;
  QLineEdit* txtRecnum;
  QLineEdit* txtRecNumID;
  QLineEdit* txtControl;
  QLineEdit* txtMap3;
  QLineEdit* txtMap4;
  QLineEdit* txtMap5;
  QLineEdit* txtName;

 public slots:
  void cmdPrint_Click();
  void cmdPrintPreview_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showRefund(const DistributedRefund& refund);
  bool placed_ = false;
  ProgressDisplay progress_{this};
};
