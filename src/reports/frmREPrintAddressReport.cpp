#include "reports/frmREPrintAddressReport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "shell/ReportDates.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/frmPrintPreview.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintAddressReport)

namespace {
const QString kCaption = QStringLiteral("Print Change Of Address Report");
}  // namespace

frmREPrintAddressReport::frmREPrintAddressReport(QWidget* parent) : QWidget(parent), progress(this) {
  setObjectName(QStringLiteral("frmREPrintAddressReport"));
  setWindowTitle(kCaption);
  BuildControls();
}

void frmREPrintAddressReport::BuildControls() {
  using namespace Form;
  SetOuterSize(this, 4800, 4750);
  auto* frame = Frame(this, "fraPrintOrder", "Print Order", 240, 240, 1455, 1695);
  optMapRef = Option(frame, "optMapRef", "Map Ref #", 120, 360, 1215, 255);
  optControl = Option(frame, "optControl", "Control #", 120, 600, 1215, 255);
  optMap = Option(frame, "optMap", "Map #", 120, 840, 1215, 255);
  optName = Option(frame, "optName", "Name", 120, 1080, 1215, 255);
  optBill = Option(frame, "optBill", "Bill #", 120, 1320, 1215, 255);
  optMapRef->setChecked(true);
  Label(this, "lblStartDate", "Start Date:", 1920, 390, 1000, 255);
  txtStartDate = TextBox(this, "txtStartDate", 3000, 360, 975, 285, 10);
  Label(this, "lblEndDate", "End Date:", 1920, 870, 1000, 255);
  txtEndDate = TextBox(this, "txtEndDate", 3000, 840, 975, 285, 10);
  chkReportable = CheckBox(this, "chkReportable", "Print Reportable Changes Only", 1920, 1440, 2535, 255);
  cmdPrintPreview = Button(this, "cmdPrintPreview", "Pre&view", 360, 2160, 1140, 390);
  cmdPrintPreview->setToolTip(QStringLiteral("Print Report"));
  cmdPrint = Button(this, "cmdPrint", "&Print", 1800, 2160, 1215, 390);
  cmdExit = Button(this, "cmdExit", "E&xit", 3240, 2160, 1140, 390);
  setTabOrder(txtStartDate, txtEndDate);
  setTabOrder(txtEndDate, optMapRef);
  setTabOrder(optMapRef, chkReportable);
  setTabOrder(chkReportable, cmdPrintPreview);
  setTabOrder(cmdPrintPreview, cmdPrint);
  setTabOrder(cmdPrint, cmdExit);

  progress.label("lblControl", "Control #:", 1440, 2880, 800);
  txtControl = progress.box("txtControl", 2280, 2880, 975, 6);
  progress.label("lblMap", "Map #:", 720, 3240, 560);
  txtMap3 = progress.box("txtMap3", 1320, 3240, 975, 5);
  progress.label("lblMapDash1", "-", 2280, 3240, 100);
  txtMap4 = progress.box("txtMap4", 2400, 3240, 615, 3);
  progress.label("lblMapDash2", "-", 3000, 3240, 100);
  txtMap5 = progress.box("txtMap5", 3120, 3240, 975, 5);
  progress.label("lblName", "Name:", 360, 3600, 560);
  txtName = progress.box("txtName", 960, 3600, 3255, 30);
  progress.label("lblBillNo", "Bill #:", 1560, 3960, 680);
  txtBillNo = progress.box("txtBillNo", 2280, 3960, 615, 6);

  // Pre&view is the default button (Enter), E&xit the cancel button (Esc).
  WindowSupport::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);

  connect(txtStartDate, &QLineEdit::textChanged, this, &frmREPrintAddressReport::txtStartDate_Change);
  connect(txtEndDate, &QLineEdit::textChanged, this, &frmREPrintAddressReport::txtEndDate_Change);
  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The address change report"), &frmREPrintAddressReport::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The address change report"), &frmREPrintAddressReport::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintAddressReport::cmdExit_Click);
}

void frmREPrintAddressReport::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centred) return;
  centred = true;
  Form::CenterOnMain(this);
  txtStartDate->setFocus();
}

void frmREPrintAddressReport::txtStartDate_Change() {
  if (txtStartDate->text().size() == 10) txtEndDate->setFocus();
}

void frmREPrintAddressReport::txtEndDate_Change() {
  if (txtEndDate->text().size() == 10) cmdPrint->setFocus();
}

std::optional<AddressSelection> frmREPrintAddressReport::CheckSelection() {
  const auto dates = CheckStartEndDates(txtStartDate, txtEndDate);
  if (!dates) return std::nullopt;
  AddressSelection s;
  s.start = dates->first;
  s.end = dates->second;
  s.startText = txtStartDate->text();
  s.endText = txtEndDate->text();
  s.order = optMapRef->isChecked()    ? AddressOrder::MapRef
            : optControl->isChecked() ? AddressOrder::Control
            : optMap->isChecked()     ? AddressOrder::Map
            : optName->isChecked()    ? AddressOrder::Name
                                      : AddressOrder::BillNo;
  s.reportableOnly = chkReportable->isChecked();
  return s;
}

void frmREPrintAddressReport::ShowProgress(const AddressChangeEntry& e, bool force) {
  progress.row({{txtControl, e.control},
                {txtMap3, e.map3},
                {txtMap4, e.map4},
                {txtMap5, e.map5},
                {txtName, e.name},
                {txtBillNo, e.billNo}},
               force);
}

void frmREPrintAddressReport::Draw(Surface& s, const AddressReportHeader& h,
                                   const std::vector<AddressChangeEntry>& entries) {
  SetUpAddressReportSurface(s);
  DrawAddressReport(s, h, entries, [this](const AddressChangeEntry& e) { ShowProgress(e); });
  if (!entries.empty()) ShowProgress(entries.back(), true);
}

void frmREPrintAddressReport::cmdPrint_Click() {
  const auto selection = CheckSelection();
  if (!selection) return;
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    close();
    return;
  }
  progress.show();
  const AddressReportHeader header = ReadAddressReportHeader(gConnection, *selection, Clock::today());
  const std::vector<AddressChangeEntry> entries = ReadAddressChanges(gConnection, *selection);
  if (entries.empty()) {
    MsgBox(QStringLiteral("There are no address changes made in this date range."), MsgButtons::Ok,
           MsgIcon::Exclamation, kCaption);
  } else if (auto job = openPrintJob(PrinterRole::Letter, kCaption)) {
    Draw(*job, header, entries);
    job->endDoc();
    SayPrintingComplete(job->ok(), QStringLiteral("Printing complete."), kCaption);
  }
  close();
}

void frmREPrintAddressReport::cmdPrintPreview_Click() {
  const auto selection = CheckSelection();
  if (!selection) return;
  const AddressReportHeader header = ReadAddressReportHeader(gConnection, *selection, Clock::today());
  const std::vector<AddressChangeEntry> entries = ReadAddressChanges(gConnection, *selection);
  Surface& s = StartPreview(this);
  progress.show();
  if (entries.empty()) {
    // The preview stays open on its empty page, and so does this window.
    MsgBox(QStringLiteral("There are no address changes made in this date range."), MsgButtons::Ok,
           MsgIcon::Exclamation, kCaption);
    return;
  }
  Draw(s, header, entries);
  s.endDoc();
}

void frmREPrintAddressReport::cmdExit_Click() { close(); }
