#pragma once
#include <QWidget>
#include <optional>

#include "certification/Certification.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// Print Real Estate Tax Certification: looks a bill up, offers the next
// certification number, the day's date and the search fee, takes the fee
// payment and the requesting company, prints the certificate and records it.
class frmRECertification : public QWidget {
  Q_OBJECT

 public:
  explicit frmRECertification(QWidget* parent = nullptr);

 public slots:
  // Empties the window for the next bill (the inquiry hand-off calls it).
  void cmdClearScreen_Click();
  // The bill look-up: on leaving the bill box, and as soon as it holds five characters.
  void txtBillNo_LostFocus();
  void cmdPrint_Click();
  void cmdAddEdit_Click();

 private slots:
  void txtBillNo_Change();
  void cmdQuery_Click();
  void cmdCancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void Form_Load();
  void LoadCompanies();
  void ShowBill(const BillHistory& bill);
  void EnableCertification(bool on);
  void Refuse(const CertificationRefusal& refusal);

  QLineEdit *txtBillNo = nullptr, *txtControl = nullptr, *txtMap = nullptr, *txtName = nullptr, *txtCoOwner = nullptr,
            *txtAddr1 = nullptr, *txtAddr2 = nullptr, *txtCity = nullptr, *txtZipCode = nullptr, *txtZipCode2 = nullptr,
            *txtDesc1 = nullptr, *txtDesc2 = nullptr, *txtDesc3 = nullptr, *txtAcreage = nullptr, *txtAssLand = nullptr,
            *txtAssImpr = nullptr, *txtAssTotal = nullptr, *txtDeedBook = nullptr, *txtDeedPage = nullptr;
  QComboBox *cboState = nullptr, *cboLandUse = nullptr, *cboCompany = nullptr;
  QGroupBox *fraAddress = nullptr, *fraCertification = nullptr;
  QLineEdit *txtCertNo = nullptr, *txtCertDate = nullptr, *txtAmountDue = nullptr, *txtAmountPaid = nullptr,
            *txtCheckNo = nullptr;
  QCheckBox* chkReprint = nullptr;
  QPushButton *cmdQuery = nullptr, *cmdClearScreen = nullptr, *cmdAddEdit = nullptr, *cmdPrint = nullptr,
              *cmdCancel = nullptr;

  std::optional<CertificationOffice> Office;
  std::optional<CertificationLookUp> Bill;  // the bill on screen; none after a failed look-up
  bool LookingUp = false;
  bool centred = false;
};
