#pragma once
#include <functional>

#include "shell/CommandGuard.h"
#include "shell/ReportWindow.h"

struct WalkedBill;
class PageStart;
enum class PageOrientation;
enum class BillWalkStop;

// The integrity stop of a walk: the message of the missing rows, titled
// "Database Integrity Error", with the critical icon.
void ShowBillWalkStop(BillWalkStop stop);
// A row of the office the run needs is missing from the file.
void ShowMissingOfficeRow(const QString& row, const QString& title);

// The window shape the left-for-collection report and the returns proof share:
// Pre&view, &Print and E&xit, and the progress display (control, map and name
// of the bill being read), hidden until a run shows it.
class ReturnsReportWindow : public ReportWindow {
  Q_OBJECT
 public:
  // `what` names the report in the failure messages of its runs ("The returns
  // proof could not be printed.").
  ReturnsReportWindow(const QString& caption, const QString& what);

 protected:
  // What a run draws: the whole report on the surface, today's date given.
  using DrawReport = std::function<BillWalkStop(Surface& s, const QString& today)>;
  // Reads the office rows a run needs: the name of a missing row, or "".
  using ReadOffice = std::function<QString()>;
  // The printed run: the letter printer ("There is currently no LETTER size
  // printer assigned."), the office rows, the report on a new print job in
  // the orientation given, "Printing Complete.", and the window closes. An
  // integrity stop or a database error abandons the job: nothing is printed.
  void printRun(PageOrientation orientation, const ReadOffice& readOffice, const DrawReport& draw);
  // The previewed run: the same report on the preview's landscape pages; the
  // window stays open for the preview's Print. A report that marks its page
  // starts is drawn in steps (ReportWindow::previewRunInSteps): `draw` gets the
  // page start to go on from, none for the beginning; one that marks none is
  // drawn whole in the click. After an integrity stop, now or in a later step,
  // the pages drawn so far stay in the preview and the window closes.
  using DrawReportFrom = std::function<BillWalkStop(Surface& s, const QString& today, const PageStart* from)>;
  void previewRun(const ReadOffice& readOffice, DrawReportFrom draw);
  // The commands' failure messages.
  CommandAction previewAction() const;
  CommandAction printAction() const;
  // The progress display's view of the walk, for the drawing routines.
  std::function<void(const WalkedBill&)> progressDisplay();

 private:
  QString what_;
};
