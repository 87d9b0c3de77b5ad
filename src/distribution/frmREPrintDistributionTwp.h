#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "reports/ProgressDisplay.h"

// Print Twp/Boro Distribution Report: the municipality's last distribution,
// the number to print, Print (Enter) and Exit (Esc), and the progress boxes.
//
// cmdPrint_Click is public: the Act 169 report's batch printing calls it by
// name under gBatchPrint (one copy without asking; "Printing Complete." still
// shows and the window closes).
class frmREPrintDistributionTwp : public QWidget {
  Q_OBJECT

 public:
  frmREPrintDistributionTwp();

  QLineEdit* txtDisbDate;
  QLineEdit* txtDisbNum;
  QLineEdit* txtPrintDisbNum;
  QPushButton* cmdPrint;
  QPushButton* cmdExit;
  QLineEdit* txtRecnum;
  QLineEdit* txtVoid;
  QLineEdit* txtControl;
  QLineEdit* txtMap;
  QLineEdit* txtName;

  // With no municipal distribution: "There are no distributions to print."
  // and the window closes.
  void Form_Activate();

 public slots:
  void cmdPrint_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool hasDistribution_ = false;
  bool placed_ = false;
  ProgressDisplay progress_{this};
};
