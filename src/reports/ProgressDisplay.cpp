/*
 * Creates a report window's progress labels and bold, disabled boxes, all hidden, and keeps them
 * in one list. show reveals them when a run starts. row then fills and repaints the boxes at most
 * once per kPaceMs, unless the call is forced.
 */
#include "reports/ProgressDisplay.h"

#include <QLabel>
#include <QLineEdit>

#include "shell/Form.h"

namespace {
constexpr qint64 kPaceMs = 100;
}  // namespace

QLineEdit* ProgressDisplay::box(const char* name, double left, double top, double width, int maxLength) {
  QLineEdit* b = Form::TextBox(window_, QString::fromLatin1(name), left, top, width, 285, maxLength);
  QFont bold = b->font();
  bold.setBold(true);
  b->setFont(bold);
  b->setEnabled(false);
  b->hide();
  controls_ << b;
  return b;
}

QLabel* ProgressDisplay::label(const char* name, const char* caption, double left, double top, double width) {
  QLabel* l = Form::Label(window_, QString::fromLatin1(name), QString::fromLatin1(caption), left, top + 30, width, 255);
  l->hide();
  controls_ << l;
  return l;
}

void ProgressDisplay::show() {
  window_->repaint();
  for (QWidget* w : controls_) w->show();
  window_->repaint();
  // Invalidating the clock makes the first row after show always paint, however long ago the last
  // row was.
  clock_.invalidate();
}

void ProgressDisplay::row(std::initializer_list<std::pair<QLineEdit*, QString>> values, bool force) {
  // A row that comes 40 ms after the last painted one is dropped whole unless forced; its values
  // are not kept for later.
  if (!force && clock_.isValid() && clock_.elapsed() < kPaceMs) return;
  clock_.start();
  for (const auto& [box, text] : values) {
    box->setText(text);
    box->repaint();
  }
}
