#include "utilities/DataFileMail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/SystemWords.h"
#include "db/Db.h"
#include "db/Office.h"
#include "platform/FileAccess.h"
#include "platform/Mail.h"
#include "platform/PartFiles.h"
#include "shell/Startup.h"
#include "utilities/DatabaseFile.h"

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

QString DataFileArchivePath(const QString& databasePath) {
  return BackupLocation(databasePath).folder + QString::fromLatin1(kDataFileArchiveName);
}

namespace {

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString SnapshotName(const QString& archivePath) { return PartName(archivePath + QStringLiteral(".snapshot")); }

// The one sentence every failure of the archive's own making is told in:
// "<archive> could not be made: <reason>.", ending in one full stop however
// the reason ends.
QString NotMade(const QString& archivePath, QString why) {
  why = why.trimmed();
  while (why.endsWith(QLatin1Char('.'))) why.chop(1);
  return QStringLiteral("%1 could not be made: %2.").arg(Shown(archivePath), why);
}

// The folders the zip library gave an earlier version's snapshots: the
// program's temporary folders, named by the program.
QString EarlierSnapshotFolderPattern() {
  QString program = QCoreApplication::applicationName();
  if (program.isEmpty()) program = QStringLiteral("qt_temp");
  return QStringLiteral("^%1-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(program));
}

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
};

// An earlier version's snapshot folder, whole, when `folder` is one: this
// user's real folder holding nothing but plain files of this user's named as
// the database file or its journal, none of them the open database file, and
// nothing in it changed since `writtenBefore`. The files to remove, or nullopt
// when the folder is to be left.
std::optional<QStringList> EarlierSnapshotFiles(const QString& folder, const QStringList& names, const FileId& live,
                                                time_t writtenBefore) {
  struct stat st {};
  if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      st.st_mtime >= writtenBefore)
    return std::nullopt;
  QStringList files;
  const QDir dir(folder);
  bool whole = true;
  ForEachName(folder, [&](const QString& name) {
    const QString path = dir.filePath(name);
    whole = names.contains(name) && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && st.st_mtime < writtenBefore &&
            !(st.st_dev == live.device && st.st_ino == live.inode);
    if (whole) files << path;
    return whole;
  });
  if (!whole) return std::nullopt;
  return files;
}

// An earlier version's snapshot folders in the temporary folder.
int RemoveEarlierSnapshotFolders(const QString& databasePath) {
  const QString databaseName = QFileInfo(databasePath).fileName();
  if (databaseName.isEmpty()) return 0;
  const QStringList names{databaseName, databaseName + QStringLiteral("-journal")};
  FileId live;
  struct stat st {};
  if (::stat(QFile::encodeName(databasePath).constData(), &st) == 0) live = {st.st_dev, st.st_ino};
  const time_t writtenBefore = std::time(nullptr) - time_t(kKeptSnapshotMinutes) * 60;
  const QRegularExpression pattern(EarlierSnapshotFolderPattern());
  const QDir temp(QDir::tempPath());
  int removed = 0;
  // Read one name at a time: the temporary folder may hold many thousands of
  // other programs' files, and none of them is kept in a list.
  ForEachName(temp.path(), [&](const QString& name) {
    if (!pattern.match(name).hasMatch()) return true;
    const QString folder = temp.filePath(name);
    const std::optional<QStringList> files = EarlierSnapshotFiles(folder, names, live, writtenBefore);
    if (!files) return true;
    bool emptied = true;
    for (const QString& file : *files) {
      if (RemoveAbandonedPart(file))
        ++removed;
      else
        emptied = false;
    }
    // Only an empty folder goes: whatever came into it meanwhile stays.
    if (emptied && ::rmdir(QFile::encodeName(folder).constData()) == 0) ++removed;
    return true;
  });
  return removed;
}

// The archive in memory: the zip library writes an archive only by name,
// through a temporary file of its own beside it, or into memory. From memory
// the finished bytes go into the program's own file.
class ArchiveInMemory {
 public:
  ArchiveInMemory() {
    zip_error_init(&error_);
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error_);
    if (!buffer_) return;
    archive_ = zip_open_from_source(buffer_, ZIP_CREATE | ZIP_TRUNCATE, &error_);
    if (archive_) zip_source_keep(buffer_);  // outlives the archive: the finished bytes are read from it
  }
  ~ArchiveInMemory() {
    if (archive_) zip_discard(archive_);
    if (buffer_) zip_source_free(buffer_);
    zip_error_fini(&error_);
  }
  ArchiveInMemory(const ArchiveInMemory&) = delete;
  ArchiveInMemory& operator=(const ArchiveInMemory&) = delete;

  bool isOpen() const { return archive_ != nullptr; }
  QString failure() const { return failure_.isEmpty() ? words(&error_) : failure_; }

  // Adds the entry `name` holding the file open as `fd`, read through a
  // descriptor of its own (the file is read by what it is, not by a name).
  bool add(const QString& name, int fd) {
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    FILE* file = own >= 0 ? ::fdopen(own, "rb") : nullptr;
    if (!file) {
      if (own >= 0) ::close(own);
      return fail(SystemReason(errno));
    }
    zip_source_t* source = zip_source_filep(archive_, file, 0, -1);  // takes the file
    if (!source) {
      std::fclose(file);
      return fail(archiveWords());
    }
    if (zip_file_add(archive_, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      return fail(archiveWords());
    }
    return true;
  }

  // Finishes the archive and writes its bytes into `out`.
  bool writeTo(OwnFile& out) {
    if (zip_close(archive_) != 0) return fail(archiveWords());
    archive_ = nullptr;
    if (zip_source_is_deleted(buffer_) || zip_source_open(buffer_) < 0) return fail(sourceWords());
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    bool written = true;
    for (;;) {
      const zip_int64_t n = zip_source_read(buffer_, chunk.data(), zip_uint64_t(chunk.size()));
      if (n < 0) {
        fail(sourceWords());
        written = false;
        break;
      }
      if (n == 0) break;
      if (!out.write(QByteArray::fromRawData(chunk.constData(), qsizetype(n)))) {
        // The reason alone: the archive is told by its own name, not by the
        // temporary one it is written under.
        fail(out.reason());
        written = false;
        break;
      }
    }
    zip_source_close(buffer_);
    return written;
  }

 private:
  static QString words(const zip_error_t* error) {
    return QString::fromLocal8Bit(zip_error_strerror(const_cast<zip_error_t*>(error)));
  }
  QString archiveWords() const { return QString::fromLocal8Bit(zip_strerror(archive_)); }
  QString sourceWords() const { return words(zip_source_error(buffer_)); }
  bool fail(const QString& why) {
    failure_ = why;
    return false;
  }

  zip_error_t error_;
  zip_source_t* buffer_ = nullptr;
  zip_t* archive_ = nullptr;
  QString failure_;
};

}  // namespace

