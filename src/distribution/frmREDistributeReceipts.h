#pragma once
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "distribution/Distribution.h"

// Distribute Receipts: shows each collected body's last distribution, proposes
// the next one (number, today as distribution and deposit date) and
// distributes the ticked bodies.
class frmREDistributeReceipts : public QWidget {
  Q_OBJECT

 public:
  frmREDistributeReceipts();

  // The boxes of one body.
  struct BodyBoxes {
    Body body;
    QCheckBox* check = nullptr;
    QGroupBox* frame = nullptr;
    QLineEdit* date = nullptr;
    QLineEdit* number = nullptr;
    QLineEdit* previousDate = nullptr;
    QLineEdit* previousNumber = nullptr;
    QLineEdit* depositDate = nullptr;
    QLineEdit* previousDepositDate = nullptr;
    DistributionVersion seen;  // the last distribution as shown
  };

 public slots:
  void Form_Activate();
  void cmdDistribute_Click();
  void cmdCancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void buildBody(BodyBoxes& b, const QString& frameName, const QString& frameCaption, const QString& checkName,
                 const QString& checkCaption, double checkTop, double top, const QStringList& labelNames);
  void fillFromLastDistribution(BodyBoxes& b);
  BodyBoxes& boxes(Body body);

  std::array<BodyBoxes, 3> bodies_{};
  BodySet offered_{};
  QPushButton* cmdDistribute_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QLineEdit* txtRecnum_ = nullptr;
  QLineEdit* txtVoid_ = nullptr;
  bool skipDateChange_ = false;
  bool placed_ = false;
};
