/*
 * Helpers shared by the distribution windows: keys that press a form's default and cancel buttons,
 * closing a window whether or not it sits in an MDI sub-window, bold frame captions over plain
 * contents, and read-only text boxes.
 */
#include "distribution/WindowSupport.h"

#include <QMdiSubWindow>
#include <QShortcut>

#include "shell/Form.h"

namespace DistributionWindow {

void SetDefaultAndCancel(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton) {
  auto bind = [window](const QKeySequence& keys, QPushButton* button) {
    auto* shortcut = new QShortcut(keys, window);
    // The keys act only while focus is within this window or its children.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
      // A hidden or disabled button is never clicked by its key.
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

void BoldCaption(QGroupBox* frame) {
  const QFont plain = frame->font();
  QFont bold = plain;
  bold.setBold(true);
  frame->setFont(bold);
  // Direct children get the plain font back, so only the frame's caption shows bold.
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setFont(plain);
}

QLineEdit* DisplayBox(QWidget* parent, const QString& name, double l, double t, double w, double h,
                      int maxLength) {
  QLineEdit* box = Form::TextBox(parent, name, l, t, w, h, maxLength);
  box->setEnabled(false);
  return box;
}

}  // namespace DistributionWindow
