#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/PainterSurface.h"
#include "shell/ProgressDisplay.h"

class PageStart;
struct CommandAction;

// The shape the report windows share: Pre&view, &Print and E&xit, the start
// and end date boxes, the progress display of the bill being listed, placing
// on the first show, and the print and preview runs. A window builds the
// pieces it has at its own twip positions, in its own tab order, and keeps
// its checks and its messages; the runs draw through its drawing routine.
//
//   frmREPrintX::frmREPrintX() : ReportWindow("frmREPrintX", "Print X") {
//     addDateRange(3000, 360, 840, DateLabels::Plain);
//     addCommandButtons({360, 2160, 1140, 390}, {1800, 2160, 1215, 390}, {3240, 2160, 1140, 390});
//     addBillProgress({.control = {...}, .map = {...}, .name = {...}});
//     placeOnFirstShow(0, [this] { txtStartDate->setFocus(); });
//   }
//   void frmREPrintX::cmdPrint_Click() {
//     ... the checks, the printer, the data: all before the job opens ...
//     const bool printed = printOnLetterPrinter([&](Surface& s) { DrawX(s, data, listing<XEntry>()); });
//     SayPrintingComplete(printed, QStringLiteral("Printing Complete."), windowTitle());
//     closeWindow();
//   }
class ReportWindow : public QWidget {
  Q_OBJECT

 public:
  // Null where the window has no such control.
  QPushButton* cmdPrintPreview = nullptr;
  QPushButton* cmdPrint = nullptr;
  QPushButton* cmdExit = nullptr;
  QLineEdit* txtStartDate = nullptr;
  QLineEdit* txtEndDate = nullptr;
  QLineEdit* txtControl = nullptr;
  QLineEdit* txtMap3 = nullptr;
  QLineEdit* txtMap4 = nullptr;
  QLineEdit* txtMap5 = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtBillNo = nullptr;

 protected:
  // `name` is the window's objectName (none when empty); the progress boxes
  // are repainted at most every `progressPaceMs`.
  ReportWindow(const QString& name, const QString& caption, QWidget* parent = nullptr, int progressPaceMs = 100);

  struct ButtonPlace {
    double left, top, width, height;
  };

  // Pre&view (tool tip "Print Report"), &Print and the exit button, at their
  // places; no preview button when `preview` is null.
  void addCommandButtons(const ButtonPlace* preview, const ButtonPlace& print, const ButtonPlace& exit,
                         const QString& exitCaption = QStringLiteral("E&xit"));
  void addCommandButtons(const ButtonPlace& preview, const ButtonPlace& print, const ButtonPlace& exit) {
    addCommandButtons(&preview, print, exit);
  }

  // The labels of the date boxes: "Start Date:" and "End Date:" 1080 twips to
  // the left of their boxes, either a little lower than the box or level with
  // it and aligned to the right.
  enum class DateLabels { Plain, RightAligned };
  // txtStartDate and txtEndDate (ten characters, 975 twips wide) at `left`,
  // with lblStartDate and lblEndDate.
  void addDateRange(double left, double startTop, double endTop, DateLabels labels);
  // A date box typed full (its ten characters) passes the focus on, as every
  // date box of a report window does: the start box to the end box, the end
  // box to `afterEnd`. The first form is for txtStartDate and txtEndDate.
  void moveOnWhenDatesTyped(QWidget* afterEnd);
  static void moveOnWhenDatesTyped(QLineEdit* start, QLineEdit* end, QWidget* afterEnd);

  // The progress boxes of the bill being listed: the control number, the map
  // number in three boxes between two dashes, the name and, when its place is
  // given, the bill number; each with its label a little lower than its box.
  struct BoxPlace {
    double labelLeft, labelWidth;  // the label's
    double left, top, width;       // the box's
  };
  // The map number's line from left to right: "Map #:" and its first box,
  // a dash, the second box, a dash, the third box.
  struct MapPlace {
    BoxPlace map3;
    double dash1Left, map4Left, map4Width, dash2Left, map5Left, map5Width, dashWidth;
  };
  struct BillProgress {
    BoxPlace control;
    MapPlace map;
    BoxPlace name;
    const BoxPlace* billNo = nullptr;
  };
  void addBillProgress(const BillProgress& places);
  // Shows a listed entry's control number, map parts, name and (where the
  // window has the box) bill number, at the display's pace.
  template <class Entry>
  void showBill(const Entry& e, bool force = false) {
    QString billNo;
    if constexpr (requires { e.billNo; }) billNo = e.billNo;
    showBill(e.control, e.map3, e.map4, e.map5, e.name, billNo, force);
  }
  void showBill(const QString& control, const QString& map3, const QString& map4, const QString& map5,
                const QString& name, const QString& billNo, bool force);
  // showBill as a drawing routine's listing callback.
  template <class Entry>
  std::function<void(const Entry&)> listing() {
    return [this](const Entry& e) { showBill(e); };
  }

  // On the first show the window is centred on the main window, raised by
  // `raiseTwips`, and `then` runs (it puts the focus where the window opens).
  void placeOnFirstShow(double raiseTwips = 0, std::function<void()> then = {});

  // The runs. The report is drawn on a new job of the letter printer with the
  // progress display shown, and the job is ended: true when it printed, false
  // when the job could not be opened or did not reach its printer (the job
  // has said why). A drawing routine that meets a stop abandons the job itself
  // (abortDoc) and the run is not printed; an error thrown while drawing
  // abandons the job too, so that no part of the report is printed, and goes
  // on to the command's guard.
  bool printOnLetterPrinter(const std::function<void(Surface&)>& draw);
  // The preview surface (`widthFactor` page widths wide), with the progress
  // display shown.
  PreviewSurface& openPreview(double widthFactor = 1.0);
  // The report drawn on the preview, which stays open for its Print.
  void previewRun(double widthFactor, const std::function<void(Surface&)>& draw);
  // The same for a long report that marks its page starts and can draw on
  // from any of them: the first pages are drawn now, and the rest in steps
  // from the event loop while the preview is already in use (a long district
  // is counted to its last page after the click has returned). `draw` gets
  // the page start to draw on from, none for the beginning; a later step
  // must not use the window, which the clerk may have closed. `whenDrawn`
  // runs once the whole report is drawn, while the window is open. An error in
  // a later step is reported as the failure of `action` and closes the preview.
  void previewRunInSteps(double widthFactor, const CommandAction& action,
                         std::function<void(Surface&, const PageStart* from)> draw, std::function<void()> whenDrawn);
  // Closes the window (its sub-window when it stands in the main window).
  void closeWindow();

  void showEvent(QShowEvent* event) override;

  ProgressDisplay progress;

 private:
  bool placed_ = false;
  bool placeOnShow_ = false;
  double raiseTwips_ = 0;
  std::function<void()> afterPlacing_;
};
