/*
 * Builds the Print Refunds window and runs its one print. The period comes from either the month
 * chosen in the combo or the typed date range, and the checked print-order option gives the sort.
 * The refunds applied in that period are then read and drawn on the letter printer. Exactly one of
 * month or range must be given, and a month is turned into its distribution period, which is
 * written back into the date boxes. The window closes after every print attempt that gets past the
 * printer choice.
 */
#include "reports/frmREPrintRefunds.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Prompter.h"
#include "shell/ReportDates.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintRefunds)

namespace {
const QString kCaption = QStringLiteral("Print Refunds");
}  // namespace

frmREPrintRefunds::frmREPrintRefunds(QWidget* parent)
    : ReportWindow(QStringLiteral("frmREPrintRefunds"), kCaption, parent) {
  BuildControls();
}

void frmREPrintRefunds::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 4800, 4965);
  Label(this, "lblMonth", "Month:", 240, 270, 700, 255);
  cboMonth = Combo(this, "cboMonth", 1000, 240, 1700, 315);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // US English month names are added January first, whatever the system locale, so the combo text
  // is always an English name for MonthNumber.
  for (int m = 1; m <= 12; ++m) cboMonth->addItem(english.monthName(m));
  cboMonth->setEditable(false);
  // Index -1 means no month; cmdPrint_Click reads that as month 0 and takes the typed date range
  // instead.
  cboMonth->setCurrentIndex(-1);
  cmdClearMonth = Button(this, "cmdClearMonth", "&Clear Month", 2880, 210, 1560, 375);
  addDateRange(1320, 840, 1320, DateLabels::Plain);
  auto* frame = Frame(this, "fraPrintOrder", "Print Order", 2640, 720, 1935, 1695);
  optRecnum = Option(frame, "optRecnum", "Receipt #", 120, 360, 1695, 255);
  optControl = Option(frame, "optControl", "Control #", 120, 600, 1695, 255);
  optMap = Option(frame, "optMap", "Map #", 120, 840, 1695, 255);
  optName = Option(frame, "optName", "Payor", 120, 1080, 1695, 255);
  optBill = Option(frame, "optBill", "Bill #", 120, 1320, 1695, 255);
  // Receipt # is checked at the start; ChosenOrder also falls back to receipt-number order when no
  // option is checked.
  optRecnum->setChecked(true);
  addCommandButtons({240, 2640, 1140, 390}, {1800, 2640, 1215, 390}, {3360, 2640, 1140, 390});
  addBillProgress({.control = {1200, 800, 2040, 3360, 975},
                   .map = {{480, 560, 1080, 3720, 975}, 2070, 2160, 615, 2790, 2880, 975, 100},
                   .name = {240, 560, 840, 4080, 3255}});
  placeOnFirstShow();
  moveOnWhenDatesTyped(cmdPrint);

  // The report has no preview: its Pre&view button does nothing.
  connect(cmdClearMonth, &QPushButton::clicked, this, &frmREPrintRefunds::cmdClearMonth_Click);
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The refund report"), &frmREPrintRefunds::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintRefunds::closeWindow);
}

void frmREPrintRefunds::cmdClearMonth_Click() { cboMonth->setCurrentIndex(-1); }

// The options are tested in this order and the first checked one wins.
RefundOrder frmREPrintRefunds::ChosenOrder() const {
  if (optControl->isChecked()) return RefundOrder::Control;
  if (optMap->isChecked()) return RefundOrder::Map;
  if (optName->isChecked()) return RefundOrder::Payor;
  if (optBill->isChecked()) return RefundOrder::BillNo;
  return RefundOrder::ReceiptNumber;
}

void frmREPrintRefunds::cmdPrint_Click() {
  // Month 0 stands for no month chosen.
  const int month = cboMonth->currentIndex() >= 0 ? MonthNumber(cboMonth->currentText()) : 0;
  QDate start, end;
  if (month > 0) {
    // A month together with any text in either date box is refused; a box holding only spaces
    // counts as empty because of trimmed().
    if (!txtStartDate->text().trimmed().isEmpty() || !txtEndDate->text().trimmed().isEmpty()) {
      MsgBox(QStringLiteral("Either Month or Date Range must be selected, but not both."), MsgButtons::Ok,
             MsgIcon::Exclamation, kCaption);
      return;
    }
    // The month's period comes from its distributions in gTaxYear; nullopt means there are none,
    // and nothing is printed.
    const auto period = MonthRefundPeriod(gConnection, month, gTaxYear);
    if (!period) {
      MsgBox(QStringLiteral("There are no Distributions for this month"), MsgButtons::Ok, MsgIcon::Exclamation,
             kCaption);
      return;
    }
    std::tie(start, end) = *period;
    // The found period is shown in the date boxes so the window displays the dates the report
    // covers.
    txtStartDate->setText(ShowDate(start));
    txtEndDate->setText(ShowDate(end));
  } else {
    const auto dates = CheckStartEndDates(txtStartDate, txtEndDate);
    // A range that fails CheckStartEndDates ends the run with the window left open.
    if (!dates) return;
    std::tie(start, end) = *dates;
  }
  // With no letter printer chosen the run ends and the window stays open.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) return;

  // Redraws the window before the reads and the print job, which run on this thread.
  repaint();
  const RefundsAppliedHeader header = ReadRefundsAppliedHeader(gConnection, start, end);
  // The header and the rows are read for the same start and end; only the rows depend on the
  // chosen order.
  const std::vector<RefundApplied> refunds = ReadRefundsApplied(gConnection, start, end, ChosenOrder());
  const bool printed = printOnLetterPrinter([&](Surface& s) {
    SetUpRefundsAppliedSurface(s);
    DrawRefundsApplied(s, header, refunds, listing<RefundApplied>());
  });
  SayPrintingComplete(printed, QStringLiteral("Printing Complete"), kCaption);
  // The window closes whether or not printing succeeded.
  closeWindow();
}
