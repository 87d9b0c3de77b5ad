#include "utilities/frmBackupData.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "db/Db.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"
#include "shell/ProgressDisplay.h"
#include "shell/TaskWindows.h"
#include "utilities/BackupRestore.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmBackupData)

namespace {

// What the back-up window says of a copy under way (the back-up file, or
// the copy on the desktop): "%1 of %2" are the pages written of the pages it
// takes.
QString BackupProgressWords(bool onTheDesktop, CopyProgress::Step step) {
  if (step == CopyProgress::Step::Writing)
    return onTheDesktop ? QStringLiteral("Copying the data to your desktop:\npage %1 of %2")
                        : QStringLiteral("Copying the data into the backup file:\npage %1 of %2");
  return onTheDesktop
             ? QStringLiteral("Checking the copy on your desktop as Restore Data checks a backup.\nPlease wait.")
             : QStringLiteral("Checking the backup file as Restore Data checks a backup.\nPlease wait.");
}

}  // namespace

frmBackupData::frmBackupData()
    : FileUtilityWindow({QStringLiteral("BACKUP Tax Collector Data"), QStringLiteral("lblBackupMessage"),
                         QStringLiteral("  You are about to make a backup of your Tax Collector database.   Use the "
                                        "RESTORE option in the UTILITIES menu to retrieve your data."),
                         QStringLiteral("fraBackupDatabase"), QStringLiteral("Backup Tax Collector Database"),
                         QStringLiteral("   Copy the Tax Collector database backup to your desktop.             "
                                        "(This is useful if you plan to make a copy of the data file on CD"),
                         QStringLiteral("cmdBackup"), QStringLiteral("&Backup")}) {
  connect(cmdAction, &QPushButton::clicked, this,
          Guarded(this, {QStringLiteral("The database could not be backed up."), QStringLiteral("No backup was made.")},
                  &frmBackupData::cmdBackup_Click));
}

void frmBackupData::cmdBackup_Click() {
  const QString title = QString::fromLatin1(kBackupTitle);
  // Beside the database file, or beside the file the data source's link
  // leads to where only that folder may be written; the names the program
  // keeps there are refused.
  const DatabaseLocation into = BackupLocation(database_.path());
  txtFileLocation->setText(into.folder);
  if (refuseFileName(title, BackupNameRefusal(txtFileName->text(), into))) return;
  const QString name = txtFileName->text().trimmed();
  const QString backup = into.folder + name;
  QString desktopCopy;
  if (!desktopPath(name, QStringLiteral("There is no desktop folder to copy the backup to."), title, &desktopCopy))
    return;
  // A file under the name is replaced unasked only when it is an earlier
  // back-up of this district's data; the copy judges again before it
  // takes the name.
  for (const QString& target : {backup, desktopCopy}) {
    if (target.isEmpty()) continue;
    const QString refusal = BackupTargetRefusal(gConnection, target);
    if (!refusal.isEmpty() && refuseFileName(title, BackupRefusedMessage(refusal))) return;
  }

  showWaitMessage(QStringLiteral(" ***  Backing Up Data  *** ***  Please Wait  ***"));
  if (!ReleaseDatabase(objectName(), FileHold::Read)) {
    hideWaitMessage();
    MsgBox(QStringLiteral("A window was kept open with its unfinished entry. No backup was made."), MsgButtons::Ok,
           MsgIcon::Exclamation, title);
    return;
  }
  // A district found kept closed as the copy began: nothing was copied, and
  // once the file is attached again the refusal is told as every window's.
  QString failure;
  std::optional<DbError> keptClosed;
  try {
    // How far each copy has come, in the middle of the window, while it is
    // written and checked.
    LongStepShown shown(this, QStringLiteral("BackupProgress"), 100, LongStepShown::Shown::AtOnce);
    failure = BackupDatabase(database_.path(), backup, desktopCopy, [&](const QString& copy, const CopyProgress& p) {
      shown.progress(BackupProgressWords(copy != backup, p.step), p.done, p.total);
    });
  } catch (const DbError& e) {
    if (!e.keptClosed()) throw;
    keptClosed = e;
  }
  QString why;
  if (!ReattachDatabase(database_.path(), &why)) {
    hideWaitMessage();
    MsgBox(QStringLiteral("The database %1 could not be reopened: %2\n\nPlease close the program and call support.")
               .arg(database_.path(), why),
           MsgButtons::Ok, MsgIcon::Critical, title);
    return;
  }
  if (keptClosed) {
    hideWaitMessage();
    throw *keptClosed;
  }
  if (!failure.isEmpty()) {
    hideWaitMessage();
    MsgBox(failure, MsgButtons::Ok, MsgIcon::Critical, title);
    return;
  }
  // The message names the files written, so the office knows where its back-up is.
  QStringList written = {backup};
  if (!desktopCopy.isEmpty()) written << desktopCopy;
  for (QString& file : written) file = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
  MsgBox(QStringLiteral("Your data has been backed up successfully!\n\n") + written.join(QLatin1Char('\n')),
         MsgButtons::Ok, MsgIcon::Information, title);
  close();
}
