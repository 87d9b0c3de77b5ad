/*
 * Prints the refunds of paid bills recorded in a typed date range; there is no preview.
 * cmdPrint_Click checks the start date and then the end date, each with its own message, and asks
 * for the letter printer, staying open on any refusal. It then reads the heading from the typed
 * texts and the whole refund list from the parsed dates before a job opens; an empty list brings a
 * message and closes the window. Otherwise the refunds are drawn on one letter job, the result
 * reported under kMessageTitle, and the window closes.
 */
#include "reports/frmREPrintPaidRefunds.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/Dates.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/CommandGuard.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREPrintPaidRefunds)

namespace {
// Title of the empty and completion messages, unlike the window caption.
const QString kMessageTitle = QStringLiteral("Print Distributed Refunds");
}  // namespace

frmREPrintPaidRefunds::frmREPrintPaidRefunds(QWidget* parent)
    : ReportWindow(QStringLiteral("frmREPrintPaidRefunds"), QStringLiteral("Print Paid Refunds"), parent) {
  BuildControls();
}

void frmREPrintPaidRefunds::BuildControls() {
  Form::SetOuterSize(this, 4800, 3600);
  addDateRange(2160, 240, 600, DateLabels::Plain);
  // No preview button is placed; the exit button gets the caption &Exit.
  addCommandButtons(nullptr, {960, 1320, 1140, 390}, {2400, 1320, 1140, 390}, QStringLiteral("&Exit"));
  // The progress rows have no Bill # box here.
  addBillProgress({.control = {1320, 800, 2160, 2040, 975},
                   .map = {{480, 680, 1200, 2400, 735}, 1950, 2040, 615, 2670, 2760, 975, 80},
                   .name = {240, 560, 840, 2760, 3255}});
  txtControl->setToolTip(QStringLiteral("Enter Control #"));
  txtMap3->setToolTip(QStringLiteral("Enter Map #3"));
  txtMap4->setToolTip(QStringLiteral("Enter Map #4"));
  txtMap5->setToolTip(QStringLiteral("Enter Map #5"));
  txtName->setToolTip(QStringLiteral("Enter Name"));

  // The focus goes to the start date when the window first shows.
  placeOnFirstShow(390, [this] { txtStartDate->setFocus(); });
  moveOnWhenDatesTyped(cmdPrint);
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The report of refunds of paid bills"), &frmREPrintPaidRefunds::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintPaidRefunds::closeWindow);
}

void frmREPrintPaidRefunds::cmdPrint_Click() {
  // Both dates are checked before anything is read; the heading shows them as
  // typed.
  auto check = [](QLineEdit* box, const char* message, const char* title) {
    const auto date = ParseTypedDate(box->text().trimmed());
    if (!date) {
      MsgBox(QString::fromLatin1(message), MsgButtons::Ok, MsgIcon::Exclamation, QString::fromLatin1(title));
      WindowSupport::BackAfterRefusal(box);
    }
    return date;
  };
  // The start date is checked first, so a bad start date is reported without the end date being
  // looked at.
  const auto start = check(txtStartDate, "Start Date Must Be A Valid Date", "Enter Start Date");
  if (!start) return;
  const auto end = check(txtEndDate, "End Date Must Be A Valid Date", "Enter End Date");
  if (!end) return;
  // Turning down the printer returns without closing, so the window and its dates stay.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter), true)) return;

  // The heading gets the dates as typed, not the parsed values.
  const PaidRefundsHeader header =
      ReadPaidRefundsHeader(gConnection, txtStartDate->text(), txtEndDate->text(), Clock::today());
  // The whole list is read before the job opens, so an empty range never starts one.
  const std::vector<RefundOfPaidBill> refunds = ReadPaidRefunds(gConnection, *start, *end);
  if (refunds.empty()) {
    MsgBox(QStringLiteral("There are no refunds to print."), MsgButtons::Ok, MsgIcon::Exclamation, kMessageTitle);
    closeWindow();
    return;
  }
  const bool printed = printOnLetterPrinter([&](Surface& s) {
    SetUpPaidRefundsSurface(s);
    DrawPaidRefunds(s, header, refunds, listing<RefundOfPaidBill>());
  });
  SayPrintingComplete(printed, QStringLiteral("Printing Complete"), kMessageTitle);
  // The window closes whether or not printing succeeded.
  closeWindow();
}
