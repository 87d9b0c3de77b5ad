#include "utilities/DataFileMail.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "db/Db.h"
#include "db/Office.h"
#include "platform/Mail.h"

QString SupportMailbox() {
  const QString configured = qEnvironmentVariable("TAXCOLL_SUPPORT_MAIL").trimmed();
  return configured.isEmpty() ? QString::fromLatin1(kSupportMailbox) : configured;
}

std::optional<QString> DataFileMailText(Db& db) {
  auto office = ReadOfficeKey(db);
  if (!office) return std::nullopt;
  return QStringLiteral("Marrowdale County Tax Collector Data File - District ") + office->district + '-' +
         office->ward;
}

bool ZipDataFile(Db& db, const QString& archivePath, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QFile::remove(archivePath);
  if (QFileInfo::exists(archivePath)) return fail(QStringLiteral("%1 could not be replaced.").arg(archivePath));

  // The snapshot: the open database in one consistent state, under the
  // database file's own name.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return fail(QStringLiteral("No temporary folder for the snapshot."));
  const QString entryName = QFileInfo(db.path()).fileName();
  const QString snapshot = scratch.filePath(entryName);
  try {
    db.exec(QStringLiteral("VACUUM INTO ?"), {snapshot});
  } catch (const DbError& e) {
    return fail(e.message());
  }

  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    QString why = QString::fromLocal8Bit(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return fail(QStringLiteral("%1 could not be created: %2").arg(archivePath, why));
  }
  zip_source_t* source = zip_source_file(archive, QFile::encodeName(snapshot).constData(), 0, -1);
  if (!source || zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
    if (source) zip_source_free(source);
    QString why = QString::fromLocal8Bit(zip_strerror(archive));
    zip_discard(archive);
    return fail(why);
  }
  if (zip_close(archive) != 0) {
    QString why = QString::fromLocal8Bit(zip_strerror(archive));
    zip_discard(archive);
    QFile::remove(archivePath);
    return fail(QStringLiteral("%1 could not be written: %2").arg(archivePath, why));
  }
  return true;
}

bool MailDataFile(const QString& archivePath, const QString& mailText, QString* error) {
  MailMessage m;
  m.to = SupportMailbox();
  m.subject = mailText;
  m.body = mailText;
  m.attachmentPath = archivePath;
  return SendMail(m, error);
}
