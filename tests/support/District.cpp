/*
 * Test helpers built around one district database file. TestDistrict makes a fresh file in a
 * temporary folder and opens it as the shared gConnection. It also pins the clock and, when
 * writeOdbcIni is called, points $ODBCINI at a written odbc.ini; the destructor closes the
 * connection, clears the clock and restores the variable. DataDump turns a file's rows into text
 * so that two files can be compared. ReadOnlyFile rewrites one header byte around an open
 * connection, and the remaining functions read, write, empty or restore files as another desk
 * would.
 */
#include "support/District.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "db/InPlaceRestore.h"
#include "db/Office.h"
#include "platform/Clock.h"
#include "shell/Globals.h"

// The path is joined to TAXCOLL_SOURCE_DIR, which is fixed at build time. An unreadable file
// throws, so a fixture stops at once instead of running on an empty script.
QString SourceFileText(const QString& relativePath) {
  QFile f(QStringLiteral(TAXCOLL_SOURCE_DIR "/") + relativePath);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + relativePath.toStdString());
  return QString::fromUtf8(f.readAll());
}

// With no tables named, the list comes from sqlite_master, sorted by name and without the engine's
// own tables. A NULL is written as "<null>" so that it differs from an empty string: a row (1,
// NULL, "A") becomes "1|<null>|A".
QString DataDump(Db& db, const QStringList& tables) {
  QStringList names = tables;
  if (names.isEmpty())
    for (const Row& t : db.query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name")))
      names << t.text(QStringLiteral("name"));
  QString out;
  for (const QString& table : names) {
    out += QStringLiteral("[%1]\n").arg(table);
    for (const Row& r : db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
      QStringList values;
      for (int i = 0; i < r.count(); ++i)
        values << (r.valueAt(i).isNull() ? QStringLiteral("<null>") : r.valueAt(i).toString());
      out += values.join('|') + '\n';
    }
  }
  return out;
}

QString DataDumpOf(const QString& path) {
  Db db;
  // An unopenable file gives a marker text instead of throwing, so comparing it with a real dump
  // simply fails.
  if (!db.open(path)) return QStringLiteral("<not a database>");
  return DataDump(db);
}

ReadOnlyFile::ReadOnlyFile(Db& db) : db_(db), path_(db.path()) { markWriteVersion(3); }

ReadOnlyFile::~ReadOnlyFile() { markWriteVersion(1); }

// The connection is closed before the byte is written and opened again after it. Offset 18 is the
// write-version byte of the SQLite header. Any failure throws.
void ReadOnlyFile::markWriteVersion(char version) {
  db_.close();
  QFile f(path_);
  if (!f.open(QIODevice::ReadWrite) || !f.seek(18) || f.write(&version, 1) != 1)
    throw std::runtime_error("cannot mark " + path_.toStdString());
  f.close();
  QString error;
  if (!db_.open(path_, &error)) throw std::runtime_error(error.toStdString());
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  // A missing file and an empty one both give an empty array.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // ASSERT_* returns from this void function on failure, so a failed open never reaches the write.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

QString RestoreAtAnotherDesk(const QString& backup, const QString& path) {
  const QString copy = path + QStringLiteral(".marked");
  // The empty copy is made first, so an unwritable folder is reported with its system message
  // before the restore begins.
  if (QFile made(copy); !made.open(QIODevice::WriteOnly | QIODevice::Truncate)) return made.errorString();
  InPlaceRestore restore(backup, path, 5000);
  const InPlaceRestore::Lock held = restore.lock();
  // The copy is marked and written only when the lock is held; finish() runs and the copy is
  // removed either way.
  const bool done = held == InPlaceRestore::Lock::Held &&
                    restore.markedCopy(copy, NewRestoreMark(restore.markBefore())) && restore.write(copy);
  restore.finish();
  QFile::remove(copy);
  if (done) return {};
  return restore.error().isEmpty() ? QStringLiteral("the file was not held") : restore.error();
}

TestDistrict::TestDistrict(Contents contents) {
  // Presence is kept apart from the value, because an unset variable and one set to empty must be
  // restored differently.
  hadOdbcIni_ = qEnvironmentVariableIsSet("ODBCINI");
  oldOdbcIni_ = qgetenv("ODBCINI");
  path_ = dir_.filePath(QStringLiteral("MC-Taxcoll-250.db"));
  Db::create(path_);
  // Any connection an earlier test left open is closed before this file is opened.
  gConnection.close();
  gConnection.setBusyTimeout(5000);  // the program's wait, whatever a test before set
  QString error;
  if (!gConnection.open(path_, &error)) throw std::runtime_error(error.toStdString());
  // Schema-only fixtures skip the district script. The script runs inside one transaction.
  if (contents == Contents::District) {
    Transaction t(gConnection);
    gConnection.execScript(SourceFileText(QStringLiteral("tests/support/district.sql")));
    t.commit();
  }
  gTaxYear = ReadTaxYear(gConnection);
  Clock::set(QDateTime(QDate(2019, 4, 15), QTime(10, 30)));
}

TestDistrict::~TestDistrict() {
  gConnection.close();
  Clock::set({});
  if (hadOdbcIni_)
    qputenv("ODBCINI", oldOdbcIni_);
  else
    qunsetenv("ODBCINI");
}

Db& TestDistrict::db() { return gConnection; }

QString TestDistrict::writeOdbcIni(const QString& name, const QString& database) {
  QString ini = dir_.filePath(QStringLiteral("odbc.ini"));
  QFile f(ini);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) throw std::runtime_error("cannot write odbc.ini");
  // An empty `database` names this fixture's own file.
  f.write(QStringLiteral("[%1]\nDriver = SQLite3\nDatabase = %2\n")
              .arg(name, database.isEmpty() ? path_ : database)
              .toUtf8());
  f.close();
  qputenv("ODBCINI", ini.toUtf8());
  return ini;
}

bool EmptyFileInPlace(const QString& path, QString* why) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. Truncating
  // keeps the same file rather than replacing it.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  const bool done = fd >= 0 && ::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0;
  // errno is saved before close() can change it; `why` is written only on failure.
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (!done && why) *why = QString::fromLocal8Bit(std::strerror(error));
  return done;
}
