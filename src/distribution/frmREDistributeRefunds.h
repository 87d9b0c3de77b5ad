#pragma once
#include <QWidget>

#include "distribution/Distribution.h"

// Distribute Refunds: steps through the refunds not yet distributed and puts
// each one the user confirms into the next refund distribution.
class frmREDistributeRefunds : public QWidget {
  Q_OBJECT

 public:
  frmREDistributeRefunds();

 public slots:
  void cmDistributeRefunds_Click();
  void cmdCancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fillBoxes(const class Row& refund);
  // Shows the refund distribution a press of the button makes now, with the
  // refund boxes empty.
  void showNextDistribution();

  RefundDistributionVersion distribution_;  // the one this window shows and files under
  bool placed_ = false;
};
