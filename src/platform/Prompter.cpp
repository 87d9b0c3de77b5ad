#include "platform/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QIcon>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QWindow>
#include <utility>

#include "platform/Bell.h"
#include "platform/WindowSystemFocus.h"
#include "platform/WindowSystemTime.h"

namespace {

// The width a box needs for its whole caption bar: the title in the window
// title font (bold, as window managers draw it) with room for the bar's icon
// and its buttons.
int CaptionBarWidth(const QString& title) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return QFontMetrics(font).horizontalAdvance(title) + 4 * bar;
}

// The time on the clock of the input events' time stamps (the window
// system's, in milliseconds, 32 bits wide). A key is stamped when it is
// pressed and reaches the program a moment later, or much later when the
// program was busy: its stamp less the program's own time of taking it is at
// most the lead of the window system's clock over the program's. The event
// that waited least tells that lead best, so the clock keeps the largest seen
// in the last minute (a clock of another machine may drift). Now() is then the
// stamp a key pressed now would carry, or a little less, however long the key
// that brought a box up had waited. Until a stamped event has come (a box
// shown at start, before any key), the window system is asked its time, where
// it can be (WindowSystemTime); its answer is taken as an event stamped as it
// comes. Unknown where it cannot be asked, until a stamped event has come.
class EventClock : public QObject {
 public:
  static void Start() {
    if (!one_ && qApp) {
      one_ = new EventClock;
      one_->setParent(qApp);
      one_->local_.start();
      qApp->installEventFilter(one_);
    }
  }
  static std::optional<quint32> Now() {
    if (!one_) return std::nullopt;
    if (!one_->lead_)
      if (const auto stamp = WindowSystemTime()) one_->taken(*stamp);
    if (!one_->lead_) return std::nullopt;
    return quint32(one_->local_.elapsed()) + *one_->lead_;
  }
  // Now(), the window system asked its time where it can be, whatever lead
  // is kept: the time it tells has surely come. For a moment that must not be
  // put early on the clock of the stamps: a lead learnt from keys that all
  // waited (the program was busy) is short.
  static std::optional<quint32> NowAsked() {
    if (!one_) return std::nullopt;
    if (const auto stamp = WindowSystemTime()) one_->taken(*stamp);
    return Now();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: break;
      default: return false;
    }
    const quint64 stamp = static_cast<QInputEvent*>(event)->timestamp();
    if (stamp != 0) taken(quint32(stamp));  // else made by the program itself
    return false;
  }

 private:
  // An event stamped `stamp` is taken now.
  void taken(quint32 stamp) {
    const qint64 now = local_.elapsed();
    const quint32 lead = stamp - quint32(now);
    if (!lead_ || qint32(lead - *lead_) > 0 || now - leadTakenAt_ > kLeadKept) {
      lead_ = lead;
      leadTakenAt_ = now;
    }
  }

  static constexpr qint64 kLeadKept = 60'000;
  static inline QPointer<EventClock> one_;
  QElapsedTimer local_;
  std::optional<quint32> lead_;
  qint64 leadTakenAt_ = 0;
};

// The clock runs from the program's start, so that it knows the stamp of the
// key that brings up the first question.
void StartEventClock() { EventClock::Start(); }
Q_COREAPP_STARTUP_FUNCTION(StartEventClock)

// How many ms stamp `a` comes after stamp `b` (negative when before; the
// window system's count is 32 bits wide and starts again at zero).
qint32 StampsApart(quint64 a, quint64 b) { return qint32(quint32(a) - quint32(b)); }

// No one reads a question and answers it in less than this: a key pressed
// within it after the box came on the screen as the active window, or was
// given the keyboard, was typed before the box was seen.
constexpr qint32 kTimeToReadAQuestion = 250;
// Keys pressed less than this apart are one run of typing: a clerk typing
// blind strikes a key every 50 to 400 ms. A clerk who has read a question
// answers it after a longer pause.
constexpr qint32 kPauseAfterARun = 600;

