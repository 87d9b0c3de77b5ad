/*
 * Builds the Print Distributed Refunds window: a box for the refund distribution number, Preview,
 * Print and Exit buttons, and progress boxes that show the refund being drawn. Preview and Print
 * both read the refunds for the typed number through ReadRefunds, which shows a read failure and
 * returns nullopt. Each refund drawn passes through showRefund into the progress boxes. Print
 * first needs a letter printer to be chosen, and every path through Print ends with closeWindow.
 * Preview closes the window when the read fails or finds no refunds, and otherwise hands the
 * drawing to previewRun.
 */
#include "distribution/frmREPrintDistributionRefunds.h"

#include "distribution/DistributionReport.h"
#include "distribution/RefundDistributionReport.h"
#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/frmPrintPreview.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmREPrintDistributionRefunds)

namespace {

const QString kTitle = QStringLiteral("Print Distributed Refunds");

// The refunds of the number in the box (perhaps none), or the message of a failed read (and nullopt).
std::optional<RefundReportData> ReadRefunds(const QString& typed) {
  try {
    // Only ReportDataError is caught here; any other exception leaves this function.
    return ReadRefundReport(gConnection, typed);
  } catch (const ReportDataError& e) {
    MsgBox(e.message(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
  }
  return std::nullopt;
}

void SayNoRefunds() {
  MsgBox(QStringLiteral("There are no refunds to print."), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
}

}  // namespace

frmREPrintDistributionRefunds::frmREPrintDistributionRefunds() : ReportWindow(QString(), kTitle) {
  Form::SetOuterSize(this, 4800, 3600);
  Form::Label(this, QStringLiteral("lblDisbNum"), QStringLiteral("Refund Distribution Number:"), 960, 240, 2055, 255)
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtDisbNum = Form::TextBox(this, QStringLiteral("txtDisbNum"), 3120, 240, 495, 285, 2);
  addCommandButtons({360, 840, 1215, 390}, {1800, 840, 1215, 390}, {3240, 840, 1140, 390});

  // Creates a box inside the progress group with the given width and length; a null tip leaves the
  // box without a tooltip.
  auto box = [this](const char* name, double left, double top, double width, int maxLength, const char* tip) {
    QLineEdit* b = progress.box(name, left, top, width, maxLength);
    if (tip) b->setToolTip(QString::fromLatin1(tip));
    return b;
  };
  // Each label is registered with progress alongside the boxes, and its alignment is combined with
  // vertical centring.
  auto label = [this](const char* name, const char* caption, double left, double top, double width,
                      Qt::Alignment alignment) {
    progress.add(Form::Label(this, QString::fromLatin1(name), QString::fromLatin1(caption), left, top, width, 255))
        ->setAlignment(alignment | Qt::AlignVCenter);
  };
  label("lblRecnum", "Receipt #:", 960, 1680, 855, Qt::AlignRight);
  txtRecnum = box("txtRecnum", 1920, 1680, 1455, 12, "Enter Payment Date");
  txtRecNumID = box("txtRecNumID", 3480, 1680, 255, 1, nullptr);
  label("lblControl", "Control #:", 1440, 2040, 735, Qt::AlignRight);
  txtControl = box("txtControl", 2280, 2040, 735, 6, "Enter Control #");
  label("lblMap", "Map #:", 600, 2400, 615, Qt::AlignLeft);
  txtMap3 = box("txtMap3", 1200, 2400, 975, 5, "Enter Map #3");
  label("lblMapDash1", "-", 2160, 2400, 135, Qt::AlignHCenter);
  txtMap4 = box("txtMap4", 2280, 2400, 615, 3, "Enter Map #4");
  label("lblMapDash2", "-", 2880, 2400, 135, Qt::AlignHCenter);
  txtMap5 = box("txtMap5", 3000, 2400, 975, 5, "Enter Map #5");
  label("lblName", "Name:", 240, 2760, 495, Qt::AlignRight);
  txtName = box("txtName", 840, 2760, 3255, 30, "Enter Name");

  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The distributed refunds report"),
                  &frmREPrintDistributionRefunds::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The distributed refunds report"), &frmREPrintDistributionRefunds::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &frmREPrintDistributionRefunds::cmdExit_Click);
  WindowSupport::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);
  // The callback given to placeOnFirstShow puts focus in the distribution number box.
  placeOnFirstShow(390, [this] { txtDisbNum->setFocus(); });
}

void frmREPrintDistributionRefunds::showRefund(const DistributedRefund& r) {
  // Each refund the report draws becomes one row of the progress boxes.
  progress.row({{txtRecnum, r.recnum},
                {txtRecNumID, QString::number(r.recnumId)},
                {txtControl, r.control},
                {txtMap3, r.map3},
                {txtMap4, r.map4},
                {txtMap5, r.map5},
                {txtName, r.name}});
}

void frmREPrintDistributionRefunds::cmdExit_Click() { closeWindow(); }

void frmREPrintDistributionRefunds::cmdPrint_Click() {
  // Without a chosen letter printer the window closes before any refunds are read.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    closeWindow();
    return;
  }
  const auto data = ReadRefunds(txtDisbNum->text());
  // A failed read has already been reported by ReadRefunds, so only an empty list gets the
  // no-refunds message; both cases close the window.
  if (!data || data->refunds.empty()) {
    if (data) SayNoRefunds();
    closeWindow();
    return;
  }
  // The printed result decides what SayPrintingComplete reports; a new page is started after the
  // report is drawn.
  const bool printed = printOnLetterPrinter([&](Surface& s) {
    SetUpRefundReportPage(s);
    DrawRefundReport(s, *data, Clock::today(), [this](const DistributedRefund& r) { showRefund(r); });
    s.newPage();
  });
  SayPrintingComplete(printed, QStringLiteral("Printing Complete"), kTitle);
  closeWindow();
}

void frmREPrintDistributionRefunds::cmdPrintPreview_Click() {
  const auto data = ReadRefunds(txtDisbNum->text());
  if (!data) {
    closeWindow();
    return;
  }
  // Without refunds the preview stays with its empty page; this window closes.
  if (data->refunds.empty()) {
    // The empty preview is started, set up and ended before the message, so the message appears
    // over it.
    Surface& s = StartPreview(this);
    SetUpRefundReportPage(s);
    s.endDoc();
    SayNoRefunds();
    closeWindow();
    return;
  }
  // A non-empty preview leaves this window open, unlike every other path.
  previewRun(1.0, [&](Surface& s) {
    SetUpRefundReportPage(s);
    DrawRefundReport(s, *data, Clock::today(), [this](const DistributedRefund& r) { showRefund(r); });
  });
}
