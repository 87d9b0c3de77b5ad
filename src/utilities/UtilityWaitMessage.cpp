/*
 * Every call uses one top-level tool window that stays on top, built on first use, with a single
 * centred label. Showing sets the text, and the window is centred only when it was hidden before.
 * Hiding restores the standing text.
 */
#include "utilities/UtilityWaitMessage.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "shell/Form.h"

namespace {

const QString kStandingText = QStringLiteral("   ***  Searching  ***   ***  Please Wait  ***");

QLabel* waitLabel() {
  // The QPointer turns null if the window is deleted, so the next call builds a new one.
  static QPointer<QWidget> window;
  if (!window) {
    window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(QStringLiteral("Searching"));
    Form::SetClientSize(window, 4740, 2475);
    auto* label = new QLabel(kStandingText, window);
    label->setObjectName(QStringLiteral("lblMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    (new QVBoxLayout(window))->addWidget(label);
  }
  // The label is looked up by its object name on each call instead of being kept in a pointer.
  return window->findChild<QLabel*>(QStringLiteral("lblMessage"));
}

}  // namespace

void ShowUtilityWaitMessage(const QString& text) {
  QLabel* label = waitLabel();
  label->setText(text);
  QWidget* window = label->window();
  if (!window->isVisible()) {
    window->show();
    Form::CenterOnMain(window);
  }
  window->repaint();
}

void HideUtilityWaitMessage() {
  QLabel* label = waitLabel();
  label->setText(kStandingText);
  label->window()->hide();
}

QString UtilityWaitMessageText() { return waitLabel()->text(); }
