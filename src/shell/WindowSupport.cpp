#include "shell/WindowSupport.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>

namespace WindowSupport {

void SetDefaultAndCancel(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton) {
  auto bind = [window](const QKeySequence& keys, QPushButton* button) {
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
      if (button->isEnabled() && button->isVisible()) button->click();
    });
  };
  if (defaultButton) {
    bind(QKeySequence(Qt::Key_Return), defaultButton);
    bind(QKeySequence(Qt::Key_Enter), defaultButton);
  }
  if (cancelButton) bind(QKeySequence(Qt::Key_Escape), cancelButton);
}

void Close(QWidget* window) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
  else window->close();
}

}  // namespace WindowSupport
