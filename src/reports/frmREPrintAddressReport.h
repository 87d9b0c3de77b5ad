#pragma once
#include <optional>

#include "reports/AddressReport.h"
#include "shell/ReportWindow.h"

class QCheckBox;
class QRadioButton;

// Print Change Of Address Report: the name and address changes of a date
// range in one of five orders, on paper or in the preview. The preview's Print
// button calls cmdPrint_Click.
class frmREPrintAddressReport : public ReportWindow {
  Q_OBJECT

 public:
  explicit frmREPrintAddressReport(QWidget* parent = nullptr);

 public slots:
  void cmdPrint_Click();
  void cmdPrintPreview_Click();

 private:
  void BuildControls();
  // The dates checked and rewritten, the order and the filter; nullopt after
  // the message when a date is not valid.
  std::optional<AddressSelection> CheckSelection();
  // The report on a print job or the preview, each change drawn as it is read.
  void Draw(Surface& s, const AddressReportHeader& h);
  void SayNoChanges();

  QRadioButton *optMapRef = nullptr, *optControl = nullptr, *optMap = nullptr, *optName = nullptr, *optBill = nullptr;
  QCheckBox* chkReportable = nullptr;
};