int RemoveAbandonedZipFiles(const QString& archivePath, const QString& databasePath) {
  // Beside the archive, the program's own abandoned files (the archive's and
  // the snapshot's, with the snapshot's journal once the snapshot is gone).
  // An earlier version's temporaries there ("Taxcoll.zip." and six letters)
  // cannot be told from a clerk's kept copy ("Taxcoll.zip.Monday") and stay.
  return RemoveAbandonedParts(QFileInfo(archivePath).absolutePath(), databasePath) +
         RemoveEarlierSnapshotFolders(databasePath);
}

bool ZipDataFile(Db& db, const QString& archivePath, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  RemoveAbandonedZipFiles(archivePath, db.path());
  // A folder or the district file itself under the archive's name: told
  // before anything is written.
  if (FolderStandsAt(archivePath))
    return fail(QStringLiteral("%1 is a folder: the archive was not made in its place.").arg(Shown(archivePath)));
  if (const QString refused = DistrictFileRefusal(archivePath); !refused.isEmpty()) return fail(refused);

  // Both files are made new and held while they are written: a link or
  // another's file under their names is left as it is, and another copy of
  // the program starting meanwhile leaves them alone.
  // Both hold the district's data: as private as its file.
  QString unseen;
  const std::optional<FileAccess> access = AccessOf(db.path(), &unseen);
  if (!access) return fail(unseen);
  OwnFile archive(PartName(archivePath), &*access);
  if (!archive.isOpen()) return fail(archive.failure());
  OwnFile snapshot(SnapshotName(archivePath), &*access);
  if (!snapshot.isOpen()) {
    archive.discard();
    return fail(snapshot.failure());
  }
  // The snapshot goes with the journal the engine may leave beside it,
  // removed while the snapshot's name is still held.
  auto discardSnapshot = [&] {
    if (snapshot.isOpen()) ClearSnapshotJournal(snapshot.path(), nullptr);
    snapshot.discard();
  };
  auto failed = [&](const QString& why) {
    discardSnapshot();
    archive.discard();
    return fail(why);
  };
  try {
    // The snapshot: the open database in one consistent state, read by a
    // connection of its own. A journal an earlier run left beside it goes
    // first, now that the snapshot's name is held; anything else under the
    // journal's name is told (the engine would not write through it either).
    if (QString why; !ClearSnapshotJournal(snapshot.path(), &why)) return failed(why);
    WriteCompactCopy(db.path(), snapshot.path(), db.busyTimeout());
    FileFaultPoint(QStringLiteral("zip-snapshot"));
    if (!snapshot.stillNamed())
      return failed(QStringLiteral("%1 was replaced by another file while it was written; no archive was made.")
                        .arg(Shown(snapshot.path())));

    // One entry, named as the database file.
    ArchiveInMemory zip;
    if (!zip.isOpen() || !zip.add(QFileInfo(db.path()).fileName(), snapshot.handle()) || !zip.writeTo(archive))
      return failed(NotMade(archivePath, zip.failure()));
    discardSnapshot();
    if (!archive.sync())
      return failed(QStringLiteral("%1 could not be written to the disk.").arg(Shown(archive.path())));
    FileFaultPoint(QStringLiteral("zip-written"));
    if (!archive.replace(archivePath)) return fail(archive.failure());
    return true;
  } catch (const DbError& e) {
    // A full disk in the program's words, as the archive's own writing tells it.
    return failed(e.diskFull() ? NotMade(archivePath, SystemReason(ENOSPC)) : e.message());
  } catch (const std::exception& e) {
    return failed(QString::fromLocal8Bit(e.what()));
  }
}

namespace {
// At start-up, what a zip killed midway left.
void RemoveAbandonedZipFilesAtStart(Db& db) {
  if (!db.path().isEmpty()) RemoveAbandonedZipFiles(DataFileArchivePath(db.path()), db.path());
}
[[maybe_unused]] const bool removesAbandonedZipFilesAtStart = RegisterStartupCheck(&RemoveAbandonedZipFilesAtStart);
}  // namespace

bool MailDataFile(const QString& archivePath, const QString& mailText, QString* error) {
  MailMessage m;
  m.to = SupportMailbox();
  m.subject = mailText;
  m.body = mailText;
  m.attachmentPath = archivePath;
  return SendMail(m, error);
}
