#pragma once
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "distribution/Distribution.h"

// Reverse Distribution: undoes the last distribution of the ticked bodies.
class frmREDistributeReceiptsReversal : public QWidget {
  Q_OBJECT

 public:
  frmREDistributeReceiptsReversal();

 public slots:
  void cmdDistribute_Click();
  void cmdCancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct BodyBoxes;
  // Shows the body's last distribution as it stands; a body without one cannot be chosen.
  void showLastDistribution(BodyBoxes& b);
  struct BodyBoxes {
    Body body;
    QCheckBox* check = nullptr;
    QGroupBox* frame = nullptr;
    QLineEdit* previousDate = nullptr;
    QLineEdit* previousNumber = nullptr;
    DistributionVersion seen;  // the last distribution as shown
  };
  std::array<BodyBoxes, 3> bodies_{};
  bool placed_ = false;
};
