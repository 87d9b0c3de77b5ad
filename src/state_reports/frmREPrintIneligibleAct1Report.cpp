/*
 * Builds the window that lists ineligible Act 1 payers, either on the letter printer or in the
 * preview. Each run reads the office's settings with Settings(), then Gather() walks the bills
 * while the progress boxes show the bill being listed. DrawLatePayerReport then lays out the
 * gathered run. A run that stopped on an integrity problem ends in Stop(), which shows the run's
 * message and closes the window. Printing checks for that stop before a job opens, while the
 * preview first draws what was gathered.
 */
#include "state_reports/frmREPrintIneligibleAct1Report.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "db/Db.h"
#include "shell/WindowSupport.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/frmPrintPreview.h"
#include "state_reports/LatePayerPages.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintIneligibleAct1Report)

namespace {
const QString kCaption = QStringLiteral("Print Ineligible Act 1 List");
}  // namespace

frmREPrintIneligibleAct1Report::frmREPrintIneligibleAct1Report(QWidget* parent) : QWidget(parent) {
  using namespace Form;
  setObjectName(QStringLiteral("frmREPrintIneligibleAct1Report"));
  setWindowTitle(kCaption);
  SetOuterSize(this, 4800, 3690);

  cmdPrintPreview = Button(this, "cmdPrintPreview", "Pre&view", 240, 840, 1140, 390);
  cmdPrintPreview->setToolTip(QStringLiteral("Print Report"));
  cmdPrint = Button(this, "cmdPrint", "&Print", 1680, 840, 1140, 390);
  cmdExit = Button(this, "cmdExit", "E&xit", 3120, 840, 1140, 390);
  // The tab order goes Print, then Preview, then Exit, while the buttons sit left to right as
  // Preview, Print, Exit.
  setTabOrder(cmdPrint, cmdPrintPreview);
  setTabOrder(cmdPrintPreview, cmdExit);
  WindowSupport::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);

  // The progress group, hidden until a run; its boxes only show.
  progress.label("lblControl", "Control #:", 1440, 1800, 735);
  txtControl = progress.box("txtControl", 2280, 1800, 735, 0);
  progress.label("lblMap", "Map #:", 720, 2160, 615);
  txtMap3 = progress.box("txtMap3", 1320, 2160, 735, 0);
  progress.label("lblMapDash1", "-", 2040, 2160, 135);
  txtMap4 = progress.box("txtMap4", 2160, 2160, 615, 0);
  progress.label("lblMapDash2", "-", 2760, 2160, 135);
  txtMap5 = progress.box("txtMap5", 2880, 2160, 975, 0);
  progress.label("lblName", "Name:", 240, 2520, 495);
  txtName = progress.box("txtName", 840, 2520, 3255, 0);

  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The ineligible Act 1 report"),
                  &frmREPrintIneligibleAct1Report::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The ineligible Act 1 report"), &frmREPrintIneligibleAct1Report::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintIneligibleAct1Report::cmdExit_Click);
}

void frmREPrintIneligibleAct1Report::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window is centred on its first show only, so later shows keep wherever the user moved it.
  if (centred) return;
  centred = true;
  Form::CenterOnMain(this);
}

std::optional<LatePayerSettings> frmREPrintIneligibleAct1Report::Settings() {
  const LatePayerSettings settings = ReadLatePayerSettings(gConnection);
  // An empty problem means every setting was read; any other text becomes the message, and no run
  // starts.
  if (settings.problem.isEmpty()) return settings;
  MsgBox(QStringLiteral("The late payer report cannot be printed: %1.").arg(settings.problem), MsgButtons::Ok,
         MsgIcon::Critical, kCaption);
  return std::nullopt;
}

void frmREPrintIneligibleAct1Report::ShowProgress(const LatePayerBill& bill) {
  progress.row({{txtControl, bill.control},
                {txtMap3, bill.map3},
                {txtMap4, bill.map4},
                {txtMap5, bill.map5},
                {txtName, bill.billName}});
}

std::optional<LatePayerRun> frmREPrintIneligibleAct1Report::Gather(const LatePayerSettings& settings) {
  // The group is shown before the pass starts, so each bill the callback reports appears as it is
  // reached.
  progress.show();
  LatePayerRun run =
      GatherLatePayers(gConnection, settings.lastOnTime, [this](const LatePayerBill& b) { ShowProgress(b); });
  progress.finish();  // the last bill listed (or the one a stop is about) stays shown
  return run;
}

void frmREPrintIneligibleAct1Report::Stop(const LatePayerRun& run) {
  // The boxes still hold the bill the stop is about when this message appears, and the window
  // closes after it.
  MsgBox(run.stopMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Database Integrity Error"));
  WindowSupport::Close(this);
}

void frmREPrintIneligibleAct1Report::cmdPrint_Click() {
  // The printer is chosen before the settings or bills are read; having no letter printer closes
  // the window.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    WindowSupport::Close(this);
    return;
  }
  const auto settings = Settings();
  if (!settings) return;
  const auto run = Gather(*settings);
  if (!run) return;
  // The list is gathered before the job opens: a stopped run prints nothing.
  if (run->stopped()) {
    Stop(*run);
    return;
  }
  // The job opens only after a complete run, and failing to open one closes the window.
  auto job = openPrintJob(PrinterRole::Letter, kCaption);
  if (!job) {
    WindowSupport::Close(this);
    return;
  }
  DrawLatePayerReport(*job, settings->heading, *run, false);
  job->endDoc();
  // The completion message depends on whether the job reported success.
  SayPrintingComplete(job->ok(), QStringLiteral("Printing Complete."), QStringLiteral("Print Receipt Report"));
  WindowSupport::Close(this);
}

void frmREPrintIneligibleAct1Report::cmdPrintPreview_Click() {
  const auto settings = Settings();
  if (!settings) return;
  // The preview surface is set up before the gather, and no printer is chosen for it.
  Surface& s = StartPreview(this, 1.4);
  s.setOrientation(PageOrientation::Portrait);
  const auto run = Gather(*settings);
  if (!run) return;
  // After a stop the preview keeps the bills listed before it.
  DrawLatePayerReport(s, settings->heading, *run, true);
  s.endDoc();
  // Stop comes after endDoc, so the preview keeps the pages drawn from the bills gathered before
  // the stop while the form itself closes.
  if (run->stopped()) Stop(*run);
}

void frmREPrintIneligibleAct1Report::cmdExit_Click() { WindowSupport::Close(this); }
