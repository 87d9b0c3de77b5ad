#pragma once
#include <QWidget>

#include "shell/ProgressDisplay.h"
#include "state_reports/LatePayers.h"

class QLineEdit;
class QPushButton;
class Surface;

// Print Ineligible Act 1 List: the school installment payers who paid two or
// more installments late or not at all, with the district's installment
// statistics, on the letter printer or in the preview. The preview's Print
// button calls cmdPrint_Click.
class frmREPrintIneligibleAct1Report : public QWidget {
  Q_OBJECT

 public:
  explicit frmREPrintIneligibleAct1Report(QWidget* parent = nullptr);

  QPushButton *cmdPrintPreview = nullptr, *cmdPrint = nullptr, *cmdExit = nullptr;
  // The progress group: the bill being listed.
  QLineEdit *txtControl = nullptr, *txtMap3 = nullptr, *txtMap4 = nullptr, *txtMap5 = nullptr, *txtName = nullptr;

 public slots:
  // The report on the letter printer; the window closes at the end.
  void cmdPrint_Click();
  // The report in the preview; the window stays open.
  void cmdPrintPreview_Click();
  void cmdExit_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The office's settings, or nullopt after the message saying what is missing.
  std::optional<LatePayerSettings> Settings();
  // The selection pass with the progress boxes; nullopt after the message when
  // the file cannot be read.
  std::optional<LatePayerRun> Gather(const LatePayerSettings& settings);
  void ShowProgress(const LatePayerBill& bill);
  // After an integrity stop: the offending bill in the boxes, the message, and
  // the window closes.
  void Stop(const LatePayerRun& run);

  ProgressDisplay progress{this};
  bool centred = false;
};
