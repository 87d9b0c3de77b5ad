/*
 * Shared parts of the report windows: command buttons, a start and end date pair, a progress
 * display of the bill being listed, a one-time placing on first show, and runs that draw a report
 * onto the letter printer or into a preview. Every run shows the progress display before drawing
 * and calls finish() after it, so the last bill row stays shown. showBill fills the boxes that
 * addBillProgress made, so it needs that call first.
 */
#include "shell/ReportWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/PrintJobs.h"
#include "platform/Surface.h"
#include "shell/CommandGuard.h"
#include "shell/Form.h"
#include "shell/WindowSupport.h"
#include "shell/frmPrintPreview.h"

ReportWindow::ReportWindow(const QString& name, const QString& caption, QWidget* parent, int progressPaceMs)
    : QWidget(parent), progress(this, progressPaceMs) {
  if (!name.isEmpty()) setObjectName(name);
  setWindowTitle(caption);
}

void ReportWindow::addCommandButtons(const ButtonPlace* preview, const ButtonPlace& print, const ButtonPlace& exit,
                                     const QString& exitCaption) {
  auto button = [this](const char* name, const QString& caption, const ButtonPlace& p) {
    return Form::Button(this, QString::fromLatin1(name), caption, p.left, p.top, p.width, p.height);
  };
  // Without a preview place no preview button is made here.
  if (preview) {
    cmdPrintPreview = button("cmdPrintPreview", QStringLiteral("Pre&view"), *preview);
    cmdPrintPreview->setToolTip(QStringLiteral("Print Report"));
  }
  cmdPrint = button("cmdPrint", QStringLiteral("&Print"), print);
  cmdExit = button("cmdExit", exitCaption, exit);
}

void ReportWindow::addDateRange(double left, double startTop, double endTop, DateLabels labels) {
  const bool right = labels == DateLabels::RightAligned;
  auto add = [&](const char* labelName, const char* caption, const char* boxName, double top) {
    // A label stands 1080 twips left of its box: a box at left 2280 and top 2880 gets a
    // right-aligned label at 1200, 2880, 975 wide, or otherwise one at 1200, 2910, 1000 wide.
    QLabel* label = Form::Label(this, QString::fromLatin1(labelName), QString::fromLatin1(caption), left - 1080,
                                right ? top : top + 30, right ? 975 : 1000, 255);
    if (right) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both boxes take up to 10 characters, the same count that moveOnWhenDatesTyped waits for.
    return Form::TextBox(this, QString::fromLatin1(boxName), left, top, 975, 285, 10);
  };
  txtStartDate = add("lblStartDate", "Start Date:", "txtStartDate", startTop);
  txtEndDate = add("lblEndDate", "End Date:", "txtEndDate", endTop);
}

// Only after addDateRange, which sets txtStartDate and txtEndDate.
void ReportWindow::moveOnWhenDatesTyped(QWidget* afterEnd) { moveOnWhenDatesTyped(txtStartDate, txtEndDate, afterEnd); }

void ReportWindow::moveOnWhenDatesTyped(QLineEdit* start, QLineEdit* end, QWidget* afterEnd) {
  WindowSupport::MoveOnWhenFull(start, end, 10);
  WindowSupport::MoveOnWhenFull(end, afterEnd, 10);
}

