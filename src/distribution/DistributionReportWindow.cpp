/*
 * Checks a typed distribution number for the body, then prints or previews that distribution's
 * report. Both buttons take the same path: checkedNumber refuses a bad number and rewrites a good
 * one, readReport reads the report head and turns a ReportDataError into a message box, and the
 * rows are read from the file while they are drawn, each one echoed in the progress boxes by
 * showRow. Printing first asks for the number of copies (unless batch printing) and for a letter
 * printer, and closes the window when it is done. Preview leaves the window open.
 */
#include "distribution/DistributionReportWindow.h"

#include "distribution/Distribution.h"
#include "distribution/DistributionWindowSupport.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/WindowSupport.h"
#include "shell/frmPrintPreview.h"
#include "shell/CommandGuard.h"

namespace {
// The caption of this window's message boxes, including the data error and the completion notice.
const QString kReportTitle = QStringLiteral("Print Distribution Report");
}  // namespace

DistributionReportWindow::DistributionReportWindow(Body body, const QString& caption)
    : LastDistributionWindow(body, caption, body == Body::School), body_(body) {
  const bool school = body == Body::School;
  cmdPrintPreview =
      Form::Button(this, QStringLiteral("cmdPrintPreview"), QStringLiteral("Pre&view"), 360, 1080, 1140, 390);
  cmdPrint = Form::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), 1800, 1080, 1140, 390);
  cmdExit = Form::Button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"), 3240, 1080, 1140, 390);

  // The progress boxes, hidden until a run starts.
  auto label = [this](const char* name, const char* caption, double left, double top, double width) {
    progress_.add(Form::Label(this, QString::fromLatin1(name), QString::fromLatin1(caption), left, top, width, 255));
  };
  label("lblRecnum", "Receipt #:", 1080, 1680, 855);
  txtRecnum = progress_.box("txtRecnum", 2040, 1680, 1455, 12);
  // One character wide: it shows "V" while a voided receipt is being drawn.
  txtVoid = progress_.box("txtVoid", 3600, 1680, 255, 1);
  label("lblControl", "Control #:", 1560, 2040, 735);
  txtControl = progress_.box("txtControl", 2400, 2040, 735, 6);
  // The school window's map boxes stand a little to the left, its first one narrower.
  const double shift = school ? -120 : 0;
  label("lblMap", "Map #:", school ? 840 : 720, 2400, 615);
  txtMap3 = progress_.box("txtMap3", 1320 - shift, 2400, school ? 735 : 975, school ? 4 : 5);
  label("lblMapDash1", "-", 2280 + shift, 2400, 135);
  txtMap4 = progress_.box("txtMap4", 2400 + shift, 2400, 615, 3);
  label("lblMapDash2", "-", 3000 + shift, 2400, 135);
  txtMap5 = progress_.box("txtMap5", 3120 + shift, 2400, 975, 5);
  label("lblName", "Name:", 360, 2760, 495);
  txtName = progress_.box("txtName", 960, 2760, 3255, 30);

  connect(cmdPrintPreview, &QPushButton::clicked, this,
          Guarded(this, PreviewAction("The distribution report"), &DistributionReportWindow::cmdPrintPreview_Click));
  connect(cmdPrint, &QPushButton::clicked, this,
          Guarded(this, PrintAction("The distribution report"), &DistributionReportWindow::cmdPrint_Click));
  connect(cmdExit, &QPushButton::clicked, this, &DistributionReportWindow::cmdExit_Click);
  WindowSupport::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);
  setTabOrder(txtPrintDisbNum, cmdPrintPreview);
  setTabOrder(cmdPrintPreview, cmdPrint);
  setTabOrder(cmdPrint, cmdExit);
}

std::optional<int> DistributionReportWindow::checkedNumber() {
  // lastNumber_ is the upper bound of the range that is accepted. A number inside that range with
  // no tbl_DisbDates row is still refused.
  const ReportNumberCheck check = CheckReportNumber(gConnection, body_, txtPrintDisbNum->text(), lastNumber_);
  if (!check.ok()) {
    MsgBox(check.message, MsgButtons::Ok, MsgIcon::Exclamation, check.title);
    WindowSupport::BackAfterRefusal(txtPrintDisbNum);
    return std::nullopt;
  }
  // A good number is written back in two digits, so a typed "5" becomes "05" before anything is
  // read.
  txtPrintDisbNum->setText(check.twoDigits);
  return check.number;
}

std::optional<DistributionReportData> DistributionReportWindow::readReport(int number) {
  try {
    return ReadDistributionReportHead(gConnection, body_, number);
  } catch (const ReportDataError& e) {
    MsgBox(e.message(), MsgButtons::Ok, MsgIcon::Exclamation, kReportTitle);
  }
  return std::nullopt;
}

void DistributionReportWindow::showRow(const DistributionReportRow& row, bool voided) {
  // The box is only ever set here, never cleared. Passing its own text to progress_.row keeps a
  // "V" that was set earlier in place for later rows.
  if (voided) txtVoid->setText(QStringLiteral("V"));
  progress_.row({{txtRecnum, row.recnum},
                 {txtVoid, txtVoid->text()},
                 {txtControl, row.control},
                 {txtMap3, row.map3},
                 {txtMap4, row.map4},
                 {txtMap5, row.map5},
                 {txtName, row.name}});
}

void DistributionReportWindow::cmdPrint_Click() {
  const auto number = checkedNumber();
  if (!number) return;
  // In batch printing one copy is printed without asking.
  int copies = 1;
  if (!gBatchPrint) {
    const auto asked = AskCopies(DistributionWindow::ReportCopies(QStringLiteral("Receipt")));
    if (!asked) return;
    copies = *asked;
  }
  // If no letter-size printer is chosen, the window closes instead of waiting for another try.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    WindowSupport::Close(this);
    return;
  }
  const auto data = readReport(*number);
  // A missing tbl_District or tbl_Twpboro row has already been reported, and the window stays open
  // for another number.
  if (!data) return;
  progress_.show();
  // StreamedRows reads each section from the file as the report is drawn, so no section is held
  // whole. The lambda updates the progress boxes for every row drawn.
  const bool printed =
      PrintDistributionReport(*data, StreamedRows(gConnection, body_, data->key), copies, Clock::today(), windowTitle(),
                              [this](const DistributionReportRow& row, bool voided) { showRow(row, voided); });
  progress_.finish();
  // No copies asked for: nothing printed, and no word of completion.
  if (!gBatchPrint && copies > 0) SayPrintingComplete(printed, QStringLiteral("Printing Complete."), kReportTitle);
  WindowSupport::Close(this);
}

void DistributionReportWindow::cmdPrintPreview_Click() {
  const auto number = checkedNumber();
  if (!number) return;
  const auto data = readReport(*number);
  if (!data) return;
  Surface& s = StartPreview(this);
  SetUpDistributionReportPage(s);
  progress_.show();
  // The true argument asks for the preview layout, which leaves out the school's "Payment #n
  // Distributed" lines.
  DrawDistributionReport(s, *data, StreamedRows(gConnection, body_, data->key), Clock::today(), true,
                         [this](const DistributionReportRow& row, bool voided) { showRow(row, voided); });
  progress_.finish();
  // Ends the preview document. Unlike printing, the window stays open afterwards.
  s.endDoc();
}