// A question takes as its answer only a key the clerk pressed after reading
// it. The window system hands on the keys typed while the program was busy
// once it is free again, and by then the box may hold the keyboard; a clerk
// typing blind goes on typing after it came up. So a box drops a run of keys
// that began before it could have been read: a key pressed before it became
// the active window or within the time to read it after, and every key
// pressed less than a pause after a key it did not take (a dropped key, or a
// letter a message box ignores). Each key dropped or ignored rings the bell,
// so that a clerk whose Enter did nothing hears it. A deliberate answer, after
// the time to read and after a pause in the typing, is taken on its first
// press.
// The time to read runs from the moment the box stands on the screen as the
// active window, not from the moment the program shows it: shown, put on the
// screen by the window system, and the window the program hands the keys to.
// Where the window system then gives it the keyboard (the server's word on
// X11, a moment after or long after), the time runs again from then: a window
// manager that puts a box up and activates it later may have left it unseen
// behind the window the clerk was typing into meanwhile. Where it never does
// (a window manager that refuses or loses the request, or none), the keys
// still reach the box through the program's window behind it, and the box
// takes them once the time to read it has passed since it stood on the
// screen: no box is left to the mouse alone. The time runs again each time
// the box gets the keyboard back after it went to another window (another
// program's): the clerk was looking elsewhere, and may not have seen the box
// come back to the front.
// A message box is besides answered by Enter, Esc and Alt with the underlined
// letter of a button (the arrow keys and Tab move between its buttons), never
// by a bare letter or the space bar: a clerk typing a name ahead of the
// screen would otherwise answer a question not yet read with the name's first
// letter ("Y" for Yes). An input box takes the letters typed after it came
// up; its value and the Enter that gives it go together: an Enter after a
// dropped key of the value is dropped as well, however long after, unless the
// value was typed again.
// A close from the window manager (its close button, or Alt+F4 meant for the
// window behind) before the box stands on the screen or within the time to
// read it after is dropped alike, with the bell, and the box stays; a later
// one closes it as Esc does.
// So is a click of one of the box's buttons: a clerk clicking on in the
// window behind, where the box comes up under the pointer, would otherwise
// answer it with a click meant for that window ("Take the Change Back" of
// the question at the start as readily as "OK"). The press is judged by its
// stamp, as a key is, and dropped with the bell, its release with it; a
// click after the time to read answers the box. A dropped click changes
// nothing: neither the answer, nor the control that has the focus, nor the
// default button. It is judged as it comes to the box's window, before Qt
// hands it on to the button under the pointer: handing a press to a control
// Qt first gives it the focus (as its focus policy lets a click), before any
// filter of the control sees the press, and a button of a dialog that takes
// the focus becomes its default; an Enter typed later would then answer as
// the button of the dropped click, not as the box's default. A click Qt
// makes of a key (the space bar or Enter on a button) is that key's, judged
// as a key.
class AnswersOnlyOnPurpose : public QObject {
 public:
  enum class Letters { Answer, Typed };
  AnswersOnlyOnPurpose(QDialog* box, Letters letters)
      : QObject(box), box_(box), letters_(letters), keyboard_(box, [this] { ReadFromNow(); }) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (!active_ && (watched == box_ || (type == QEvent::Expose && watched == box_->windowHandle())) && IsActive())
      NoteActive();
    if (type == QEvent::Close) return watched == box_ && event->spontaneous() && DropsClose(event);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease)
      return DropsClick(watched, static_cast<QMouseEvent*>(event));
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != box_ && !box_->isAncestorOf(w))) return false;
    if (!active_ && IsActive()) NoteActive();
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsModifier(key->key())) return false;
    if (type == QEvent::KeyRelease) {
      // The release of a dropped key goes with it.
      if (!key->isAutoRepeat() && !dropped_.remove(key->key())) return false;
      key->accept();
      return true;
    }
    if (Drops(*key)) {
      // Accepted, a shortcut override keeps the key from working a shortcut
      // (Alt and a button's letter); the key itself is then dropped.
      key->accept();
      if (type == QEvent::KeyPress) NotTaken(*key, true);
      return true;
    }
    if (letters_ == Letters::Typed) {
      if (type == QEvent::KeyPress && EditsValue(*key)) valueLost_ = false;
      return false;
    }
    if (type == QEvent::ShortcutOverride) return false;
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.front().isPrint()) return false;
    NotTaken(*key, false);
    return true;
  }

 private:
  static bool IsModifier(int key) {
    switch (key) {
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Alt:
      case Qt::Key_AltGr:
      case Qt::Key_Meta:
      case Qt::Key_CapsLock:
      case Qt::Key_NumLock: return true;
      default: return false;
    }
  }
  static bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }
  static bool EditsValue(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
    return !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) && !key.text().isEmpty() &&
           key.text().front().isPrint();
  }
  // Whether the box stands on the screen as the active window: shown, put on
  // the screen by the window system (exposed: mapped, on X11), and Qt's
  // active window, the one it hands the keys to. On X11 Qt counts the box
  // active as soon as it has asked the window manager to make it so, before
  // the box is on the screen. Its window's QWindow::isActive() cannot tell:
  // it holds for a dialog while the window it was opened from is active,
  // from the moment the box is shown.
  bool IsActive() const {
    return box_->isVisible() && box_->windowHandle() && box_->windowHandle()->isExposed() &&
           QApplication::activeWindow() == box_;
  }
  // The moment the box first stands on the screen as the active window, from
  // which the time to read it runs.
  void NoteActive() {
    active_ = true;
    ReadFromNow();
  }
  // The time to read the box runs from now: it has come on the screen, or
  // the window system gave it the keyboard (again). It is taken on the clock
  // of the keys' stamps, the window system asked its time where it can be: a
  // key pressed before, but handed on after, carries an earlier stamp. Where
  // that clock is not known, the time runs on the program's own clock from
  // this moment: a key typed before is handed on within it, as the box takes
  // the keyboard. A later start never shortens the time an earlier one gave.
  void ReadFromNow() {
    if (const auto now = EventClock::NowAsked()) {
      const quint32 from = *now + quint32(kTimeToReadAQuestion);
      if (!readFrom_ || StampsApart(from, *readFrom_) > 0) readFrom_ = from;
    } else {
      activeAt_.start();
    }
  }
  // Whether a moment, stamped on the clock of the keys (nullopt: not known),
  // comes within the time to read the box after it became active, or after
  // it was last given the keyboard.
  bool WithinTimeToRead(std::optional<quint32> stamp) const {
    if (readFrom_ && stamp && StampsApart(*stamp, *readFrom_) < 0) return true;
    return activeAt_.isValid() && !activeAt_.hasExpired(kTimeToReadAQuestion);
  }
  // Whether the box drops the key. A key without a stamp (one the program
  // makes itself) is pressed now, on purpose.
  bool Drops(const QKeyEvent& key) const {
    if (!active_) return true;
    const quint64 stamp = key.timestamp();
    if (stamp == 0) return false;
    if (WithinTimeToRead(quint32(stamp))) return true;
    if (lastNotTaken_ && StampsApart(stamp, *lastNotTaken_) < kPauseAfterARun) return true;
    return letters_ == Letters::Typed && valueLost_ && IsEnter(key);
  }
  // The box's button at `at` (a point of its window), or nullptr.
  QAbstractButton* ButtonAt(QPoint at) const {
    for (QWidget* w = box_->childAt(at); w && w != box_; w = w->parentWidget())
      if (auto* button = qobject_cast<QAbstractButton*>(w)) return button;
    return nullptr;
  }
  // Whether the box drops a press of the mouse on one of its buttons (a
  // double click presses it too): one that comes before the box is active or
  // is pressed within the time to read it. A press without a stamp (one the
  // program makes itself) is pressed now, on purpose. The release of a
  // dropped press goes with it; a press taken is released as ever. Judged as
  // the box's window is handed the click, before any control is (and given
  // the focus by it).
  bool DropsClick(QObject* watched, QMouseEvent* click) {
    if (watched != box_->windowHandle()) return false;
    if (click->type() == QEvent::MouseButtonRelease) {
      if (!droppedPresses_.testFlag(click->button())) return false;
      droppedPresses_.setFlag(click->button(), false);
      click->accept();
      return true;
    }
    if (!ButtonAt(click->position().toPoint())) return false;
    if (!active_ && IsActive()) NoteActive();
    const quint64 stamp = click->timestamp();
    if (active_ && (stamp == 0 || !WithinTimeToRead(quint32(stamp)))) return false;
    droppedPresses_.setFlag(click->button());
    // Accepted, the press goes no further: to no control of the box.
    click->accept();
    Bell();
    return true;
  }
  // Whether the box drops a close the window system asked for: one that comes
  // before the box is active (meant for the window behind, or for a box not
  // yet seen) or before the time to read it has passed. A close has no time
  // stamp: it is taken now, on the clock the keys' stamps are judged by.
  bool DropsClose(QEvent* close) {
    if (!active_ && IsActive()) NoteActive();
    if (active_ && !WithinTimeToRead(EventClock::Now())) return false;
    close->ignore();
    Bell();
    return true;
  }
  // A key pressed that the box does not take: it rings the bell, and the
  // typing goes on as a run from it.
  void NotTaken(const QKeyEvent& key, bool dropped) {
    Bell();
    if (dropped) {
      dropped_.insert(key.key());
      if (letters_ == Letters::Typed) valueLost_ = EditsValue(key) || (valueLost_ && !IsEnter(key));
    }
    if (const quint64 stamp = key.timestamp(); stamp != 0 && (!lastNotTaken_ || StampsApart(stamp, *lastNotTaken_) > 0))
      lastNotTaken_ = quint32(stamp);
  }

  QDialog* box_;
  Letters letters_;
  KeyboardGiven keyboard_;               // tells when the window system gives the box the keyboard (again)
  bool active_ = false;                  // the box has stood on the screen as the active window
  std::optional<quint32> readFrom_;      // the stamp from which the box can have been read
  QElapsedTimer activeAt_;               // when its time to read last began, where the stamps' clock is not known
  std::optional<quint32> lastNotTaken_;  // the stamp of the last key pressed that the box did not take
  QSet<int> dropped_;                    // dropped keys whose release is still to come
  Qt::MouseButtons droppedPresses_;      // mouse buttons whose dropped press's release is still to come
  bool valueLost_ = false;               // an input box dropped a key of its value
};

