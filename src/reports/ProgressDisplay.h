#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <initializer_list>
#include <utility>

class QLabel;
class QLineEdit;
class QWidget;

// The progress display of the report windows: labels and display-only bold
// boxes (control number, map number, name, ...) that stay hidden until a run
// starts and then show the row being listed. The boxes are filled and
// repainted at most every tenth of a second, so that a long run is not bound
// by the screen; a forced call (the last row) always shows.
//
//   ProgressDisplay progress{this};
//   txtControl = progress.box("txtControl", 2280, 2880, 975, 6);
//   progress.label("lblControl", "Control #:", 1440, 2880, 800);
//   ...
//   progress.show();                                  // when a run starts
//   progress.row({{txtControl, e.control}, {txtName, e.name}});
class ProgressDisplay {
 public:
  explicit ProgressDisplay(QWidget* window) : window_(window) {}

  // A display-only box (disabled, bold), hidden, at the twip position.
  QLineEdit* box(const char* name, double left, double top, double width, int maxLength);
  // Its label, hidden, at the twip position (the text a little lower than the box).
  QLabel* label(const char* name, const char* caption, double left, double top, double width);
  // Repaints the window, shows the labels and boxes and repaints again.
  void show();
  // Fills the boxes with the row's values and repaints them, when due.
  void row(std::initializer_list<std::pair<QLineEdit*, QString>> values, bool force = false);

 private:
  QWidget* window_;
  QList<QWidget*> controls_;
  QElapsedTimer clock_;
};
