/*
 * A task window with one button that zips the district's data file and mails the archive, showing
 * a wait message for each step. The click first reads the mail text from the district table, then
 * locates the database file, zips it to the archive path and mails that archive. Each failure
 * hides the wait message and shows a critical box, and only a full success closes the window.
 */
#include "utilities/frmEmailDataFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include "platform/Prompter.h"
#include "shell/Form.h"
#include "shell/frmMessage.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "utilities/WindowPlacement.h"
#include "utilities/DataFileMail.h"
#include "utilities/DatabaseFile.h"
#include "shell/CommandGuard.h"

REGISTER_TASK_WINDOW(frmEmailDataFile)

frmEmailDataFile::frmEmailDataFile() {
  setWindowTitle(QStringLiteral("Zip And Email Data File"));
  Form::SetOuterSize(this, 4800, 3600);
  auto* b =
      Form::Button(this, QStringLiteral("cmdZipAndEmail"), QStringLiteral("Zip And Email"), 1320, 1380, 2055, 615);
  connect(b, &QPushButton::clicked, this,
          Guarded(this, {QStringLiteral("The data file could not be sent."), QStringLiteral("Nothing was sent.")},
                  &frmEmailDataFile::cmdZipAndEmail_Click));
  OnCommandFailed(this, [] { HideWaitMessage(); });
  CentreOnFirstShow(this);
}

void frmEmailDataFile::cmdZipAndEmail_Click() {
  const QString title = QString::fromLatin1(kDataFileMailTitle);
  // Hides the wait message before showing the box, so the box never sits under the wait window;
  // returning its void result ends the click.
  auto failed = [&](const QString& text) {
    HideWaitMessage();
    MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, title);
  };
  const std::optional<QString> mailText = DataFileMailText(gConnection);
  // With no district row there is no mail text, so nothing is zipped.
  if (!mailText) return failed(QStringLiteral("The district table has no row. The data file was not sent."));
  const DatabaseLocation database = LocateDatabaseFile();
  const QString archive = DataFileArchivePath(database.path());

  QString why;
  ShowWaitMessage(QString::fromLatin1(kWaitZipping));
  if (!ZipDataFile(gConnection, archive, &why))
    return failed(QStringLiteral("The data file could not be zipped: %1\n\nNothing was sent.").arg(why));
  ShowWaitMessage(QString::fromLatin1(kWaitEmailing));
  if (!MailDataFile(archive, *mailText, &why))
    return failed(QStringLiteral("The data file could not be e-mailed: %1").arg(why));
  HideWaitMessage();
  // An archive not beside the data source's name (beside the file its link
  // leads to) is named, so the office knows where it is.
  QString done = QStringLiteral("Marrowdale County Tax Collector Data File has been E-Mailed");
  // Only the folders are compared. For example, an archive at C:/data/Taxcoll.zip beside C:/data/x
  // adds no path, while an archive in any other folder has its native path appended.
  if (QFileInfo(archive).absolutePath() != QFileInfo(database.path()).absolutePath())
    done += QStringLiteral("\n\n") + QDir::toNativeSeparators(archive);
  MsgBox(done, MsgButtons::Ok, MsgIcon::None, title);
  // Only a success closes the window; each failure leaves it open for another try.
  close();
}
