#include "shell/WindowSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include "platform/Bell.h"
#include "platform/Prompter.h"

namespace {

const char* const kConventionName = "keyboardConvention";
const char* const kEnterMovesOn = "enterMovesOn";
const char* const kHeldEntryName = "heldEntry";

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
// of several, the focus moves to the next one after the focused control. A
// command button is pressed where the focus is, as a click or Enter presses
// it: the focus stays in the box the clerk is typing in, whose check the
// command runs itself (once), and where the command leaves the window as it
// was (a close the clerk refused) the clerk goes on in that box. A tick box
// or an option takes the focus first, running the check of the box left; a
// box that refuses its value keeps the tick as it was.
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
  } else if (auto* command = qobject_cast<QPushButton*>(w)) {
    command->click();
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    QPointer<QAbstractButton> guard(button);
    const unsigned long refusalsBefore = RefusalsShown();
    if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
    // The focus leaving a box may have run its check, which may have refused
    // the box's value or changed the window.
    if (guard && Usable(window, guard) && RefusalsShown() == refusalsBefore) guard->click();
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
void SelectBoxesOnEntry();

// Whether the main menu of the window's main window answers to the letter.
bool MenuBarClaims(const QWidget* window, QChar letter) {
  const QMenuBar* bar = window->window()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  if (!bar || !bar->isVisible() || !bar->isEnabled()) return false;
  for (const QAction* a : bar->actions())
    if (a->isVisible() && a->isEnabled() && WindowSupport::AccessLetter(a->text()) == letter) return true;
  return false;
}

// Access keys are taken before anything else sees them: before the shortcuts
// (the main menu's) and before the focused box, which would type the letter.
// A letter that neither a control of the window nor the main menu answers to
// is refused with the bell: it is typed into no box, and it presses nothing
// in another window.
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
    if (found.isEmpty() && MenuBarClaims(window, letter)) return false;
    key->accept();
    if (event->type() == QEvent::KeyPress) {
      if (found.isEmpty())
        Bell();
      else
        Access(window, found);
    }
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
      QWidget* focused = QApplication::focusWidget();
      if (auto* button = qobject_cast<QPushButton*>(focused); button && Usable(window_, button)) return press(button);
      if (focused && Usable(window_, focused) && TakesEntry(focused) &&
          (WindowSupport::MarkedToMoveOn(focused) || !(defaultButton && Usable(window_, defaultButton)))) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focused, &tab);
        return true;
      }
      return press(defaultButton);
    }
    if (key->key() == Qt::Key_Escape) return leave();
    return false;
  }

 private:
  // A box, list box, tick box or option button: what Enter moves on from
  // where no default button takes it.
  static bool TakesEntry(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w);
  }

  bool press(QPushButton* button) {
    if (!button || !Usable(window_, button)) return false;
    button->click();
    return true;
  }

  // Esc: the cancel button, else the close box (the window's close asks
  // before it drops an unfinished entry).
  bool leave() {
    QPushButton* cancel = WindowSupport::CancelButton(window_);
    if (cancel && !Usable(window_, cancel)) return false;
    if (cancel) return press(cancel);
    WindowSupport::Close(window_);
    return true;
  }

  QWidget* window_;
};

Convention* ConventionOf(const QWidget* window) {
  return dynamic_cast<Convention*>(
      window->findChild<QObject*>(QString::fromLatin1(kConventionName), Qt::FindDirectChildrenOnly));
}

QWidget* ConventionWindowOf(QObject* o) {
  for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget()) {
    if (ConventionOf(w)) return w;
    // A dialog standing above a task window (a message box) has keys of its own.
    if (w->isWindow()) break;
  }
  return nullptr;
}

// What the clerk typed into an entry window since its entry was last taken.
// Every way of closing the window (Esc, Exit, its close box, Ctrl+F4, the
// program's end, a utility that closes all windows) reaches the window's
// close, and there an unfinished entry is given up only on the clerk's word.
class HeldEntry : public QObject {
 public:
  HeldEntry(QWidget* window, std::function<QString()> subject, const QList<QWidget*>& keyBoxes)
      : QObject(window), window_(window), subject_(std::move(subject)) {
    setObjectName(QString::fromLatin1(kHeldEntryName));
    auto isKey = [&](const QWidget* w) {
      for (const QWidget* k : keyBoxes)
        if (k && (k == w || k->isAncestorOf(w))) return true;
      return false;
    };
    auto typed = [this] { unfinished_ = true; };
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
      if (!isKey(box)) connect(box, &QLineEdit::textEdited, this, typed);
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
      if (!isKey(box)) connect(box->document(), &QTextDocument::undoCommandAdded, this, typed);
    for (QTextEdit* box : window->findChildren<QTextEdit*>())
      if (!isKey(box)) connect(box->document(), &QTextDocument::undoCommandAdded, this, typed);
    for (QAbstractButton* tick : window->findChildren<QAbstractButton*>())
      if ((qobject_cast<QCheckBox*>(tick) || qobject_cast<QRadioButton*>(tick)) && !isKey(tick))
        connect(tick, &QAbstractButton::clicked, this, typed);
    for (QComboBox* list : window->findChildren<QComboBox*>())
      if (!isKey(list)) connect(list, &QComboBox::activated, this, typed);
    window->installEventFilter(this);
  }

