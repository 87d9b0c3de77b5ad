/*
 * Prints or previews the adjustment report for a date range in one of five orders. The constructor
 * builds the form and its disabled progress boxes, then reads the office names once into names_,
 * recording in missingRow_ what was not on file. Both buttons call prepareRun, which checks in
 * turn the dates, the printer (print only), the names and the office row, then reads the data and
 * stops on an incomplete address change; each stop shows its message and says through closeAfter
 * whether the window closes. draw wraps DrawAdjustmentReport between progress.show and
 * progress.finish. Print uses a landscape 7-point page and closes the window; the preview uses 8
 * points on a wider page and stays open.
 */
#include "reports/frmREPrintAdjustmentReport.h"

#include <QGroupBox>
#include <QLabel>

#include "adjustments/BillHistory.h"
#include "db/Db.h"
#include "db/Office.h"
#include "platform/Clock.h"
#include "platform/Surface.h"
#include "platform/Prompter.h"
#include "reports/AdjustmentReportPages.h"
#include "printing/FixedText.h"
#include "shell/ReportDates.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintAdjustmentReport)

namespace {

// The window caption, also the title of the refusal and completion messages.
const QString kTitle = QStringLiteral("Print Adjustment Report");
// The preview's page is this many page widths wide, for the larger font.
constexpr double kPreviewWidthFactor = 1.4;

// A Form::Label aligned right, so its caption ends against the box beside it.
QLabel* RightLabel(QWidget* parent, const char* name, const char* caption, double l, double t, double w, double h) {
  QLabel* label = Form::Label(parent, QLatin1String(name), QLatin1String(caption), l, t, w, h);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

frmREPrintAdjustmentReport::frmREPrintAdjustmentReport()
    : ReportWindow(QStringLiteral("frmREPrintAdjustmentReport"), kTitle) {
  Form::SetOuterSize(this, 4800, 4620);
  placeOnFirstShow();

  // Date labels are right-aligned here, unlike the plain labels of the address report.
  addDateRange(3000, 360, 840, DateLabels::RightAligned);
  addCommandButtons({360, 2040, 1140, 390}, {1800, 2040, 1140, 375}, {3240, 2040, 1140, 390});
  QGroupBox* frame =
      Form::Frame(this, QStringLiteral("fraPrintOrder"), QStringLiteral("Print Order"), 240, 120, 1455, 1695);
  optControl = Form::Option(frame, QStringLiteral("optControl"), QStringLiteral("Control #"), 120, 360, 1215, 255);
  optMap = Form::Option(frame, QStringLiteral("optMap"), QStringLiteral("Map #"), 120, 600, 1215, 255);
  optName = Form::Option(frame, QStringLiteral("optName"), QStringLiteral("Name"), 120, 840, 1215, 255);
  optBill = Form::Option(frame, QStringLiteral("optBill"), QStringLiteral("Bill #"), 120, 1080, 1215, 255);
  // Map Ref # is placed last, and order() also falls back to it when no other option is checked.
  optMapRef = Form::Option(frame, QStringLiteral("optMapRef"), QStringLiteral("Map Ref #"), 120, 1320, 1215, 255);
  optName->setChecked(true);

  // The progress display of a run: hidden until a run shows it, never enabled.
  QLabel* lblControl = RightLabel(this, "lblControl", "Control #:", 1440, 2760, 735, 255);
  // The last argument is the maximum length, e.g. 30 characters for the name box and 6 for the
  // control box.
  txtControl = Form::TextBox(this, QStringLiteral("txtControl"), 2280, 2760, 975, 285, 6);
  QLabel* lblMap = Form::Label(this, QStringLiteral("lblMap"), QStringLiteral("Map #:"), 720, 3120, 615, 255);
  txtMap3 = Form::TextBox(this, QStringLiteral("txtMap3"), 1320, 3120, 975, 285, 5);
  QLabel* lblMapDash1 = Form::Label(this, QStringLiteral("lblMapDash1"), QStringLiteral("-"), 2280, 3120, 135, 255);
  txtMap4 = Form::TextBox(this, QStringLiteral("txtMap4"), 2400, 3120, 615, 285, 3);
  QLabel* lblMapDash2 = Form::Label(this, QStringLiteral("lblMapDash2"), QStringLiteral("-"), 3000, 3120, 135, 255);
  txtMap5 = Form::TextBox(this, QStringLiteral("txtMap5"), 3120, 3120, 975, 285, 5);
  QLabel* lblName = RightLabel(this, "lblName", "Name:", 360, 3480, 495, 255);
  txtName = Form::TextBox(this, QStringLiteral("txtName"), 960, 3480, 3255, 285, 30);
  QLabel* lblBillNo = RightLabel(this, "lblBillNo", "Bill #:", 1560, 3840, 615, 255);
  txtBillNo = Form::TextBox(this, QStringLiteral("txtBillNo"), 2280, 3840, 615, 285, 6);
  // The dashes sit centred in their 135-twip gaps between the map boxes.
  lblMapDash1->setAlignment(Qt::AlignCenter);
  lblMapDash2->setAlignment(Qt::AlignCenter);
  txtControl->setToolTip(QStringLiteral("Enter Control #"));
  txtMap3->setToolTip(QStringLiteral("Enter Map #3"));
  txtMap4->setToolTip(QStringLiteral("Enter Map #4"));
  txtMap5->setToolTip(QStringLiteral("Enter Map #5"));
  txtName->setToolTip(QStringLiteral("Enter Name"));
  txtBillNo->setToolTip(QStringLiteral("Enter Control #"));
  // One font, copied from txtControl and made bold at 8.25 points, is given to all six boxes.
  QFont boxFont = txtControl->font();
  boxFont.setBold(true);
  boxFont.setPointSizeF(8.25);
  // The boxes are disabled so only a run writes into them.
  for (QLineEdit* box : {txtControl, txtMap3, txtMap4, txtMap5, txtName, txtBillNo}) {
    box->setFont(boxFont);
    box->setEnabled(false);
  }
  // Registering every label with its box lets a run show the whole group together.
  for (QWidget* w : std::initializer_list<QWidget*>{lblControl, txtControl, lblMap, lblMapDash1, lblMapDash2, txtMap3,
                                                    txtMap4, txtMap5, lblName, txtName, lblBillNo, txtBillNo})
    progress.add(w);

  setTabOrder(txtStartDate, txtEndDate);
  setTabOrder(txtEndDate, cmdPrintPreview);
  setTabOrder(cmdPrintPreview, cmdPrint);
  setTabOrder(cmdPrint, cmdExit);
  // The chain goes on from Exit into the print order, after the dates and buttons.
  setTabOrder(cmdExit, optControl);

  // A date box typed full passes the focus on.
  moveOnWhenDatesTyped(cmdPrint);
  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The adjustment report"), &frmREPrintAdjustmentReport::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The adjustment report"), &frmREPrintAdjustmentReport::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintAdjustmentReport::cmdExit_Click);
  WindowSupport::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);

  // When this read fails, names_ stays empty and missingRow_ names what was missing; prepareRun
  // then refuses every run with that text.
  names_ = ReadAdjustmentReportNames(gConnection, &missingRow_);  // a file that cannot be read keeps it closed
  // The window opens with the focus in the start date.
  setFocusProxy(txtStartDate);
}

