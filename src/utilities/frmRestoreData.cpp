#include "utilities/frmRestoreData.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/TaskWindows.h"
#include "utilities/BackupRestore.h"
#include "shell/CommandGuard.h"
#include "shell/Globals.h"

REGISTER_TASK_WINDOW_OPEN_WHILE_KEPT_CLOSED(frmRestoreData)

frmRestoreData::frmRestoreData()
    : FileUtilityWindow({QStringLiteral("RESTORE Tax Collector Data"), QStringLiteral("lblRestoreMessage"),
                         QStringLiteral("You are about to restore a previous backup of your Tax Collector database. "
                                        "Using the feature will destroy all data currently in your database."),
                         QStringLiteral("fraRestoreDatabase"), QStringLiteral("Restore Tax Collector Database"),
                         QStringLiteral("   Copy the Tax Collector database backup from your desktop.          "
                                        "(This is useful if you plan to restore the data file from a CD.)"),
                         QStringLiteral("cmdRestore"), QStringLiteral("&Restore")}) {
  connect(chkDesktop, &QCheckBox::toggled, this, &frmRestoreData::chkDesktop_Click);
  connect(cmdAction, &QPushButton::clicked, this,
          Guarded(this, ChangeAction("The database could not be restored."), &frmRestoreData::cmdRestore_Click));
}

void frmRestoreData::chkDesktop_Click() { txtFileLocation->setVisible(!chkDesktop->isChecked()); }

void frmRestoreData::cmdRestore_Click() {
  // The restore puts other data in the file's place: it is the way out of a
  // district kept closed (a damaged file beside a journal kept aside), and
  // of data restored at another desk, so its step does not look for either.
  gConnection.checkRestoreMarkAtNextStatement(false);
  const QString title = QString::fromLatin1(kRestoreTitle);
  if (!acceptFileName(title)) return;
  const QString name = txtFileName->text().trimmed();
  // Where a back-up is made now, else where the data source's link or the
  // file it leads to stands; the location shows the folder it is taken from.
  QString backup = BackupToRestore(database_.path(), name);
  txtFileLocation->setText(QFileInfo(backup).absolutePath() + '/');
  if (!desktopPath(name, QStringLiteral("There is no desktop folder to restore the backup from."), title, &backup))
    return;

  // A database file that cannot be written, a back-up that cannot be read,
  // and too little room are told before the question. What stopped restores
  // left beside the file goes first (as the restore's own clean-up would), so
  // that the room it took counts as free.
  RemoveRestoreLeftovers(database_.path());
  for (const QString& refusal : {RestoreTargetRefusal(database_.path()), BackupReadRefusal(backup),
                                 RestoreRoomRefusal(database_.path(), backup)})
    if (!refusal.isEmpty()) {
      MsgBox(refusal, MsgButtons::Ok, MsgIcon::Exclamation, title);
      return;
    }

  auto notRestored = [] {
    MsgBox(QStringLiteral("File Not Restored"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("Restore Database"));
  };
  const QString changed =
      QLocale::c().toString(QFileInfo(database_.path()).lastModified(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
  if (MsgBox(QStringLiteral("Do you want to restore the file named '") + database_.path() +
                 QStringLiteral("' with a date of '") + changed + QStringLiteral("'?"),
             MsgButtons::YesNo, MsgIcon::Question, title) != MsgAnswer::Yes) {
    notRestored();
    return;
  }

  showWaitMessage(QStringLiteral("  ***  Restoring Data  ***   ***  Please Wait  ***"));
  if (!ReleaseDatabase(objectName())) {
    // A window was kept open with its unfinished entry.
    hideWaitMessage();
    notRestored();
    return;
  }
  const RestoreResult result = RestoreDatabase(database_.path(), backup, Clock::now());
  using Kind = RestoreResult::Kind;
  switch (result.kind) {
    case Kind::Restored:
      MsgBox(QStringLiteral("Your data has been restored successfully!") +
                 (result.message.isEmpty() ? QString() : QStringLiteral("\n\n") + result.message),
             MsgButtons::Ok, MsgIcon::Information, title);
      close();
      return;
    case Kind::RestoredNotReopened:
      MsgBox(result.message, MsgButtons::Ok, MsgIcon::Exclamation, title);
      close();
      return;
    case Kind::NotValid:
    case Kind::Fatal:
      MsgBox(result.message, MsgButtons::Ok, MsgIcon::Critical, title);
      close();
      return;
    case Kind::Refused:
    case Kind::Failed:
      hideWaitMessage();
      MsgBox(result.message, MsgButtons::Ok, MsgIcon::Critical, title);
      return;
  }
}
