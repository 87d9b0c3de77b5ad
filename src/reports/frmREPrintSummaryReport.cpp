#include "reports/frmREPrintSummaryReport.h"

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "reports/BalanceSummary.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/frmPrintPreview.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintSummaryReport)

namespace {
const QString kCaption = QStringLiteral("Print Tax Summary Report");
}

frmREPrintSummaryReport::frmREPrintSummaryReport() {
  setWindowTitle(kCaption);
  // 4800 by 3600 twips with the caption bar and the frame.
  Form::SetOuterSize(this, 4800, 3600);
  cmdPrintPreview_ =
      Form::Button(this, QStringLiteral("cmdPrintPreview"), QStringLiteral("Pre&view"), 360, 1320, 1140, 510);
  cmdPrintPreview_->setToolTip(QStringLiteral("Print Report"));
  cmdPrint_ = Form::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), 1800, 1320, 1140, 495);
  cmdExit_ = Form::Button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"), 3240, 1320, 1140, 495);
  setTabOrder(cmdPrintPreview_, cmdPrint_);
  setTabOrder(cmdPrint_, cmdExit_);
  connect(cmdPrintPreview_, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The tax summary report"), &frmREPrintSummaryReport::cmdPrintPreview_Click));
  connect(cmdPrint_, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The tax summary report"), &frmREPrintSummaryReport::cmdPrint_Click));
  connect(cmdExit_, &QPushButton::clicked, this, &frmREPrintSummaryReport::cmdExit_Click);
  Form::CenterOnMain(this);
}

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
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    close();
    return;
  }
  const auto figures = readFigures();
  if (!figures) {
    close();
    return;
  }
  auto job = openPrintJob(PrinterRole::Letter, kCaption);
  if (!job) {
    close();
    return;
  }
  DrawBalanceSummary(*job, *figures, Clock::today());
  job->endDoc();
  SayPrintingComplete(job->ok(), QStringLiteral("Printing Complete."), QStringLiteral("Print Receipt Report"));
  close();
}

void frmREPrintSummaryReport::cmdPrintPreview_Click() {
  const auto figures = readFigures();
  if (!figures) return;
  Surface& s = StartPreview(this, 1.4);  // the wide preview surface
  DrawBalanceSummary(s, *figures, Clock::today());
  s.endDoc();
}

void frmREPrintSummaryReport::cmdExit_Click() { close(); }
