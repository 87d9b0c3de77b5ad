#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "distribution/DistributionReport.h"
#include "distribution/LastDistributionWindow.h"
#include "shell/ProgressDisplay.h"

// The window of the county and the school distribution report: the body's
// last distribution, the number to print, Preview (Enter), Print and Exit (Esc),
// and the progress boxes that show the receipt being drawn.
//
// cmdPrint_Click is public: the preview's Print button and the Act 169
// report's batch printing call it by name. Under gBatchPrint it prints one
// copy without asking and without "Printing Complete.".
class DistributionReportWindow : public LastDistributionWindow {
  Q_OBJECT

 public:
  QPushButton* cmdPrintPreview;
  QPushButton* cmdPrint;
  QPushButton* cmdExit;
  QLineEdit* txtRecnum;
  QLineEdit* txtVoid;
  QLineEdit* txtControl;
  QLineEdit* txtMap3;
  QLineEdit* txtMap4;
  QLineEdit* txtMap5;
  QLineEdit* txtName;

 public slots:
  void cmdPrint_Click();
  void cmdPrintPreview_Click();

 protected:
  DistributionReportWindow(Body body, const QString& caption);

 private:
  // The number in the box, checked (a message and the focus back when not);
  // the box is rewritten with two digits.
  std::optional<int> checkedNumber();
  // What the report prints besides its rows (read as they are drawn), or a
  // message and nullopt.
  std::optional<DistributionReportData> readReport(int number);
  void showRow(const DistributionReportRow& row, bool voided);

  Body body_;
  ProgressDisplay progress_{this};
};
