#include "shell/Form.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScreen>

#include "db/Db.h"
#include <QValidator>

namespace Form {

namespace {

class FocusFilter : public QObject {
 public:
  FocusFilter(QObject* parent, QEvent::Type type, std::function<void()> handler)
      : QObject(parent), type_(type), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == type_) {
      // A message box or another window taking the focus for a while is no
      // move to another control: the field's check must not run for it.
      auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w->window() && w->window()->isVisible()) handler_();
    }
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> handler_;
};

}  // namespace

void SetClientSize(QWidget* window, double widthTwips, double heightTwips) {
  window->resize(Px(widthTwips), Px(heightTwips));
}

void CenterOnMain(QWidget* window, double raiseTwips) {
  QWidget* target = window->parentWidget();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(target)) {
    QWidget* area = sub->parentWidget();
    if (area) {
      QSize s = sub->size();
      sub->move((area->width() - s.width()) / 2, std::max(0, (area->height() - s.height()) / 2 - Px(raiseTwips)));
    }
    return;
  }
  QRect host;
  if (target) host = target->geometry();
  else if (window->screen()) host = window->screen()->availableGeometry();
  if (host.isEmpty()) return;
  window->move(host.center().x() - window->width() / 2,
               std::max(0, host.center().y() - window->height() / 2 - Px(raiseTwips)));
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                    double h) {
  auto* b = Place<QPushButton>(parent, name, l, t, w, h);
  b->setText(caption);
  b->setFocusPolicy(Qt::TabFocus);
  b->setAutoDefault(false);
  return b;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
              double h) {
  auto* x = Place<QLabel>(parent, name, l, t, w, h);
  x->setText(caption);
  return x;
}

QLineEdit* TextBox(QWidget* parent, const QString& name, double l, double t, double w, double h, int maxLength) {
  auto* x = Place<QLineEdit>(parent, name, l, t, w, h);
  if (maxLength > 0) x->setMaxLength(maxLength);
  return x;
}

QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                    double h) {
  auto* x = Place<QCheckBox>(parent, name, l, t, w, h);
  x->setText(caption);
  return x;
}

QRadioButton* Option(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                     double h) {
  auto* x = Place<QRadioButton>(parent, name, l, t, w, h);
  x->setText(caption);
  return x;
}

QGroupBox* Frame(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                 double h) {
  auto* x = Place<QGroupBox>(parent, name, l, t, w, h);
  x->setTitle(caption);
  return x;
}

QComboBox* Combo(QWidget* parent, const QString& name, double l, double t, double w, double h) {
  return Place<QComboBox>(parent, name, l, t, w, h);
}

void OnLostFocus(QWidget* widget, std::function<void()> handler) {
  widget->installEventFilter(new FocusFilter(widget, QEvent::FocusOut, std::move(handler)));
}

void OnGotFocus(QWidget* widget, std::function<void()> handler) {
  widget->installEventFilter(new FocusFilter(widget, QEvent::FocusIn, std::move(handler)));
}

}  // namespace Form

namespace Form {

namespace {
class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};
}  // namespace

void UpperCaseInput(QLineEdit* box) { box->setValidator(new UpperCase(box)); }

void ShowColumns(const QWidget* window, const Row& row, std::initializer_list<const char*> columns) {
  for (const char* c : columns) {
    const QString column = QString::fromLatin1(c);
    const QString text = row.text(column).trimmed();
    if (auto* box = window->findChild<QLineEdit*>(QStringLiteral("txt") + column)) box->setText(text);
    else if (auto* combo = window->findChild<QComboBox*>(QStringLiteral("cbo") + column)) combo->setEditText(text);
  }
}

}  // namespace Form
