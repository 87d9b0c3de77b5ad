#pragma once
#include <QLineEdit>
#include <QPushButton>

#include "distribution/LastDistributionWindow.h"
#include "shell/ProgressDisplay.h"

// Print Twp/Boro Distribution Report: the municipality's last distribution,
// the number to print, Print (Enter) and Exit (Esc), and the progress boxes.
//
// cmdPrint_Click is public: the Act 169 report's batch printing calls it by
// name under gBatchPrint (one copy without asking; "Printing Complete." still
// shows and the window closes).
class frmREPrintDistributionTwp : public LastDistributionWindow {
  Q_OBJECT

 public:
  frmREPrintDistributionTwp();

  QPushButton* cmdPrint;
  QPushButton* cmdExit;
  QLineEdit* txtRecnum;
  QLineEdit* txtVoid;
  QLineEdit* txtControl;
  QLineEdit* txtMap;
  QLineEdit* txtName;

 public slots:
  void cmdPrint_Click();

 protected:
  // A municipal distribution counts whenever its number is not 0.
  bool hasDistribution() const override { return lastNumber_ != 0; }

 private:
  ProgressDisplay progress_{this};
};
