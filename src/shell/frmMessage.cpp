#include "shell/frmMessage.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

#include "platform/Surface.h"
#include "shell/Form.h"

namespace {

QPointer<frmMessage>& instance() {
  static QPointer<frmMessage> w;
  return w;
}

// The window that was active when the wait message came up; where the
// platform activates the wait message anyway, it gets the activation back.
QPointer<QWidget>& previouslyActive() {
  static QPointer<QWidget> w;
  return w;
}

void GiveActivationBack() {
  if (QWidget* w = previouslyActive()) w->activateWindow();
  previouslyActive() = nullptr;
}

QWidget* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmTaxCollector")) return w;
  return nullptr;
}

}  // namespace

frmMessage::frmMessage(QWidget* mainWindow) : QWidget(mainWindow, Qt::Tool | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmMessage"));
  setWindowTitle(QStringLiteral("Searching"));
  // It tells, it does not take the focus from the window at work.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  lblMessage =
      Form::Label(this, QStringLiteral("lblMessage"), QString::fromLatin1(kWaitSearching), 240, 480, 4095, 975);
  QFont f(Surface::familyFor(QStringLiteral("MS Sans Serif")));
  f.setPointSizeF(13.5);
  f.setBold(true);
  lblMessage->setFont(f);
  lblMessage->setWordWrap(true);
  lblMessage->setAlignment(Qt::AlignCenter);
  Form::SetOuterSize(this, 4740, 2475);
  // Placed once, on the middle of the main window as it is now; it stays there
  // while it is only hidden.
  if (mainWindow) {
    const QRect host = mainWindow->frameGeometry();
    move(host.x() + (host.width() - width()) / 2, host.y() + (host.height() - height()) / 2);
  } else {
    Form::CenterOnMain(this);
  }
}

frmMessage* ExistingWaitMessage() { return instance().data(); }

frmMessage* WaitMessageWindow() {
  if (!instance()) instance() = new frmMessage(MainWindow());
  return instance().data();
}

void ShowWaitMessage(const QString& text) {
  frmMessage* w = WaitMessageWindow();
  if (!w->isVisible()) previouslyActive() = QApplication::activeWindow();
  w->show();
  w->lblMessage->setText(text);
  w->repaint();
}

void HideWaitMessage() {
  if (frmMessage* w = ExistingWaitMessage()) {
    w->lblMessage->setText(QString::fromLatin1(kWaitSearching));
    w->hide();
    GiveActivationBack();
  }
}

void UnloadWaitMessage() {
  if (frmMessage* w = ExistingWaitMessage()) {
    w->lblMessage->setText(QString::fromLatin1(kWaitSearching));
    delete w;
    GiveActivationBack();
  }
}
