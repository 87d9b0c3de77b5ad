#pragma once
#include <optional>

#include "reports/ReceiptReport.h"
#include "shell/ReportWindow.h"

class QRadioButton;

// Print Receipt Report: the receipts for deposit of a range of credit dates,
// entry dates or receipt numbers, in the order of the menu item that opened the
// window (gReceiptReportOrder, read at every run), on paper in copies or in the
// preview. The preview's Print button calls cmdPrint_Click.
class frmREPrintReceiptReport : public ReportWindow {
  Q_OBJECT

 public:
  explicit frmREPrintReceiptReport(QWidget* parent = nullptr);

 public slots:
  void cmdPrint_Click();
  void cmdPrintPreview_Click();

 private slots:
  void optDateCredited_Click();
  void optDateEntered_Click();
  void optRecnum_Click();

 private:
  void BuildControls();
  void Form_Activate();
  // The selected option's boxes checked (dates rewritten mm/dd/yyyy); nullopt
  // after the message when one is not valid.
  std::optional<ReceiptRange> CheckSelection();
  // Reads the header and both lists; nullopt after a message when the file
  // cannot be read.
  struct Run {
    ReceiptReportHeader header;
    ReceiptReportData data;
  };
  std::optional<Run> ReadRun(const ReceiptRange& range);
  // The row being listed in the progress boxes, repainted at a pace.
  void ShowProgress(const ReceiptEntry* e, bool voidedSection, bool force = false);
  void DrawCopy(Surface& s, const Run& run);

  QRadioButton *optDateCredited = nullptr, *optDateEntered = nullptr, *optRecNum = nullptr;
  QLineEdit *txtStartDateCredited = nullptr, *txtEndDateCredited = nullptr;
  QLineEdit *txtStartDateEntered = nullptr, *txtEndDateEntered = nullptr;
  QLineEdit *txtStartRecNum = nullptr, *txtEndRecNum = nullptr;
  QLineEdit *txtRecnum = nullptr, *txtVoid = nullptr;
};
