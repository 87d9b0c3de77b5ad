#include "shell/Form.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

#include "platform/Prompter.h"
#include "printing/FixedText.h"
#include "shell/WindowSupport.h"

#include "db/Db.h"
#include <QStyleOptionButton>
#include <QValidator>

namespace Form {

namespace {

// The frame a control stands in: its sub-window of the work area, else its
// top-level window.
QWidget* WindowFrameOf(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (qobject_cast<QMdiSubWindow*>(p) || p->isWindow()) return p;
  return nullptr;
}

// A box whose check refused what was typed takes the focus back, its text
// selected for typing over, unless the check sent the focus on to another
// box itself (then that box's text is selected). The next keys typed go to
// the box the message was about, not to the control Tab was going to.
void BackToRefusedBox(QWidget* box, QWidget* went) {
  QWidget* now = QApplication::focusWidget();
  const bool leftAsTabbed = !now || now == went || WindowFrameOf(now) != WindowFrameOf(box);
  if (leftAsTabbed) {
    if (!box->isEnabled() || !box->isVisible() || box->focusPolicy() == Qt::NoFocus) return;
    now = box;
  }
  WindowSupport::BackAfterRefusal(now);
}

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
      // Nor is the user turning to another task window of the work area.
      // (The work area takes the focus from the window it deactivates first.)
      if (type_ == QEvent::FocusOut && w) {
        QWidget* now = QApplication::focusWidget();
        if (!now || (now != w && WindowFrameOf(now) != WindowFrameOf(w))) return false;
      }
      if (w && w->window() && w->window()->isVisible()) {
        if (type_ != QEvent::FocusOut) {
          handler_();
          return false;
        }
        // Only a move the user made (Tab, a click, a shortcut) is taken back
        // after a refusal; where the window itself sent the focus on, it stays.
        const bool userMoved = static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason;
        QPointer<QWidget> box(w), went(QApplication::focusWidget());
        const unsigned long refusalsBefore = RefusalsShown();
        handler_();
        if (box && userMoved && RefusalsShown() != refusalsBefore) BackToRefusedBox(box, went);
      }
    }
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> handler_;
};

}  // namespace

QSize TaskWindowFrame() {
  // Measured on a sub-window of a work area, as the style in use draws it.
  QMdiArea area;
  auto* inside = new QWidget;
  QMdiSubWindow* sub = area.addSubWindow(inside);
  sub->ensurePolished();
  const QMargins m = sub->contentsMargins();
  return QSize(m.left() + m.right(), m.top() + m.bottom());
}

void SetOuterSize(QWidget* window, double widthTwips, double heightTwips) {
  const QSize outer(Px(widthTwips), Px(heightTwips));
  window->setProperty("outerSize", outer);
  window->resize(outer - TaskWindowFrame());
}

QSize OuterSize(const QWidget* window) { return window->property("outerSize").toSize(); }

void GrowToHold(QWidget* window, double marginTwips) {
  QRect used;
  for (QObject* o : window->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) used |= w->geometry();
  const int margin = Px(marginTwips);
  const QSize inner = window->size().expandedTo(QSize(used.right() + 1 + margin, used.bottom() + 1 + margin));
  if (inner == window->size()) return;
  window->resize(inner);
  window->setProperty("outerSize", inner + TaskWindowFrame());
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
  if (target)
    host = target->geometry();
  else if (window->screen())
    host = window->screen()->availableGeometry();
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

QLabel* Label(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h) {
  auto* x = Place<QLabel>(parent, name, l, t, w, h);
  x->setText(caption);
  return x;
}

namespace {

// A box that only shows a value (disabled or read-only) shows the value's
// beginning when it is longer than the box.
void ShowBeginning(QLineEdit* box) {
  if ((!box->isEnabled() || box->isReadOnly()) && !box->hasFocus()) box->setCursorPosition(0);
}

class ShowsBeginning : public QObject {
 public:
  explicit ShowsBeginning(QLineEdit* box) : QObject(box) {
    connect(box, &QLineEdit::textChanged, this, [box] { ShowBeginning(box); });
    box->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange)
      ShowBeginning(static_cast<QLineEdit*>(watched));
    return false;
  }
};

// Boxes disabled to show a value (owner, address, state, amounts) stay
// readable: the normal text colour on the disabled background. The box's own
// parts (a combo box's entry field) take the same colours.
void ReadableWhenDisabled(QWidget* box) {
  QPalette palette = box->palette();
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
  box->setPalette(palette);
}

}  // namespace

