#include "platform/Prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

class DialogPrompter final : public Prompter {
 public:
  MsgAnswer message(const MessageRequest& r) override {
    QMessageBox box(QApplication::activeWindow());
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
      case MsgButtons::YesNo:
        buttons = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
        break;
      case MsgButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, MsgAnswer::Yes},
                   {QMessageBox::No, MsgAnswer::No},
                   {QMessageBox::Cancel, MsgAnswer::Cancel}};
        break;
      case MsgButtons::RetryCancel:
        buttons = {{QMessageBox::Retry, MsgAnswer::Retry},
                   {QMessageBox::Cancel, MsgAnswer::Cancel}};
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
    auto pressed = QMessageBox::StandardButton(box.exec());
    for (auto& b : buttons)
      if (b.first == pressed) return b.second;
    // Closing the box with Escape or its close button.
    return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok
           : r.buttons == MsgButtons::YesNo ? MsgAnswer::No
                                            : MsgAnswer::Cancel;
  }

  std::optional<QString> input(const QString& prompt, const QString& title,
                               const QString& defaultText) override {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(),
                                         title.isEmpty() ? QApplication::applicationName() : title,
                                         prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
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

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                 int defaultButton) {
  return prompter().message({text, title, buttons, icon, defaultButton});
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  return prompter().input(prompt, title, defaultText).value_or(QString());
}
