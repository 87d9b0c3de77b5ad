#include "shell/WindowSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace {

const char* const kConventionName = "keyboardConvention";

QString CaptionOf(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->buddy() ? l->text() : QString();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return QString();
}

bool Usable(const QWidget* window, const QWidget* w) {
  return w && w->isEnabled() && w->isVisibleTo(window) && window->isAncestorOf(w);
}

// The window's controls whose access key is the letter (enabled and shown), in
// tab order.
QList<QWidget*> Claimants(QWidget* window, QChar letter) {
  QList<QWidget*> found;
  if (letter.isNull()) return found;
  const auto controls = window->findChildren<QWidget*>();
  for (QWidget* w : controls)
    if (WindowSupport::AccessLetter(CaptionOf(w)) == letter && Usable(window, w)) found << w;
  QHash<QWidget*, int> order;
  int i = 0;
  for (QWidget* c = window->nextInFocusChain(); c && c != window; c = c->nextInFocusChain()) order.insert(c, i++);
  std::stable_sort(found.begin(), found.end(),
                   [&](QWidget* a, QWidget* b) { return order.value(a, i) < order.value(b, i); });
  return found;
}

// Works the control of the access key: one control with the letter is worked;
// of several, the focus moves to the next one after the focused control.
void Access(QWidget* window, const QList<QWidget*>& found) {
  if (found.size() > 1) {
    const qsizetype at = found.indexOf(QApplication::focusWidget());
    found[(at + 1) % found.size()]->setFocus(Qt::ShortcutFocusReason);
    return;
  }
  QWidget* w = found.first();
  if (auto* label = qobject_cast<QLabel*>(w)) {
    label->buddy()->setFocus(Qt::ShortcutFocusReason);
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    if (box->isCheckable()) box->setChecked(!box->isChecked());
    for (QWidget* c = box->nextInFocusChain(); c && c != box; c = c->nextInFocusChain())
      if (box->isAncestorOf(c) && Usable(window, c) && (c->focusPolicy() & Qt::TabFocus)) {
        c->setFocus(Qt::ShortcutFocusReason);
        break;
      }
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    QPointer<QAbstractButton> guard(button);
    if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
    // The focus leaving a box may have run its check, which may have changed
    // the window.
    if (guard && Usable(window, guard)) guard->click();
  }
}

// The letter of Alt + a letter or digit, else 0.
QChar AltLetter(const QKeyEvent* key) {
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return QChar();
  const int k = key->key();
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return QChar(k);
  return QChar();
}

QWidget* ConventionWindowOf(QObject* o);

// Access keys are taken before anything else sees them: before the shortcuts
// (the main menu's) and before the focused box, which would type the letter.
class AccessKeys : public QObject {
 public:
  static void Install() {
    static QPointer<AccessKeys> keys;
    if (!keys && qApp) {
      keys = new AccessKeys;
      keys->setParent(qApp);
      qApp->installEventFilter(keys);
    }
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QChar letter = AltLetter(key);
    if (letter.isNull() || watched != QApplication::focusWidget()) return false;
    QWidget* window = ConventionWindowOf(watched);
    if (!window) return false;
    const QList<QWidget*> found = Claimants(window, letter);
    if (found.isEmpty()) return false;
    key->accept();
    if (event->type() == QEvent::KeyPress) Access(window, found);
    return true;
  }
};

class Convention : public QObject {
 public:
  explicit Convention(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QString::fromLatin1(kConventionName));
    window->installEventFilter(this);
    AccessKeys::Install();
  }
  QPointer<QPushButton> defaultButton, cancelButton;

  // Enter and Esc reach the window only when the focused control did not take
  // them.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      if (focused && Usable(window_, focused)) return press(focused);
      return press(defaultButton);
    }
    if (key->key() == Qt::Key_Escape) return press(cancelButton);
    return false;
  }

 private:
  bool press(QPushButton* button) {
    if (!button || !Usable(window_, button)) return false;
    button->click();
    return true;
  }

  QWidget* window_;
};

Convention* ConventionOf(const QWidget* window) {
  return dynamic_cast<Convention*>(
      window->findChild<QObject*>(QString::fromLatin1(kConventionName), Qt::FindDirectChildrenOnly));
}

QWidget* ConventionWindowOf(QObject* o) {
  for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
    if (ConventionOf(w)) return w;
  return nullptr;
}

}  // namespace

namespace WindowSupport {

void FollowKeyboardConvention(QWidget* window) {
  if (!ConventionOf(window)) new Convention(window);
  // Tab moves on from a multi-line box or a list too, as from every other
  // control: it never types a tab character into the text, nor walks the
  // cells of a list (the arrow keys do).
  for (auto* box : window->findChildren<QPlainTextEdit*>()) box->setTabChangesFocus(true);
  for (auto* box : window->findChildren<QTextEdit*>()) box->setTabChangesFocus(true);
  for (auto* list : window->findChildren<QAbstractItemView*>()) list->setTabKeyNavigation(false);
}

void SetDefaultAndCancel(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton) {
  FollowKeyboardConvention(window);
  Convention* c = ConventionOf(window);
  c->defaultButton = defaultButton;
  c->cancelButton = cancelButton;
  // Drawn as the default button.
  if (defaultButton) defaultButton->setDefault(true);
}

QPushButton* DefaultButton(const QWidget* window) {
  const Convention* c = ConventionOf(window);
  return c ? c->defaultButton.data() : nullptr;
}

QPushButton* CancelButton(const QWidget* window) {
  const Convention* c = ConventionOf(window);
  return c ? c->cancelButton.data() : nullptr;
}

QChar AccessLetter(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return caption[i + 1].toUpper();
  }
  return QChar();
}

void Close(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
  else window->close();
}

}  // namespace WindowSupport
