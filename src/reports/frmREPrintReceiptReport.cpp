/*
 * Prints or previews the receipt report, selected by date credited, by date entered or by a
 * receipt number range. Each option has its own pair of boxes; a click on an option enables only
 * its pair, and Form_Activate puts the focus into the chosen start box. CheckSelection turns the
 * checked pair into a ReceiptRange, and ReadRun reads the heading and rows in the order of
 * gReceiptReportOrder. Print asks for a number of copies and draws each copy in one job; the
 * preview draws one copy. DrawCopy shows each listed row in the progress boxes, with a V once the
 * voided section is reached.
 */
#include "reports/frmREPrintReceiptReport.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <tuple>

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/Surface.h"
#include "printing/Copies.h"
#include "shell/ReportDates.h"
#include "settings/TaskActivation.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/CommandGuard.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREPrintReceiptReport)

namespace {

// The window caption and the title of the completion message.
const QString kCaption = QStringLiteral("Print Receipt Report");

// The copies question of this report, in its own words.
CopiesQuestion ReceiptReportCopies() {
  CopiesQuestion q;
  q.prompt = QStringLiteral("Enter the number of distribution reports to print:");
  q.title = QStringLiteral("Print Distribution Report");
  q.defaultAnswer = QStringLiteral("1");
  q.cancelQuestion = QStringLiteral("Are you sure you want to cancel the printing of this report?");
  q.cancelTitle = QStringLiteral("Cancel Print Distribution Report");
  q.notPrinted = QStringLiteral("Distribution Report NOT printed.");
  q.notPrintedTitle = QStringLiteral("Print Distribution Report");
  q.notNumeric = QStringLiteral("Number Of Receipts Must Be Numeric.");
  q.notNumericTitle = QStringLiteral("Print Receipt");
  q.outOfRange = QStringLiteral("Invalid Number Of Receipts. Number must be between 0 and 9.");
  q.outOfRangeTitle = QStringLiteral("Print Receipt");
  return q;
}

}  // namespace

frmREPrintReceiptReport::frmREPrintReceiptReport(QWidget* parent)
    : ReportWindow(QStringLiteral("frmREPrintReceiptReport"), kCaption, parent) {
  BuildControls();
  // Each activation of the task window puts the focus back into the chosen start box.
  OnTaskWindowActivated(this, [this] { Form_Activate(); });
}

