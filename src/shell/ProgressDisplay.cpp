#include "shell/ProgressDisplay.h"

#include <QLabel>
#include <QLineEdit>

#include "shell/Form.h"

QLineEdit* ProgressDisplay::box(const char* name, double left, double top, double width, int maxLength) {
  QLineEdit* b = Form::TextBox(window_, QString::fromLatin1(name), left, top, width, 285, maxLength);
  QFont bold = b->font();
  bold.setBold(true);
  b->setFont(bold);
  b->setEnabled(false);
  adopt(b);
  return b;
}

QLabel* ProgressDisplay::label(const char* name, const char* caption, double left, double top, double width) {
  return add(Form::Label(window_, QString::fromLatin1(name), QString::fromLatin1(caption), left, top + 30, width, 255));
}

void ProgressDisplay::adopt(QWidget* control) {
  control->hide();
  controls_ << control;
}

void ProgressDisplay::show() {
  window_->repaint();
  for (QWidget* w : controls_) w->show();
  window_->repaint();
  pending_.clear();
  clock_.invalidate();
}

void ProgressDisplay::row(std::initializer_list<std::pair<QLineEdit*, QString>> values, bool force) {
  pending_.clear();  // keeps its capacity: no allocation per row
  for (const auto& value : values) pending_.append(value);
  if (!force && clock_.isValid() && clock_.elapsed() < paceMs_) return;
  clock_.start();
  fill();
}

void ProgressDisplay::finish() {
  if (!pending_.isEmpty()) fill();
}

void ProgressDisplay::fill() {
  for (const auto& [box, text] : pending_) {
    Form::SetWholeText(box, text);  // a map part of "25-01" in a box of four
    box->repaint();
  }
  pending_.clear();
}
