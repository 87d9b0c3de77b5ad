#include "shell/WindowSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

namespace {

const char* const kConventionName = "keyboardConvention";

// The letter after the single "&" of a caption ("Clea&r Screen": R), or 0.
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

QString CaptionOf(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->buddy() ? l->text() : QString();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return QString();
}

bool Usable(const QWidget* window, const QWidget* w) {
  return w && w->isEnabled() && w->isVisibleTo(window) && window->isAncestorOf(w);
}

class Convention : public QObject {
 public:
  explicit Convention(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QString::fromLatin1(kConventionName));
    window->installEventFilter(this);
  }
  QPointer<QPushButton> defaultButton, cancelButton;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      // The window's own access key: no shortcut (the menu's) may take it.
      auto* key = static_cast<QKeyEvent*>(event);
      if (!focusInWindow() || claimants(accessLetter(key)).isEmpty()) return false;
      key->accept();
      return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (const QChar letter = accessLetter(key); !letter.isNull()) return access(letter);
    if (mods != Qt::NoModifier) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Reaches the window only when the focused control did not take it.
      auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      if (Usable(window_, focused)) return press(focused);
      return press(defaultButton);
    }
    if (key->key() == Qt::Key_Escape) return press(cancelButton);
    return false;
  }

 private:
  bool focusInWindow() const { return window_->isAncestorOf(QApplication::focusWidget()); }

  static QChar accessLetter(const QKeyEvent* key) {
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return QChar();
    const int k = key->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return QChar(k);
    return QChar();
  }

  // The window's enabled, shown controls whose access key is the letter, in
  // tab order.
  QList<QWidget*> claimants(QChar letter) const {
    QList<QWidget*> found;
    if (letter.isNull()) return found;
    const auto controls = window_->findChildren<QWidget*>();
    for (QWidget* w : controls)
      if (AccessLetter(CaptionOf(w)) == letter && Usable(window_, w)) found << w;
    std::stable_sort(found.begin(), found.end(), [this](QWidget* a, QWidget* b) {
      return tabIndex(a) < tabIndex(b);
    });
    return found;
  }

  int tabIndex(QWidget* w) const {
    int i = 0;
    for (QWidget* c = window_->nextInFocusChain(); c && c != window_; c = c->nextInFocusChain(), ++i)
      if (c == w) return i;
    return i;
  }

  bool press(QPushButton* button) {
    if (!Usable(window_, button)) return false;
    button->click();
    return true;
  }

  // One control with the letter is worked; of several, the focus moves to the
  // next one after the focused control.
  bool access(QChar letter) {
    const QList<QWidget*> found = claimants(letter);
    if (found.isEmpty() || !focusInWindow()) return false;
    if (found.size() > 1) {
      const qsizetype at = found.indexOf(QApplication::focusWidget());
      found[(at + 1) % found.size()]->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
    QWidget* w = found.first();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      label->buddy()->setFocus(Qt::ShortcutFocusReason);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      if (box->isCheckable()) box->setChecked(!box->isChecked());
      for (QWidget* c = box->nextInFocusChain(); c && c != box; c = c->nextInFocusChain())
        if (box->isAncestorOf(c) && Usable(window_, c) && (c->focusPolicy() & Qt::TabFocus)) {
          c->setFocus(Qt::ShortcutFocusReason);
          break;
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      QPointer<QAbstractButton> guard(button);
      if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
      // The focus leaving a box may have run its check, which may have changed
      // the window.
      if (guard && Usable(window_, guard)) guard->click();
    }
    return true;
  }

  QWidget* window_;
};

Convention* ConventionOf(const QWidget* window) {
  return dynamic_cast<Convention*>(
      window->findChild<QObject*>(QString::fromLatin1(kConventionName), Qt::FindDirectChildrenOnly));
}

}  // namespace

namespace WindowSupport {

void FollowKeyboardConvention(QWidget* window) {
  if (!ConventionOf(window)) new Convention(window);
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

void Close(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
  else window->close();
}

}  // namespace WindowSupport
