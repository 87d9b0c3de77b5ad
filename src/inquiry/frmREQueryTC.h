#pragma once
#include "inquiry/InquiryWidgets.h"
#include <QWidget>
#include <memory>

#include "inquiry/MasterList.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
struct HandOffTarget;

// "Query Tax Collector Master File": the duplicate listed by owner name, bill,
// control or map number, every bill also under the names and maps of its
// address changes; from the selected bill the transaction windows are opened.
class frmREQueryTC : public QWidget {
  Q_OBJECT
 public:
  frmREQueryTC();
  ~frmREQueryTC() override;

  SearchList* searchList() const { return list_.get(); }

 public slots:
  // Reads the list again and finds the last criterion again (the posting
  // windows call it after they post). Nothing without a list or past its end.
  void Query_ReQuery();

  void cmdSearch_Click();
  void cmdForward_Click();
  void cmdBackward_Click();
  void cmdClearScreen_Click();
  void cmdPaymentInfo_Click();
  void cmdPrintScreen_Click();
  void cmdExit_Click();
  void cmdPayment_Click();
  void cmdAdjust_Click();
  void cmdAddress_Click();
  void cmdComments_Click();
  void cmdLienCert_Click();
  void cmdPrintTaxBillCT_Click();
  void cmdPrintTaxBillSC_Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  BillSearch searchType() const;
  void chooseType(BillSearch type);
  void formatBillBox();
  void setListShown(bool shown);
  QString currentColumn(const QString& caption) const;
  void handOff(const HandOffTarget& target);

  SearchTypeControls search_;
  QPushButton* cmdSearch_;
  QLabel* txtSearching_;
  QTableView* grid_;
  ListModel* model_;
  std::vector<QPushButton*> handOffGroup_;
  std::unique_ptr<SearchList> list_;
  BillSearch lastType_ = BillSearch::Name;
  BillCriteria lastCriteria_;
  bool firstActivation_ = true;
};
