#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <optional>

#include "address/AddressChange.h"

// "Change Taxpayer Address": a bill is looked up by bill or control number,
// its name and address are shown as first issued and through every recorded
// change, and a new name and address are typed, checked and recorded with a
// reason. The work is in AddressChange.
class frmREAddressChange : public QWidget {
  Q_OBJECT
 public:
  explicit frmREAddressChange(QWidget* parent = nullptr);

  // The AddrID the next change of the bill on screen takes.
  int nextAddrId() const { return nextAddrId_; }

 public slots:
  // Empties the new-address boxes except the new name; the reason stays.
  void cmdClearAddress_Click();
  // Empties the window and returns it to its idle state; moves no focus while
  // gFromQuery is set (inquiry hand-off).
  void cmdClearScreen_Click();
  // Selects the look-up by bill number.
  void optBillNo_Click();
  // Looks up the bill number in txtBillNo and fills the window.
  void txtBillNo_LostFocus();

 private slots:
  void optControl_Click();
  void txtControl_LostFocus();
  void cmdAccept_Click();
  void cmdQuery_Click();
  void cmdPrintScreen_Click();
  void cmdExit_Click();
  void chkUSPS_Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void buildControls();
  void lookUp(AddressKey key, QLineEdit* box);
  void loadAddressHistory(const AddressHistory& history);
  void showOriginalBill(const Row& master);
  void showAddressChangeRow(const Row& change);
  void checkField(AddressField field);
  bool fieldChecksQuiet() const;
  void refuse(const FieldRefusal& refusal);
  QWidget* boxOf(AddressField field) const;
  QString fieldText(AddressField field) const;
  NewAddress typedAddress() const;
  void setNewAddressEnabled(bool on);

  // Controls, named as the window's layout names them.
  QRadioButton *optBillNo, *optControl;
  QLineEdit *txtBillNo, *txtControl, *txtMap3, *txtMap4, *txtMap5;
  QGroupBox *fraAddress, *fraNewAddress;
  QLineEdit *txtName, *txtCoOwner, *txtAddr1, *txtAddr2, *txtCity, *txtZipCode, *txtZipCode2, *txtOldReason, *txtADate;
  QComboBox* cboState;
  QLineEdit *txtNewName, *txtNewCoOwner, *txtNewAddr1, *txtNewAddr2, *txtNewCity, *txtNewZipCode, *txtNewZipCode2,
      *txtReason;
  QComboBox* cboNewState;
  QCheckBox *chkReportable, *chkUSPS, *chkPrintBillCT, *chkPrintBillSC;
  QPushButton *cmdClearAddress, *cmdAccept, *cmdQuery, *cmdClearScreen, *cmdPrintScreen, *cmdExit;

  // Window state.
  std::optional<Row> master_;  // the bill last looked up
  BillVersion seen_;           // that bill as read
  int nextAddrId_ = 1;
  bool suppressLookUp_ = false;  // the window is filling its own boxes
  bool inFieldCheck_ = false;    // a refused box is taking the focus back
  QStringList states_;
};
