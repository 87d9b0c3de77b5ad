#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <optional>

#include "reports/AdjustmentReport.h"
#include "shell/ProgressDisplay.h"

class Surface;

// "Print Adjustment Report": the date range and print order of the adjustment
// report, its print and preview runs, and the progress boxes of a run. The
// monthly Act 169 report prints it too: it fills the two date boxes and calls
// cmdPrint_Click with gBatchPrint raised (no closing message).
class frmREPrintAdjustmentReport : public QWidget {
  Q_OBJECT
 public:
  frmREPrintAdjustmentReport();

  QLineEdit* txtStartDate;
  QLineEdit* txtEndDate;
  QPushButton* cmdPrintPreview;
  QPushButton* cmdPrint;
  QPushButton* cmdExit;
  QRadioButton* optControl;
  QRadioButton* optMap;
  QRadioButton* optName;
  QRadioButton* optBill;
  QRadioButton* optMapRef;
  QLineEdit* txtControl;
  QLineEdit* txtMap3;
  QLineEdit* txtMap4;
  QLineEdit* txtMap5;
  QLineEdit* txtName;
  QLineEdit* txtBillNo;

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
  // message has been shown; `closeWindow` tells whether the window closes).
  struct Run {
    AdjustmentReportNames names;
    AdjustmentReportData data;
  };
  // The dates checked and rewritten first (a refused date keeps the window and
  // its typed range), then the letter printer when `choosePrinter`, then the data.
  std::optional<Run> prepareRun(bool* closeWindow, bool choosePrinter);
  void draw(Surface& surface, const Run& run);

  std::optional<AdjustmentReportNames> names_;  // read when the window loads
  QString missingRow_;                          // what was not on file then
  ProgressDisplay progress_{this};
};
