#include "db/DistrictFile.h"

#include "core/UserNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <vector>

#include "db/Db.h"

namespace {

// Columns added to the district tables since the first files were made.
struct AddedColumn {
  const char* table;
  const char* column;
  const char* definition;
};
const AddedColumn kAddedColumns[] = {
    // the certification fee of the county settings
    {"Millfile", "CertFee", "MONEY NOT NULL DEFAULT 0"},
    // a certification is recorded before it prints and marked until it has;
    // those recorded before the mark printed
    {"TCCertification", "NotPrinted", "TEXT NOT NULL DEFAULT '' COLLATE NOCASE"},
};

// The indexes a file must hold: every index of the schema, so that a file made
// before one was added gets it at its first attach (the start-up's upkeep
// question looks only into its partial indexes of TCMaster; the look-ups and
// postings walk the others). Not the unique index of the bills' control
// numbers: a rule on the rows rather than a way to them, which would refuse a
// file whose rows break it.
struct SchemaIndex {
  QString name;
  QString table;
  QString create;
};
const std::vector<SchemaIndex>& SchemaIndexes() {
  static const std::vector<SchemaIndex> indexes = [] {
    std::vector<SchemaIndex> list;
    static const QRegularExpression index(QStringLiteral(R"(^CREATE\s+INDEX\s+IF\s+NOT\s+EXISTS\s+(\w+)\s+ON\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : ScriptStatements(QString::fromUtf8(SchemaSql())))
      if (const QRegularExpressionMatch m = index.match(statement); m.hasMatch())
        list.push_back({m.captured(1), m.captured(2), statement});
    return list;
  }();
  return indexes;
}

// The district file last attached: the name it was opened by, and the file
// that name led to then.
struct FileIdentity {
  QByteArray name;
  dev_t device = 0;
  ino_t inode = 0;
};
FileIdentity& districtFile() {
  static FileIdentity identity;
  return identity;
}

void NoteDistrictFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) == 0) districtFile() = {name, st.st_dev, st.st_ino};
}

}  // namespace

namespace {

// Whether `path`, by the name itself or by a symbolic link under it, is the
// file `file` describes.
bool LeadsTo(const QString& path, const struct stat& file) {
  auto same = [&](const struct stat& st) { return st.st_dev == file.st_dev && st.st_ino == file.st_ino; };
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) return false;
  if (same(st)) return true;
  return S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) == 0 && same(st);
}

}  // namespace

bool IsDistrictFile(const QString& path) {
  const FileIdentity& live = districtFile();
  if (live.name.isEmpty() || path.isEmpty()) return false;
  // Only while its name leads to it still: a file a restore has replaced,
  // or one removed (whose inode the system may give a new file), is no
  // longer the district's.
  struct stat st {};
  if (::stat(live.name.constData(), &st) != 0 || st.st_dev != live.device || st.st_ino != live.inode) return false;
  return LeadsTo(path, st);
}

bool LeadsToFile(const QString& path, const QString& file) {
  struct stat st {};
  return !path.isEmpty() && ::stat(QFile::encodeName(file).constData(), &st) == 0 && LeadsTo(path, st);
}

