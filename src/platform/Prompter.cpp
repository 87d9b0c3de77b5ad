#include "platform/Prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QWindow>
#include <utility>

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
// system's, in milliseconds): the stamp of the last key or mouse event the
// program was handed plus the time since it took it. An event waits a moment
// before the program takes it, so this is the stamp a key pressed now would
// carry, or a little less. Unknown until a stamped event has come.
class EventClock : public QObject {
 public:
  static void Start() {
    if (!one_ && qApp) {
      one_ = new EventClock;
      one_->setParent(qApp);
      qApp->installEventFilter(one_);
    }
  }
  static std::optional<quint64> Now() {
    if (!one_ || !one_->taken_.isValid()) return std::nullopt;
    return one_->stamp_ + quint64(one_->taken_.elapsed());
  }
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: break;
      default: return false;
    }
    // An event passed on from a control to its window is seen again.
    const quint64 stamp = static_cast<QInputEvent*>(event)->timestamp();
    if (stamp != 0 && (!taken_.isValid() || stamp != stamp_)) {
      stamp_ = stamp;
      taken_.start();
    }
    return false;
  }

 private:
  static inline QPointer<EventClock> one_;
  quint64 stamp_ = 0;
  QElapsedTimer taken_;
};

// The clock runs from the program's start, so that it knows the stamp of the
// key that brings up the first question.
void StartEventClock() { EventClock::Start(); }
Q_COREAPP_STARTUP_FUNCTION(StartEventClock)

// Whether stamp `a` comes before stamp `b` (the window system's millisecond
// count is 32 bits wide and starts again at zero).
bool StampedBefore(quint64 a, quint64 b) { return qint32(quint32(a) - quint32(b)) < 0; }

// No one reads a question and answers it in less than this: a key pressed
// within it after the box came up was typed before the box was seen.
constexpr quint64 kTimeToReadAQuestion = 250;

// A question takes as its answer only a key pressed after it was shown. The
// window system hands on the keys typed while the program was busy once it
// is free again, and by then the box may hold the keyboard: a key whose time
// stamp is earlier than the moment the box came up (or the moment after, in
// which no one has read it yet) is dropped, Enter and Esc with the rest.
// A message box is besides answered by Enter, Esc and Alt with the underlined
// letter of a button (the arrow keys and Tab move between its buttons), never
// by a bare letter or the space bar: a clerk typing a name ahead of the
// screen would otherwise answer a question not yet read with the name's first
// letter ("Y" for Yes). An input box takes the letters typed after it came up.
class AnswersOnlyOnPurpose : public QObject {
 public:
  enum class Letters { Answer, Typed };
  AnswersOnlyOnPurpose(QDialog* box, Letters letters) : QObject(box), box_(box), letters_(letters) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && !shown_ && box_->isVisible() && HoldsKeyboard()) NoteShown();
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != box_ && !box_->isAncestorOf(w))) return false;
    // A key the box is handed tells that it holds the keyboard.
    if (!shown_ && box_->isVisible()) NoteShown();
    auto* key = static_cast<QKeyEvent*>(event);
    if (!shown_ || TypedAhead(key->timestamp())) {
      // Accepted, a shortcut override keeps the key from working a shortcut
      // (Alt and a button's letter); the key itself is then dropped.
      key->accept();
      return true;
    }
    if (letters_ == Letters::Typed || type == QEvent::ShortcutOverride) return false;
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    return !text.isEmpty() && text.front().isPrint();
  }

 private:
  bool HoldsKeyboard() const {
    return box_->isActiveWindow() || (box_->windowHandle() && box_->windowHandle()->isActive());
  }
  // The moment the box first stands on the screen holding the keyboard.
  void NoteShown() {
    shown_ = true;
    if (const auto now = EventClock::Now()) shownAt_ = *now + kTimeToReadAQuestion;
  }
  // A key without a stamp (one the program makes itself) is pressed now.
  bool TypedAhead(quint64 stamp) const { return stamp != 0 && shownAt_ && StampedBefore(stamp, *shownAt_); }

  QDialog* box_;
  Letters letters_;
  bool shown_ = false;
  std::optional<quint64> shownAt_;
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
  return prompter().message({text, title, buttons, icon, defaultButton});
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  return prompter().input(prompt, title, defaultText).value_or(QString());
}
