#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "shell/ProgressDisplay.h"

class QLineEdit;
class QPushButton;
class Surface;
struct WalkedBill;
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
class ReturnsReportWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ReturnsReportWindow(const QString& caption);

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
  // window stays open for the preview's Print. After an integrity stop the
  // pages drawn so far stay in the preview and the window closes.
  void previewRun(const ReadOffice& readOffice, const DrawReport& draw);
  // The progress display's view of the walk, for the drawing routines.
  std::function<void(const WalkedBill&)> progressDisplay();
  // Closes the window (its sub-window when it stands in the main window).
  void closeWindow();

  QPushButton* cmdPrintPreview;
  QPushButton* cmdPrint;
  QPushButton* cmdExit;

 private:
  // The walk with the progress display: its end, or nullopt after a database
  // error (said in a message).
  std::optional<BillWalkStop> runWalk(Surface& s, const DrawReport& draw);

  QLineEdit* txtControl;
  QLineEdit* txtMap3;
  QLineEdit* txtMap4;
  QLineEdit* txtMap5;
  QLineEdit* txtName;
  // The boxes are repainted at most every 50 ms.
  ProgressDisplay progress_{this, 50};
};
