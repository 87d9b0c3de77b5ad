/*
 * Keeps at most one wait window, in a function-local QPointer; it is created on first show, given
 * new text on each show and deleted on hide. The window is a top-most dialog that refuses focus
 * and shows without activating. The window active before it came up is remembered and reactivated
 * when it hides. QPointer turns both pointers null if their widgets are destroyed elsewhere.
 */
#include "settings/SettingsWaitMessage.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "shell/Form.h"

namespace settings {

namespace {

QPointer<QWidget>& window() {
  static QPointer<QWidget> w;
  return w;
}

// The window that was active when the wait message came up. Where the platform
// activates the wait message anyway, it gets the activation back afterwards.
QPointer<QWidget>& previouslyActive() {
  static QPointer<QWidget> w;
  return w;
}

QWidget* Create() {
  auto* w = new QWidget(nullptr, Qt::Dialog | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
  w->setObjectName(QStringLiteral("frmMessage"));
  w->setWindowTitle(QStringLiteral("Searching"));
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setFocusPolicy(Qt::NoFocus);
  Form::SetClientSize(w, 4740, 2475 - 405);
  QLabel* label = Form::Label(w, QStringLiteral("lblMessage"), kWaitStandingText, 240, 480, 4095, 975);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSizeF(13.5);
  label->setFont(f);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  // Centred on the main window.
  QWidget* main = nullptr;
  // The last top-level widget named frmTaxCollector is the host; without one the screen's
  // available area is used, and with neither the window is not moved.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == QLatin1String("frmTaxCollector")) main = top;
  QRect host = main ? main->geometry() : (w->screen() ? w->screen()->availableGeometry() : QRect());
  if (!host.isEmpty()) w->move(host.center() - QPoint(w->width() / 2, w->height() / 2));
  return w;
}

}  // namespace

void ShowWaitMessage(const QString& text) {
  if (!window()) {
    // This is captured only when a new window is made, so repeated shows while it is up keep the
    // first window that was active.
    previouslyActive() = QApplication::activeWindow();
    window() = Create();
  }
  QWidget* w = window();
  if (auto* label = w->findChild<QLabel*>(QStringLiteral("lblMessage"))) label->setText(text);
  w->show();
  // repaint draws synchronously, so the text is on screen before control returns even if the event
  // loop does not run meanwhile.
  w->repaint();
}

void HideWaitMessage() {
  if (QWidget* w = window()) {
    // The pointer is cleared before hiding so the next ShowWaitMessage builds a fresh window;
    // deleteLater leaves the deletion to the event loop.
    window() = nullptr;
    w->hide();
    w->deleteLater();
    if (previouslyActive()) previouslyActive()->activateWindow();
  }
}

QString WaitMessageShown() {
  QWidget* w = window();
  if (!w || !w->isVisible()) return QString();
  auto* label = w->findChild<QLabel*>(QStringLiteral("lblMessage"));
  return label ? label->text() : QString();
}

}  // namespace settings
