#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <utility>

class QLabel;
class QLineEdit;

// The progress display of the report windows: labels and display-only boxes
// (receipt number, control number, map number, name, ...) that stay hidden
// until a run starts and then show the row being listed. The boxes are filled
// and repainted at most every `paceMs` milliseconds, so that a long run is not
// bound by the screen; a forced call, and finish() at the end of a run, show
// the last row given. A box shows its value whole: its maximum length limits
// typing only.
//
//   ProgressDisplay progress{this};
//   txtControl = progress.box("txtControl", 2280, 2880, 975, 6);
//   progress.label("lblControl", "Control #:", 1440, 2880, 800);
//   txtMap = progress.add(Form::TextBox(...));        // a control made elsewhere
//   ...
//   progress.show();                                  // when a run starts
//   progress.row({{txtControl, e.control}, {txtName, e.name}});
//   progress.finish();                                // the last row stays shown
class ProgressDisplay {
 public:
  explicit ProgressDisplay(QWidget* window, int paceMs = 100) : window_(window), paceMs_(paceMs) {}

  // A display-only box (disabled, bold), hidden, at the twip position.
  QLineEdit* box(const char* name, double left, double top, double width, int maxLength);
  // Its label, hidden, at the twip position (the text a little lower than the box).
  QLabel* label(const char* name, const char* caption, double left, double top, double width);
  // A control the window made itself, hidden until show().
  template <class Control>
  Control* add(Control* control) {
    adopt(control);
    return control;
  }
  // Repaints the window, shows the labels and boxes and repaints again.
  void show();
  // Fills the boxes with the row's values and repaints them, when due (or
  // forced); a row not shown yet is kept for finish().
  void row(std::initializer_list<std::pair<QLineEdit*, QString>> values, bool force = false);
  // Shows the last row given, if it is not shown yet.
  void finish();

 private:
  void adopt(QWidget* control);
  void fill();

  QWidget* window_;
  int paceMs_;
  QList<QWidget*> controls_;
  QList<std::pair<QLineEdit*, QString>> pending_;
  QElapsedTimer clock_;
};

// The check of the data file that the engine's file layer runs as the file
// opens, where it judges a journal a stopped desk left beside it (the
// engine's full check reads the whole file: seconds on a district), shown
// in the middle of `area` (the main window's work area) while this lives: a
// box that says the data file is being checked, with a moving sign, put up
// once a check has gone on for `paceMs` ms, the sign moved every `paceMs` ms
// after (SetCheckProgress, platform/JournalView.h, tells it how a check goes).
// Meanwhile the window system's events are handled, so that the window is
// painted (one shown just before has not been yet) and stays so; but none of
// the user's input, which waits until the open ends, and no timer: nothing
// may use the data file while it is being opened. Only checks run on the
// window's thread are shown; the box goes with this.
//
//   {
//     const DataFileCheckShown checking(workArea->viewport());
//     opened = OpenDataSource(db, ...);
//   }
class DataFileCheckShown {
 public:
  explicit DataFileCheckShown(QWidget* area, int paceMs = 100);
  ~DataFileCheckShown();
  DataFileCheckShown(const DataFileCheckShown&) = delete;
  DataFileCheckShown& operator=(const DataFileCheckShown&) = delete;

 private:
  void progress();

  QPointer<QWidget> area_;
  int paceMs_;
  QElapsedTimer clock_;  // since the check's first word, then since the sign last moved
  QPointer<QWidget> box_;
  QWidget* sign_ = nullptr;  // in the box
};
