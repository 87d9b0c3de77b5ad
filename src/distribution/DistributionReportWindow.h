#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "db/Items.h"
#include "distribution/DistributionReport.h"
#include "reports/ProgressDisplay.h"


// The window of the county and the school distribution report: the body's
// last distribution, the number to print, Preview (Enter), Print and Exit (Esc),
// and the progress boxes that show the receipt being drawn.
//
// cmdPrint_Click is public: the preview's Print button and the Act 169
// report's batch printing call it by name. Under gBatchPrint it prints one
// copy without asking and without "Printing Complete.".
class DistributionReportWindow : public QWidget {
  Q_OBJECT

 public:
  QLineEdit* txtDisbDate;
  QLineEdit* txtDisbNum;
  QLineEdit* txtPrintDisbNum;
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

  // With no distribution of the body: "There are no distributions to print."
  // and the window closes.
  void Form_Activate();

 public slots:
  void cmdPrint_Click();
  void cmdPrintPreview_Click();
  void cmdExit_Click();

 protected:
  DistributionReportWindow(Body body, const QString& caption);
  void showEvent(QShowEvent* event) override;

 private:
  // The number in the box, checked (a message and the focus back when not);
  // the box is rewritten with two digits.
  std::optional<int> checkedNumber();
  // The report's data, or a message and nullopt.
  std::optional<DistributionReportData> readReport(int number);
  void showRow(const DistributionReportRow& row, bool voided);

  Body body_;
  int lastNumber_ = 0;
  bool placed_ = false;
  ProgressDisplay progress_{this};
};
