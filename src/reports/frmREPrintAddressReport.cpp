/*
 * Runs the change of address report from a date range, a print order and a reportable-only filter.
 * The constructor requires the TCAddress table and builds the form. Both buttons go through
 * CheckSelection, which turns the boxes into an AddressSelection or stops after a date message.
 * Print and preview then read the heading and test for any change before drawing, so an empty
 * range only brings SayNoChanges. Draw prepares the surface and lets DrawAddressChanges read each
 * change as it draws it. Print closes the window afterwards; the preview leaves it open.
 */
#include "reports/frmREPrintAddressReport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "db/DistrictFile.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/Surface.h"
#include "shell/CommandGuard.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/ReportDates.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"

REGISTER_TASK_WINDOW(frmREPrintAddressReport)

frmREPrintAddressReport::frmREPrintAddressReport(QWidget* parent)
    : ReportWindow(QStringLiteral("frmREPrintAddressReport"), QStringLiteral("Print Change Of Address Report"),
                   parent) {
  // The table is required on gConnection before any control exists.
  RequireTable(gConnection, "TCAddress");
  BuildControls();
}

void frmREPrintAddressReport::BuildControls() {
  using namespace Form;
  // Sizes and positions are in twips, as in the other report windows.
  SetOuterSize(this, 4800, 4750);
  auto* frame = Frame(this, "fraPrintOrder", "Print Order", 240, 240, 1455, 1695);
  optMapRef = Option(frame, "optMapRef", "Map Ref #", 120, 360, 1215, 255);
  optControl = Option(frame, "optControl", "Control #", 120, 600, 1215, 255);
  optMap = Option(frame, "optMap", "Map #", 120, 840, 1215, 255);
  optName = Option(frame, "optName", "Name", 120, 1080, 1215, 255);
  optBill = Option(frame, "optBill", "Bill #", 120, 1320, 1215, 255);
  // Map Ref # is the order at open; CheckSelection treats Bill # as the order when none of the
  // first four options is checked.
  optMapRef->setChecked(true);
  addDateRange(3000, 360, 840, DateLabels::Plain);
  chkReportable = CheckBox(this, "chkReportable", "Print Reportable Changes Only", 1920, 1440, 2535, 255);
  // The three boxes are the places of Pre&view, Print and E&xit, left to right.
  addCommandButtons({360, 2160, 1140, 390}, {1800, 2160, 1215, 390}, {3240, 2160, 1140, 390});
  // The tab chain runs start date, end date, the print order, the filter, then the three buttons.
  setTabOrder(txtStartDate, txtEndDate);
  setTabOrder(txtEndDate, optMapRef);
  setTabOrder(optMapRef, chkReportable);
  setTabOrder(chkReportable, cmdPrintPreview);
  setTabOrder(cmdPrintPreview, cmdPrint);
  setTabOrder(cmdPrint, cmdExit);

  // The Bill # row is passed by pointer; the paid refunds window leaves it out and gets no such
  // row.
  const BoxPlace billNo{1560, 680, 2280, 3960, 615};
  addBillProgress({.control = {1440, 800, 2280, 2880, 975},
                   .map = {{720, 560, 1320, 3240, 975}, 2280, 2400, 615, 3000, 3120, 975, 100},
                   .name = {360, 560, 960, 3600, 3255},
                   .billNo = &billNo});

  // Pre&view is the default button (Enter), E&xit the cancel button (Esc).
  WindowSupport::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);
  placeOnFirstShow(0, [this] { txtStartDate->setFocus(); });
  // A full end date moves the focus straight to Print.
  moveOnWhenDatesTyped(cmdPrint);
  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The address change report"), &frmREPrintAddressReport::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The address change report"), &frmREPrintAddressReport::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintAddressReport::closeWindow);
}

std::optional<AddressSelection> frmREPrintAddressReport::CheckSelection() {
  // On an invalid date CheckStartEndDates has already shown its message, so returning nullopt ends
  // the click with the window and its typed range intact.
  const auto dates = CheckStartEndDates(txtStartDate, txtEndDate);
  if (!dates) return std::nullopt;
  AddressSelection s;
  s.start = dates->first;
  s.end = dates->second;
  // The texts are read after the check, so the heading shows the dates as rewritten, beside the
  // parsed values used for the query.
  s.startText = txtStartDate->text();
  s.endText = txtEndDate->text();
  // The first checked option wins, tested top to bottom; with Name checked the order is
  // AddressOrder::Name.
  s.order = optMapRef->isChecked()    ? AddressOrder::MapRef
            : optControl->isChecked() ? AddressOrder::Control
            : optMap->isChecked()     ? AddressOrder::Map
            : optName->isChecked()    ? AddressOrder::Name
                                      : AddressOrder::BillNo;
  s.reportableOnly = chkReportable->isChecked();
  return s;
}

void frmREPrintAddressReport::Draw(Surface& s, const AddressReportHeader& h) {
  // The surface is set up before any change is read, so the first row lands on a prepared page.
  SetUpAddressReportSurface(s);
  DrawAddressChanges(gConnection, s, h, listing<AddressChangeEntry>());
}

void frmREPrintAddressReport::SayNoChanges() {
  MsgBox(QStringLiteral("There are no address changes made in this date range."), MsgButtons::Ok, MsgIcon::Exclamation,
         windowTitle());
}

void frmREPrintAddressReport::cmdPrint_Click() {
  const auto selection = CheckSelection();
  if (!selection) return;
  // Without a letter-size printer the window closes without reading anything.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    closeWindow();
    return;
  }
  // The progress rows show before the reads, so they are visible while the job is drawn.
  progress.show();
  // Everything that can stop the run is known before the job opens; the
  // changes themselves are read as they are drawn.
  const AddressReportHeader header = ReadAddressReportHeader(gConnection, *selection, Clock::today());
  // The emptiness test runs before printOnLetterPrinter, so an empty range never opens a job.
  if (!AnyAddressChanges(gConnection, *selection))
    SayNoChanges();
  else
    SayPrintingComplete(printOnLetterPrinter([&](Surface& s) { Draw(s, header); }),
                        QStringLiteral("Printing complete."), windowTitle());
  // The window closes after a printed, failed or empty run alike.
  closeWindow();
}

void frmREPrintAddressReport::cmdPrintPreview_Click() {
  const auto selection = CheckSelection();
  if (!selection) return;
  // The heading and the emptiness test are read before openPreview, so the preview page opens only
  // once both are known.
  const AddressReportHeader header = ReadAddressReportHeader(gConnection, *selection, Clock::today());
  const bool any = AnyAddressChanges(gConnection, *selection);
  Surface& s = openPreview();
  if (!any) {
    // The preview stays open on its empty page, and so does this window.
    SayNoChanges();
    return;
  }
  Draw(s, header);
  // Progress is finished before endDoc closes the preview's document.
  progress.finish();
  s.endDoc();
}
