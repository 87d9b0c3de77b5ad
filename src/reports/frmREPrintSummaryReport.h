#pragma once
#include <optional>

#include "reports/BalanceFigures.h"
#include "shell/ReportWindow.h"

// "Print Tax Summary Report": the collector's balance summary, previewed page
// after page or printed on the letter printer. It asks for nothing: the report
// covers the whole duplicate of the open file.
class frmREPrintSummaryReport : public ReportWindow {
  Q_OBJECT
 public:
  frmREPrintSummaryReport();

 public slots:
  // The print run; the preview's Print button calls it too. Every figure is
  // read again before the job opens; the window closes at the end.
  void cmdPrint_Click();
  void cmdPrintPreview_Click();
  void cmdExit_Click();

 private:
  // Every figure of the report, or nullopt after the message saying why it cannot be made.
  std::optional<BalanceFigures> readFigures();
};
