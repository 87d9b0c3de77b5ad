#pragma once
#include <QWidget>

#include "corrections/ReceiptVoid.h"
#include "corrections/ReceiptVoidScreen.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Void Receipt: looks a posted receipt up, shows it as it was posted and voids
// it (ReceiptVoid). The receipt inquiry hands a receipt over by calling
// cmdClearScreen_Click, filling txtRecnum (its change looks the receipt up at
// twelve characters) and moving the focus to txtReason.
class frmREVoidReceipt : public QWidget {
  Q_OBJECT

 public:
  explicit frmREVoidReceipt(QWidget* parent = nullptr);

 public slots:
  // Empties the screen and disables Accept.
  void cmdClearScreen_Click();
  // The receipt look-up behind the receipt-number box.
  void txtRecnum_LostFocus();
  // A "*" empties the box; twelve characters complete the number.
  void txtRecnum_Change();
  // Voids the receipt on screen.
  void cmdAccept_Click();
  // Shows the receipt inquiry.
  void cmdQuery_Click();

 private slots:
  void txtVDate_LostFocus();
  void cmdPrintScreen_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void ShowReceipt(const Row& receipt);
  void EnableAccept();

  QLineEdit *txtRecnum = nullptr, *txtReason = nullptr, *txtVDate = nullptr;
  QLineEdit *txtControl = nullptr, *txtBillNo = nullptr, *txtAdjNo = nullptr, *txtName = nullptr, *txtMap3 = nullptr,
            *txtMap4 = nullptr, *txtMap5 = nullptr;
  QLineEdit *txtDate = nullptr, *txtAmount = nullptr, *txtPayor = nullptr, *txtChecknum = nullptr,
            *txtCDisbnum = nullptr, *txtTDisbnum = nullptr, *txtSDisbnum = nullptr;
  QLabel *lblTendered = nullptr, *lblTDisbnum = nullptr;
  AmountLines Amounts;
  QPushButton *cmdAccept = nullptr, *cmdClearScreen = nullptr, *cmdPrintScreen = nullptr, *cmdExit = nullptr,
              *cmdQuery = nullptr;

  bool SuppressLookUp = false;  // keeps the look-up and the date check quiet
  bool centred = false;
  ReceiptToVoid rsReceipt;  // the receipt on screen with its bill and refunds
  bool loaded = false;      // a receipt is on screen
};
