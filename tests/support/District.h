#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "db/Db.h"

// A fresh district database for one test: a new file in a temporary folder with
// the schema and the small test district (tests/support/district.sql), opened
// as the program's shared connection gConnection with gTaxYear set, and the
// clock pinned to 2019-04-15 (the discount period). Closed and removed when the
// test ends.
//
//   TestDistrict district;
//   Db& db = district.db();
class TestDistrict {
 public:
  enum class Contents { Schema, District };
  explicit TestDistrict(Contents contents = Contents::District);
  ~TestDistrict();
  TestDistrict(const TestDistrict&) = delete;
  TestDistrict& operator=(const TestDistrict&) = delete;

  Db& db();
  QString path() const { return path_; }
  QString dir() const { return dir_.path(); }
  // Writes an odbc.ini in the temporary folder naming this file (or the file
  // `database`) under `name` and points $ODBCINI at it.
  QString writeOdbcIni(const QString& name = QStringLiteral("Marr-Taxcoll-2019"), const QString& database = {});

 private:
  QTemporaryDir dir_;
  QString path_;
  QByteArray oldOdbcIni_;
  bool hadOdbcIni_ = false;
};

// The text of a file of the source tree (tests/support/district.sql, ...).
QString SourceFileText(const QString& relativePath);

// Every row of the named tables (of every table of the file when none is
// named), in stored order: two files hold the same data when their dumps are
// equal.
QString DataDump(Db& db, const QStringList& tables = {});
QString DataDumpOf(const QString& path);

// The connection's file marked as one the engine opens read-only (its header
// names a newer format of the file: root is refused as any user is), and the
// connection opened on it afresh; the mark taken off and the connection opened
// again at the end.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(Db& db);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

 private:
  void markWriteVersion(char version);
  Db& db_;
  QString path_;
};

// The bytes of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& path);
// Writes `bytes` as the whole of the file `path`, made or emptied first
// (through a link there); a test failure where it could not.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// Another desk restores `backup` into the district file at `path` in place,
// as the program does (InPlaceRestore: the back-up's data goes in from a copy
// of it beside the file that carries a new mark, the copy removed after).
// Empty when it was done, else why not.
QString RestoreAtAnotherDesk(const QString& backup, const QString& path);

// Makes the file under `path` (never through a link) an empty file, the same
// file. Flushed to the disk. False with the system's reason. (A file a stopped
// restore left empty.)
bool EmptyFileInPlace(const QString& path, QString* why);
