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

// A long step of the program shown in the middle of `area` (a window, or the
// main window's work area) while this lives: a box with the step's words and
// a sign of how far it has come, a bar filled as far as it has, or, where
// its end is not known, a block that moves. Told how far the step has come
// (progress), the box is put up (once the step has gone on for `paceMs` ms,
// or at once: `Shown::AtOnce`) and brought up to date every `paceMs` ms
// after, and at once when the words change (a new part of the step begins).
// While the box is up the cursor is the busy one, and the window system's
// events are handled, so that the window is painted (one shown just before
// has not been yet) and stays so; but none of the user's input, which waits
// until the step ends, and no timer: nothing may start meanwhile. Its box,
// words and sign are named "fra<name>", "lbl<name>" and "pic<name>"; the
// sign's "step" property counts its moves. Only steps run on the area's
// thread are shown; the box and the busy cursor go with this.
//
//   LongStepShown shown(this, "BackupProgress", 100, LongStepShown::Shown::AtOnce);
//   shown.progress("Copying the data: page %1 of %2", written, pages);
class LongStepShown {
 public:
  enum class Shown { AfterAPace, AtOnce };
  LongStepShown(QWidget* area, const QString& name, int paceMs = 100, Shown shown = Shown::AfterAPace);
  ~LongStepShown();
  LongStepShown(const LongStepShown&) = delete;
  LongStepShown& operator=(const LongStepShown&) = delete;

  // How far the step has come: `done` of `total` (0 of 0 where its end is
  // not known). The words are shown with "%1" and "%2" replaced by the two
  // numbers, when due; a call between is cheap, and the words are not
  // copied then.
  void progress(const QString& words, qint64 done = 0, qint64 total = 0);

 private:
  void put(const QString& words, qint64 done, qint64 total);

  QPointer<QWidget> area_;
  QString name_;
  int paceMs_;
  Shown shown_;
  QElapsedTimer clock_;  // since the step's first word, then since the box was last brought up to date
  QString words_;        // as last shown
  QPointer<QWidget> box_;
  QLabel* label_ = nullptr;  // in the box
  QWidget* sign_ = nullptr;  // in the box
  bool busy_ = false;        // the busy cursor set
};

// The check of the data file that the engine's file layer runs as the file
// opens, where it judges a journal a stopped desk left beside it (the
// engine's full check reads the whole file: seconds on a district), shown
// in the middle of `area` (the main window's work area) while this lives, as
// a long step (LongStepShown, "DataFileCheck") whose end is not known: a box
// that says the data file is being checked, with a moving sign, put up once
// a check has gone on for `paceMs` ms, the sign moved every `paceMs` ms
// after (SetCheckProgress, platform/JournalView.h, tells it how a check goes).
// Only checks run on the window's thread are shown; the box goes with this.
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
  LongStepShown shown_;
};
