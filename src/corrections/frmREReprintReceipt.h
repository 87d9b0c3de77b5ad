#pragma once
#include <QWidget>

#include "db/Db.h"
#include "payments/ReceiptPrint.h"
#include "corrections/ReceiptVoidScreen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Reprint A Receipt: looks a posted receipt up and prints duplicates of it
// ("DUPLICATE RECEIPT", and the voided mark when it was voided). Writes
// nothing. The receipt inquiry hands a receipt over by calling
// cmdClearScreen_Click, filling txtRecnum and calling txtRecnum_LostFocus.
class frmREReprintReceipt : public QWidget {
  Q_OBJECT

 public:
  explicit frmREReprintReceipt(QWidget* parent = nullptr);

 public slots:
  void cmdClearScreen_Click();
  // The receipt look-up behind the receipt-number box.
  void txtRecnum_LostFocus();
  // A "*" empties the box; twelve characters complete the number.
  void txtRecnum_Change();
  void cmdPrint_Click();
  void cmdQuery_Click();

 private slots:
  void cmdPrintScreen_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void LabelSpecialTaxes();
  void ShowParties(const ReceiptParties& p);

  QLineEdit *txtRecnum = nullptr, *txtCPayFlag = nullptr, *txtTPayFlag = nullptr, *txtSPayFlag = nullptr;
  QLineEdit *txtControl = nullptr, *txtMap3 = nullptr, *txtMap4 = nullptr, *txtMap5 = nullptr;
  QLabel* lblTwpBoro = nullptr;
  QLineEdit *txtName = nullptr, *txtCoOwner = nullptr, *txtAddr1 = nullptr, *txtAddr2 = nullptr, *txtCity = nullptr,
            *txtZipCode = nullptr, *txtZipCode2 = nullptr, *txtDesc1 = nullptr, *txtDesc2 = nullptr,
            *txtDesc3 = nullptr, *txtAssLand = nullptr, *txtAssImpr = nullptr;
  QComboBox *cboState = nullptr, *cboPState = nullptr;
  QLineEdit *txtPayor = nullptr, *txtPAddr1 = nullptr, *txtPAddr2 = nullptr, *txtPCity = nullptr,
            *txtPZipCode = nullptr, *txtPZipCode2 = nullptr, *txtChecknum = nullptr, *txtCDisbnum = nullptr,
            *txtTDisbnum = nullptr, *txtSDisbnum = nullptr, *txtAmount = nullptr;
  AmountLines Amounts;
  QPushButton *cmdQuery = nullptr, *cmdPrint = nullptr, *cmdPrintScreen = nullptr, *cmdClearScreen = nullptr,
              *cmdExit = nullptr;

  bool SuppressLookUp = false;
  bool centred = false;
  Row rsTwpBoro;  // the office's municipality
  std::optional<Row> rsReceipt;
  ReceiptParties Parties;  // what the screen shows of the receipt's bill and payor
};
