#pragma once
#include <QLineEdit>
#include <QWidget>

#include "core/Items.h"

// What the distribution report windows (county, school and municipal) share:
// the body's last distribution (date and number, shown), the number to print
// (proposed as the last one, focused when the window first shows), and
// "There are no distributions to print." when the body has none. The windows
// add their buttons and progress display below.
class LastDistributionWindow : public QWidget {
  Q_OBJECT

 public:
  QLineEdit* txtDisbDate;
  QLineEdit* txtDisbNum;
  QLineEdit* txtPrintDisbNum;

  // With no distribution of the body: "There are no distributions to print."
  // and the window closes.
  void Form_Activate();

 public slots:
  void cmdExit_Click();

 protected:
  // `upperCase`: what is typed into the number box is shown in capitals.
  LastDistributionWindow(Body body, const QString& caption, bool upperCase);
  void showEvent(QShowEvent* event) override;
  // Whether the body has a distribution to print.
  virtual bool hasDistribution() const { return lastNumber_ > 0; }

  int lastNumber_ = 0;  // the body's last distribution number, 0 with none

 private:
  bool placed_ = false;
};
