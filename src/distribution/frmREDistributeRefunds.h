#pragma once
#include <QWidget>

// Distribute Refunds: steps through the refunds not yet distributed and puts
// each one the user confirms into the next refund distribution.
class frmREDistributeRefunds : public QWidget {
  Q_OBJECT

 public:
  frmREDistributeRefunds();
  // The refund distribution key this opening uses.
  QString disbKey() const { return disbKey_; }

 public slots:
  void cmDistributeRefunds_Click();
  void cmdCancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fillBoxes(const class Row& refund);

  QString disbKey_;
  bool placed_ = false;
};
