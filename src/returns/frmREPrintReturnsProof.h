#pragma once
#include "returns/ReturnsReportWindow.h"

// Print Returns - Proof: every returned bill on one line with its unpaid face
// amounts, the report totals and the recapitulation by taxing body, printed on
// the letter printer or previewed.
class frmREPrintReturnsProof : public ReturnsReportWindow {
  Q_OBJECT
 public:
  frmREPrintReturnsProof();

 public slots:
  // The printed run; the preview's Print calls it by name.
  void cmdPrint_Click();
  void cmdPrintPreview_Click();
  void cmdExit_Click() { closeWindow(); }
};
