#pragma once
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <array>

#include "address/MortgagePayments.h"

// "Diskette Update From Mortgage Companies": posts a mortgage company's payment
// file in one unattended run that starts when the window is shown, showing the
// bill of each record as it goes, and prints the list of the records it could
// not post. The work is in MortgagePayments.
class frmREMortgageCompanies : public QWidget {
  Q_OBJECT
 public:
  explicit frmREMortgageCompanies(QWidget* parent = nullptr);

  // The pay level the window shows amounts at: by the date until a record matches.
  QChar payLevel() const { return payLevel_; }

 public slots:
  // The run: the start question, the letter printer, RenFile.sh and the wait
  // for the file, every record posted or listed, "Update Complete". Every end
  // of the run closes the window.
  void ImportMortgageDiskette();
  // Looks up the bill number in txtBillNo and shows the bill at the pay level.
  void txtBillNo_LostFocus();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void buildControls();
  void loadSettings();
  void showRecord(const DiskRecord& record);
  void showBill(const BillOnScreen& bill);
  void showAmounts(const DiskAmounts& amounts);
  void showProcessed(const DiskPosting& posting);
  void endRun();

  // Controls, named as the window's layout names them.
  QLineEdit *txtBillNo, *txtAdjNo, *txtDate;
  QGroupBox *fraPaymentInfo, *fraAddress, *fraAmounts;
  QLineEdit *txtAmount, *txtPayor, *txtChecknum;
  QLineEdit *txtControl, *txtMap, *txtName, *txtAddr1, *txtAddr2, *txtCity, *txtZipCode, *txtZipCode2;
  QComboBox *cboState, *cboLandUse;
  QLineEdit *txtDesc1, *txtDesc2, *txtDesc3, *txtDeedBook, *txtDeedPage, *txtAcreage;
  QLineEdit *txtAssLand, *txtAssImpr, *txtAssTotal;
  QLabel *lblC1Face, *lblTwp;
  std::array<QLabel*, 3> lblSpecFace;
  QLineEdit *txtCounty, *txtLibrary, *txtC1Face, *txtCTotal, *txtTwp, *txtTTotal, *txtTotal;
  std::array<QLineEdit*, 3> txtSpecFace;

  QChar payLevel_ = PayFlag::letterOf(PayFlag::Face);
  bool running_ = false;
  bool sequenceShown_ = false;
  bool failureShown_ = false;
};