AdjustmentOrder frmREPrintAdjustmentReport::order() const {
  // Options are tested in this order; with Name checked the result is AdjustmentOrder::Name.
  if (optControl->isChecked()) return AdjustmentOrder::Control;
  if (optMap->isChecked()) return AdjustmentOrder::Map;
  if (optName->isChecked()) return AdjustmentOrder::Name;
  if (optBill->isChecked()) return AdjustmentOrder::Bill;
  return AdjustmentOrder::MapRef;
}

std::optional<frmREPrintAdjustmentReport::Run> frmREPrintAdjustmentReport::prepareRun(bool* closeAfter,
                                                                                      bool choosePrinter) {
  *closeAfter = false;
  const auto range = CheckStartEndDates(txtStartDate, txtEndDate);
  if (!range) return std::nullopt;
  // Only the print run asks for a printer; turning it down closes the window.
  if (choosePrinter && !ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    *closeAfter = true;
    return std::nullopt;
  }
  // Two cases meet here: names_ missing, whose missingRow_ comes from the load, or names present
  // but no office row, where missingRow_ is rewritten to name that row before the message.
  if (!names_ || !(OfficeTwpboro(gConnection))) {
    if (names_) missingRow_ = QStringLiteral("the office's row of tbl_Twpboro");
    MsgBox(QStringLiteral("The adjustment report cannot be printed: %1 is not on file.").arg(missingRow_),
           MsgButtons::Ok, MsgIcon::Critical, kTitle);
    *closeAfter = true;
    return std::nullopt;
  }
  Run run;
  // The names read at load are copied, so each run fills its own office fields, dates and title.
  run.names = *names_;
  const Row twpboro = *OfficeTwpboro(gConnection);
  // The office name is set to a fixed width of 30 characters; its type comes from the BTFlag
  // column.
  run.names.mTwpBoroName = FixedLeft(twpboro.text(QStringLiteral("TwpBoro")), 30);
  run.names.mTwpBoroType = TwpBoroType(twpboro.text(QStringLiteral("BTFlag")));
  // The typed texts go to the heading, the parsed range to the query.
  run.names.startText = txtStartDate->text();
  run.names.endText = txtEndDate->text();
  run.names.mOrderTitle = OrderTitle(order());
  run.names.today = Clock::today();
  // The same order() gives both the heading title and the data's order.
  run.data = ReadAdjustmentReport(gConnection, range->first, range->second, order());
  // An incomplete address change stops the run with an integrity message before anything is drawn.
  if (run.data.incompleteAddressBill) {
    MsgBox(QString::fromLatin1(kIncompleteAddressChangeText), MsgButtons::Ok, MsgIcon::Critical,
           QStringLiteral("Database Integrity Error"));
    *closeAfter = true;
    return std::nullopt;
  }
  return run;
}