void ReportWindow::addBillProgress(const BillProgress& p) {
  auto labelled = [this](const char* labelName, const char* caption, const BoxPlace& at, const char* boxName,
                         int maxLength) {
    // The label and its box share one top; progress.label adds its own 30 twips.
    progress.label(labelName, caption, at.labelLeft, at.top, at.labelWidth);
    return progress.box(boxName, at.left, at.top, at.width, maxLength);
  };
  txtControl = labelled("lblControl", "Control #:", p.control, "txtControl", 6);
  const MapPlace& m = p.map;
  txtMap3 = labelled("lblMap", "Map #:", m.map3, "txtMap3", 5);
  // The map number is three boxes of 5, 3 and 5 characters with dash labels between them, all on
  // map3's top.
  progress.label("lblMapDash1", "-", m.dash1Left, m.map3.top, m.dashWidth);
  txtMap4 = progress.box("txtMap4", m.map4Left, m.map3.top, m.map4Width, 3);
  progress.label("lblMapDash2", "-", m.dash2Left, m.map3.top, m.dashWidth);
  txtMap5 = progress.box("txtMap5", m.map5Left, m.map3.top, m.map5Width, 5);
  txtName = labelled("lblName", "Name:", p.name, "txtName", 30);
  if (p.billNo) txtBillNo = labelled("lblBillNo", "Bill #:", *p.billNo, "txtBillNo", 6);
}

void ReportWindow::showBill(const QString& control, const QString& map3, const QString& map4, const QString& map5,
                            const QString& name, const QString& billNo, bool force) {
  // Without a bill number box that pair is left out, so fill() never receives a null box.
  if (txtBillNo)
    progress.row({{txtControl, control},
                  {txtMap3, map3},
                  {txtMap4, map4},
                  {txtMap5, map5},
                  {txtName, name},
                  {txtBillNo, billNo}},
                 force);
  else
    progress.row({{txtControl, control}, {txtMap3, map3}, {txtMap4, map4}, {txtMap5, map5}, {txtName, name}}, force);
}

void ReportWindow::placeOnFirstShow(double raiseTwips, std::function<void()> then) {
  // This only records the wish; showEvent does the placing.
  placeOnShow_ = true;
  raiseTwips_ = raiseTwips;
  afterPlacing_ = std::move(then);
}

void ReportWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // placed_ lets the centring happen once; later shows leave the window where it is.
  if (!placeOnShow_ || placed_) return;
  placed_ = true;
  Form::CenterOnMain(this, raiseTwips_);
  if (afterPlacing_) afterPlacing_();
}

bool ReportWindow::printOnLetterPrinter(const std::function<void(Surface&)>& draw) {
  // The progress boxes are shown before the job opens, so they appear even when no job opens and
  // false is returned.
  progress.show();
  auto job = openPrintJob(PrinterRole::Letter, windowTitle());
  if (!job) return false;
  try {
    draw(*job);
  } catch (...) {
    job->abortDoc();
    throw;
  }
  // finish() comes before the ended() check, so the last row is shown even when the routine
  // abandoned the job.
  progress.finish();
  if (job->ended()) return false;  // the drawing routine abandoned the job
  job->endDoc();
  // ok() is read after endDoc, so a failure while ending also gives false.
  return job->ok();
}

PreviewSurface& ReportWindow::openPreview(double widthFactor) {
  PreviewSurface& s = StartPreview(this, widthFactor);
  progress.show();
  return s;
}

void ReportWindow::previewRun(double widthFactor, const std::function<void(Surface&)>& draw) {
  Surface& s = openPreview(widthFactor);
  draw(s);
  progress.finish();
  s.endDoc();
}

void ReportWindow::previewRunInSteps(double widthFactor, const CommandAction& action,
                                     std::function<void(Surface&, const PageStart* from)> draw,
                                     std::function<void()> whenDrawn) {
  PreviewSurface& s = openPreview(widthFactor);
  const bool whole = s.drawInSteps(
      std::move(draw), [window = QPointer<ReportWindow>(this), action, whenDrawn](std::exception_ptr error) {
        // The error is rethrown inside RunGuarded with this window and the command's action.
        if (error)
          RunGuarded(window, action, [&] { std::rethrow_exception(error); });
        else if (window)
          whenDrawn();
      });
  progress.finish();
  // When drawInSteps reports the whole report drawn, endDoc and whenDrawn run here; otherwise
  // whenDrawn is left to the callback.
  if (whole) {
    s.endDoc();
    whenDrawn();
  }
}

void ReportWindow::closeWindow() { WindowSupport::Close(this); }
