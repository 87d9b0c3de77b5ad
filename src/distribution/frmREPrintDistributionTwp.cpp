/*
 * Builds the Twp/Boro report window on LastDistributionWindow for the Municipal body, adding Print
 * and Exit buttons and a progress display of the receipt being printed. Print checks the typed
 * distribution number with CheckTwpReportNumber and writes back its two-digit form. It then asks
 * for a letter printer, reads the report head, asks for copies unless batch printing is on, and
 * prints rows streamed from the database. Each printed row updates the progress boxes through a
 * callback.
 */
#include "distribution/frmREPrintDistributionTwp.h"

#include "distribution/Distribution.h"
#include "distribution/TwpDistributionReport.h"
#include "distribution/DistributionWindowSupport.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintDistributionTwp)

namespace {
const QString kReportTitle = QStringLiteral("Print Distribution Report");
}  // namespace

frmREPrintDistributionTwp::frmREPrintDistributionTwp()
    : LastDistributionWindow(Body::Municipal, QStringLiteral("Print Twp/Boro Distribution Report"), true) {
  cmdPrint = Form::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), 960, 1080, 1140, 390);
  cmdExit = Form::Button(this, QStringLiteral("cmdExit"), QStringLiteral("Exit"), 2400, 1080, 1140, 390);

  // The progress display, hidden until a run starts; its boxes are not bold.
  auto box = [this](QLineEdit* b) {
    b->setEnabled(false);
    return progress_.add(b);
  };
  progress_.add(Form::Label(this, QStringLiteral("lblRecnum"), QStringLiteral("Receipt #:"), 1080, 1680, 855, 255));
  txtRecnum = box(Form::TextBox(this, QStringLiteral("txtRecnum"), 2040, 1680, 1455, 285, 12));
  txtVoid = box(Form::TextBox(this, QStringLiteral("txtVoid"), 3600, 1680, 255, 285, 1));
  progress_.add(Form::Label(this, QStringLiteral("lblControl"), QStringLiteral("Control #:"), 1440, 2040, 735, 255));
  txtControl = box(Form::TextBox(this, QStringLiteral("txtControl"), 2280, 2040, 975, 285, 6));
  progress_.add(Form::Label(this, QStringLiteral("lblMap"), QStringLiteral("Map #:"), 720, 2400, 615, 255));
  txtMap = box(Form::TextBox(this, QStringLiteral("txtMap"), 1320, 2400, 2535, 285));
  progress_.add(Form::Label(this, QStringLiteral("lblName"), QStringLiteral("Name:"), 360, 2760, 495, 255));
  txtName = box(Form::TextBox(this, QStringLiteral("txtName"), 960, 2760, 3255, 285, 30));

  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The distribution report"), &frmREPrintDistributionTwp::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintDistributionTwp::cmdExit_Click);
  WindowSupport::SetDefaultAndCancel(this, cmdPrint, cmdExit);
}

void frmREPrintDistributionTwp::cmdPrint_Click() {
  const ReportNumberCheck check = CheckTwpReportNumber(gConnection, txtPrintDisbNum->text());
  // The two-digit form is written back even when the check then refuses the number.
  if (!check.twoDigits.isEmpty()) txtPrintDisbNum->setText(check.twoDigits);
  if (!check.ok()) {
    MsgBox(check.message, MsgButtons::Ok, MsgIcon::Exclamation, check.title);
    WindowSupport::BackAfterRefusal(txtPrintDisbNum);
    return;
  }
  // Refusing the printer returns with the window still open.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter), true)) return;
  // The progress display is shown before the report head is read, so a read failure leaves it
  // visible with the window open.
  progress_.show();
  std::optional<TwpReportData> data;
  try {
    data = ReadTwpDistributionReportHead(gConnection, check.number);
  } catch (const ReportDataError& e) {
    MsgBox(e.message(), MsgButtons::Ok, MsgIcon::Exclamation, kReportTitle);
    return;
  }
  int copies = 1;
  // In batch printing no question is asked and one copy is printed; cancelling the question leaves
  // the window open.
  if (!gBatchPrint) {
    const auto asked = AskCopies(DistributionWindow::ReportCopies(QStringLiteral("Report")));
    if (!asked) return;
    copies = *asked;
  }
  // Rows come from TwpStreamedRows as the report prints them, and the report is dated with today's
  // date.
  const bool printed = PrintTwpDistributionReport(*data, TwpStreamedRows(gConnection, *data), copies, Clock::today(),
                                                  windowTitle(), [this](const DistributionReportRow& row, bool voided) {
                                                    if (voided) txtVoid->setText(QStringLiteral("V"));
                                                    progress_.row({{txtRecnum, row.recnum},
                                                                   {txtVoid, txtVoid->text()},
                                                                   {txtControl, row.control},
                                                                   {txtMap, row.map3 + '-' + row.map4 + '-' + row.map5},
                                                                   {txtName, row.name}});
                                                  });
  progress_.finish();
  // No copies asked for: nothing printed, and no word of completion.
  if (copies > 0) SayPrintingComplete(printed, QStringLiteral("Printing Complete."), kReportTitle);
  // The window closes after every print attempt that got this far, whether or not it printed.
  WindowSupport::Close(this);
}
