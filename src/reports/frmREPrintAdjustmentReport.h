#pragma once
#include <QRadioButton>
#include <optional>

#include "reports/AdjustmentReport.h"
#include "shell/ReportWindow.h"

// "Print Adjustment Report": the date range and print order of the adjustment
// report, its print and preview runs, and the progress boxes of a run. The
// monthly Act 169 report prints it too: it fills the two date boxes and calls
// cmdPrint_Click with gBatchPrint raised (no closing message).
class frmREPrintAdjustmentReport : public ReportWindow {
  Q_OBJECT
 public:
  frmREPrintAdjustmentReport();

  QRadioButton* optControl;
  QRadioButton* optMap;
  QRadioButton* optName;
  QRadioButton* optBill;
  QRadioButton* optMapRef;

  // The chosen print order.
  AdjustmentOrder order() const;

 public slots:
  // The report on the letter printer; the window closes afterwards (it stays
  // open on a rejected date).
  void cmdPrint_Click();
  // The report in the preview; the window stays open.
  void cmdPrintPreview_Click();
  void cmdExit_Click();

 private:
  // The checks and reads of both runs, before anything is drawn: the dates,
  // the office's names, the three sections. nullopt when the run stops (the
  // message has been shown; `closeAfter` tells whether the window closes).
  struct Run {
    AdjustmentReportNames names;
    AdjustmentReportData data;
  };
  // The dates checked and rewritten first (a refused date keeps the window and
  // its typed range), then the letter printer when `choosePrinter`, then the data.
  std::optional<Run> prepareRun(bool* closeAfter, bool choosePrinter);
  void draw(Surface& surface, const Run& run);

  std::optional<AdjustmentReportNames> names_;  // read when the window loads
  QString missingRow_;                          // what was not on file then
};
