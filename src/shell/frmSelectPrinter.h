#pragma once
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

// Printer assignment: the letter-size and the receipt printer of the office,
// chosen from the machine's printers and stored in tbl_Printers.
class frmSelectPrinter : public QWidget {
  Q_OBJECT
 public:
  frmSelectPrinter();

  QComboBox* cboLetter;
  QComboBox* cboReceipt;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void cmdOK_Click();
  void cmdCancel_Click();
};
