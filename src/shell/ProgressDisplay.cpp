#include "shell/ProgressDisplay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/JournalView.h"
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

namespace {

// A sign that work goes on whose end is not known: a block that moves along
// a groove one place at each step, and starts again at its start.
class MovingSign : public QWidget {
 public:
  using QWidget::QWidget;
  void step() {
    ++step_;
    setProperty("step", step_);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect groove = rect().adjusted(0, 0, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(palette().color(QPalette::Base));
    p.drawRect(groove);
    const int places = 10, width = std::max(1, groove.width() / 4);
    const int at = groove.left() + (step_ % places) * (groove.width() - width) / (places - 1);
    p.fillRect(QRect(at + 1, groove.top() + 1, width - 1, groove.height() - 1), palette().color(QPalette::Highlight));
  }

 private:
  int step_ = 0;
};

}  // namespace

DataFileCheckShown::DataFileCheckShown(QWidget* area, int paceMs) : area_(area), paceMs_(paceMs) {
  SetCheckProgress([this] { progress(); });
}

DataFileCheckShown::~DataFileCheckShown() {
  SetCheckProgress({});
  if (!box_) return;
  delete box_.data();
  // The window behind it, painted at once: the start may go on a while
  // before it handles the window system's events again.
  if (area_) area_->repaint();
}

void DataFileCheckShown::progress() {
  if (!area_ || QThread::currentThread() != area_->thread()) return;
  // A check that ends within a pace is not shown.
  if (!clock_.isValid()) {
    clock_.start();
    return;
  }
  if (clock_.elapsed() < paceMs_) return;
  clock_.start();
  if (!box_) {
    auto* box = new QFrame(area_);
    box->setObjectName(QStringLiteral("fraDataFileCheck"));
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(box);
    auto* words = new QLabel(QStringLiteral("The tax collector data file is being checked.\nPlease wait."), box);
    words->setObjectName(QStringLiteral("lblDataFileCheck"));
    words->setAlignment(Qt::AlignCenter);
    sign_ = new MovingSign(box);
    sign_->setObjectName(QStringLiteral("picDataFileCheck"));
    sign_->setFixedHeight(Form::Px(270));
    layout->addWidget(words);
    layout->addWidget(sign_);
    box->resize(Form::Px(5400), box->sizeHint().height());
    box->show();
    box->raise();
    box_ = box;
  } else {
    static_cast<MovingSign*>(sign_)->step();
  }
  // In the middle of the area as it is now (the window may have been given
  // its size only since).
  box_->move((area_->width() - box_->width()) / 2, (area_->height() - box_->height()) / 2);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}