QLineEdit* TextBox(QWidget* parent, const QString& name, double l, double t, double w, double h, int maxLength) {
  auto* x = Place<QLineEdit>(parent, name, l, t, w, h);
  if (maxLength > 0) x->setMaxLength(maxLength);
  ReadableWhenDisabled(x);
  new ShowsBeginning(x);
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

QGroupBox* Frame(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h) {
  auto* x = Place<QGroupBox>(parent, name, l, t, w, h);
  x->setTitle(caption);
  return x;
}

QComboBox* Combo(QWidget* parent, const QString& name, double l, double t, double w, double h) {
  auto* x = Place<QComboBox>(parent, name, l, t, w, h);
  ReadableWhenDisabled(x);
  return x;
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

QString StoredText(const QLineEdit* box) {
  const QString text = box->text();
  if (box->maxLength() <= 0 || text.size() < box->maxLength()) return text;
  return text.left(ColumnCut(text, text.size()));
}

void SetWholeText(QLineEdit* box, const QString& text) {
  if (text.size() > box->maxLength()) box->setMaxLength(int(text.size()));
  box->setText(text);
}

void ShowColumns(const QWidget* window, const Row& row, std::initializer_list<const char*> columns) {
  for (const char* c : columns) {
    const QString column = QString::fromLatin1(c);
    const QString text = row.text(column).trimmed();
    if (auto* box = window->findChild<QLineEdit*>(QStringLiteral("txt") + column))
      box->setText(text);
    else if (auto* combo = window->findChild<QComboBox*>(QStringLiteral("cbo") + column))
      combo->setEditText(text);
  }
}

int CaptionOverflow(const QWidget* control) {
  QString text;
  int room = 0;
  if (auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->wordWrap() || label->textFormat() == Qt::RichText) return 0;
    text = label->text();
    room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
  } else if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
    QStyle::SubElement room_of;
    if (qobject_cast<const QPushButton*>(button))
      room_of = QStyle::SE_PushButtonContents;
    else if (qobject_cast<const QCheckBox*>(button))
      room_of = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
      room_of = QStyle::SE_RadioButtonContents;
    else
      return 0;
    text = button->text();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    room = button->style()->subElementRect(room_of, &option, button).width();
    if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
  } else {
    return 0;
  }
  if (text.isEmpty()) return 0;
  int widest = 0;
  const QFontMetrics metrics = control->fontMetrics();
  for (QString line : text.split(QLatin1Char('\n'))) {
    line.remove(QLatin1Char('\r'));
    line.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    line.remove(QLatin1Char('&'));
    line.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return std::max(0, widest - room);
}

void FitCaptions(QWidget* window) {
  const QList<QWidget*> controls = window->findChildren<QWidget*>();
  for (QWidget* control : controls) {
    const int lacking = CaptionOverflow(control);
    if (lacking == 0 || !control->parentWidget()) continue;
    QWidget* parent = control->parentWidget();
    const QRect now = control->geometry();
    QRect grown = now.adjusted(0, 0, lacking, 0);
    if (grown.right() >= parent->contentsRect().right() + 1) continue;
    bool clear = true;
    for (QObject* o : parent->children()) {
      auto* other = qobject_cast<QWidget*>(o);
      if (!other || other == control || other->isWindow()) continue;
      if (other->geometry().intersects(grown) && !other->geometry().intersects(now)) {
        clear = false;
        break;
      }
    }
    if (clear) control->setGeometry(grown);
  }
}

}  // namespace Form