void frmREPrintAdjustmentReport::draw(Surface& surface, const Run& run) {
  // Progress is shown only while drawing, after all checks and reads have passed.
  progress.show();
  DrawAdjustmentReport(surface, run.names, run.data, listing<AdjustmentEntry>());
  progress.finish();
}

void frmREPrintAdjustmentReport::cmdPrint_Click() {
  bool closeAfter = false;
  const std::optional<Run> run = prepareRun(&closeAfter, true);
  if (!run) {
    if (closeAfter) closeWindow();
    return;
  }
  // The print surface is landscape with 7-point bold Courier New, starting at the left edge.
  const bool printed = printOnLetterPrinter([&](Surface& s) {
    s.setOrientation(PageOrientation::Landscape);
    s.setPaperSize(1);
    s.setCurrentX(0);
    s.setFont({QStringLiteral("Courier New"), 7, true});
    draw(s, *run);
    s.newPage();
  });
  // In a batch run the completion message is skipped; the window closes either way.
  if (!gBatchPrint) SayPrintingComplete(printed, QStringLiteral("Printing complete."), kTitle);
  closeWindow();
}

void frmREPrintAdjustmentReport::cmdPrintPreview_Click() {
  bool closeAfter = false;
  // No printer is asked for, so only a date, the names or the data can stop the preview.
  const std::optional<Run> run = prepareRun(&closeAfter, false);
  if (!run) {
    if (closeAfter) closeWindow();
    return;
  }
  // The preview uses a page kPreviewWidthFactor page widths wide for the 8-point font and stays
  // open afterwards.
  previewRun(kPreviewWidthFactor, [&](Surface& s) {
    s.setPaperSize(1);
    s.setCurrentX(0);
    s.setFont({QStringLiteral("Courier New"), 8, true});
    draw(s, *run);
  });
}

void frmREPrintAdjustmentReport::cmdExit_Click() { closeWindow(); }
