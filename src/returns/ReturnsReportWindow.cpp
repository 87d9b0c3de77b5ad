/*
 * Holds the window that the left-for-collection report and the returns proof share, and the
 * message boxes their runs show. printRun picks the letter printer, reads the office rows, draws
 * the report onto one print job and then closes the window. previewRun reads the office rows and
 * then lets ReportWindow draw the report in steps. A shared stop value carries an integrity stop
 * from the drawing step to the step that shows it. progressDisplay gives the drawing routines a
 * callback that shows each bill in the window's text boxes.
 */
#include "returns/ReturnsReportWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "adjustments/BillHistory.h"
#include "core/Dates.h"
#include "db/Db.h"
#include "platform/Clock.h"
#include "platform/Surface.h"
#include "shell/Globals.h"
#include "shell/PrinterChoice.h"
#include "shell/WindowSupport.h"
#include "platform/Prompter.h"
#include "returns/CurrentBills.h"
#include "shell/Form.h"

void ShowBillWalkStop(BillWalkStop stop) {
  if (stop == BillWalkStop::None) return;
  // The address-change text is shown only for AddressChangeRowsMissing; every other stop shows the
  // adjustment text.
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

ReturnsReportWindow::ReturnsReportWindow(const QString& caption, const QString& what)
    : ReportWindow(QString(), caption, nullptr, 50),  // the boxes are repainted at most every 50 ms
      what_(what) {
  Form::SetOuterSize(this, 4800, 3690);
  // These are the rectangles of Pre&view, &Print and E&xit, in that order.
  addCommandButtons({360, 1080, 1140, 390}, {1800, 1080, 1140, 390}, {3240, 1080, 1140, 390});
  WindowSupport::SetDefaultAndCancel(this, cmdPrintPreview, cmdExit);
  connect(cmdExit, &QPushButton::clicked, this, &ReturnsReportWindow::closeWindow);

  auto box = [this](const char* name, double l, double t, double w, int maxLength, const char* tip) {
    // Each box and label goes into the progress group, so they stay hidden together until a run
    // shows them.
    QLineEdit* b = progress.add(Form::TextBox(this, QString::fromLatin1(name), l, t, w, 285, maxLength));
    b->setToolTip(QString::fromLatin1(tip));
    return b;
  };
  auto label = [this](const char* name, const char* caption, double l, double t, double w) {
    progress.add(Form::Label(this, QString::fromLatin1(name), QString::fromLatin1(caption), l, t, w, 255));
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
  placeOnFirstShow();
}

CommandAction ReturnsReportWindow::previewAction() const { return PreviewAction(what_); }

CommandAction ReturnsReportWindow::printAction() const { return PrintAction(what_); }

std::function<void(const WalkedBill&)> ReturnsReportWindow::progressDisplay() {
  return [this](const WalkedBill& bill) { showBill(bill); };
}

void ReturnsReportWindow::printRun(PageOrientation orientation, const ReadOffice& readOffice, const DrawReport& draw) {
  // With no letter printer chosen, the window closes before any office row is read.
  if (!ChoosePrinter(gConnection, PrinterRole::Letter, QString::fromLatin1(kNoLetterSizePrinter))) {
    closeWindow();
    return;
  }
  // The office rows are read before a print job opens, so a missing row leaves nothing half
  // printed.
  if (const QString missing = readOffice(); !missing.isEmpty()) {
    ShowMissingOfficeRow(missing, windowTitle());
    closeWindow();
    return;
  }
  BillWalkStop stop = BillWalkStop::None;
  const bool printed = printOnLetterPrinter([&](Surface& s) {
    s.setOrientation(orientation);
    s.setPaperSize(1);
    // The date is taken at the start of drawing and printed on every page of the run.
    stop = draw(s, ShowDate(Clock::today()));
    if (stop != BillWalkStop::None)
      s.abortDoc();  // no half report reaches the printer
    else
      s.newPage();
  });
  if (stop != BillWalkStop::None)
    ShowBillWalkStop(stop);
  else
    SayPrintingComplete(printed, QStringLiteral("Printing Complete."), QStringLiteral("Print Receipt Report"));
  // The window closes after every printed run, whatever its outcome.
  closeWindow();
}

void ReturnsReportWindow::previewRun(const ReadOffice& readOffice, DrawReportFrom draw) {
  if (const QString missing = readOffice(); !missing.isEmpty()) {
    ShowMissingOfficeRow(missing, windowTitle());
    closeWindow();
    return;
  }
  // Shared because the drawing steps and the closing callback both run after this function has
  // returned, and the last step's stop has to reach the callback.
  auto stop = std::make_shared<BillWalkStop>(BillWalkStop::None);
  ReportWindow::previewRunInSteps(
      1.4, previewAction(),  // the wide preview surface
      [draw = std::move(draw), stop, today = ShowDate(Clock::today())](Surface& s, const PageStart* from) {
        // Only the first step, the one without a page start, sets landscape and the paper size.
        // Later steps go on drawing on the same surface.
        if (!from) {
          s.setOrientation(PageOrientation::Landscape);
          s.setPaperSize(1);
        }
        *stop = draw(s, today, from);
      },
      [this, stop] {
        // Runs after the steps; an integrity stop shows its message, and the pages already drawn
        // stay in the preview.
        if (*stop != BillWalkStop::None) {
          ShowBillWalkStop(*stop);
          closeWindow();
        }
      });
}
