#include "db/DistrictFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The district file last attached: its device and inode, and a handle on
// the file itself, held until the next attach. While the handle is held the
// file system gives that inode to no other file, so a file made after the
// district file is removed (one a restore put another in place of) is never
// taken for it. The handle reads nothing and holds no lock (O_PATH): closing
// it leaves the engine's locks on the file as they are, as closing a file
// opened to read would not.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;
  int handle = -1;
};
FileIdentity& districtFile() {
  static FileIdentity identity;
  return identity;
}

void NoteDistrictFile(const QString& path) {
  const int handle = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
  if (handle < 0) return;
  struct stat st {};
  if (::fstat(handle, &st) != 0) {
    ::close(handle);
    return;
  }
  FileIdentity& noted = districtFile();
  if (noted.handle >= 0) ::close(noted.handle);
  noted = {st.st_dev, st.st_ino, true, handle};
}

}  // namespace

bool IsDistrictFile(const QString& path) {
  const FileIdentity& live = districtFile();
  if (!live.known || path.isEmpty()) return false;
  const QByteArray name = QFile::encodeName(path);
  auto same = [&](const struct stat& st) { return st.st_dev == live.device && st.st_ino == live.inode; };
  struct stat st {};
  if (::lstat(name.constData(), &st) == 0 && same(st)) return true;
  return S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) == 0 && same(st);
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

bool AttachDistrictFile(Db& db, const QString& path, QString* error) {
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
                     .arg(path, file.absolutePath());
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