// The window that had the keyboard when a box opened has it back once the box
// has closed, whatever the window system activates next (or where nothing
// does): its own focused control takes the typing again.
class GivesKeyboardBack {
 public:
  GivesKeyboardBack() : window_(QApplication::activeWindow()) {}
  ~GivesKeyboardBack() {
    if (!window_ || !window_->isVisible() || QApplication::activeWindow() == window_) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_) return;
    window_->activateWindow();
  }
  QWidget* window() const { return window_; }
  GivesKeyboardBack(const GivesKeyboardBack&) = delete;
  GivesKeyboardBack& operator=(const GivesKeyboardBack&) = delete;

 private:
  QPointer<QWidget> window_;
};

class DialogPrompter final : public Prompter {
 public:
  MsgAnswer message(const MessageRequest& r) override {
    GivesKeyboardBack keyboard;
    QMessageBox box(keyboard.window());
    new AnswersOnlyOnPurpose(&box, AnswersOnlyOnPurpose::Letters::Answer);
    box.setText(r.text);
    box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationName() : r.title);
    switch (r.icon) {
      case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
      case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
      case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
      case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
      case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    std::vector<std::pair<QMessageBox::StandardButton, MsgAnswer>> buttons;
    switch (r.buttons) {
      case MsgButtons::Ok: buttons = {{QMessageBox::Ok, MsgAnswer::Ok}}; break;
      case MsgButtons::OkCancel:
        buttons = {{QMessageBox::Ok, MsgAnswer::Ok}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
        break;
      case MsgButtons::YesNo: buttons = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}}; break;
      case MsgButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, MsgAnswer::Yes},
                   {QMessageBox::No, MsgAnswer::No},
                   {QMessageBox::Cancel, MsgAnswer::Cancel}};
        break;
      case MsgButtons::RetryCancel:
        buttons = {{QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
        break;
      case MsgButtons::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, MsgAnswer::Abort},
                   {QMessageBox::Retry, MsgAnswer::Retry},
                   {QMessageBox::Ignore, MsgAnswer::Ignore}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (auto& b : buttons) all |= b.first;
    box.setStandardButtons(all);
    // Buttons of words of their own bear no sign of the usual ones (a "No"
    // sign on a button that keeps something aside would mislead).
    for (size_t i = 0; i < buttons.size() && i < size_t(r.labels.size()); ++i) {
      box.button(buttons[i].first)->setText(r.labels[qsizetype(i)]);
      box.button(buttons[i].first)->setIcon(QIcon());
    }
    int index = std::clamp(r.defaultButton, 1, int(buttons.size())) - 1;
    box.setDefaultButton(buttons[size_t(index)].first);
    // A short message under a long title must not cut the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
      grid->addItem(new QSpacerItem(CaptionBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                    grid->rowCount(), 0, 1, grid->columnCount());
    auto pressed = QMessageBox::StandardButton(box.exec());
    for (auto& b : buttons)
      if (b.first == pressed) return b.second;
    // Closing the box with Escape or its close button.
    return r.buttons == MsgButtons::Ok      ? MsgAnswer::Ok
           : r.buttons == MsgButtons::YesNo ? MsgAnswer::No
                                            : MsgAnswer::Cancel;
  }

  std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override {
    GivesKeyboardBack keyboard;
    QInputDialog dialog(keyboard.window());
    new AnswersOnlyOnPurpose(&dialog, AnswersOnlyOnPurpose::Letters::Typed);
    dialog.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(defaultText);
    // The dialog sizes itself from its layout, built as it is first measured.
    dialog.sizeHint();
    if (auto* column = qobject_cast<QBoxLayout*>(dialog.layout())) {
      const QMargins m = column->contentsMargins();
      column->addStrut(CaptionBarWidth(dialog.windowTitle()) - m.left() - m.right());
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
  }
};

Prompter*& current() {
  static Prompter* p = nullptr;
  return p;
}

}  // namespace

Prompter& prompter() {
  static DialogPrompter dialogs;
  return current() ? *current() : dialogs;
}

Prompter* setPrompter(Prompter* p) { return std::exchange(current(), p); }

namespace {
unsigned long refusals = 0;
}  // namespace

unsigned long RefusalsShown() { return refusals; }

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title, int defaultButton) {
  if (buttons == MsgButtons::Ok && (icon == MsgIcon::Exclamation || icon == MsgIcon::Critical)) ++refusals;
  return prompter().message({text, title, buttons, icon, defaultButton, {}});
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, const QStringList& labels, MsgIcon icon, const QString& title,
                 int defaultButton) {
  return prompter().message({text, title, buttons, icon, defaultButton, labels});
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  return prompter().input(prompt, title, defaultText).value_or(QString());
}
