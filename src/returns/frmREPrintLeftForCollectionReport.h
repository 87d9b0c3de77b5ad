#pragma once
#include "returns/ReturnsReportWindow.h"

// Print Left For Collection Report: the unpaid bills, full payments and then
// school installment payers, with page, section and report totals, printed on
// the letter printer or previewed.
class frmREPrintLeftForCollectionReport : public ReturnsReportWindow {
  Q_OBJECT
 public:
  frmREPrintLeftForCollectionReport();

 public slots:
  // The printed run; the preview's Print calls it by name.
  void cmdPrint_Click();
  void cmdPrintPreview_Click();
  void cmdExit_Click() { closeWindow(); }
};
