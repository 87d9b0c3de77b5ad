#pragma once
#include <QWidget>
#include <optional>

#include "bills/TaxBillData.h"

class QCheckBox;
class Surface;
class QLabel;
class QLineEdit;
class QPushButton;

// The two tax bill windows share their controls, the checks of the OK run, the
// bill-number rule, the printer choice and the reading of the bill; each prints
// its own bill. Opened from the menu or by the inquiry, adjustment and
// address-change windows, which fill txtBillNo and give cmdOK the focus.
class frmREPrintTaxBills : public QWidget {
  Q_OBJECT

 public slots:
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  explicit frmREPrintTaxBills(QWidget* parent);

  void showEvent(QShowEvent* event) override;

  // The message "There is currently no ... printer assigned." of the window.
  virtual QString NoPrinterText() const = 0;
  // Reads the normalised bill number's rows.
  virtual TaxBillRead ReadBill(const QString& billNo) = 0;
  // Draws the bill on an open print job.
  virtual void PrintBill(Surface& job, const TaxBillData& data, int leftMargin, int topMargin) = 0;
  // The name txtName shows while the bill prints.
  virtual QString ShownName(const TaxBillData& data) const = 0;

  void SetTabOrder(const QList<QWidget*>& order);

  QLineEdit *txtYear = nullptr, *txtBillNo = nullptr, *txtLeftMargin = nullptr, *txtTopMargin = nullptr;
  QLineEdit *txtControl = nullptr, *txtMap = nullptr, *txtName = nullptr;
  QLabel *lblControl = nullptr, *lblMap = nullptr, *lblName = nullptr;
  QCheckBox* chkPrintAddress = nullptr;
  QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

 private:
  void BuildControls();
  void ShowBill(const TaxBillData& data);
  void ClearBill();

  bool centred_ = false;
};

// Print Real Estate Tax Bills: the township, borough or city bill.
class frmREPrintTaxBillsCT : public frmREPrintTaxBills {
  Q_OBJECT

 public:
  explicit frmREPrintTaxBillsCT(QWidget* parent = nullptr);

 public slots:
  void txtBillNo_Change();

 protected:
  QString NoPrinterText() const override;
  TaxBillRead ReadBill(const QString& billNo) override;
  void PrintBill(Surface& job, const TaxBillData& data, int leftMargin, int topMargin) override;
  QString ShownName(const TaxBillData& data) const override;

 private:
  void Form_Load();
  std::optional<MunicipalOffice> office_;
};

// Print School Real Estate Tax Bills.
class frmREPrintTaxBillsSC : public frmREPrintTaxBills {
  Q_OBJECT

 public:
  explicit frmREPrintTaxBillsSC(QWidget* parent = nullptr);

 protected:
  QString NoPrinterText() const override;
  TaxBillRead ReadBill(const QString& billNo) override;
  void PrintBill(Surface& job, const TaxBillData& data, int leftMargin, int topMargin) override;
  QString ShownName(const TaxBillData& data) const override;
};
