/*
 * Builds a window from texts the caller passes in. Its upper frame shows the folder and file name
 * of the database found at construction, and a hidden, opaque message label sits over those two
 * rows. Its lower frame holds a wrapping desktop check box, a read-only backup folder and an
 * editable backup file name. Derived windows check the typed name with acceptFileName or
 * refuseFileName, may point the target at the desktop with desktopPath, and put showWaitMessage
 * and hideWaitMessage around long work; a failed command hides the message by itself.
 */
#include "utilities/FileUtilityWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/Desktop.h"
#include "shell/CommandGuard.h"
#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/WindowSupport.h"
#include "utilities/BackupRestore.h"
#include "utilities/WindowPlacement.h"

namespace {

// A check box whose long caption wraps over several lines.
class WrappingCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // The style draws the check box with its caption taken out. The text is then drawn by hand,
  // word-wrapped and vertically centred, from 4 pixels right of the indicator to the widget's
  // right edge.
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Without this the style would also paint the caption on one line, under the wrapped copy.
    option.text.clear();
    p.drawControl(QStyle::CE_CheckBox, option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    p.drawText(rect().adjusted(indicator.right() + 4, 0, 0, 0), Qt::TextWordWrap | Qt::AlignVCenter, text());
  }
};

}  // namespace

FileUtilityWindow::FileUtilityWindow(const Texts& t) {
  setWindowTitle(t.caption);
  Form::SetOuterSize(this, 6625, 5800);
  // Must come first: the labels and text boxes below read the folder, file name, path and default
  // backup name from it.
  database_ = LocateDatabaseFile();

  auto* current = Form::Frame(this, QStringLiteral("fraCurrentDatabaseInfo"),
                              QStringLiteral("Current Database Information"), 120, 120, 6375, 2520);
  auto* explanation = Form::Label(current, t.explanationName, t.explanation, 240, 300, 5895, 855);
  explanation->setWordWrap(true);
  Form::Label(current, QStringLiteral("lblLocation"), QStringLiteral("Location:"), 240, 1320, 1035, 285);
  lblLocation1 = Form::Label(current, QStringLiteral("lblLocation1"), database_.folder, 1320, 1320, 4815, 285);
  Form::Label(current, QStringLiteral("lblFileName"), QStringLiteral("File Name:"), 240, 1800, 1035, 285);
  lblFileName1 = Form::Label(current, QStringLiteral("lblFileName1"), database_.fileName, 1320, 1800, 4815, 285);
  // Its rectangle (top 1260, height 1020) covers the Location and File Name rows at 1320 and 1800.
  // With its background filled, it hides those rows while shown.
  lblMessage = Form::Label(current, QStringLiteral("lblMessage"), QString(), 240, 1260, 5895, 1020);
  lblMessage->setAlignment(Qt::AlignCenter);
  lblMessage->setAutoFillBackground(true);
  lblMessage->hide();
  // A command that fails part way takes its "please wait" away before the message.
  OnCommandFailed(this, [this] { hideWaitMessage(); });

  auto* panel = Form::Frame(this, t.panelName, t.panelCaption, 120, 2760, 6375, 2160);
  chkDesktop = Form::Place<WrappingCheckBox>(panel, QStringLiteral("chkDesktop"), 240, 300, 5895, 690);
  chkDesktop->setText(t.desktopCaption);
  Form::Label(panel, QStringLiteral("lblFileLocation"), QStringLiteral("Location:"), 240, 1140, 1035, 285);
  txtFileLocation = Form::TextBox(panel, QStringLiteral("txtFileLocation"), 1320, 1110, 4815, 315);
  txtFileLocation->setText(BackupLocation(database_.path()).folder);
  txtFileLocation->setReadOnly(true);
  // Giving the base the button colour makes the locked folder look different from the editable
  // name below it.
  QPalette face = txtFileLocation->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  txtFileLocation->setPalette(face);
  Form::Label(panel, QStringLiteral("lblBackupFileName"), QStringLiteral("File Name:"), 240, 1620, 1035, 285);
  txtFileName = Form::TextBox(panel, QStringLiteral("txtFileName"), 1320, 1590, 4815, 315);
  txtFileName->setText(database_.defaultBackupName());

  cmdAction = Form::Button(this, t.actionName, t.actionCaption, 1560, 5100, 1575, 495);
  cmdCancel = Form::Button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 3480, 5100, 1575, 495);
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
  // The buttons stand below what 5800 twips leave inside the frame.
  Form::GrowToHold(this, 120);
  CentreOnFirstShow(this);
}

bool FileUtilityWindow::acceptFileName(const QString& title) {
  // An acceptable name passes an empty refusal, so refuseFileName returns false and the negation
  // gives true.
  return !refuseFileName(
      title, IsAcceptableFileName(txtFileName->text(), database_) ? QString() : UnacceptableFileNameMessage());
}

bool FileUtilityWindow::refuseFileName(const QString& title, const QString& refusal) {
  // An empty refusal shows nothing and keeps the focus where it is.
  if (refusal.isEmpty()) return false;
  MsgBox(refusal, MsgButtons::Ok, MsgIcon::Exclamation, title);
  WindowSupport::BackAfterRefusal(txtFileName);
  return true;
}

bool FileUtilityWindow::desktopPath(const QString& name, const QString& noDesktop, const QString& title,
                                    QString* path) {
  if (!chkDesktop->isChecked()) return true;
  const QString desktop = GetDesktopFolder();
  if (desktop.isEmpty()) {
    MsgBox(noDesktop, MsgButtons::Ok, MsgIcon::Exclamation, title);
    return false;
  }
  *path = desktop + '/' + name;
  return true;
}

void FileUtilityWindow::showWaitMessage(const QString& text) {
  lblMessage->setText(text);
  lblMessage->show();
  lblMessage->raise();
  // Painting at once lets the text appear before work that keeps the event loop busy.
  lblMessage->repaint();
}

void FileUtilityWindow::hideWaitMessage() { lblMessage->hide(); }