  void taken() { unfinished_ = false; }

  // The window's close: with an unfinished entry it asks "Discard the entry
  // for <subject>?", No the default, and stays as it is on No. A close that
  // comes while the question is up (the frame closing the window it holds,
  // the program ending) waits for that answer: it is refused.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::Close || !unfinished_) return false;
    if (!asking_) {
      asking_ = true;
      Front();
      const bool discard =
          MsgBox(question(), MsgButtons::YesNo, MsgIcon::Question, window_->windowTitle(), 2) == MsgAnswer::Yes;
      asking_ = false;
      if (discard) {
        unfinished_ = false;
        return false;
      }
    }
    event->ignore();
    return true;
  }

 private:
  QString question() const {
    const QString subject = subject_ ? subject_().trimmed() : QString();
    return subject.isEmpty() ? QStringLiteral("Discard the entry?")
                             : QStringLiteral("Discard the entry for %1?").arg(subject);
  }
  // The window the question is about stands in front (the program's end
  // closes the windows one after the other).
  void Front() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window_->parentWidget()); sub && sub->mdiArea())
      sub->mdiArea()->setActiveSubWindow(sub);
    window_->activateWindow();
  }

  QWidget* window_;
  std::function<QString()> subject_;
  bool unfinished_ = false;
  bool asking_ = false;
};

HeldEntry* HeldEntryOf(const QWidget* window) {
  return window ? window->findChild<HeldEntry*>(QString::fromLatin1(kHeldEntryName), Qt::FindDirectChildrenOnly)
                : nullptr;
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
  SelectBoxesOnEntry();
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
  if (c && c->cancelButton) return c->cancelButton.data();
  // The window's way out: its Exit button, else its Cancel or Close button.
  const auto buttons = window->findChildren<QPushButton*>();
  for (const char* name : {"cmdExit", "cmdCancel", "cmdClose"})
    for (QPushButton* b : buttons)
      if (b->objectName() == QLatin1String(name)) return b;
  for (const char* caption : {"Exit", "Cancel / Exit", "Cancel", "Close"})
    for (QPushButton* b : buttons)
      if (QString(b->text()).remove(QLatin1Char('&')).trimmed().compare(QLatin1String(caption), Qt::CaseInsensitive) ==
          0)
        return b;
  return nullptr;
}

void EnterMovesOn(QWidget* box) { box->setProperty(kEnterMovesOn, true); }

bool MarkedToMoveOn(const QWidget* box) {
  // An editable list's entry box counts as its list.
  for (const QWidget* w = box; w; w = w->parentWidget()) {
    if (w->property(kEnterMovesOn).toBool()) return true;
    if (!qobject_cast<const QComboBox*>(w->parentWidget())) break;
  }
  return false;
}

namespace {

// Holds a closed list's choice back while the keys (or the wheel) walk
// through it, and hands it on when the user confirms it.
class ConfirmedChoice : public QObject {
 public:
  explicit ConfirmedChoice(QComboBox* list) : QObject(list), list_(list), taken_(list->currentIndex()) {
    list->installEventFilter(this);
    // A choice made in the opened list, or by the program, is taken at once.
    connect(list, &QComboBox::currentIndexChanged, this, [this](int index) { taken_ = index; });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_ || walking_) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return handOn();
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
        const bool walks = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                           key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                           (!list_->isEditable() && !key->text().trimmed().isEmpty());
        return walks && walk(event);
      }
      case QEvent::Wheel: return walk(event);
      case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) handOn();
        return false;
      }
      default: return false;
    }
  }

 private:
  // The list moves to another entry without telling anyone yet.
  bool walk(QEvent* event) {
    walking_ = true;
    {
      QSignalBlocker quiet(list_);
      QCoreApplication::sendEvent(list_, event);
    }
    walking_ = false;
    return true;
  }
  // True when there was a choice to hand on (the Enter that confirmed it goes
  // no further).
  bool handOn() {
    const int index = list_->currentIndex();
    if (index == taken_ || index < 0) return false;
    taken_ = index;
    emit list_->currentIndexChanged(index);
    return true;
  }

  QComboBox* list_;
  int taken_;
  bool walking_ = false;
};

}  // namespace

