#pragma once
#include "inquiry/InquiryWidgets.h"
#include <QWidget>
#include <memory>
#include <optional>

#include "inquiry/MasterList.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct HandOffTarget;

// "Query Individual Taxpayers": one bill of the duplicate at a time with every
// amount at one pay period, stepped through in name, bill, control or map order.
class frmREQueryIndividual : public QWidget {
  Q_OBJECT
 public:
  frmREQueryIndividual();

  SearchList* searchList() const { return list_.get(); }

 public slots:
  void cmdSearch_Click();
  void cmdForward_Click();
  void cmdBackward_Click();
  void cmdClearScreen_Click();
  void cmdPrintScreen_Click();
  void cmdPaymentInfo_Click();
  void cmdPayment_Click();
  void cmdAdjust_Click();
  void cmdAddress_Click();
  void cmdPrintTaxBillCT_Click();
  void cmdPrintTaxBillSC_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void chooseType(BillSearch type);
  BillSearch searchType() const;
  void setPeriod(QChar period);
  QChar periodRule() const;
  bool showCurrentBill();  // false when the window was closed
  void showBillAmounts();
  void handOff(const HandOffTarget& target);
  QLineEdit* box(const QString& name) const;

  SearchTypeControls search_;
  QRadioButton *optDiscount_, *optFace_, *optPenalty_;
  QPushButton *cmdSearch_, *cmdForward_, *cmdBackward_;
  QCheckBox* chkHFFlag_;
  QLabel *lblMessage_, *txtSearching_;
  std::vector<QPushButton*> billButtons_;
  std::unique_ptr<SearchList> list_;
  std::optional<Row> billRow_;
  QChar period_;
  QDate discDate_, faceDate2_;
  bool activationHooked_ = false;
};
