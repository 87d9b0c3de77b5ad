/*
 * Holds a report window's progress controls and paces its repaints. The controls are held as
 * guarded pointers, so any that are already deleted are skipped. Each repaint restarts the timer.
 * show sets the texts on every call but repaints only once intervalMs has run since the last
 * repaint, or before the first one.
 */
#include "reports/ProgressBoxes.h"

#include <QLineEdit>
#include <QWidget>

ProgressBoxes::ProgressBoxes(QWidget* window, QList<QWidget*> controls, int intervalMs)
    : window_(window), intervalMs_(intervalMs) {
  for (QWidget* c : controls) controls_.append(c);
}

void ProgressBoxes::repaint() {
  if (window_ && window_->isVisible()) window_->repaint();
  sinceRepaint_.start();
}

void ProgressBoxes::reveal() {
  repaint();
  for (const QPointer<QWidget>& c : controls_)
    if (c) c->setVisible(true);
  repaint();
}

void ProgressBoxes::show(std::initializer_list<std::pair<QLineEdit*, QString>> texts) {
  for (const auto& [box, text] : texts)
    if (box) box->setText(text);
  if (!sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= intervalMs_) repaint();
}

void ProgressBoxes::finish() { repaint(); }
