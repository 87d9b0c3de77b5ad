#include "platform/Prompter.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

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

// A message box is answered by Enter, Esc and Alt with the underlined letter
// of a button (the arrow keys and Tab move between its buttons), never by a
// bare letter or the space bar: a clerk typing a name ahead of the screen
// would otherwise answer a question not yet read with the name's first
// letter ("Y" for Yes).
class AnswersOnlyOnPurpose : public QObject {
 public:
  explicit AnswersOnlyOnPurpose(QMessageBox* box) : QObject(box), box_(box) { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != box_ && !box_->isAncestorOf(w))) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    return !text.isEmpty() && text.front().isPrint();
  }

 private:
  QMessageBox* box_;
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
    new AnswersOnlyOnPurpose(&box);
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

void setPrompter(Prompter* p) { current() = p; }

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