void ChoiceTakenOnConfirm(QComboBox* list) { new ConfirmedChoice(list); }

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
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    sub->close();
  else
    window->close();
}

void HoldsEntry(QWidget* window, std::function<QString()> subject, std::initializer_list<QWidget*> keyBoxes) {
  delete HeldEntryOf(window);
  new HeldEntry(window, std::move(subject), QList<QWidget*>(keyBoxes));
}

std::function<QString()> SubjectFrom(const QString& what, const QLineEdit* box) {
  return [what, box = QPointer<const QLineEdit>(box)] {
    const QString text = box ? box->text().trimmed() : QString();
    return text.isEmpty() ? QString() : what + QLatin1Char(' ') + text;
  };
}

void EntryTaken(QWidget* window) {
  if (HeldEntry* e = HeldEntryOf(window)) e->taken();
}

}  // namespace WindowSupport

// ---- Boxes that move on by themselves ----

namespace {

const char* const kMovesOnWhenFull = "movesOnWhenFull";

// The control that takes the focus for the widget (an editable list for its
// entry box).
QWidget* FocusTaker(QWidget* w) {
  while (w && w->focusProxy()) w = w->focusProxy();
  return w;
}

// The window whose Tab order a control follows: its task window, else its
// top-level window.
QWidget* TabWindowOf(QWidget* w) {
  if (QWidget* window = ConventionWindowOf(w)) return window;
  return w->window();
}

void SelectWholeText(QWidget* w) {
  if (auto* list = qobject_cast<QComboBox*>(w); list && list->lineEdit()) w = list->lineEdit();
  if (auto* box = qobject_cast<QLineEdit*>(w))
    box->selectAll();
  else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
    spin->selectAll();
}

bool ModifierOnly(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

// The entry box of a control: a box, or an editable list's entry box.
QLineEdit* EntryBoxOf(QObject* o) {
  if (auto* list = qobject_cast<QComboBox*>(o)) return list->lineEdit();
  return qobject_cast<QLineEdit*>(o);
}

// Whether the key types a character that the box, full and with nothing
// selected, refuses.
bool RefusedByFullBox(const QLineEdit* box, const QKeyEvent* key) {
  if (box->isReadOnly() || !box->isEnabled() || !box->inputMask().isEmpty() || box->hasSelectedText()) return false;
  if (box->text().size() < box->maxLength()) return false;
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString typed = key->text();
  return !typed.isEmpty() && typed.at(0).isPrint();
}

// Keys that work inside a box (typing, deleting, moving the caret), not keys
// that leave it or answer the window.
bool WorksInBox(const QKeyEvent* key) {
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return false;
    default: return !ModifierOnly(key->key());
  }
}

// Every box of a task window that takes the focus other than by a click (the
// program putting the focus there after a look-up or a refusal, a window
// opening, a window coming back to the front) has its whole text selected, as
// Tab leaves it: what the clerk types replaces what the box shows. A box the
// clerk was at work in when a question or another program took the focus
// for a while keeps its caret where it was when the focus comes back, unless
// it is full. A key
// a full box refuses (the clerk clicked into it) sounds the bell, never
// refused in silence.
class BoxEntry : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      QLineEdit* box = EntryBoxOf(watched);
      if (!box || watched != QApplication::focusWidget()) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      if (RefusedByFullBox(box, key)) Bell();
      if (WorksInBox(key)) typedInto_ = box;
      ++steps_;
      return false;
    }
    if (event->type() != QEvent::FocusIn) return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || !ConventionWindowOf(control)) return false;
    ++steps_;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    QLineEdit* box = EntryBoxOf(watched);
    const bool back =
        reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
    // The focus moved within the task windows: the box the clerk was at
    // work in is left.
    if (!back && box != typedInto_) typedInto_ = nullptr;
    if (!box || reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
      return false;
    // (A full box is selected all the same: typed into, it would refuse every key.)
    const bool full = box->text().size() >= box->maxLength();
    if (reason == Qt::ActiveWindowFocusReason && box == typedInto_ && !full) return false;
    SelectWholeText(box);
    // What the window puts into the box as it takes the focus (a window
    // filling its boxes as it comes to the front) is selected too, as long as
    // no key and no other move came in between.
    QTimer::singleShot(0, box, [this, box, step = steps_] {
      if (step == steps_ && box->hasFocus()) SelectWholeText(box);
    });
    return false;
  }

 private:
  QPointer<QLineEdit> typedInto_;
  // Counts the keys typed into boxes and the moves of the focus in the task
  // windows.
  unsigned long steps_ = 0;
};

void SelectBoxesOnEntry() {
  static QPointer<BoxEntry> entry;
  if (!entry && qApp) {
    entry = new BoxEntry;
    entry->setParent(qApp);
    qApp->installEventFilter(entry);
  }
}

