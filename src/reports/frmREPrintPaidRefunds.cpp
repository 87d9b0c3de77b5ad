#include "reports/frmREPrintPaidRefunds.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintPaidRefunds)

namespace {
const QString kCaption = QStringLiteral("Print Paid Refunds");
const QString kMessageTitle = QStringLiteral("Print Distributed Refunds");
}  // namespace

frmREPrintPaidRefunds::frmREPrintPaidRefunds(QWidget* parent) : QWidget(parent), progress(this) {
  setObjectName(QStringLiteral("frmREPrintPaidRefunds"));
  setWindowTitle(kCaption);
  BuildControls();
}

void frmREPrintPaidRefunds::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 4800, 3600);
  Label(this, "lblStartDate", "Start Date:", 1080, 270, 1000, 255);
  txtStartDate = TextBox(this, "txtStartDate", 2160, 240, 975, 285, 10);
  Label(this, "lblEndDate", "End Date:", 1080, 630, 1000, 255);
  txtEndDate = TextBox(this, "txtEndDate", 2160, 600, 975, 285, 10);
  cmdPrint = Button(this, "cmdPrint", "&Print", 960, 1320, 1140, 390);
  cmdExit = Button(this, "cmdExit", "&Exit", 2400, 1320, 1140, 390);

  progress.label("lblControl", "Control #:", 1320, 2040, 800);
  txtControl = progress.box("txtControl", 2160, 2040, 975, 6);
  txtControl->setToolTip(QStringLiteral("Enter Control #"));
  progress.label("lblMap", "Map #:", 480, 2400, 680);
  txtMap3 = progress.box("txtMap3", 1200, 2400, 735, 5);
  txtMap3->setToolTip(QStringLiteral("Enter Map #3"));
  progress.label("lblMapDash1", "-", 1950, 2400, 80);
  txtMap4 = progress.box("txtMap4", 2040, 2400, 615, 3);
  txtMap4->setToolTip(QStringLiteral("Enter Map #4"));
  progress.label("lblMapDash2", "-", 2670, 2400, 80);
  txtMap5 = progress.box("txtMap5", 2760, 2400, 975, 5);
  txtMap5->setToolTip(QStringLiteral("Enter Map #5"));
  progress.label("lblName", "Name:", 240, 2760, 560);
  txtName = progress.box("txtName", 840, 2760, 3255, 30);
  txtName->setToolTip(QStringLiteral("Enter Name"));

  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The report of refunds of paid bills"), &frmREPrintPaidRefunds::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintPaidRefunds::cmdExit_Click);
}

void frmREPrintPaidRefunds::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred) return;
  centred = true;
  Form::CenterOnMain(this, 390);
  txtStartDate->setFocus();
}

void frmREPrintPaidRefunds::cmdPrint_Click() {
  // Both dates are checked before anything is read; the heading shows them as
  // typed.
  auto check = [](QLineEdit* box, const char* message, const char* title) {
    const auto date = ParseTypedDate(box->text().trimmed());
    if (!date) {
      MsgBox(QString::fromLatin1(message), MsgButtons::Ok, MsgIcon::Exclamation, QString::fromLatin1(title));
      box->setFocus();
    }
    return date;
  };
  const auto start = check(txtStartDate, "Start Date Must Be A Valid Date", "Enter Start Date");
  if (!start) return;
  const auto end = check(txtEndDate, "End Date Must Be A Valid Date", "Enter End Date");
  if (!end) return;
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter), true)) return;

  const PaidRefundsHeader header =
      ReadPaidRefundsHeader(gConnection, txtStartDate->text(), txtEndDate->text(), Clock::today());
  const std::vector<RefundOfPaidBill> refunds = ReadPaidRefunds(gConnection, *start, *end);
  if (refunds.empty()) {
    MsgBox(QStringLiteral("There are no refunds to print."), MsgButtons::Ok, MsgIcon::Exclamation, kMessageTitle);
    close();
    return;
  }
  progress.show();
  bool printed = false;
  if (auto job = openPrintJob(PrinterRole::Letter, kCaption)) {
    SetUpPaidRefundsSurface(*job);
    auto show = [this](const RefundOfPaidBill& r, bool force) {
      progress.row(
          {{txtControl, r.control}, {txtMap3, r.map3}, {txtMap4, r.map4}, {txtMap5, r.map5}, {txtName, r.name}}, force);
    };
    DrawPaidRefunds(*job, header, refunds, [&](const RefundOfPaidBill& r) { show(r, false); });
    show(refunds.back(), true);
    job->endDoc();
    printed = job->ok();
  }
  SayPrintingComplete(printed, QStringLiteral("Printing Complete"), kMessageTitle);
  close();
}

void frmREPrintPaidRefunds::cmdExit_Click() { close(); }
