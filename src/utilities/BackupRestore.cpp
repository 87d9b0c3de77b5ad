#include "utilities/BackupRestore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <optional>

#include "core/SystemWords.h"
#include "core/PublicFunctions.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/InPlaceRestore.h"
#include "db/Office.h"
#include "platform/FileAccess.h"
#include "platform/JournalWords.h"
#include "platform/KeptJournals.h"
#include "platform/PartFiles.h"
#include "shell/Globals.h"
#include "shell/Startup.h"

namespace {

// Whose data a database file holds: the office's district and ward and the
// county row's tax year.
struct DistrictData {
  OfficeKey key;
  QString taxYear;
};

// Read as the first statement of a step, this is where the step learns
// that the district is kept closed or was restored at another desk: that is
// the step's refusal, and goes on to be told as one.
std::optional<DistrictData> ReadDistrictData(Db& db) {
  try {
    const std::optional<OfficeKey> key = ReadOfficeKey(db);
    if (!key) return std::nullopt;
    return DistrictData{*key, ReadTaxYear(db)};
  } catch (const DbError& e) {
    if (e.keptClosed() || e.restoredAtAnotherDesk()) throw;
    return std::nullopt;
  }
}

QString DistrictWords(const DistrictData& d) {
  const QString year = d.taxYear.trimmed();
  return QStringLiteral("district %1, ward %2, %3")
      .arg(d.key.district, d.key.ward,
           year.isEmpty() ? QStringLiteral("no tax year") : QStringLiteral("tax year ") + year);
}

// A path with its folder resolved (links and "." or ".." taken out) and its
// own name as it is.
QString WithFolderResolved(const QString& path) {
  const QFileInfo file(path);
  const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
  return (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
}

// Whether writing `target` would replace the file that names the database:
// the name the program reads it by, or the file that name finally leads to.
bool NamesOdbcIni(const QString& target, const QString& odbcIni) {
  if (odbcIni.isEmpty()) return false;
  const QString typed = WithFolderResolved(target);
  if (typed == WithFolderResolved(odbcIni)) return true;
  const QString real = QFileInfo(odbcIni).canonicalFilePath();
  return !real.isEmpty() && typed == real;
}

QString TargetRefusal(const std::optional<DistrictData>& ours, const QString& target, const QString& databasePath) {
  const QString shown = QDir::toNativeSeparators(target);
  auto left = [&](const QString& what) { return QStringLiteral("%1 %2; it was left as it is.").arg(shown, what); };
  // The live file under another name (the data source names it through a
  // link) or a link to it: a back-up in its place would throw away whatever
  // another desk posts while the copy is written.
  if (IsDistrictFile(target) || LeadsToFile(target, databasePath))
    return left(QStringLiteral("is the district's own tax collector data file, the one the program works on"));
  struct stat st {};
  // Nothing there, or nothing that can be looked at: the copy tells why it
  // cannot be made.
  if (::lstat(QFile::encodeName(target).constData(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) return left(QStringLiteral("is a symbolic link, not an earlier backup of this district"));
  if (S_ISDIR(st.st_mode)) return left(QStringLiteral("is a folder"));
  if (!S_ISREG(st.st_mode)) return left(QStringLiteral("is not a plain file (a device, a pipe or a socket)"));
  // A journal beside it holds changes a program was writing into it.
  if (HasJournal(target))
    return left(
        QStringLiteral("has a journal file beside it (%1-journal or %1-wal): a program may be writing it").arg(shown));
  if (const int fd = OpenPlainFileToRead(target); fd >= 0)
    ::close(fd);
  else
    return left(QStringLiteral("could not be read to see what it holds (%1)")
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
  Db file;
  if (!file.open(target, nullptr, Db::Access::ReadOnlyImmutable))
    return left(QStringLiteral("is not a tax collector database"));
  const std::optional<DistrictData> theirs = ReadDistrictData(file);
  if (!theirs) return left(QStringLiteral("is a tax collector database that names no district"));
  if (!ours) return left(QStringLiteral("holds the data of %1").arg(DistrictWords(*theirs)));
  if (theirs->key.key() != ours->key.key())
    return left(QStringLiteral("holds the data of another district (%1)").arg(DistrictWords(*theirs)));
  if (theirs->taxYear != ours->taxYear)
    return left(QStringLiteral("holds this district's data of another tax year (%1)")
                    .arg(theirs->taxYear.trimmed().isEmpty() ? QStringLiteral("none") : theirs->taxYear.trimmed()));
  return {};  // an earlier back-up of the same data
}

// The file a restore writes: the file the data source's link leads to, or
// the database file under its real folder (a link in the path to it is
// followed, as every step follows it, and only a link put in the file's own
// place is refused when it is opened).
QString RestoredFile(const QString& databasePath) {
  const QFileInfo named(databasePath);
  return named.isSymLink() ? named.canonicalFilePath() : WithFolderResolved(databasePath);
}

// Whether the finished name of a temporary file beside the district file
// named `fileName` is one a restore writes there: the copy of the back-up it
// writes in (each user's, "<file>.restoring-<user id>", and the one name
// every user's had before, "<file>.restoring") or a dated safety copy.
bool IsRestoresCopy(const QString& finished, const QString& fileName) {
  return IsSafetyCopyName(finished) || IsRestoringCopyName(finished, fileName);
}

// The safety copy of the district file under `path`: its bytes as they
// stand, read through the restore's own handle on it (which holds the file's
// lock); checked as a database only where the engine could read the file.
CopyTarget SafetyCopyTarget(InPlaceRestore& restore, const QString& file, const QString& path, bool checked) {
  auto bytes = [&restore, file](OwnFile& copy, QString* why) {
    if (restore.readTarget([&](const QByteArray& piece) { return copy.write(piece); })) return true;
    *why = restore.error().isEmpty() ? copy.failure()
                                     : QStringLiteral("%1 could not be read: %2").arg(file, restore.error());
    return false;
  };
  return CopyTarget{path, {}, {}, bytes, checked};
}

// What the engine found of a damaged file, in words that hold for the file
// a copy of it was made from (`copy`, the copy it checked): the engine's
// finding as it stands where it names nothing of the copy; where it was
// found in a page, that a page was found damaged, with the finding without
// where ("On tree page 411 cell 10: Rowid 90 out of order" is "Rowid 90 out
// of order"), or without the finding where it tells only of pages ("2nd
// reference to page 7").
QString DamageFound(const FileCheckFailure& found, const QString& copy) {
  if (found.copying)
    return QStringLiteral("the engine could not read it through to copy it (\"%1\")").arg(found.finding);
  static const QRegularExpression where(
      QStringLiteral("^(On (tree )?page \\d+|Tree \\d+ page \\d+)( cell \\d+| at right child| right child)?:\\s*"));
  static const QRegularExpression ofPages(QStringLiteral("page|byte|offset|ptr ?map|freelist"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString said = found.finding;
  const bool inAPage = said.contains(where);
  said.remove(where);
  const bool quoted = !said.isEmpty() && !said.contains(ofPages);
  if (quoted && !inAPage) return QStringLiteral("the engine's check of %1 says \"%2\"").arg(copy, said);
  const QString page = QStringLiteral("the engine's check of %1 found one of its pages damaged").arg(copy);
  return quoted ? page + QStringLiteral(" (\"%1\")").arg(said) : page;
}

}  // namespace

bool IsAcceptableFileName(const QString& typed, const DatabaseLocation& database) {
  const QString name = typed.trimmed();
  if (name.isEmpty() || name.contains('/') || name.contains(QStringLiteral(".."))) return false;
  return name != database.fileName;
}

QString UnacceptableFileNameMessage() {
  return QStringLiteral(
      "Please enter a file name. It may not hold \"/\" or \"..\" and may not be the name of the database file "
      "itself.");
}

QString BackupNameRefusal(const QString& typed, const DatabaseLocation& database, const QString& odbcIni) {
  if (!IsAcceptableFileName(typed, database)) return UnacceptableFileNameMessage();
  const QString name = typed.trimmed();
  const QString file = database.fileName;
  auto kept = [&](const QString& what) {
    return QStringLiteral("\"%1\" is the name of %2. Please type another file name.").arg(name, what);
  };
  if (name == file + QStringLiteral("-journal"))
    return kept(QStringLiteral("the database's journal, which the database keeps beside its file while it writes"));
  if (name == file + QStringLiteral("-wal")) return kept(QStringLiteral("the database's write-ahead log"));
  if (name == file + QStringLiteral("-shm")) return kept(QStringLiteral("the index of the database's write-ahead log"));
  if (IsKeptJournalName(name, file + QStringLiteral("-journal")))
    return kept(QStringLiteral("a journal that stood beside the database, kept aside"));
  if (IsKeptClosingName(name, file + QStringLiteral("-journal")))
    return kept(QStringLiteral("the journal that keeps the damaged database closed"));
  if (IsKeptNoteName(name, file + QStringLiteral("-journal")))
    return kept(QStringLiteral("the note of the damaged database as it was when its journal was kept aside"));
  if (IsEmptiedFileCopyName(name, file))
    return kept(QStringLiteral("the copy of what the database held, kept before a change taken back emptied it"));
  if (BearsPartMark(name))
    return QStringLiteral(
               "\"%1\" bears the mark of the names the program gives its copies while it writes them "
               "(\".taxcoll-part-\"): a backup under it could be taken for an unfinished copy and removed. Please "
               "type another file name.")
        .arg(name);
  static const QRegularExpression note(QStringLiteral("^\\.findings(\\.[0-9]+)?$"));
  if (name.startsWith(file) && note.match(name.mid(file.size())).hasMatch())
    return kept(QStringLiteral("the data integrity check's note of its findings"));
  if (IsSafetyCopyName(name)) return kept(QStringLiteral("a safety copy of the database that a restore keeps"));
  if (NamesOdbcIni(database.folder + name, odbcIni))
    return QStringLiteral(
               "\"%1\" is the file that names the tax collector database (%2): the program could not find its data "
               "without it. Please type another file name.")
        .arg(name, QDir::toNativeSeparators(odbcIni));
  return {};
}

QString BackupTargetRefusal(Db& district, const QString& target) {
  return TargetRefusal(ReadDistrictData(district), target, district.path());
}

QString UnrestorableBackupMessage(const QString& databasePath, const QString& target, const FileCheckFailure& found) {
  const QString file = QDir::toNativeSeparators(databasePath);
  const QString what = found.damaged ? QStringLiteral("The tax collector data file %1 is damaged: %2.")
                                           .arg(file, DamageFound(found, QStringLiteral("a copy of it")))
                                     : QStringLiteral("The tax collector data file %1 %2.").arg(file, found.finding);
  return what +
         QStringLiteral(
             " Restore Data would refuse such a backup, so no backup was made: nothing was written under the name "
             "%1, and earlier backups are unchanged.\n\nPlease keep your earlier backups. The data can be put right by "
             "restoring "
             "the newest backup made before the damage (Restore Database in the Utilities menu) and entering again "
             "what was posted since it was made.")
             .arg(QDir::toNativeSeparators(target));
}

QString BackupRefusedMessage(const QString& refusal) {
  return refusal + QStringLiteral("\n\nNo backup was made. Please type another file name.");
}

QString BackupDatabase(const QString& databasePath, const QString& backupPath, const QString& desktopCopy,
                       const BackupProgressTold& progress) {
  QString why;
  // Whose data is backed up, to know an earlier back-up of it. The first
  // read asks, as a step's does, whether the district is kept closed: then
  // nothing of it is copied, and the refusal is thrown as the step's.
  std::optional<DistrictData> ours;
  {
    Db source;
    if (!source.open(databasePath, &why))
      return QStringLiteral(
                 "The backup file %1 could not be written: %2\n\nNo backup was made; an earlier backup "
                 "of that name is unchanged.")
          .arg(backupPath, why);
    source.checkRestoreMarkAtNextStatement();
    ours = ReadDistrictData(source);
  }
  // Judged before the copy is written and again right before it takes the
  // name: what stands there may have changed meanwhile. Each copy is
  // checked as Restore Data checks a back-up before it takes its name.
  QString refused;
  FileCheckFailure unrestorable;
  auto copy = [&](const QString& target) {
    refused = TargetRefusal(ours, target, databasePath);
    if (!refused.isEmpty()) return false;
    unrestorable = {};
    CopyTarget to{
        target, PartName(target), [&] { return refused = TargetRefusal(ours, target, databasePath); }, {}, true,
        true,   &unrestorable};
    if (progress) to.progress = [&](const CopyProgress& p) { progress(target, p); };
    return WriteCheckedCopy(databasePath, to, CopyKind::Snapshot, &why);
  };
  // Refused by the check (or found damaged as it was copied): what the
  // engine found, else the office's row it lacks.
  auto unrestorableCopy = [&] { return unrestorable.damaged || !unrestorable.finding.isEmpty(); };
  if (!copy(backupPath)) {
    if (unrestorableCopy()) return UnrestorableBackupMessage(databasePath, backupPath, unrestorable);
    return !refused.isEmpty() ? BackupRefusedMessage(refused)
                              : QStringLiteral(
                                    "The backup file %1 could not be written: %2\n\nNo backup was made; an earlier "
                                    "backup of that name is unchanged.")
                                    .arg(backupPath, why);
  }
  if (!desktopCopy.isEmpty() && !copy(desktopCopy)) {
    if (unrestorableCopy())
      return QStringLiteral(
                 "The backup file %1 was written, but not the copy on your desktop %2: %3, and Restore Data would "
                 "refuse it.\n\nAn earlier copy of that name on the desktop is unchanged.")
          .arg(backupPath, desktopCopy,
               unrestorable.damaged ? DamageFound(unrestorable, QStringLiteral("that copy"))
                                    : QStringLiteral("that copy ") + unrestorable.finding);
    return !refused.isEmpty()
               ? QStringLiteral(
                     "The backup file %1 was written, but not the copy on your desktop: %2\n\nPlease type another "
                     "file name.")
                     .arg(backupPath, refused)
               : QStringLiteral(
                     "The backup file %1 was written, but the copy on your desktop %2 could not be written: "
                     "%3\n\nAn earlier copy of that name on the desktop is unchanged.")
                     .arg(backupPath, desktopCopy, why);
  }
  return {};
}

QString BackupToRestore(const QString& databasePath, const QString& typed) {
  const QString name = typed.trimmed();
  QString first;
  for (const DatabaseLocation& location : BackupLocations(databasePath)) {
    if (!IsAcceptableFileName(name, location)) continue;
    const QString path = location.folder + name;
    if (QFileInfo(path).isFile()) return path;
    if (first.isEmpty()) first = path;
  }
  return first.isEmpty() ? BackupLocation(databasePath).folder + name : first;
}

QString SafetyCopyName(const QDateTime& when) {
  return QStringLiteral("Taxcoll ") + QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd hh-mm-ss AP")) +
         QStringLiteral(".tmp");
}

QString RestoreTargetRefusal(const QString& databasePath) {
  const QString restored = RestoredFile(databasePath);
  if (restored.isEmpty()) return {};  // nothing there: the restore tells
  const QByteArray file = QFile::encodeName(restored);
  const QByteArray folder = QFile::encodeName(QFileInfo(restored).absolutePath());
  // The effective user's right, as a write would be judged (its list
  // included): a 444 file stops an ordinary user and not root; an
  // unchangeable file and a read-only mount stop root too. A file that is
  // not there is the restore's to tell.
  auto readOnly = [](const QByteArray& path) {
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
  };
  // The restore writes the file in place and keeps its journal beside it,
  // as a posting does.
  if (readOnly(file))
    return FileReadOnlyText(databasePath) +
           QStringLiteral(
               " Nothing was restored. A user who may write the file, or the system's administrator "
               "(root), can restore it.");
  if (readOnly(folder))
    return FileReadOnlyText(databasePath, true) +
           QStringLiteral(
               " Nothing was restored. A user who may write the file and its folder, or the system's "
               "administrator (root), can restore it.");
  if (const QString taken = JournalNameTaken(databasePath); !taken.isEmpty())
    return taken + QStringLiteral(" Nothing was restored.");
  return {};
}

QString BackupReadRefusal(const QString& backupPath) {
  const int fd = ::open(QFile::encodeName(backupPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  if (errno == ENOENT) return {};  // the restore tells
  QString reason = QString::fromLocal8Bit(std::strerror(errno));
  if (!reason.isEmpty()) reason[0] = reason[0].toLower();
  return QStringLiteral(
             "The backup file %1 could not be read by you (%2): %3. Nothing was restored. A user who may read it, "
             "or the system's administrator (root), can restore it.")
      .arg(QDir::toNativeSeparators(backupPath), UserName(::geteuid()), reason);
}

namespace {

// The room a restore may take on the disk of the file's folder beyond the
// file itself, besides the safety copy, the back-up's copy and the journal:
// the engine's own writes of its journal's headers.
constexpr qint64 kRestoreSlack = 1 << 20;

QString Megabytes(qint64 bytes) { return QString::number(double(bytes) / double(1 << 20), 'f', 1); }

// The copies stopped restores left beside the district file `file` that
// stand still, in words: each named, what it is, its size and who may remove
// it. A copy a restore under way is writing is not told: it goes as that
// restore ends.
QString LeftoverWords(const QString& file) {
  const QString folder = QFileInfo(file).absolutePath(), fileName = QFileInfo(file).fileName();
  QStringList told;
  ForEachName(folder, [&](const QString& name) {
    const QString finished = FinishedName(name);
    if (finished.isEmpty() || !IsRestoresCopy(finished, fileName)) return true;
    const QString path = folder + QLatin1Char('/') + name;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    const PartWriter writer = WriterOfPart(path);
    if (writer == PartWriter::Writing) return true;
    const QString what = IsSafetyCopyName(finished) ? QStringLiteral("an unfinished safety copy of the database file")
                                                    : QStringLiteral("a copy of a backup");
    const QString owner = UserName(st.st_uid);
    const QString who = st.st_uid == 0 ? QStringLiteral("the system's administrator (root)")
                                       : QStringLiteral("%1 or the system's administrator (root)").arg(owner);
    const QString shown = QDir::toNativeSeparators(path), size = Megabytes(st.st_size);
    told << (writer == PartWriter::Gone
                 ? QStringLiteral("%1 (%2 MB) is %3 that a restore at %4's desk stopped while writing it; %5 may "
                                  "remove it.")
                       .arg(shown, size, what, owner, who)
                 : QStringLiteral("%1 (%2 MB) is %3 that a restore at %4's desk was writing, left there if that "
                                  "restore was stopped; %5 may remove it when no restore is under way.")
                       .arg(shown, size, what, owner, who));
    return true;
  });
  told.sort();
  return told.join(QLatin1Char(' '));
}

// Why the file could not be opened again, in a sentence: another desk holding
// it is said so.
QString ReopenReason(const QString& why) {
  if (why.startsWith(QString::fromLatin1(kFileInUse))) return QStringLiteral("another desk is using it.");
  QString reason = AsSentence(why);
  if (!reason.isEmpty()) reason[0] = reason[0].toLower();
  return reason;
}

// The words of a copy that could not be made, without the temporary name it
// was written under (`part`, where one is named): its reason alone.
QString CopyReason(const QString& failure, const QString& part = QString()) {
  if (failure.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)), Qt::CaseInsensitive) ||
      failure.contains(SystemReason(ENOSPC)))
    return SystemReason(ENOSPC);
  QString words = failure.trimmed();
  if (words.endsWith(QLatin1Char('.'))) words.chop(1);
  return part.isEmpty() ? words : words.replace(part, QStringLiteral("the copy"));
}

// A file a restore writes for itself beside the district file, made as every
// file the program writes (OwnFile), as private as the district file, and
// removed however the restore ends.
struct RestoresOwnFile {
  RestoresOwnFile(const QString& path, const FileAccess& privateAs) : file(path, &privateAs) {}
  ~RestoresOwnFile() { file.discard(); }
  RestoresOwnFile(const RestoresOwnFile&) = delete;
  RestoresOwnFile& operator=(const RestoresOwnFile&) = delete;
  OwnFile file;
};

// Whether the file's head says it is in write-ahead mode, as another tool
// may leave a back-up.
bool InWriteAheadMode(const QString& path) {
  const int fd = OpenPlainFileToRead(path);
  if (fd < 0) return false;
  char head[20] = {};
  const bool read = ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head);
  ::close(fd);
  return read && (head[18] == 2 || head[19] == 2);
}

// The name the engine reads the back-up by in a restore. A back-up in
// write-ahead mode is read as an unchanging file (its name as the engine's
// URI: read-only, immutable). Read in that mode otherwise, even only to read
// it, the engine makes its log and the log's index beside the back-up, and a
// program that only reads cannot take them away as it ends: every restore of
// such a back-up, done or killed, would leave them there, and the next would
// refuse the back-up for its log. Reading it so is sound: a back-up with a
// log or a journal beside it is refused before, so the whole of its data is
// in the file; the engine's check of the back-up reads it the same way, so
// what is written into the district file is what was checked; and the
// program never writes into a back-up (it writes each new, under a
// temporary name, and puts it in place whole): what a tool that opened it to
// write meanwhile put in a log of its own is not read, as the check did not
// read it. A back-up in the program's journal mode, which the engine reads
// making nothing beside it, is read by its name as ever, under the engine's
// locks; so is every back-up where the engine was built to take no name as a
// URI (the next restore then clears the log and index a restore left:
// RemoveAbandonedLog).
QString BackupSource(const QString& backupPath) {
  if (!InWriteAheadMode(backupPath) || !sqlite3_compileoption_used("USE_URI")) return backupPath;
  const QByteArray path = QFile::encodeName(QFileInfo(backupPath).absoluteFilePath()).toPercentEncoding("/");
  return QStringLiteral("file://") + QString::fromLatin1(path) + QStringLiteral("?mode=ro&immutable=1");
}

}  // namespace

QString RestoringCopyName(const QString& file) {
  return PartName(file + QStringLiteral(".restoring-%1").arg(::geteuid()));
}

int RemoveRestoreLeftovers(const QString& databasePath) {
  const QString file = RestoredFile(databasePath);
  if (file.isEmpty()) return 0;
  const QString fileName = QFileInfo(file).fileName();
  const PartSweep sweep{[&](const QString& finished) { return IsRestoresCopy(finished, fileName); },
                        PartOwner::AnyUser};
  return RemoveAbandonedParts(QFileInfo(file).absolutePath(), file, sweep);
}

QString RestoreRoomRefusal(const QString& databasePath, const QString& backupPath) {
  const QString file = RestoredFile(databasePath);
  const QFileInfo info(file);
  if (!info.isFile()) return {};  // the restore tells
  const qint64 size = info.size(), backup = QFileInfo(backupPath).size();
  // The safety copy of the file as it is, the journal of the pages written
  // over (at most the file's) and the file's growth to the back-up's size,
  // and the copy of the back-up that is written in (it carries the restore's
  // mark).
  const qint64 needed = size + std::max(size, backup) + backup + kRestoreSlack;
  struct statvfs disk {};
  if (::statvfs(QFile::encodeName(info.absolutePath()).constData(), &disk) != 0) return {};
  // root may use the blocks the system keeps back for it.
  const qint64 free = qint64(::geteuid() == 0 ? disk.f_bfree : disk.f_bavail) * qint64(disk.f_frsize);
  if (free >= needed) return {};
  const QString left = LeftoverWords(file);
  return QStringLiteral(
             "A restore of %1 needs about %2 MB free on the disk of its folder %3 (for a safety copy of the file as "
             "it is, a copy of the backup to write into it and the engine's journal of what it writes over); the "
             "disk has %4 MB free.%5 Nothing was restored. "
             "Please make room on that disk, then restore again.")
      .arg(QDir::toNativeSeparators(databasePath), Megabytes(needed), QDir::toNativeSeparators(info.absolutePath()),
           Megabytes(free), left.isEmpty() ? QString() : QLatin1Char(' ') + left);
}

RestoreResult RestoreDatabase(const QString& databasePath, const QString& backupPath, const QDateTime& now) {
  using Kind = RestoreResult::Kind;
  using Found = InPlaceRestore::Found;
  RestoreResult result;
  // The restore's hold on the file, from the lock to the mark.
  std::optional<InPlaceRestore> restore;
  // The file itself, under its real folder (a link anywhere in the path to
  // it is followed as every step follows it; the data source's own link, to
  // the file it leads to): the link stays, and every desk and every name that
  // leads to the file finds the restored data.
  const QString file = RestoredFile(databasePath);
  // A file a stopped restore left empty does not open: a restore that leaves
  // it so (refused, failed) tells why and leaves the connection closed, and
  // the clerk may try another back-up.
  const QFileInfo before(file);
  const bool leftEmptyBefore = before.isFile() && before.size() == 0;
  auto told = [&](Kind kind, const QString& message) {
    result.kind = kind;
    result.message = message;
    return result;
  };
  // Ends a restore that left the file's data as it was: lets the file go,
  // reopens it and tells. A reopen another desk holds off is owed to the
  // next step, and said so.
  auto ended = [&](Kind kind, QString message) {
    restore.reset();
    QString why;
    if (!(leftEmptyBefore && QFileInfo(file).size() == 0) && !ReattachDatabase(databasePath, &why)) {
      gConnection.close();
      gConnection.oweReopen(databasePath, true);
      message += QStringLiteral(
                     "\n\nThis desk could not open the tax collector data file again yet: %1 The program "
                     "opens it at your next step.")
                     .arg(ReopenReason(why));
    }
    return told(kind, message);
  };

  // Every write to a read-only file is refused: the restore too, before it
  // writes anything.
  if (const QString readOnly = RestoreTargetRefusal(databasePath); !readOnly.isEmpty())
    return ended(Kind::Refused, readOnly);
  if (!before.isFile())
    return ended(Kind::Refused, QStringLiteral("The database file %1 does not exist.").arg(databasePath));
  // What earlier restores left beside the file, at this desk or another's.
  RemoveAbandonedPartsBeside(databasePath);
  RemoveRestoreLeftovers(databasePath);
  if (!QFileInfo(backupPath).isFile())
    return ended(Kind::Refused, QStringLiteral("The backup file %1 does not exist.").arg(backupPath));
  if (const QString unread = BackupReadRefusal(backupPath); !unread.isEmpty()) return ended(Kind::Refused, unread);
  // Another name of the district file, or a link to it, is the data itself.
  if (IsDistrictFile(backupPath) || LeadsToFile(backupPath, file))
    return ended(Kind::Refused, QStringLiteral("The backup file %1 is the district's own tax collector data file, "
                                               "the one the program works on. Nothing was restored.")
                                    .arg(backupPath));
  // The engine's log and its index that a program reading the back-up in
  // write-ahead mode left beside it (an earlier version's restore, done or
  // killed) go, where no program uses them and the log holds no change.
  RemoveAbandonedLog(backupPath);
  // A journal beside the back-up holds changes that were being written into
  // it: the file alone is half of something. It is left as it is.
  if (HasJournal(backupPath))
    return ended(Kind::Refused,
                 QStringLiteral("The backup file %1 cannot be restored while a journal file (%1-journal or %1-wal) "
                                "stands beside it: it may be a copy that was still being written. Nothing was "
                                "restored.")
                     .arg(backupPath));
  if (const QString room = RestoreRoomRefusal(databasePath, backupPath); !room.isEmpty())
    return ended(Kind::Refused, room);
  QString why;
  if (!CheckedAsABackup(backupPath, &why)) return ended(Kind::NotValid, QString::fromLatin1(kNotValidToRestore));

  // The file to the restore alone: the steps of other desks under way end
  // first; the engine checks the whole file; nothing is written yet.
  restore.emplace(BackupSource(backupPath), file, gConnection.busyTimeout());
  const InPlaceRestore::Lock lock = restore->lock();
  if (lock == InPlaceRestore::Lock::InUse)
    return ended(Kind::Refused, QStringLiteral("The tax collector data file %1 is in use by another desk. Nothing was "
                                               "restored; please try again in a moment.")
                                    .arg(databasePath));
  if (lock == InPlaceRestore::Lock::Failed)
    return ended(Kind::Failed, QStringLiteral("The database file %1 could not be opened to restore it: %2.\n\n"
                                              "Nothing was restored.")
                                   .arg(databasePath, restore->error()));
  const Found found = restore->found();
  // Where nothing is written into the file: it holds its data as before, a
  // damaged file still damaged as the engine found it.
  const QString asBefore =
      QStringLiteral("Nothing was restored; the database file holds its data as before.") +
      (found == Found::Damaged ? QStringLiteral(" It is damaged (%1).").arg(restore->findings()) : QString());

  // The safety copy: the file as it is now, its bytes whole (a damaged file
  // as it is, unchecked), under a dated name beside the file itself that
  // neither an earlier safety copy bears nor an unfinished one (a stopped
  // restore at another desk left it, and this desk may not remove it). An
  // empty file (a restore into it was stopped) holds nothing to keep: the
  // safety copy of what it held before stays the newest beside it.
  const QString folder = QFileInfo(file).absolutePath() + '/';
  const QString name = SafetyCopyName(now);
  QString safety = folder + name;
  auto taken = [](const QString& path) {
    struct stat st {};
    return QFileInfo::exists(path) || ::lstat(QFile::encodeName(PartName(path)).constData(), &st) == 0;
  };
  for (int n = 2; taken(safety); ++n) safety = folder + name.chopped(4) + QStringLiteral(" (%1).tmp").arg(n);
  if (found == Found::Empty) {
    safety.clear();
  } else {
    const CopyTarget copy = SafetyCopyTarget(*restore, file, safety, found == Found::Sound);
    if (!WriteCheckedCopy(file, copy, CopyKind::Bytes, &why))
      return ended(Kind::Failed, QStringLiteral("The safety copy %1 could not be made: %2.\n\n")
                                         .arg(safety, CopyReason(why, PartName(safety))) +
                                     asBefore);
  }
  result.safetyCopy = safety;
  // Said once the back-up is in a file that was damaged: what the engine
  // found in it is gone with its data.
  const QString overDamaged =
      found == Found::Unreadable
          ? QStringLiteral(
                "The database file %1 could not be read as a database, so it was emptied to write the "
                "backup into it. What it held before is kept as it was in the safety copy %2.")
                .arg(databasePath, safety)
          : QStringLiteral(
                "The database file %1 was damaged; the backup was written into it. What it held before "
                "is kept as it was in the safety copy %2.")
                .arg(databasePath, safety);
  // The file holds neither the data before nor the back-up's: the program
  // cannot go on with it. The connection stays closed.
  auto leftWithout = [&](const QString& message) {
    restore.reset();
    return told(Kind::Fatal, message);
  };
  auto notWrittenIn = [&](const QString& why) {
    return QStringLiteral("The backup could not be written into the database file %1: %2.").arg(databasePath, why);
  };
  // Nothing was written into the file: its safety copy is only a second copy
  // of it.
  auto notWritten = [&](const QString& why) {
    if (!safety.isEmpty()) QFile::remove(safety);
    result.safetyCopy.clear();
    return ended(Kind::Failed, notWrittenIn(why) + QStringLiteral("\n\n") + asBefore);
  };

  // The back-up's data with the restore's new mark, in a copy of the
  // restore's own beside the file: the mark goes into the file among the
  // data's pages, in the same transaction, so that wherever the restore is
  // stopped the file holds the data before with its mark, or the back-up's
  // with the new one, and a desk that had the data before is told at its
  // next step. Each user writes it under a name of its own: a copy a kill
  // left is removed by that user's next restore or start, and by the next
  // restore of any desk that may remove it (RemoveRestoreLeftovers); it never
  // stands in another desk's way.
  QString unseen;
  const std::optional<FileAccess> access = AccessOf(file, &unseen);
  if (!access) return notWritten(CopyReason(unseen));
  const RestoresOwnFile marked(RestoringCopyName(file), *access);
  if (!marked.file.isOpen()) return notWritten(CopyReason(marked.file.failure()));
  if (!restore->markedCopy(marked.file.path(), NewRestoreMark(restore->markBefore())))
    return notWritten(restore->error());

  if (found == Found::Unreadable) {
    if (!restore->emptyTarget())
      return ended(Kind::Failed, QStringLiteral("The database file %1 could not be emptied to restore the backup "
                                                "into it: %2.\n\nNothing was restored; what it held is also kept "
                                                "in the safety copy %3.")
                                     .arg(databasePath, restore->error(), safety));
    FileFaultPoint(QStringLiteral("emptied"));
  }
  if (!restore->write(marked.file.path(), [] { FileFaultPoint(QStringLiteral("restoring")); })) {
    if (found == Found::Unreadable)
      return leftWithout(notWrittenIn(restore->error()) + QStringLiteral("\n\n") + overDamaged +
                         QStringLiteral(" Please restore again."));
    return notWritten(restore->error());
  }

  // The back-up's data and its mark are the file's now, and still the
  // restore's alone: it must be a district's, else the data before goes
  // back, with the mark it had, under the same hold, in one transaction.
  QString refusal;
  Kind failure = Kind::NotValid;
  QString message = QString::fromLatin1(kNotValidToRestore);
  try {
    FileFaultPoint(QStringLiteral("replaced"));
    refusal = restore->districtRefusal();
  } catch (const std::exception& e) {
    refusal = QString::fromLocal8Bit(e.what());
    failure = Kind::Failed;
    message = QStringLiteral("The restore did not complete: %1").arg(refusal);
  }
  if (!refusal.isEmpty()) {
    if (found == Found::Empty) {
      restore->emptyTarget();
      return leftWithout(message + QStringLiteral("\n\n") + EmptyFileText(databasePath));
    }
    if (found != Found::Sound)
      return leftWithout(message + QStringLiteral("\n\n") + overDamaged +
                         QStringLiteral(" Please restore another backup."));
    if (!restore->write(safety))
      return leftWithout(message + QStringLiteral("\n\nThe data before the restore could not be put back (%1); it is "
                                                  "kept in the safety copy %2.")
                                       .arg(restore->error(), safety));
    restore->finish();
    return ended(failure, message + QStringLiteral("\n\nThe database was put back as it was before the restore."));
  }

  // The hold ends, the journal removed.
  restore->finish();
  restore.reset();
  if (found == Found::Damaged || found == Found::Unreadable) result.message = overDamaged;

  // Opened again here; another desk that got in first may hold it longer
  // than the wait: then at the next step.
  FileFaultPoint(QStringLiteral("reopening"));
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (ReattachDatabase(databasePath, &why)) return told(Kind::Restored, result.message);
    gConnection.close();
  }
  gConnection.oweReopen(databasePath, true);
  return told(Kind::RestoredNotReopened,
              (QStringLiteral("Your data has been restored, but this desk could not open the tax collector data file "
                              "%1 again yet: %2 The program opens it at your next step.")
                   .arg(databasePath, ReopenReason(why)) +
               QStringLiteral("\n\n") + result.message)
                  .trimmed());
}
