#include "returns/ReturnsReportWindow.h"

#include <QLineEdit>
#include <QPushButton>

#include "adjustments/BillHistory.h"
#include "core/Dates.h"
#include "db/Db.h"
#include "platform/Clock.h"
#include "platform/PrintJobs.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/WindowSupport.h"
#include "shell/frmPrintPreview.h"
#include "platform/Prompter.h"
#include "returns/CurrentBills.h"
#include "shell/Form.h"
#include "utilities/WindowPlacement.h"

void ShowBillWalkStop(BillWalkStop stop) {
  if (stop == BillWalkStop::None) return;
  MsgBox(QString::fromLatin1(stop == BillWalkStop::AddressChangeRowsMissing ? kIncompleteAddressChangeText
                                                                            : kIncompleteAdjustmentText),
         MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Database Integrity Error"));
}

void ShowMissingOfficeRow(const QString& row, const QString& title) {
  MsgBox(QStringLiteral("The office's %1 row is missing from the database, so nothing can be printed. Call "
                        "Support.")
             .arg(row),
         MsgButtons::Ok, MsgIcon::Critical, title);
}

ReturnsReportWindow::ReturnsReportWindow(const QString& caption) {
  setWindowTitle(caption);
  Form::SetOuterSize(this, 4800, 3690);
  cmdPrintPreview =
      Form::Button(this, QStringLiteral("cmdPrintPreview"), QStringLiteral("Pre&view"), 360, 1080, 1140, 390);
  cmdPrintPreview->setToolTip(QStringLiteral("Print Report"));
  cmdPrint = Form::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"), 1800, 1080, 1140, 390);
  cmdExit = Form::Button(this, QStringLiteral("cmdExit"), QStringLiteral("E&xit"), 3240, 1080, 1140, 390);
  WindowSupport::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);
  connect(cmdExit, &QPushButton::clicked, this, &ReturnsReportWindow::closeWindow);

  auto box = [this](const char* name, double l, double t, double w, int maxLength, const char* tip) {
    QLineEdit* b = progress_.add(Form::TextBox(this, QString::fromLatin1(name), l, t, w, 285, maxLength));
    b->setToolTip(QString::fromLatin1(tip));
    return b;
  };
  auto label = [this](const char* name, const char* caption, double l, double t, double w) {
    progress_.add(Form::Label(this, QString::fromLatin1(name), QString::fromLatin1(caption), l, t, w, 255));
  };
  label("lblControl", "Control #:", 1560, 2040, 735);
  txtControl = box("txtControl", 2400, 2040, 735, 6, "Enter Control #");
  label("lblMap", "Map #:", 840, 2400, 615);
  label("lblMapDash1", "-", 2160, 2400, 135);
  label("lblMapDash2", "-", 2880, 2400, 135);
  txtMap3 = box("txtMap3", 1440, 2400, 735, 4, "Enter Map #3");
  txtMap4 = box("txtMap4", 2280, 2400, 615, 3, "Enter Map #4");
  txtMap5 = box("txtMap5", 3000, 2400, 975, 5, "Enter Map #5");
  label("lblName", "Name:", 360, 2760, 495);
  txtName = box("txtName", 960, 2760, 3255, 30, "Enter Name");
  setTabOrder(cmdPrintPreview, cmdPrint);
  setTabOrder(cmdPrint, cmdExit);
  CentreOnFirstShow(this);
}

std::function<void(const WalkedBill&)> ReturnsReportWindow::progressDisplay() {
  return [this](const WalkedBill& bill) {
    progress_.row({{txtControl, bill.control},
                   {txtMap3, bill.map3},
                   {txtMap4, bill.map4},
                   {txtMap5, bill.map5},
                   {txtName, bill.name}});
  };
}

std::optional<BillWalkStop> ReturnsReportWindow::runWalk(Surface& s, const DrawReport& draw) {
  progress_.show();
  const std::optional<BillWalkStop> end = draw(s, ShowDate(Clock::today()));
  progress_.finish();
  return end;
}

void ReturnsReportWindow::printRun(PageOrientation orientation, const ReadOffice& readOffice, const DrawReport& draw) {
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    closeWindow();
    return;
  }
  if (const QString missing = readOffice(); !missing.isEmpty()) {
    ShowMissingOfficeRow(missing, windowTitle());
    closeWindow();
    return;
  }
  auto job = openPrintJob(PrinterRole::Letter, windowTitle());
  if (!job) {
    closeWindow();
    return;
  }
  job->setOrientation(orientation);
  job->setPaperSize(1);
  const auto stop = runWalk(*job, draw);
  if (!stop || *stop != BillWalkStop::None) {
    // No half report reaches the printer.
    job->abortDoc();
    if (stop) ShowBillWalkStop(*stop);
    closeWindow();
    return;
  }
  job->newPage();
  job->endDoc();
  SayPrintingComplete(job->ok(), QStringLiteral("Printing Complete."), QStringLiteral("Print Receipt Report"));
  closeWindow();
}

void ReturnsReportWindow::previewRun(const ReadOffice& readOffice, const DrawReport& draw) {
  if (const QString missing = readOffice(); !missing.isEmpty()) {
    ShowMissingOfficeRow(missing, windowTitle());
    closeWindow();
    return;
  }
  Surface& s = StartPreview(this, 1.4);  // the wide preview surface
  s.setOrientation(PageOrientation::Landscape);
  s.setPaperSize(1);
  const auto stop = runWalk(s, draw);
  s.endDoc();
  if (!stop || *stop != BillWalkStop::None) {
    if (stop) ShowBillWalkStop(*stop);
    closeWindow();
  }
}

void ReturnsReportWindow::closeWindow() { WindowSupport::Close(this); }
