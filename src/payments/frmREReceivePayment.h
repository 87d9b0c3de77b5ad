#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <optional>

#include "payments/AmountsDue.h"
#include "payments/BillLookup.h"
#include "payments/DeskSettings.h"
#include "payments/PaymentEntryChecks.h"
#include "payments/PaymentPosting.h"
#include "payments/ReceiptPrint.h"

// The payment desk: one bill, one payment and one receipt at a time. The work
// (pay levels, amounts due, the tolerance, posting, the receipt) lives in the
// plain functions beside it; the window reads its boxes, calls them, shows the
// messages and moves the focus.
class frmREReceivePayment : public QWidget {
  Q_OBJECT
 public:
  explicit frmREReceivePayment(QWidget* parent = nullptr);

  // What the refund window and the receipt take from the screen: the bill,
  // owner and property boxes and the payor block as they stand.
  ReceiptParties screenParties() const;
  // The last receipt posted in this window (blank before the first posting).
  const ReceiptRecord& lastReceipt() const { return lastReceipt_; }
  bool refundMode() const { return refundMode_; }

 public slots:
  // Empties the window for the next bill (inquiry hand-off: call it with
  // gFromQuery set, then fill txtBillNo and call txtBillNo_LostFocus).
  void cmdClearScreen_Click();
  // Looks up the bill number in txtBillNo and shows the bill.
  void txtBillNo_LostFocus();

 private slots:
  void cmdAccept_Click();
  void cmdComments_Click();
  void cmdDate_Click();
  void cmdExit_Click();
  void cmdPaymentInfo_Click();
  void cmdPrevComments_Click();
  void cmdPrevPayor_Click();
  void cmdPrintScreen_Click();
  void cmdQuery_Click();
  void txtDate_LostFocus();
  void txtPayor_LostFocus();
  void txtChecknum_LostFocus();
  void txtAmount_LostFocus();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void lookUpBill();
  // After a payment refused because another desk changed the bill: the bill
  // is looked up again and shown as it now stands.
  void lookUpBillAgain();
  void buildControls();
  void loadSettings();
  void applyDate(const QDate& d);
  void showBillRecord();
  void showAddressChange();
  // The owner's name and mailing address boxes, from a bill or an address change.
  void showNameAndAddress(const Row& r);
  void computeAmountsDue();
  void computeTotals();
  void tickChanged(TickBox box);
  void setTickFromCode(TickBox box, bool value);
  Ticks ticks() const;
  QCheckBox* tickBox(TickBox box) const;
  void enableBodyBoxes();
  bool billOnScreen() const { return bill_.has_value() && !txtBillNo->isEnabled(); }
  // A focus-leaving check runs only while the focus stays in this window and no
  // other check is moving it back.
  bool fieldCheckQuiet() const;
  void refuse(const QString& text, const QString& title, QWidget* focus);
  void refuse(const PaymentEntryProblem& problem);
  // The boxes Accept checks, with what each last passed its check with.
  PaymentEntry paymentEntry() const;
  // The typed amount must read as money above zero; it is then shown in the
  // tender mask. Otherwise it is refused with its message and false returned.
  bool acceptTypedAmount();

  // Controls, named as the window's layout names them.
  QLineEdit *txtDate, *txtBillNo, *txtAdjNo;
  QPushButton *cmdDate, *cmdQuery, *cmdClearScreen, *cmdExit, *cmdPrintScreen;
  QGroupBox *fraAddress, *fraExclusion, *fraAmounts, *fraInstallments, *fraPaymentInfo;
  QLineEdit *txtControl, *txtMap3, *txtMap4, *txtMap5, *txtName, *txtCoOwner, *txtAddr1, *txtAddr2, *txtCity,
      *txtZipCode, *txtZipCode2, *txtDesc1, *txtDesc2, *txtDesc3, *txtDeedBook, *txtDeedPage, *txtAcreage,
      *txtHSExclusion, *txtFSExclusion, *txtAssLand, *txtAssImpr, *txtAssTotal, *txtExcFace;
  QComboBox *cboState, *cboLandUse;
  QCheckBox* chkHFFlag;
  QLabel *lblCPeriod, *lblTPeriod, *lblSPeriod;
  QLabel *lblCounty, *lblLibrary, *lblC1Face, *lblCTotal, *lblTwp, *lblTTotal, *lblTotal, *lblSchool, *lblSch1Face,
      *lblSTotal;
  std::array<QLabel*, 3> lblSpecFace;
  QLineEdit *txtCounty, *txtLibrary, *txtC1Face, *txtCTotal, *txtTwp, *txtTTotal, *txtTotal, *txtSchool, *txtSch1Face,
      *txtSTotal;
  std::array<QLineEdit*, 3> txtSpecFace;
  QLabel *lblAdjustment, *lblAddressChange, *lblPaymentReceived;
  std::array<QCheckBox*, 3> chkPay;
  std::array<QLineEdit*, 3> txtPayment, txtInstDFP, txtPaymentPd;
  QLabel* lblInstPeriod;
  QLineEdit* txtPaymentDate;
  QCheckBox *chkCounty, *chkTwp, *chkSchool, *chkPrintReceipt;
  QPushButton *cmdPaymentInfo, *cmdPrevPayor, *cmdPrevComments, *cmdAccept, *cmdComments;
  QLineEdit *txtPayor, *txtPAddr1, *txtPAddr2, *txtPCity, *txtPZipCode, *txtPZipCode2, *txtChecknum, *txtAmount;
  QComboBox* cboPState;

  // Window state.
  std::optional<DeskSettings> settings_;
  QString settingsMissing_;
  std::optional<BillOnScreen> bill_;
  PayLevels levels_;
  QDate levelsDate_;  // the date received the levels and amounts were worked out for
  AmountsDue due_;
  InstallmentsDue installments_;  // as the installment frame shows them now
  ProposedPayment proposal_;
  bool buttonDown_ = false;
  bool postClearing_ = false;
  bool refundMode_ = false;
  bool inLookUp_ = false;
  bool inFieldCheck_ = false;
  QString lastDate_, lastPayor_, lastCheckNum_, lastAmount_;
  ReceiptRecord lastReceipt_;
  int savedChkCounty_ = 0, savedChkTwp_ = 0, savedChkSchool_ = 0;
};
