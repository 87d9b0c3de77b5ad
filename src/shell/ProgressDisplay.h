#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <initializer_list>
#include <utility>

class QLabel;
class QLineEdit;
class QWidget;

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
