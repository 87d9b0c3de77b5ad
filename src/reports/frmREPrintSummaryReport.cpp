/*
 * Runs the tax summary report window, whose only inputs are its three buttons. Preview and print
 * both compute the balance figures afresh through readFigures, which turns a BalanceFiguresError
 * into a message and nullopt. Print first asks for the letter printer and closes the window on
 * every path. Preview leaves the window open, so the report can be printed after it.
 */
#include "reports/frmREPrintSummaryReport.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "reports/BalanceSummary.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintSummaryReport)

namespace {
const QString kCaption = QStringLiteral("Print Tax Summary Report");
}

frmREPrintSummaryReport::frmREPrintSummaryReport() : ReportWindow(QString(), kCaption) {
  // 4800 by 3600 twips with the caption bar and the frame.
  Form::SetOuterSize(this, 4800, 3600);
  addCommandButtons({360, 1320, 1140, 510}, {1800, 1320, 1140, 495}, {3240, 1320, 1140, 495});
  setTabOrder(cmdPrintPreview, cmdPrint);
  setTabOrder(cmdPrint, cmdExit);
  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The tax summary report"), &frmREPrintSummaryReport::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The tax summary report"), &frmREPrintSummaryReport::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintSummaryReport::cmdExit_Click);
  Form::CenterOnMain(this);
}

// Only BalanceFiguresError is caught here; any other exception passes to the caller. The error's
// text is shown after a blank line below the fixed sentence.
std::optional<BalanceFigures> frmREPrintSummaryReport::readFigures() {
  QString reason;
  try {
    return ComputeBalanceFigures(gConnection);
  } catch (const BalanceFiguresError& e) {
    reason = e.message();
  }
  MsgBox(QStringLiteral("The Tax Summary Report cannot be made. Nothing was printed.\n\n") + reason, MsgButtons::Ok,
         MsgIcon::Critical, kCaption);
  return std::nullopt;
}

void frmREPrintSummaryReport::cmdPrint_Click() {
  // Unlike a failed figure read in preview, a missing printer here closes the window.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    closeWindow();
    return;
  }
  // The figures are read only after a printer is chosen, so a cancelled choice costs no
  // computation.
  const auto figures = readFigures();
  if (!figures) {
    closeWindow();
    return;
  }
  // The report is dated with the clock's day at the moment it is drawn.
  const bool printed = printOnLetterPrinter([&](Surface& s) { DrawBalanceSummary(s, *figures, Clock::today()); });
  SayPrintingComplete(printed, QStringLiteral("Printing Complete."), QStringLiteral("Print Receipt Report"));
  closeWindow();
}

void frmREPrintSummaryReport::cmdPrintPreview_Click() {
  const auto figures = readFigures();
  if (!figures) return;
  // The wide preview surface.
  previewRun(1.4, [&](Surface& s) { DrawBalanceSummary(s, *figures, Clock::today()); });
}

void frmREPrintSummaryReport::cmdExit_Click() { closeWindow(); }
