#include "reports/frmREPrintRefunds.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "platform/PrintJobs.h"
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

frmREPrintRefunds::frmREPrintRefunds(QWidget* parent) : QWidget(parent), progress(this) {
  setObjectName(QStringLiteral("frmREPrintRefunds"));
  setWindowTitle(kCaption);
  BuildControls();
}

void frmREPrintRefunds::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 4800, 4965);
  Label(this, "lblMonth", "Month:", 240, 270, 700, 255);
  cboMonth = Combo(this, "cboMonth", 1000, 240, 1700, 315);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (int m = 1; m <= 12; ++m) cboMonth->addItem(english.monthName(m));
  cboMonth->setEditable(false);
  cboMonth->setCurrentIndex(-1);
  cmdClearMonth = Button(this, "cmdClearMonth", "&Clear Month", 2880, 210, 1560, 375);
  Label(this, "lblStartDate", "Start Date:", 240, 870, 1000, 255);
  txtStartDate = TextBox(this, "txtStartDate", 1320, 840, 975, 285, 10);
  Label(this, "lblEndDate", "End Date:", 240, 1350, 1000, 255);
  txtEndDate = TextBox(this, "txtEndDate", 1320, 1320, 975, 285, 10);
  auto* frame = Frame(this, "fraPrintOrder", "Print Order", 2640, 720, 1935, 1695);
  optRecnum = Option(frame, "optRecnum", "Receipt #", 120, 360, 1695, 255);
  optControl = Option(frame, "optControl", "Control #", 120, 600, 1695, 255);
  optMap = Option(frame, "optMap", "Map #", 120, 840, 1695, 255);
  optName = Option(frame, "optName", "Payor", 120, 1080, 1695, 255);
  optBill = Option(frame, "optBill", "Bill #", 120, 1320, 1695, 255);
  optRecnum->setChecked(true);
  cmdPrintPreview = Button(this, "cmdPrintPreview", "Pre&view", 240, 2640, 1140, 390);
  cmdPrintPreview->setToolTip(QStringLiteral("Print Report"));
  cmdPrint = Button(this, "cmdPrint", "&Print", 1800, 2640, 1215, 390);
  cmdExit = Button(this, "cmdExit", "E&xit", 3360, 2640, 1140, 390);

  progress.label("lblControl", "Control #:", 1200, 3360, 800);
  txtControl = progress.box("txtControl", 2040, 3360, 975, 6);
  progress.label("lblMap", "Map #:", 480, 3720, 560);
  txtMap3 = progress.box("txtMap3", 1080, 3720, 975, 5);
  progress.label("lblMapDash1", "-", 2070, 3720, 100);
  txtMap4 = progress.box("txtMap4", 2160, 3720, 615, 3);
  progress.label("lblMapDash2", "-", 2790, 3720, 100);
  txtMap5 = progress.box("txtMap5", 2880, 3720, 975, 5);
  progress.label("lblName", "Name:", 240, 4080, 560);
  txtName = progress.box("txtName", 840, 4080, 3255, 30);

  // The report has no preview: its Pre&view button does nothing.
  connect(cmdClearMonth, &QPushButton::clicked, this, &frmREPrintRefunds::cmdClearMonth_Click);
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The refund report"), &frmREPrintRefunds::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintRefunds::cmdExit_Click);
}

void frmREPrintRefunds::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred) return;
  centred = true;
  Form::CenterOnMain(this);
}

void frmREPrintRefunds::cmdClearMonth_Click() { cboMonth->setCurrentIndex(-1); }

RefundOrder frmREPrintRefunds::ChosenOrder() const {
  if (optControl->isChecked()) return RefundOrder::Control;
  if (optMap->isChecked()) return RefundOrder::Map;
  if (optName->isChecked()) return RefundOrder::Payor;
  if (optBill->isChecked()) return RefundOrder::BillNo;
  return RefundOrder::ReceiptNumber;
}

void frmREPrintRefunds::cmdPrint_Click() {
  const int month = cboMonth->currentIndex() >= 0 ? MonthNumber(cboMonth->currentText()) : 0;
  QDate start, end;
  if (month > 0) {
    if (!txtStartDate->text().trimmed().isEmpty() || !txtEndDate->text().trimmed().isEmpty()) {
      MsgBox(QStringLiteral("Either Month or Date Range must be selected, but not both."), MsgButtons::Ok,
             MsgIcon::Exclamation, kCaption);
      return;
    }
    const auto period = MonthRefundPeriod(gConnection, month, gTaxYear);
    if (!period) {
      MsgBox(QStringLiteral("There are no Distributions for this month"), MsgButtons::Ok, MsgIcon::Exclamation,
             kCaption);
      return;
    }
    std::tie(start, end) = *period;
    txtStartDate->setText(ShowDate(start));
    txtEndDate->setText(ShowDate(end));
  } else {
    const auto dates = CheckStartEndDates(txtStartDate, txtEndDate);
    if (!dates) return;
    std::tie(start, end) = *dates;
  }
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) return;

  repaint();
  const RefundsAppliedHeader header = ReadRefundsAppliedHeader(gConnection, start, end);
  const std::vector<RefundApplied> refunds = ReadRefundsApplied(gConnection, start, end, ChosenOrder());
  progress.show();
  bool printed = false;
  if (auto job = openPrintJob(PrinterRole::Letter, kCaption)) {
    SetUpRefundsAppliedSurface(*job);
    auto show = [this](const RefundApplied& r, bool force) {
      progress.row(
          {{txtControl, r.control}, {txtMap3, r.map3}, {txtMap4, r.map4}, {txtMap5, r.map5}, {txtName, r.name}}, force);
    };
    DrawRefundsApplied(*job, header, refunds, [&](const RefundApplied& r) { show(r, false); });
    if (!refunds.empty()) show(refunds.back(), true);
    job->endDoc();
    printed = job->ok();
  }
  SayPrintingComplete(printed, QStringLiteral("Printing Complete"), kCaption);
  close();
}

void frmREPrintRefunds::cmdExit_Click() { close(); }