void UpgradeDistrictFile(Db& db) {
  // What is missing is found by reading, so that a file already up to date is
  // attached without a write lock (another program may hold one a while).
  // A table the file lacks altogether gets nothing: the windows built on it
  // refuse to open (RequireTable) and the rest of the program works on.
  QStringList columns, indexes;
  for (const AddedColumn& c : kAddedColumns) {
    const QStringList has = db.columns(QLatin1String(c.table));
    if (!has.isEmpty() && !has.contains(QLatin1String(c.column), Qt::CaseInsensitive))
      columns << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(c.table, c.column, c.definition);
  }
  QSet<QString> tablesOnFile, indexesOnFile;
  for (const Row& r : db.query(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index')")))
    (r.text(QStringLiteral("type")) == QLatin1String("table") ? tablesOnFile : indexesOnFile)
        << r.text(QStringLiteral("name")).toLower();
  for (const SchemaIndex& i : SchemaIndexes())
    if (tablesOnFile.contains(i.table.toLower()) && !indexesOnFile.contains(i.name.toLower())) indexes << i.create;
  if (columns.isEmpty() && indexes.isEmpty()) return;
  try {
    // The file to itself: building an index writes many pages, and a reader
    // at another desk would hold the build up at every page the cache cannot
    // keep, and at its commit.
    Transaction t(db, TransactionLock::WholeFile);
    for (const QString& statement : columns + indexes) db.exec(statement);
    t.commit();
  } catch (const DbError& e) {
    // The windows read the added columns, but no index: without them the
    // file reads the same, only slower. A file another program is using, or
    // one that cannot be written, is used as it is, and a later attach that
    // has it to itself and can write it builds them.
    if (columns.isEmpty() && (e.busy() || e.readOnly())) return;
    throw;
  }
}

void SetProgramJournalMode(Db& db) {
  const QString mode = db.scalar(QStringLiteral("PRAGMA journal_mode = DELETE")).toString();
  if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
    throw DbError(QStringLiteral("The file stays in journal mode %1: another program may be using it.").arg(mode),
                  QStringLiteral("PRAGMA journal_mode = DELETE"), true);
}

QString JournalNameTaken(const QString& databasePath) {
  // The engine keeps the journal beside the file a link to it leads to.
  const QString file = QFileInfo(databasePath).canonicalFilePath();
  if (file.isEmpty() || !QFileInfo(file).isFile()) return {};  // told as missing when it is opened
  const QString journal = file + QStringLiteral("-journal");
  const QByteArray name = QFile::encodeName(journal);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) return {};
  QString what;
  if (S_ISDIR(st.st_mode))
    what = QStringLiteral("a folder");
  else if (S_ISLNK(st.st_mode))
    what = QStringLiteral("a link to another file");
  else if (!S_ISREG(st.st_mode))
    what = QStringLiteral("a pipe, a socket or a device");
  else
    return {};  // a file: the program's file layer looks at it as it opens the journal
  return QStringLiteral(
             "%1 stands beside the tax collector data file %2 under the name of its journal, but it is %3, not a "
             "journal the database wrote; it belongs to %4. It was left as it is; the program cannot use the data "
             "file while it stands there: %5 may remove it.")
      .arg(QDir::toNativeSeparators(journal), QDir::toNativeSeparators(file), what, UserCalled(st.st_uid),
           WhoMayRemove(journal, st.st_uid, true));
}

bool AttachDistrictFile(Db& db, const QString& path, QString* error) {
  // Else the engine would tell only that the disk could not be read, or the
  // file opened, and not what is in the way.
  if (const QString taken = JournalNameTaken(path); !taken.isEmpty()) {
    if (error) *error = taken;
    db.close();
    return false;
  }
  if (!db.open(path, error)) return false;
  NoteDistrictFile(db.path());
  try {
    SetProgramJournalMode(db);
    UpgradeDistrictFile(db);
    return true;
  } catch (const DbError& e) {
    if (error) {
      const QFileInfo file(path);
      if (e.busy())
        *error = QString::fromLatin1(kFileInUse) + QStringLiteral(" Please try again in a moment.");
      else if (e.folderReadOnly())
        *error = QStringLiteral(
                     "%1 was made by an earlier version of the program and its folder %2 is read-only: it cannot "
                     "be brought up to date for this version.")
                     .arg(path, DataFileFolder(path));
      else if (e.readOnly() || !file.isWritable())
        *error = QStringLiteral(
                     "%1 is read-only and was made by an earlier version of the program: it cannot be brought "
                     "up to date for this version.")
                     .arg(path);
      else
        *error = e.message();
    }
    db.close();
    return false;
  }
}

void RequireTable(Db& db, const char* table) {
  // The engine's own refusal of a read from a table that is not there.
  db.query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QLatin1String(table)));
}

void RequireRefundTables(Db& db) {
  for (const char* table : {"TCRefund", "TCRefundPaid"}) RequireTable(db, table);
}