void frmREPrintReceiptReport::BuildControls() {
  using namespace Form;
  // The window is tall enough to show every progress row under the buttons
  // (the layout's 4635 twips would hide the lower ones).
  SetOuterSize(this, 5685, 5820);
  Label(this, "lblPrintBy", "Print By:", 240, 240, 735, 255);
  // Four sunken rules; each is 30 twips high at top−15, so Line1 spans 585 to 615, centred on 600.
  const std::pair<const char*, double> rules[] = {{"Line1", 600}, {"Line2", 1440}, {"Line3", 2280}, {"Line4", 3120}};
  for (const auto& [name, top] : rules) {
    auto* line = Place<QFrame>(this, QString::fromLatin1(name), 600, top - 15, 4320, 30);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
  }

  // Builds one labelled pair: end row 360 below the start, labels 30 lower than their boxes and 60
  // short of them, e.g. Date Credited labels at 2880, box at 3960, label width 1020.
  auto range = [this](const char* startLabel, const char* startCaption, const char* endLabel, const char* endCaption,
                      double labelLeft, const char* startName, const char* endName, double left, double top,
                      double width, int maxLength) {
    Label(this, startLabel, startCaption, labelLeft, top + 30, left - labelLeft - 60, 255);
    Label(this, endLabel, endCaption, labelLeft, top + 390, left - labelLeft - 60, 255);
    return std::pair{TextBox(this, startName, left, top, width, 285, maxLength),
                     TextBox(this, endName, left, top + 360, width, 285, maxLength)};
  };
  optDateCredited = Option(this, "optDateCredited", "Date Credited", 600, 720, 1335, 255);
  std::tie(txtStartDateCredited, txtEndDateCredited) =
      range("lblStartDateCredited", "Start Date:", "lblEndDateCredited", "End Date:", 2880, "txtStartDateCredited",
            "txtEndDateCredited", 3960, 720, 975, 10);
  optDateEntered = Option(this, "optDateEntered", "Date Entered", 600, 1560, 1335, 255);
  std::tie(txtStartDateEntered, txtEndDateEntered) =
      range("lblStartDateEntered", "Start Date:", "lblEndDateEntered", "End Date:", 2880, "txtStartDateEntered",
            "txtEndDateEntered", 3960, 1560, 975, 10);
  optRecNum = Option(this, "optRecNum", "Receipt #", 600, 2400, 1095, 255);
  std::tie(txtStartRecNum, txtEndRecNum) =
      range("lblStartRecNum", "Start Receipt #:", "lblEndRecNum", "End Receipt #:", 2160, "txtStartRecNum",
            "txtEndRecNum", 3480, 2400, 1455, 12);
  // The tooltips are set on the receipt number boxes only.
  for (QLineEdit* box : {txtStartRecNum, txtEndRecNum}) box->setToolTip(QStringLiteral("Enter Payment Date"));

  addCommandButtons({720, 3240, 1140, 390}, {2160, 3240, 1140, 390}, {3600, 3240, 1140, 390});

  // Progress: the row being listed.
  progress.label("lblRecnum", "Receipt #:", 1560, 3840, 900);
  // The receipt number row sits above the bill rows; txtVoid holds one character.
  txtRecnum = progress.box("txtRecnum", 2520, 3840, 1455, 12);
  txtVoid = progress.box("txtVoid", 4080, 3840, 255, 1);
  addBillProgress({.control = {2040, 800, 2880, 4200, 735},
                   .map = {{1200, 560, 1800, 4560, 975}, 2790, 2880, 615, 3510, 3600, 975, 80},
                   .name = {840, 560, 1440, 4920, 3255}});
  // Form_Activate also runs on first show, so the focus lands in the Date Entered start box.
  placeOnFirstShow(0, [this] { Form_Activate(); });

  // Date Entered is chosen when the window opens.
  optDateEntered->setChecked(true);
  for (QLineEdit* box : {txtStartDateCredited, txtEndDateCredited, txtStartRecNum, txtEndRecNum})
    box->setEnabled(false);

  connect(optDateCredited, &QRadioButton::clicked, this, &frmREPrintReceiptReport::optDateCredited_Click);
  connect(optDateEntered, &QRadioButton::clicked, this, &frmREPrintReceiptReport::optDateEntered_Click);
  connect(optRecNum, &QRadioButton::clicked, this, &frmREPrintReceiptReport::optRecnum_Click);
  // A full date (ten characters) or receipt number (twelve) leads on, the
  // end box to Pre&view.
  moveOnWhenDatesTyped(txtStartDateCredited, txtEndDateCredited, cmdPrintPreview);
  moveOnWhenDatesTyped(txtStartDateEntered, txtEndDateEntered, cmdPrintPreview);
  // Receipt numbers move on at 12 characters, matching their maximum length.
  WindowSupport::MoveOnWhenFull(txtStartRecNum, txtEndRecNum, 12);
  WindowSupport::MoveOnWhenFull(txtEndRecNum, cmdPrintPreview, 12);
  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The receipt report"), &frmREPrintReceiptReport::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The receipt report"), &frmREPrintReceiptReport::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintReceiptReport::closeWindow);
}

void frmREPrintReceiptReport::Form_Activate() {
  // The checked option picks the start box; Receipt # is the fall-through case.
  if (optDateCredited->isChecked())
    txtStartDateCredited->setFocus();
  else if (optDateEntered->isChecked())
    txtStartDateEntered->setFocus();
  else
    txtStartRecNum->setFocus();
}

// ---------------------------------------------------------------------------
// Selection.

namespace {

// Enables the two boxes of one selection, disables the others (their texts
// stay) and puts the focus into its start box.
void Select(QLineEdit* start, QLineEdit* end, std::initializer_list<QLineEdit*> all) {
  // e.g. for Date Credited the two credited boxes are enabled and the other four disabled, texts
  // kept.
  for (QLineEdit* box : all) box->setEnabled(box == start || box == end);
  start->setFocus();
}

}  // namespace

void frmREPrintReceiptReport::optDateCredited_Click() {
  Select(
      txtStartDateCredited, txtEndDateCredited,
      {txtStartDateCredited, txtEndDateCredited, txtStartDateEntered, txtEndDateEntered, txtStartRecNum, txtEndRecNum});
}

void frmREPrintReceiptReport::optDateEntered_Click() {
  Select(
      txtStartDateEntered, txtEndDateEntered,
      {txtStartDateCredited, txtEndDateCredited, txtStartDateEntered, txtEndDateEntered, txtStartRecNum, txtEndRecNum});
}

void frmREPrintReceiptReport::optRecnum_Click() {
  Select(
      txtStartRecNum, txtEndRecNum,
      {txtStartDateCredited, txtEndDateCredited, txtStartDateEntered, txtEndDateEntered, txtStartRecNum, txtEndRecNum});
}

