#pragma once
#include <QWidget>
#include <memory>

#include "inquiry/ReceiptList.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// "Query Real Estate Tax Receipts": every receipt listed by receipt number,
// date received, name, control or map number; from the selected receipt the
// reprint and void windows are opened and its bill's payment history shown.
class frmREQueryReceipts : public QWidget {
  Q_OBJECT
 public:
  frmREQueryReceipts();
  ~frmREQueryReceipts() override;

  SearchList* searchList() const { return list_.get(); }

 public slots:
  // Reads the list again and finds the last criterion again (the void window
  // calls it after a void). Nothing without a list or past its end.
  void Query_ReQuery();

  void cmdSearch_Click();
  void cmdForward_Click();
  void cmdBackward_Click();
  void cmdClearScreen_Click();
  void cmdPaymentInfo_Click();
  void cmdPrintScreen_Click();
  void cmdReprintReceipt_Click();
  void cmdVoidReceipt_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  ReceiptSearch searchType() const;
  void chooseType(ReceiptSearch type);
  void setListShown(bool shown);
  QString currentColumn(const QString& caption) const;
  QGroupBox* frameOf(ReceiptSearch type) const;

  QRadioButton *optRecnum_, *optDate_, *optName_, *optControl_, *optMap_;
  QGroupBox *fraRecNum_, *fraDate_, *fraName_, *fraControl_, *fraMap_;
  QLineEdit *txtRecnum_, *txtDate_, *txtName_, *txtControl_, *txtMap3_, *txtMap4_, *txtMap5_;
  QPushButton *cmdSearch_, *cmdVoidReceipt_, *cmdReprintReceipt_, *cmdPaymentInfo_, *cmdBackward_, *cmdForward_;
  QLabel* txtSearching_;
  QTableView* grid_;
  ListModel* model_;
  std::unique_ptr<SearchList> list_;
  ReceiptSearch lastType_ = ReceiptSearch::Recnum;
  ReceiptCriteria lastCriteria_;
  bool firstActivation_ = true;
};
