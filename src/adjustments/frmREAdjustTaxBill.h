#pragma once
#include <QWidget>
#include <array>
#include <optional>

#include "adjustments/AdjustmentEntryChecks.h"
#include "adjustments/AdjustmentPosting.h"
#include "adjustments/BillAmounts.h"
#include "adjustments/BillHistory.h"
#include "db/Office.h"
#include "platform/Prompter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Adjust Tax Bill: changes a bill's description, assessment, exclusions and
// amounts (a new TCAdjust row), or adds a new bill to the duplicate. The
// special-tax boxes are txtSpecFace1-txtSpecFace3 with labels
// lblSpecFace1-lblSpecFace3.
class frmREAdjustTaxBill : public QWidget {
  Q_OBJECT

 public:
  explicit frmREAdjustTaxBill(QWidget* parent = nullptr);

 public slots:
  // Empties and locks the window (the inquiry hand-off calls it).
  void cmdClearScreen_Click();
  // The bill look-up behind the bill-number box.
  void txtBillNo_LostFocus();

 private slots:
  void cboAction_Click();
  void txtBillNo_Change();
  void chkCounty_Click();
  void chkTwp_Click();
  void chkSchool_Click();
  void chkHFFlag_Click();
  void cmdCalculate_Click();
  void cmdAccept_Click();
  void cmdPaymentInfo_Click();
  void cmdPrintScreen_Click();
  void cmdQuery_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  // Display of a bill row, an address row and a row's amounts.
  void ShowBillRow(const Row& row, bool adjustmentRow);
  void ShowAddressRow(const Row& row);
  void ShowBillAmounts(const Row& row);
  // The two recomputations of the amounts.
  void ComputeAmountsFromAssessment();
  void ComputeAmountsFromFace();
  // Field checks.
  bool AssessmentBox_LostFocus(QLineEdit* box);
  bool FaceBox_LostFocus(QLineEdit* box);
  void PaymentBox_Change(int index);
  // Runs the check of the box holding the focus, as leaving it would; false
  // when the box refused its text.
  bool CheckFocusedBox();
  void BodyBox_Click(int body);
  BillEntry ReadEntry() const;
  // `posted`: the bill as the adjustment left it.
  void HandOffRefund(const BillVersion& posted);
  // After a posting refused because another desk changed the bill: the bill
  // is looked up again (an added bill takes the counter's next number).
  void ShowAsItNowIs(bool adding);
  // Takes the added-bill counter's number into the bill-number box; false,
  // with the screen cleared, when every number is used.
  bool TakeAddedBillNumber();
  // Puts the focus back into a refused box without running the check of the
  // box it leaves.
  void FocusBack(QWidget* box);
  void EndAccept();
  void Refuse(const QString& text, const QString& title, MsgIcon icon, QWidget* focus);
  void Refuse(const AdjustTaxBillProblem& problem);
  // The boxes Accept checks, as they stand.
  AdjustTaxBillEntry ReadCheckedEntry() const;

  InstallmentBasis Basis() const;
  // The land, improvements, homestead and farmstead values of the boxes;
  // nullopt while one of them is no number.
  std::optional<std::array<qint64, 4>> ScreenAssessment() const;
  ScreenAmounts ReadScreenAmounts() const;
  void WriteScreenAmounts(const ScreenAmounts& s);
  bool AddingBill() const;

  // Controls.
  QComboBox* cboAction = nullptr;
  QLineEdit *txtBillNo = nullptr, *txtAdjNo = nullptr;
  QPushButton *cmdPaymentInfo = nullptr, *cmdPrintScreen = nullptr, *cmdQuery = nullptr, *cmdClearScreen = nullptr,
              *cmdExit = nullptr, *cmdAccept = nullptr, *cmdCalculate = nullptr;
  QGroupBox *fraAdjustCTS = nullptr, *fraExclusion = nullptr, *fraAmounts = nullptr, *fraInstallments = nullptr,
            *fraAddress = nullptr;
  QCheckBox *chkCounty = nullptr, *chkTwp = nullptr, *chkSchool = nullptr;
  QLineEdit *txtHSExclusion = nullptr, *txtFSExclusion = nullptr, *txtExcFace = nullptr;
  std::array<QLineEdit*, kItemCount> faceBox{};  // in item order: txtCounty ... txtSch1Face
  std::array<QLabel*, kItemCount> faceLabel{};
  QLineEdit *txtCTotal = nullptr, *txtTTotal = nullptr, *txtSTotal = nullptr, *txtTotal = nullptr;
  QLabel *lblCTotal = nullptr, *lblTTotal = nullptr, *lblSTotal = nullptr;
  std::array<QLineEdit*, 3> txtPayment{};
  QLineEdit *txtControl = nullptr, *txtName = nullptr, *txtCoOwner = nullptr, *txtAddr1 = nullptr, *txtAddr2 = nullptr,
            *txtCity = nullptr, *txtZipCode = nullptr, *txtZipCode2 = nullptr;
  QComboBox *cboState = nullptr, *cboLandUse = nullptr;
  QLineEdit *txtMap3 = nullptr, *txtMap4 = nullptr, *txtMap5 = nullptr, *txtDesc1 = nullptr, *txtDesc2 = nullptr,
            *txtDesc3 = nullptr, *txtDeedBook = nullptr, *txtDeedPage = nullptr, *txtAcreage = nullptr;
  QLineEdit *txtAssLand = nullptr, *txtAssImpr = nullptr, *txtAssTotal = nullptr, *txtReason = nullptr;
  QCheckBox *chkHFFlag = nullptr, *chkReportable = nullptr, *chkUSPS = nullptr, *chkPrintBillCT = nullptr,
            *chkPrintBillSC = nullptr;

  // Window state set up by the load, the look-up and the recomputations.
  bool SuppressLookUp = false;  // keeps look-ups and field checks quiet
  bool AcceptPressed = false;   // Accept is being pressed: the assessment checks still run
  std::optional<OfficeKey> rsDistrict;
  Row rsMillfile;   // the office settings row
  Row rsTwpboro;    // the office's municipality
  BillRates Rates;  // county and office rates, SpecTaxName and SpecTaxMill 1-3
  bool Refocusing = false;
  bool loaded = false;
  bool centred = false;
  // The bill looked up: its TCMaster row, adjustments, address changes and current row.
  std::optional<BillHistory> rsMaster;
  Row rsCurrent;  // the bill row last put on screen: after the look-up, the current row
  int NextAdjNo = 1;
  bool RefundMode = false, RefundCounty = false, RefundTwp = false, RefundSchool = false;
  HeldAmounts Held;  // DCounty ... PSch1Face, DExcFace, PExcFace, PenPayment1-3, SchoolTotal
  // The assessment values the amounts on screen belong to (as shown from the
  // bill or last computed): leaving a box without changing them recomputes nothing.
  std::optional<std::array<qint64, 4>> AmountsAssessment;
  // The homestead and farmstead exclusions as the boxes held them when the
  // Homestead/Farmstead box was unticked, brought back when it is ticked again.
  std::optional<std::pair<QString, QString>> SetAsideExclusion;
  bool ShowingRow = false;  // a bill row is being put on screen: its ticks recompute nothing
  // State of the action list and the posting.
  QString LandUseDescription = QString(50, ' ');
  std::optional<qint64> BillNum;  // the added-bill counter read when the add action was chosen
  bool TaxBillWindowOpened = false;
};