// Takes the Tab pressed right after a box moved on by itself: the user who
// typed the whole box and pressed Tab meant to go where Tab leads from that
// box, not one control further.
class TabAfterMoveOn : public QObject {
 public:
  static TabAfterMoveOn* Instance() {
    static QPointer<TabAfterMoveOn> one;
    if (!one && qApp) {
      one = new TabAfterMoveOn;
      one->setParent(qApp);
      qApp->installEventFilter(one);
      QObject::connect(qApp, &QApplication::focusChanged, one, [](QWidget*, QWidget* now) {
        if (one && now != one->landed_) one->end();
      });
    }
    return one;
  }

  // A Tab right after leads where Tab from `from` leads; with no `from`, it
  // goes no further.
  void arm(QWidget* from, QWidget* landed) {
    from_ = from;
    landed_ = landed;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!landed_) return false;
    if (event->type() == QEvent::MouseButtonPress) {
      end();
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched != landed_) {
      if (watched == QApplication::focusWidget()) end();
      return false;
    }
    if (ModifierOnly(key->key())) return false;
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (plain && key->key() == Qt::Key_Tab) {
      const QPointer<QWidget> from = from_;
      end();
      QWidget* target = from ? WindowSupport::TabFrom(from) : nullptr;
      if (target && target != watched) target->setFocus(Qt::TabFocusReason);
      return true;
    }
    if (plain && enter && !passingEnter_) {
      // Where the window turns Enter into Tab, that Tab is the one right
      // after; where Enter presses a button, nothing is held.
      passingEnter_ = true;
      QCoreApplication::sendEvent(watched, event);
      passingEnter_ = false;
      end();
      event->accept();
      return true;
    }
    if (!passingEnter_) end();
    return false;
  }

 private:
  void end() {
    from_ = nullptr;
    landed_ = nullptr;
  }

  QPointer<QWidget> from_, landed_;
  bool passingEnter_ = false;
};

}  // namespace

namespace WindowSupport {

QWidget* TabFrom(QWidget* from) {
  from = FocusTaker(from);
  QWidget* window = TabWindowOf(from);
  for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
    if (!window->isAncestorOf(w) || w->focusProxy()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
    if (w->isEnabled() && w->isVisibleTo(window)) return w;
  }
  return nullptr;
}

}  // namespace WindowSupport

namespace {

// The focus has moved on by itself from the box: the control it landed in is
// made ready for typing, and the Tab right after is held (leading where Tab
// from the box leads when `tabLeadsFromBox`, else nowhere).
void Landed(QWidget* box, bool tabLeadsFromBox) {
  box = FocusTaker(box);
  QWidget* landed = box->window()->focusWidget();
  if (!landed || landed == box || !TabWindowOf(box)->isAncestorOf(landed)) return;
  SelectWholeText(landed);
  if (TabAfterMoveOn* tab = TabAfterMoveOn::Instance()) tab->arm(tabLeadsFromBox ? box : nullptr, landed);
}

}  // namespace

namespace WindowSupport {

void MovedOnFrom(QWidget* from) { Landed(from, true); }

void MoveOnWhenFull(QLineEdit* box, QWidget* next, int length) {
  const int full = length > 0 ? length : box->maxLength();
  box->setProperty(kMovesOnWhenFull, full);
  const QPointer<QWidget> to(next);
  QObject::connect(box, &QLineEdit::textEdited, box, [box, to, full](const QString& text) {
    if (text.size() != full || !to || !box->hasFocus()) return;
    to->setFocus(Qt::TabFocusReason);
    MovedOnFrom(box);
  });
}

int MovesOnAt(const QWidget* box) { return box->property(kMovesOnWhenFull).toInt(); }

void RunMovingOn(QLineEdit* box, const std::function<void()>& action) {
  const QPointer<QLineEdit> guard(box);
  const bool typing = box->hasFocus();
  action();
  // The look-up took the entry where Tab from the box would have: a Tab right
  // after stays there.
  if (guard && typing && !box->hasFocus()) Landed(box, false);
}

}  // namespace WindowSupport

// ---- After a refusal ----

namespace WindowSupport {

void BackAfterRefusal(QWidget* control) {
  if (!control) return;
  control->setFocus(Qt::OtherFocusReason);
  QWidget* taker = FocusTaker(control);
  SelectWholeText(taker);
  // A box being left (its check ran as the focus left it) clears its
  // selection once the leaving is done: it is selected again after that.
  QTimer::singleShot(0, taker, [taker] {
    if (taker->window()->focusWidget() == taker) SelectWholeText(taker);
  });
}

}  // namespace WindowSupport
