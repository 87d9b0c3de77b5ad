#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <initializer_list>
#include <utility>

class QLineEdit;
class QWidget;

// The boxes a report window shows while a run goes through its records: hidden
// until the run starts, then showing the record being printed. The texts are
// set for every record; the window is repainted at most every `intervalMs`
// milliseconds, so painting never bounds a long run, and once more at the end.
//
//   ProgressBoxes progress(this, {lblRecnum, txtRecnum, ...});
//   progress.reveal();
//   for (each row) progress.show({{txtRecnum, row.recnum}, {txtName, row.name}});
//   progress.finish();
class ProgressBoxes {
 public:
  ProgressBoxes(QWidget* window, QList<QWidget*> controls, int intervalMs = 100);

  // Repaints the window, makes the controls visible and repaints it again.
  void reveal();
  // Sets the boxes' texts; repaints when the interval has passed.
  void show(std::initializer_list<std::pair<QLineEdit*, QString>> texts);
  // Repaints the window now (at the end of a run).
  void finish();

 private:
  void repaint();
  QPointer<QWidget> window_;
  QList<QPointer<QWidget>> controls_;
  int intervalMs_;
  QElapsedTimer sinceRepaint_;
};