std::optional<ReceiptRange> frmREPrintReceiptReport::CheckSelection() {
  // The checked option decides which pair is read; the other pairs' texts are ignored.
  if (optDateCredited->isChecked()) {
    const auto dates = CheckStartEndDates(txtStartDateCredited, txtEndDateCredited);
    if (!dates) return std::nullopt;
    return DateCreditedRange(dates->first, dates->second);
  }
  if (optDateEntered->isChecked()) {
    const auto dates = CheckStartEndDates(txtStartDateEntered, txtEndDateEntered);
    if (!dates) return std::nullopt;
    return DateEnteredRange(dates->first, dates->second);
  }
  // Returns false after the message and the refocus, so the caller stops at the first bad box.
  auto check = [](QLineEdit* box, const char* message, const char* title) {
    if (IsReceiptNumberText(box->text())) return true;
    MsgBox(QString::fromLatin1(message), MsgButtons::Ok, MsgIcon::Exclamation, QString::fromLatin1(title));
    WindowSupport::BackAfterRefusal(box);
    return false;
  };
  if (!check(txtStartRecNum, "Start Receipt Number Must Be A Valid Receipt Number", "Enter Start Receipt Number"))
    return std::nullopt;
  if (!check(txtEndRecNum, "End Receipt Number Must Be A Valid Receipt Number", "Enter End Receipt Number"))
    return std::nullopt;
  // The range is built from the raw texts once both pass IsReceiptNumberText.
  return ReceiptNumberRange(txtStartRecNum->text(), txtEndRecNum->text());
}

// ---------------------------------------------------------------------------
// Runs.

std::optional<frmREPrintReceiptReport::Run> frmREPrintReceiptReport::ReadRun(const ReceiptRange& range) {
  // The order follows the menu item chosen last, in the list and in the headings.
  const ReceiptOrder order = ReceiptOrderFromCode(gReceiptReportOrder);
  // The heading and the rows are read with the same order, so the headings match the listing.
  Run run{ReadReceiptReportHeader(gConnection, range, order, Clock::today()),
          ReadReceiptReport(gConnection, range, order)};
  return run;
}

void frmREPrintReceiptReport::ShowProgress(const ReceiptEntry* e, bool voidedSection, bool force) {
  // A null entry, as when no row was listed, shows nothing.
  if (!e) return;
  if (voidedSection) txtVoid->setText(QStringLiteral("V"));  // kept until the window closes
  // txtVoid is fed its own text, so a V once set survives every later row.
  progress.row({{txtRecnum, e->recnum},
                {txtVoid, txtVoid->text()},
                {txtControl, e->control},
                {txtMap3, e->map3},
                {txtMap4, e->map4},
                {txtMap5, e->map5},
                {txtName, e->name}},
               force);
}

void frmREPrintReceiptReport::DrawCopy(Surface& s, const Run& run) {
  // last stays null when DrawReceiptReport lists no row, and the final ShowProgress then does
  // nothing.
  const ReceiptEntry* last = nullptr;
  bool lastVoided = false;
  DrawReceiptReport(s, run.header, run.data, [&](const ReceiptEntry& e, bool voidedSection) {
    last = &e;
    lastVoided = voidedSection;
    ShowProgress(last, voidedSection);
  });
  ShowProgress(last, lastVoided, true);  // the last row listed stays shown
}

void frmREPrintReceiptReport::cmdPrint_Click() {
  const auto range = CheckSelection();
  if (!range) return;
  // Without a number of copies the click ends with the window open.
  const auto copies = AskCopies(ReceiptReportCopies());
  if (!copies) return;
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    closeWindow();
    return;
  }
  // Progress is shown before ReadRun, so the boxes are visible during reading and drawing.
  progress.show();
  const auto run = ReadRun(*range);
  if (!run) return;
  bool printed = true;
  // With 0 copies no job opens, printed stays true, and the window simply closes.
  if (*copies > 0) {
    printed = printOnLetterPrinter([&](Surface& s) {
      SetUpReceiptReportSurface(s);
      // All copies are one job: the page numbers run on, each copy begins a page.
      for (int copy = 1; copy <= *copies; ++copy) {
        DrawCopy(s, *run);
        s.newPage();
      }
    });
  }
  // No copies asked for: nothing printed, and no word of completion.
  if (*copies > 0) SayPrintingComplete(printed, QStringLiteral("Printing Complete."), kCaption);
  closeWindow();
}

void frmREPrintReceiptReport::cmdPrintPreview_Click() {
  const auto range = CheckSelection();
  if (!range) return;
  progress.show();
  const auto run = ReadRun(*range);
  if (!run) return;
  // One copy on the wide preview surface.
  previewRun(1.4, [&](Surface& s) {
    SetUpReceiptReportSurface(s);
    DrawCopy(s, *run);
  });
}
