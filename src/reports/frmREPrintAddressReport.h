#pragma once
#include <QWidget>
#include <optional>

#include "reports/AddressReport.h"
#include "shell/ProgressDisplay.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Print Change Of Address Report: the name and address changes of a date
// range in one of five orders, on paper or in the preview. The preview's Print
// button calls cmdPrint_Click.
class frmREPrintAddressReport : public QWidget {
  Q_OBJECT

 public:
  explicit frmREPrintAddressReport(QWidget* parent = nullptr);

 public slots:
  void cmdPrint_Click();
  void cmdPrintPreview_Click();

 private slots:
  void txtStartDate_Change();
  void txtEndDate_Change();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  // The dates checked and rewritten, the order and the filter; nullopt after
  // the message when a date is not valid.
  std::optional<AddressSelection> CheckSelection();
  void ShowProgress(const AddressChangeEntry& e, bool force = false);
  // The report on a print job or the preview.
  void Draw(Surface& s, const AddressReportHeader& h, const std::vector<AddressChangeEntry>& entries);

  QLineEdit *txtStartDate = nullptr, *txtEndDate = nullptr;
  QRadioButton *optMapRef = nullptr, *optControl = nullptr, *optMap = nullptr, *optName = nullptr, *optBill = nullptr;
  QCheckBox* chkReportable = nullptr;
  QPushButton *cmdPrintPreview = nullptr, *cmdPrint = nullptr, *cmdExit = nullptr;
  QLineEdit *txtControl = nullptr, *txtMap3 = nullptr, *txtMap4 = nullptr, *txtMap5 = nullptr, *txtName = nullptr,
            *txtBillNo = nullptr;
  ProgressDisplay progress;
  bool centred = false;
};
