#include "shell/ProgressDisplay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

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

// A sign of how far a long step has come: a bar filled as far as it has
// (`done` of `total`), or, where its end is not known, a block that moves
// along a groove one place at each step and starts again at its start.
class StepSign : public QWidget {
 public:
  using QWidget::QWidget;
  void step(qint64 done, qint64 total) {
    ++step_;
    done_ = done;
    total_ = total;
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
    const QColor filled = palette().color(QPalette::Highlight);
    if (total_ > 0) {
      const int width = int(qint64(groove.width() - 1) * std::clamp<qint64>(done_, 0, total_) / total_);
      if (width > 0) p.fillRect(QRect(groove.left() + 1, groove.top() + 1, width, groove.height() - 1), filled);
      return;
    }
    const int places = 10, width = std::max(1, groove.width() / 4);
    const int at = groove.left() + (step_ % places) * (groove.width() - width) / (places - 1);
    p.fillRect(QRect(at + 1, groove.top() + 1, width - 1, groove.height() - 1), filled);
  }

 private:
  int step_ = 0;
  qint64 done_ = 0, total_ = 0;
};

}  // namespace

LongStepShown::LongStepShown(QWidget* area, const QString& name, int paceMs, Shown shown)
    : area_(area), name_(name), paceMs_(paceMs), shown_(shown) {}

LongStepShown::~LongStepShown() {
  if (busy_) QApplication::restoreOverrideCursor();
  if (!box_) return;
  delete box_.data();
  // The window behind it, painted at once: the program may go on a while
  // before it handles the window system's events again.
  if (area_) area_->repaint();
}

void LongStepShown::progress(const QString& words, qint64 done, qint64 total) {
  if (!area_ || QThread::currentThread() != area_->thread()) return;
  // A step that ends within a pace is not shown, unless it is to be at once.
  if (!clock_.isValid() && shown_ == Shown::AfterAPace) {
    clock_.start();
    return;
  }
  if (clock_.isValid() && clock_.elapsed() < paceMs_ && words == words_) return;
  clock_.start();
  put(words, done, total);
}

void LongStepShown::put(const QString& words, qint64 done, qint64 total) {
  if (!box_) {
    auto* box = new QFrame(area_);
    box->setObjectName(QStringLiteral("fra") + name_);
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(box);
    label_ = new QLabel(box);
    label_->setObjectName(QStringLiteral("lbl") + name_);
    label_->setAlignment(Qt::AlignCenter);
    sign_ = new StepSign(box);
    sign_->setObjectName(QStringLiteral("pic") + name_);
    sign_->setFixedHeight(Form::Px(270));
    layout->addWidget(label_);
    layout->addWidget(sign_);
    box->resize(Form::Px(5400), box->sizeHint().height());
    box->show();
    box->raise();
    box_ = box;
    if (!std::exchange(busy_, true)) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    static_cast<StepSign*>(sign_)->step(done, total);
  }
  if (words != words_ || total > 0) {
    words_ = words;
    QString shown = words;
    if (shown.contains(QLatin1String("%1"))) shown = shown.arg(QLocale().toString(done));
    if (shown.contains(QLatin1String("%2"))) shown = shown.arg(QLocale().toString(total));
    label_->setText(shown);
    box_->resize(box_->width(), box_->sizeHint().height());
  }
  // In the middle of the area as it is now (the window may have been given
  // its size only since).
  box_->move((area_->width() - box_->width()) / 2, (area_->height() - box_->height()) / 2);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

DataFileCheckShown::DataFileCheckShown(QWidget* area, int paceMs)
    : shown_(area, QStringLiteral("DataFileCheck"), paceMs) {
  SetCheckProgress(
      [this] { shown_.progress(QStringLiteral("The tax collector data file is being checked.\nPlease wait.")); });
}

DataFileCheckShown::~DataFileCheckShown() { SetCheckProgress({}); }
