#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <tuple>
#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QWindow>
#include <functional>
#include <optional>

#include "core/UserNames.h"
#include "db/DistrictFile.h"
#include "db/Office.h"
#include "distribution/DistributionTransfer.h"
#include "payments/BillLookup.h"
#include "platform/JournalAccess.h"
#include "platform/KeptJournals.h"
#include "support/OtherUsers.h"
#include "platform/Desktop.h"
#include "platform/PartFiles.h"
#include "shell/DatabaseErrors.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/DamagedDistrict.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/ScriptedPrompter.h"
#include "utilities/DataFileMail.h"

TEST(Startup, ConnectionStringFromTheCommandLine) {
  struct Case {
    const char* argument;
    const char* expected;
  } cases[] = {
      {"", "DSN=Marr-Taxcoll-2019"},
      {"SC", "DSN=Marr-Taxcoll-SC-2019"},
      {"SC2", "DSN=Marr-Taxcoll-SC2-2019"},
      {"-250", "DSN=Marr-Taxcoll-250-2019"},
      {"250", "DSN=Marr-Taxcoll250-2019"},
      {"sc", "DSN=Marr-Taxcollsc-2019"},
      {"Sc", "DSN=Marr-TaxcollSc-2019"},
      {"   ", "DSN=Marr-Taxcoll-2019"},
      {"  SC 1  ", "DSN=Marr-Taxcoll-SC 1-2019"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConnectionString(c.argument), c.expected) << '"' << c.argument << '"';
  }
}

TEST(Startup, OpensTheDataSourceNamedInOdbcIni) {
  TestDistrict district;
  district.writeOdbcIni("Marr-Taxcoll250-2019");
  Db db;
  QString error;
  EXPECT_TRUE(OpenDataSource(db, ConnectionString("250"), &error)) << error.toStdString();
  EXPECT_EQ(db.path(), district.path());
}

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Bytes of no pattern, the same at every run.
QByteArray Garbage(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  quint32 x = 2463534242u;
  for (char& b : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = char(x >> 24);
  }
  return bytes;
}

// A copy of `source` with `length` bytes from `offset` written over with
// garbage, as a disk fault or a tool writing into the wrong file leaves it.
void CopyOverwritten(const QString& source, const QString& target, qint64 offset, int length) {
  ASSERT_TRUE(QFile::copy(source, target));
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(offset));
  ASSERT_EQ(f.write(Garbage(length)), length);
}

// Marks a database file as written by a later version of the engine's file
// format: the engine then opens it read-only, for every user alike.
void MakeReadOnlyFile(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(18));
  ASSERT_EQ(f.write("\x03", 1), 1);  // the file format's write version
}

// Another program holding the file: a reader (its transaction keeps others
// from writing), a writer that has begun to write (others may still read) or
// one that holds it exclusively (not even a read gets through).
enum class Hold { Reader, Writer, Exclusive };

class ForeignHold {
 public:
  ForeignHold(const QString& path, Hold hold) {
    EXPECT_TRUE(db_.open(path));
    switch (hold) {
      case Hold::Reader:
        db_.exec(QStringLiteral("BEGIN"));
        db_.scalar(QStringLiteral("SELECT count(*) FROM TCMaster"));
        break;
      case Hold::Writer:
        db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
        db_.exec(QStringLiteral("UPDATE tbl_District SET District = District"));
        break;
      case Hold::Exclusive: db_.exec(QStringLiteral("BEGIN EXCLUSIVE")); break;
    }
  }
  ~ForeignHold() {
    db_.exec(QStringLiteral("ROLLBACK"));
    db_.close();
  }

 private:
  Db db_;
};

const QString kInUse =
    QStringLiteral("The tax collector data file is in use by another program. Please try again in a moment.");

// Root's start asked about a journal beside the data source's file,
// answered "Keep the Journal Aside", then OK to what was done with it and No
// to the restore offered: what it told, in order. The district is not opened.
QStringList KeptAsideAtRootsStart() {
  ScriptedPrompter prompts;
  prompts.answer(MsgAnswer::No);  // Keep the Journal Aside
  prompts.answer(MsgAnswer::Ok);  // what was done with the journal
  prompts.answer(MsgAnswer::No);  // no restore now
  frmTaxCollector main(gConnection);
  EXPECT_FALSE(main.MDIForm_Load(QString()));
  return prompts.texts();
}

}  // namespace

// A file that cannot be used is refused with the reason, and nothing is
// created or changed. A file that holds nothing the program could use (one
// left empty by a stopped restore, one the engine cannot read as a database)
// is offered for a restore at the start, unless the clerk may not write it or
// its folder; a sound database of another kind, or any other reason, is not.
TEST(Startup, DatabaseNotAvailableSaysWhy) {
  TestDistrict district;
  const QString dir = district.dir();
  const QString ini = district.writeOdbcIni("Marr-Taxcoll-2019");
  const QString source = district.path();
  const QString safety = dir + "/Taxcoll 2019-06-30 02-05-09 PM.tmp";
  const passwd* clerkEntry = ::getpwuid(AsUser::kNobody);
  const QString nobody = clerkEntry ? QString::fromLocal8Bit(clerkEntry->pw_name) : QStringLiteral("user 65534");
  auto unreadable = [](const QString& path) {
    return path + " is not a database file, or its beginning is damaged: the program cannot read it as a database.";
  };
  using P = QFileDevice;
  const auto readable = P::ReadOwner | P::ReadGroup | P::ReadOther | P::ExeOwner | P::ExeGroup | P::ExeOther;
  auto symlink = [](const QString& target, const QString& name) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
  };
  // Whose start it is: the test's own; an ordinary user's, whichever (where
  // only the file's permissions count, which hold for its owner too); or
  // that of "nobody", another user than the files' owner (the user running
  // the test), whom the words name: only a test run as root has it.
  enum class Whose { Own, AnOrdinaryUsers, Nobodys };
  struct Case {
    const char* name;
    std::function<void()> prepare;
    QString database;
    QString reason;
    bool offered = false;  // the file given for a restore at the start
    Whose desk = Whose::Own;
  } cases[] = {
      {"no such data source", [] {}, QString(), "No data source named Marr-Taxcoll-SC-2019 in " + ini + "."},
      {"the file is missing", [] {}, dir + "/missing.db", "The database file " + dir + "/missing.db does not exist."},
      {"a text file", [&] { WriteFile(dir + "/junk.db", QByteArray(80, 'x')); }, dir + "/junk.db",
       unreadable(dir + "/junk.db"), true},
      {"a file of random bytes", [&] { WriteFile(dir + "/random.db", Garbage(65536)); }, dir + "/random.db",
       unreadable(dir + "/random.db"), true},
      {"the header overwritten", [&] { CopyOverwritten(source, dir + "/header.db", 0, 100); }, dir + "/header.db",
       unreadable(dir + "/header.db"), true},
      // A restore into a file the engine could not read empties it first.
      {"an empty file, no restore's safety copy beside it", [&] { WriteFile(dir + "/empty.db", {}); },
       dir + "/empty.db", dir + "/empty.db is empty: it holds no tax collector data.", true},
      {"an empty file beside the safety copies of restores",
       [&] {
         WriteFile(dir + "/Taxcoll 2019-06-29 09-00-00 AM.tmp", "an earlier restore's");
         QFile earlier(dir + "/Taxcoll 2019-06-29 09-00-00 AM.tmp");
         ASSERT_TRUE(earlier.open(QIODevice::ReadWrite));
         earlier.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
         WriteFile(safety, "what the file held");
       },
       dir + "/empty.db",
       dir +
           "/empty.db is empty: a restore into it was stopped before it was done. What it held before is kept "
           "in the safety copy " +
           safety + ". Please restore the backup into it again.",
       true},
      {"the first page overwritten, beside the safety copies of restores",
       [&] { CopyOverwritten(source, dir + "/page1.db", 0, 4096); }, dir + "/page1.db",
       unreadable(dir + "/page1.db") + " The newest safety copy a restore made beside it is " + safety + ".", true},
      {"the first page past its header overwritten (the schema)",
       [&] { CopyOverwritten(source, dir + "/schema.db", 100, 4096 - 100); }, dir + "/schema.db",
       dir +
           "/schema.db is damaged: the program cannot read it as a database. The newest safety copy a restore "
           "made beside it is " +
           safety + ".",
       true},
      // Its schema reads; the index its upgrade adds cannot be built over the
      // damaged bills.
      {"an earlier version's file with its bills' first page overwritten",
       [&] {
         const QString path = dir + "/earlier.db";
         ASSERT_TRUE(QFile::copy(source, path));
         Db old;
         ASSERT_TRUE(old.open(path));
         old.exec("DROP INDEX TCMaster_Name");
         const qint64 pageSize = old.scalar("PRAGMA page_size").toLongLong();
         const qint64 page = old.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'TCMaster'").toLongLong();
         old.close();
         ASSERT_NO_FATAL_FAILURE(CopyOverwritten(path, dir + "/earlier-damaged.db", (page - 1) * pageSize, pageSize));
       },
       dir + "/earlier-damaged.db",
       dir +
           "/earlier-damaged.db is damaged: the program cannot read it as a database. The newest safety copy a "
           "restore made beside it is " +
           safety + ".",
       true},
      {"the first page overwritten, the file read-only to the clerk",
       [&] {
         ASSERT_TRUE(QFile::setPermissions(dir, readable | P::WriteOwner));
         CopyOverwritten(source, dir + "/readonly-damaged.db", 0, 4096);
         ASSERT_TRUE(QFile::setPermissions(dir + "/readonly-damaged.db", P::ReadOwner | P::ReadGroup | P::ReadOther));
       },
       dir + "/readonly-damaged.db",
       unreadable(dir + "/readonly-damaged.db") + " The newest safety copy a restore made beside it is " + safety +
           ". It is read-only: no backup can be restored into it at this desk. A backup can be restored into it at "
           "a desk that may write the data file and its folder, such as the system administrator's (root's).",
       false, Whose::AnOrdinaryUsers},
      {"the first page overwritten, its folder read-only to the clerk",
       [&] {
         ASSERT_TRUE(QDir(dir).mkdir("readonly"));
         CopyOverwritten(source, dir + "/readonly/damaged.db", 0, 4096);
         ASSERT_TRUE(QFile::setPermissions(dir + "/readonly/damaged.db", P::ReadOwner | P::WriteOwner | P::ReadGroup |
                                                                             P::WriteGroup | P::ReadOther |
                                                                             P::WriteOther));
         ASSERT_TRUE(QFile::setPermissions(dir + "/readonly", readable));
       },
       dir + "/readonly/damaged.db",
       unreadable(dir + "/readonly/damaged.db") + " Its folder " + dir +
           "/readonly is read-only: no backup can be restored into it at this desk. A backup can be restored into "
           "it at a desk that may write the data file and its folder, such as the system administrator's (root's).",
       false, Whose::AnOrdinaryUsers},
      // The clerk's rights keep the file out of reach: told so, never as
      // missing nor in the engine's words.
      {"a file the clerk may not read",
       [&] {
         ASSERT_TRUE(QFile::setPermissions(dir, readable | P::WriteOwner));
         ASSERT_TRUE(QFile::copy(source, dir + "/private.db"));
         ASSERT_TRUE(QFile::setPermissions(dir + "/private.db", P::ReadOwner | P::WriteOwner));
       },
       dir + "/private.db",
       dir + "/private.db cannot be opened at this desk: you (" + nobody +
           ") may not read it. The system's administrator (root) can give you the right to it.",
       false, Whose::Nobodys},
      {"a file in a folder the clerk may not open",
       [&] {
         ASSERT_TRUE(QFile::setPermissions(dir, readable | P::WriteOwner));
         ASSERT_TRUE(QDir(dir).mkdir("closed"));
         ASSERT_TRUE(QFile::copy(source, dir + "/closed/district.db"));
         ASSERT_TRUE(QFile::setPermissions(dir + "/closed", P::ReadOwner | P::WriteOwner | P::ExeOwner));
       },
       dir + "/closed/district.db",
       dir + "/closed/district.db cannot be opened at this desk: you (" + nobody + ") may not open its folder " + dir +
           "/closed. The system's administrator (root) can give you the right to it.",
       false, Whose::Nobodys},
      // Through a link, the words name the file the link leads to and what
      // of it keeps the clerk out, never that the file does not exist.
      {"a link to a file in a folder the clerk may not open",
       [&] {
         ASSERT_TRUE(QFile::setPermissions(dir, readable | P::WriteOwner));
         ASSERT_TRUE(QDir(dir).mkdir("hidden"));
         ASSERT_TRUE(QFile::copy(source, dir + "/hidden/district.db"));
         ASSERT_TRUE(QFile::setPermissions(dir + "/hidden", P::ReadOwner | P::WriteOwner | P::ExeOwner));
         symlink("hidden/district.db", dir + "/linked.db");
       },
       dir + "/linked.db",
       dir + "/linked.db cannot be opened at this desk: it leads to " + dir + "/hidden/district.db, and you (" +
           nobody + ") may not open its folder " + dir +
           "/hidden. The system's administrator (root) can give you the right to it.",
       false, Whose::Nobodys},
      {"a link to a file the clerk may not read",
       [&] {
         ASSERT_TRUE(QFile::setPermissions(dir, readable | P::WriteOwner));
         ASSERT_TRUE(QFile::copy(source, dir + "/secret.db"));
         ASSERT_TRUE(QFile::setPermissions(dir + "/secret.db", P::ReadOwner | P::WriteOwner));
         symlink(dir + "/secret.db", dir + "/linked-secret.db");
       },
       dir + "/linked-secret.db",
       dir + "/linked-secret.db cannot be opened at this desk: it leads to " + dir + "/secret.db, and you (" + nobody +
           ") may not read it. The system's administrator (root) can give you the right to it.",
       false, Whose::Nobodys},
      // A folder on the way named through a link to a link: the folder the
      // last one leads to is the one named.
      {"a folder on the way linked to a folder the clerk may not open",
       [&] {
         ASSERT_TRUE(QFile::setPermissions(dir, readable | P::WriteOwner));
         ASSERT_TRUE(QDir(dir).mkdir("shut"));
         ASSERT_TRUE(QFile::copy(source, dir + "/shut/district.db"));
         ASSERT_TRUE(QFile::setPermissions(dir + "/shut", P::ReadOwner | P::WriteOwner | P::ExeOwner));
         symlink(dir + "/shut", dir + "/onward");
         symlink("onward", dir + "/way");
       },
       dir + "/way/district.db",
       dir + "/way/district.db cannot be opened at this desk: it leads to " + dir + "/shut/district.db, and you (" +
           nobody + ") may not open its folder " + dir +
           "/shut. The system's administrator (root) can give you the right to it.",
       false, Whose::Nobodys},
      // Sound, whole, and another program's: not the program's to write over.
      {"a database without the district's tables",
       [&] {
         QSqlDatabase h = QSqlDatabase::addDatabase("QSQLITE", "other-db");
         h.setDatabaseName(dir + "/other.db");
         ASSERT_TRUE(h.open());
         h.exec("CREATE TABLE x (a)");
         h.exec(
             "INSERT INTO x WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
             "SELECT randomblob(3000) FROM n");
         h.close();
         h = QSqlDatabase();
         QSqlDatabase::removeDatabase("other-db");
       },
       dir + "/other.db", dir + "/other.db is not a tax collector database."},
      {"read-only and made by an earlier version",
       [&] {
         QFile::copy(district.path(), dir + "/readonly.db");
         Db old;
         ASSERT_TRUE(old.open(dir + "/readonly.db"));
         old.exec("ALTER TABLE TCCertification DROP COLUMN NotPrinted");
         old.close();
         MakeReadOnlyFile(dir + "/readonly.db");
       },
       dir + "/readonly.db",
       dir + "/readonly.db is read-only and was made by an earlier version of the program: it cannot be brought up "
             "to date for this version."},
  };
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    if (!c.database.isEmpty()) district.writeOdbcIni("Marr-Taxcoll-SC-2019", c.database);
    const bool existed = QFileInfo::exists(c.database);
    const qint64 size = QFileInfo(c.database).size();
    const QByteArray bytes = c.database.isEmpty() ? QByteArray() : FileBytes(c.database);
    QString reason, toRestore;
    {
      AsAnotherUser nobodysDesk(c.desk == Whose::Nobodys);
      AsOrdinaryUser ordinaryDesk(c.desk == Whose::AnOrdinaryUsers);
      if (!nobodysDesk.ok() || !ordinaryDesk.ok()) {
        skipped << c.name;
        continue;
      }
      Db db;
      EXPECT_FALSE(OpenDataSource(db, ConnectionString("SC"), &reason, &toRestore));
      EXPECT_FALSE(db.isOpen());
    }
    EXPECT_EQ(reason.toStdString(), c.reason.toStdString());
    EXPECT_EQ(toRestore.toStdString(), (c.offered ? c.database : QString()).toStdString());
    EXPECT_EQ(QFileInfo::exists(c.database), existed);  // nothing created
    EXPECT_EQ(QFileInfo(c.database).size(), size);      // nor added
    if (!c.database.isEmpty()) {
      EXPECT_EQ(FileBytes(c.database), bytes);  // nor changed
    }
  }
  ASSERT_TRUE(QFile::setPermissions(dir + "/readonly", readable | P::WriteOwner));

  // A read-only file that is up to date opens: its reads work.
  QFile::copy(district.path(), dir + "/readonly-current.db");
  MakeReadOnlyFile(dir + "/readonly-current.db");
  district.writeOdbcIni("Marr-Taxcoll-SC-2019", dir + "/readonly-current.db");
  Db db;
  QString reason;
  EXPECT_TRUE(OpenDataSource(db, ConnectionString("SC"), &reason)) << reason.toStdString();
  EXPECT_GT(db.scalar("SELECT count(*) FROM TCMaster").toInt(), 0);
  if (!skipped.isEmpty())
    GTEST_SKIP() << "not started at the desk of nobody, another user than the files' owner, here (only a test run "
                    "as root may become a user other than the one that made the files): "
                 << skipped.join(", ").toStdString();
}

// Start-up on a file another program holds: the open refuses the file as in use
// when it cannot read it or add the columns it lacks, opens a file that lacks
// only indexes as it is, and leaves upkeep it cannot write for the next start,
// which, once the other program has let go, does it and builds the indexes.
TEST(Startup, OnAFileAnotherProgramHoldsOpensOrSaysItIsInUse) {
  enum class Lacks { Nothing, AnIndex, AColumn };
  struct Case {
    const char* name;
    Hold hold;
    Lacks lacks;  // what an earlier version's file lacks
    bool opens;
  } cases[] = {
      {"a reader, upkeep to do", Hold::Reader, Lacks::Nothing, true},
      {"a reader, an index to build", Hold::Reader, Lacks::AnIndex, true},
      {"a reader, a column to add", Hold::Reader, Lacks::AColumn, false},
      {"a writer, upkeep to do", Hold::Writer, Lacks::Nothing, true},
      {"a writer, an index to build", Hold::Writer, Lacks::AnIndex, true},
      {"a writer, a column to add", Hold::Writer, Lacks::AColumn, false},
      {"an exclusive writer", Hold::Exclusive, Lacks::Nothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDistrict district;
    district.writeOdbcIni();
    district.db().exec("UPDATE TCMaster SET Pay2Flag = '' WHERE BillNo = '    1'");
    if (c.lacks == Lacks::AnIndex) district.db().exec("DROP INDEX TCAddress_Control");
    if (c.lacks == Lacks::AColumn) district.db().exec("ALTER TABLE TCCertification DROP COLUMN NotPrinted");
    const auto index = [&](Db& db) {
      return db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'TCAddress_Control'").toInt();
    };
    Db db;
    {
      ForeignHold hold(district.path(), c.hold);
      QString reason;
      const bool opened = OpenDataSource(db, ConnectionString(""), &reason);
      EXPECT_EQ(opened, c.opens) << reason.toStdString();
      if (opened) {
        EXPECT_EQ(index(db), c.lacks == Lacks::AnIndex ? 0 : 1);  // not built beside another program
        EXPECT_FALSE(RunUpkeep(db));
      } else {
        EXPECT_EQ(reason.toStdString(), kInUse.toStdString());
      }
      EXPECT_EQ(db.busyTimeout(), 5000);  // the windows wait as long as ever
    }
    ASSERT_TRUE(OpenDataSource(db, ConnectionString("")));
    EXPECT_TRUE(RunUpkeep(db));
    EXPECT_EQ(db.scalar("SELECT Pay2Flag FROM TCMaster WHERE BillNo = '    1'").toString(), " ");
    EXPECT_EQ(index(db), 1);
    EXPECT_TRUE(db.columns("TCCertification").contains("NotPrinted"));
  }
}

// An earlier version's file that cannot be written opens for reading when all
// it lacks is indexes, however it is read-only (the file's or its folder's
// permissions, an unchangeable file, a file the engine itself opens read-only),
// for root as for an ordinary user: the start-up's upgrade and upkeep are left
// undone, nothing is written, and its bills are looked up. One that lacks a
// column the windows read is refused, the message naming what is read-only.
TEST(Startup, AReadOnlyOlderFileLackingOnlyIndexesOpensForLookUps) {
  enum class Kind { File444, Folder555, Unchangeable, EngineMark };
  struct Case {
    const char* name;
    Kind kind;
    bool lacksColumn;
  } cases[] = {
      {"a 444 file", Kind::File444, false},
      {"a 555 folder", Kind::Folder555, false},
      {"an unchangeable file", Kind::Unchangeable, false},
      {"a file the engine opens read-only", Kind::EngineMark, false},
      {"a 444 file lacking a column", Kind::File444, true},
      {"a 555 folder lacking a column", Kind::Folder555, true},
  };
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDistrict district;
    district.writeOdbcIni();
    Db& old = district.db();
    for (const Row& r :
         old.query("SELECT name FROM sqlite_master WHERE type = 'index' AND sql NOT LIKE 'CREATE UNIQUE%'"))
      old.exec("DROP INDEX " + r.text("name"));
    if (c.lacksColumn) old.exec("ALTER TABLE TCCertification DROP COLUMN NotPrinted");
    old.exec("UPDATE TCMaster SET Pay2Flag = '' WHERE BillNo = '    1'");  // upkeep to do
    old.close();
    if (c.kind == Kind::EngineMark) MakeReadOnlyFile(district.path());
    const QString folder = district.dir();
    const QByteArray before = FileBytes(district.path());
    using P = QFileDevice;
    const auto readable = P::ReadOwner | P::ReadGroup | P::ReadOther | P::ExeOwner | P::ExeGroup | P::ExeOther;
    const auto writable = P::WriteOwner | P::WriteGroup | P::WriteOther;
    const auto read = P::ReadOwner | P::ReadGroup | P::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(district.path(), c.kind == Kind::File444 ? read : read | writable));
    ASSERT_TRUE(QFile::setPermissions(folder, c.kind == Kind::Folder555 ? readable : readable | writable));
    std::optional<UnchangeableFile> unchangeable;
    if (c.kind == Kind::Unchangeable) unchangeable.emplace(district.path());
    // The permissions are an ordinary user's; the other two stop root too.
    if (AsOrdinaryUser user(c.kind == Kind::File444 || c.kind == Kind::Folder555);
        !user.ok() || (unchangeable && !unchangeable->marked())) {
      skipped << c.name;
    } else {
      Db db;
      QString reason;
      const bool opened = OpenDataSource(db, ConnectionString(""), &reason);
      if (!c.lacksColumn) {
        ASSERT_TRUE(opened) << reason.toStdString();
        EXPECT_FALSE(RunUpkeep(db));
        BillOnScreen bill;
        EXPECT_EQ(LookUpBill(db, "    1", &bill), LookupResult::Found);
        EXPECT_EQ(bill.master.text("Name"), "ANDERSON JOHN R & MARY L");
        EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'TCMaster_Pay2FlagEmpty'").toInt(), 0);
        db.close();
      } else {
        EXPECT_FALSE(opened);
        EXPECT_EQ(reason.toStdString(),
                  (c.kind == Kind::Folder555
                       ? district.path() + " was made by an earlier version of the program and its folder " + folder +
                             " is read-only: it cannot be brought up to date for this version."
                       : district.path() + " is read-only and was made by an earlier version of the program: it "
                                           "cannot be brought up to date for this version.")
                      .toStdString());
      }
    }
    unchangeable.reset();
    EXPECT_TRUE(QFile::setPermissions(folder, readable | P::WriteOwner));
    EXPECT_EQ(FileBytes(district.path()), before);
    EXPECT_FALSE(QFile::exists(district.path() + "-journal"));
  }
  if (!skipped.isEmpty()) GTEST_SKIP() << "not made read-only here: " << skipped.join(", ").toStdString();
}

// A file that cannot be written is told once at the start, naming the file,
// or its folder when that is what is read-only, and a write refused later
// names it alike (a 444 file and a 555 folder as an ordinary user; a file the
// engine opens read-only for root too). A change left unfinished beside a
// read-only file (its journal) keeps the file from being read: that is said
// in words, and the file and its journal are left as they are.
TEST(Startup, AFileThatCannotBeWrittenIsToldAtTheStartAndAtItsWrites) {
  enum class Kind { EngineMark, File444, Folder555, UnfinishedChange };
  const struct Case {
    const char* name;
    Kind kind;
  } cases[] = {
      {"a file the engine opens read-only", Kind::EngineMark},
      {"a 444 file", Kind::File444},
      {"a 555 folder", Kind::Folder555},
      {"a 444 file with a change left unfinished", Kind::UnfinishedChange},
  };
  using P = QFileDevice;
  const auto read = P::ReadOwner | P::ReadGroup | P::ReadOther;
  const auto readable = read | P::ExeOwner | P::ExeGroup | P::ExeOther;
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDistrict district;
    const QString folder = district.dir();
    QString path = district.path();
    if (c.kind == Kind::UnfinishedChange) {
      path = folder + "/stopped.db";
      ASSERT_NO_FATAL_FAILURE(CopyStoppedInAChange(district.path(), path));
    }
    district.db().close();
    district.writeOdbcIni("Marr-Taxcoll-2019", path);
    if (c.kind == Kind::EngineMark) MakeReadOnlyFile(path);
    const bool file444 = c.kind == Kind::File444 || c.kind == Kind::UnfinishedChange;
    ASSERT_TRUE(QFile::setPermissions(path, file444 ? read : read | P::WriteOwner | P::WriteGroup | P::WriteOther));
    ASSERT_TRUE(QFile::setPermissions(folder, c.kind == Kind::Folder555 ? readable : readable | P::WriteOwner));
    const QByteArray before = FileBytes(path), journal = FileBytes(path + "-journal");
    const uid_t planter = ::geteuid();  // whose the journal is
    if (AsOrdinaryUser user(c.kind != Kind::EngineMark); !user.ok()) {
      skipped << c.name;
    } else if (c.kind == Kind::UnfinishedChange) {
      Db db;
      QString reason;
      EXPECT_FALSE(OpenDataSource(db, ConnectionString(""), &reason));
      // Root's change, met at a clerk's desk, is root's to take back; an
      // ordinary user's own, whom the 444 file does not let write it now,
      // is the administrator's to decide.
      const passwd* maker = ::getpwuid(planter);
      ASSERT_NE(maker, nullptr);
      const QString user = QString::fromLocal8Bit(maker->pw_name);
      EXPECT_EQ(reason.toStdString(),
                (path + " could not be read: " + path +
                 (planter == 0
                      ? "-journal, its journal, holds a change that the desk of the system's administrator (root) "
                        "left unfinished, which must first be taken back, and this desk may not write the data file. "
                        "A desk that may write it can take the change back: the desk of the system's administrator "
                        "(root), or any other desk that may write the data file."
                      : "-journal, its journal, is " + user +
                            "'s (or the system's administrator's, root's, whose journals bear the data file's owner), "
                            "and holds pages to be written back into the data file, which this desk may not write and "
                            "which does not let " +
                            user +
                            " write it now: whether they are the office's change is for the system's administrator "
                            "(root) to decide, at root's desk, where the program asks what is done with them. Until "
                            "then the program cannot use the data file."))
                    .toStdString());
    } else {
      const QString words =
          c.kind == Kind::Folder555
              ? "The tax collector data file " + path + " cannot be changed: its folder " + folder + " is read-only."
              : "The tax collector data file " + path + " is read-only.";
      ScriptedPrompter prompts;
      frmTaxCollector main(gConnection);
      ASSERT_TRUE(main.MDIForm_Load(QString()));
      EXPECT_EQ(prompts.texts(),
                QStringList{words + " Bills can be looked up and reports printed, but nothing can be posted or "
                                    "changed."});
      try {
        Transaction t(gConnection);
        gConnection.exec("UPDATE TCMaster SET Name = 'X'");
        t.commit();
        ADD_FAILURE() << "written";
      } catch (const DbError& e) {
        EXPECT_EQ(e.userText().toStdString(), (words + " Nothing was changed.").toStdString());
      }
      prompts.answer(MsgAnswer::No);  // no back-up at shut-down
      main.close();
    }
    EXPECT_TRUE(QFile::setPermissions(folder, readable | P::WriteOwner));
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(FileBytes(path + "-journal"), journal);
  }
  if (!skipped.isEmpty()) GTEST_SKIP() << "not made read-only here: " << skipped.join(", ").toStdString();
}

// Where the data source names the file through a link in another folder, a
// write needs the folder of the file itself, where the engine keeps its
// journal: with that folder read-only the start says so, naming it, and a
// write is refused in the same words; with only the link's folder read-only
// nothing is said and a payment's write goes through.
TEST(Startup, BehindALinkedDataSourceTheFilesOwnFolderIsJudged) {
  const struct Case {
    const char* name;
    bool ownFolderReadOnly;
  } cases[] = {{"the file's own folder read-only", true}, {"only the link's folder read-only", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDistrict district;
    QTemporaryDir elsewhere;
    const QString linked = elsewhere.filePath("linked.db");
    ASSERT_TRUE(QFile::link(district.path(), linked));
    district.db().close();
    district.writeOdbcIni("Marr-Taxcoll-2019", linked);
    const QString readOnly = c.ownFolderReadOnly ? district.dir() : elsewhere.path();
    const QString writable = c.ownFolderReadOnly ? elsewhere.path() : district.dir();
    ASSERT_EQ(::chmod(QFile::encodeName(district.path()).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(writable).constData(), 0777), 0);
    {
      AsOrdinaryUser user;
      ASSERT_TRUE(user.ok());
      const QString words = "The tax collector data file " + linked + " cannot be changed: its folder " +
                            district.dir() + " is read-only.";
      ScriptedPrompter prompts;
      frmTaxCollector main(gConnection);
      ASSERT_TRUE(main.MDIForm_Load(QString()));
      EXPECT_EQ(prompts.texts(),
                c.ownFolderReadOnly
                    ? QStringList{words + " Bills can be looked up and reports printed, but nothing can be posted or "
                                          "changed."}
                    : QStringList());
      try {
        Transaction t(gConnection);
        gConnection.exec("UPDATE TCMaster SET Name = 'X' WHERE BillNo = '    1'");
        t.commit();
        EXPECT_FALSE(c.ownFolderReadOnly) << "written";
      } catch (const DbError& e) {
        EXPECT_TRUE(c.ownFolderReadOnly) << e.message().toStdString();
        EXPECT_EQ(e.userText().toStdString(), (words + " Nothing was changed.").toStdString());
      }
      prompts.answer(MsgAnswer::No);  // no back-up at shut-down
      main.close();
    }
    EXPECT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0700), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(writable).constData(), 0700), 0);
  }
}

// A file without a table that only some windows are built on opens as any
// other: those windows refuse to open with the engine's reason, the others
// open and work.
TEST(Startup, AFileWithoutAnOptionalTableOpensAndOnlyItsWindowsRefuse) {
  struct Case {
    const char* table;
    std::vector<std::pair<const char*, const char*>> refusing;  // window, its menu command or caption
  } cases[] = {
      {"TCAddress", {{"frmREAddressChange", "Change Address"}, {"frmREPrintAddressReport", "Print Address Changes"}}},
      {"TCCertification", {{"frmRECertification", "Lien Certification"}}},
      {"TCComments", {{"frmREComments", "Comments"}}},
      // Opened by Receive Payment and Adjust Tax Bill, named by their captions.
      {"TCRefund", {{"frmRERefund", "Apply Refunds"}, {"frmRERefundPaid", "Apply Refunds for Paid Reciepts"}}},
      {"TCRefundPaid", {{"frmRERefund", "Apply Refunds"}, {"frmRERefundPaid", "Apply Refunds for Paid Reciepts"}}},
  };
  const char* const working[] = {"frmREReceivePayment", "frmREAdjustTaxBill", "frmREPrintSecondNoticesCT",
                                 "frmREPrintTaxBillsCT", "frmREQueryTC"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    TestDistrict district;
    district.writeOdbcIni();
    district.db().exec(QStringLiteral("DROP TABLE %1").arg(c.table));
    ScriptedPrompter prompts;
    frmTaxCollector main(district.db());
    ASSERT_TRUE(main.MDIForm_Load(QString()));
    EXPECT_EQ(prompts.texts(), QStringList());
    for (const auto& [window, command] : c.refusing) {
      prompts.clear();
      EXPECT_EQ(ShowTaskWindow(window), nullptr) << window;
      EXPECT_EQ(
          prompts.texts(),
          QStringList{QStringLiteral("The %1 window could not be opened. Nothing was changed.\n\nno such table: %2")
                          .arg(command, c.table)});
    }
    prompts.clear();
    const int escaped = TaxCollectorApplication::escapedErrors();
    for (const char* window : working) {
      EXPECT_NE(ShowTaskWindow(window), nullptr) << window;
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
    CloseTaskWindowsExcept();
    prompts.answer(MsgAnswer::No);  // no back-up at shut-down
    main.close();
  }
}

TEST(Startup, UpkeepNormalisesFlagsAndClearsNonTaxableSchool) {
  TestDistrict district;
  Db& db = district.db();
  db.exec("UPDATE TCMaster SET Pay2Flag = '' WHERE BillNo = '    1'");
  db.exec("UPDATE TCMaster SET School = 1000, DSchool = 980, Payment1 = 334, ExcFace = 5 WHERE BillNo = 'X0001'");
  // A file made before certifications were marked: those on file printed.
  db.exec("ALTER TABLE TCCertification DROP COLUMN NotPrinted");
  db.exec("INSERT INTO TCCertification (CertNo, CertDate) VALUES ('4', '2018-05-01')");
  // A second start is the same as the first: the CertFee column already exists.
  for (int start = 0; start < 2; ++start) {
    UpgradeDistrictFile(db);  // what every attach adds, before the upkeep
    RunUpkeep(db);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TCMaster WHERE CPayFlag = '' OR TPayFlag = '' OR SPayFlag = '' "
                        "OR Pay1Flag = '' OR Pay2Flag = '' OR Pay3Flag = ''")
                  .toInt(),
              0);
    auto x = db.queryOne("SELECT * FROM TCMaster WHERE BillNo = 'X0001'");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->money("School").cents(), 0);
    EXPECT_EQ(x->money("DSchool").cents(), 0);
    EXPECT_EQ(x->money("Payment1").cents(), 0);
    EXPECT_EQ(x->money("ExcFace").cents(), 0);
  }
  // Flags that were set stay set; bills not beginning with X keep their school.
  EXPECT_EQ(db.scalar("SELECT CPayFlag FROM TCMaster WHERE BillNo = '   27'").toString(), "D");
  EXPECT_GT(db.scalar("SELECT School FROM TCMaster WHERE BillNo = '    1'").toLongLong(), 0);
  EXPECT_TRUE(db.columns("Millfile").contains("CertFee"));
  EXPECT_EQ(db.scalar("SELECT NotPrinted FROM TCCertification WHERE CertNo = '4'").toString(), "");
}

// Whether there is upkeep is asked of the partial indexes that hold just the
// rows the upkeep rewrites, one for each of its statements: start-up reads no
// bill when there is nothing to do, however large the district.
TEST(Startup, TheUpkeepQuestionLooksOnlyIntoItsPartialIndexes) {
  TestDistrict district;
  QStringList looked;
  for (const Row& step : district.db().query("EXPLAIN QUERY PLAN " + UpkeepQuestion())) {
    const QString detail = step.text("detail");
    if (!detail.contains("TCMaster")) continue;
    const QRegularExpressionMatch index = QRegularExpression("USING (COVERING )?INDEX (\\w+)").match(detail);
    looked << (index.hasMatch() ? index.captured(2) : detail);
  }
  EXPECT_EQ(looked, QStringList({"TCMaster_CPayFlagEmpty", "TCMaster_TPayFlagEmpty", "TCMaster_SPayFlagEmpty",
                                 "TCMaster_Pay1FlagEmpty", "TCMaster_Pay2FlagEmpty", "TCMaster_Pay3FlagEmpty",
                                 "TCMaster_NonTaxableSchool"}));
}

TEST(Startup, CaptionAndTaxYearComeFromTheOfficesOwnRows) {
  TestDistrict district;
  Db& db = district.db();
  auto twp = OfficeTwpboro(db);
  ASSERT_TRUE(twp);
  EXPECT_EQ(twp->text("District"), "25");
  EXPECT_EQ(FullCaption(db),
            twp->text("TwpBoro").trimmed() + " 25-0     2019 Marrowdale County Tax Collector     Version 19.0.6");
  EXPECT_EQ(ReadTaxYear(db), "2019");
  EXPECT_EQ(FourCharacterYear("19"), "19  ");
  EXPECT_EQ(FourCharacterYear("20190"), "2019");

  db.exec("DELETE FROM tbl_Twpboro");
  EXPECT_EQ(FullCaption(db), "Marrowdale County Tax Collector     Version 19.0.6");
  db.exec("DELETE FROM Millfile WHERE District = '00'");
  EXPECT_EQ(ReadTaxYear(db), "");
}

TEST(Startup, OfficeRowsNameTheFirstMissingTable) {
  const QString noMillfile = "DELETE FROM Millfile WHERE District = '25'";
  const QString noTwpboro = "DELETE FROM tbl_Twpboro";
  const QString noDistrict = "DELETE FROM tbl_District";
  struct Case {
    QStringList removals;
    QString missing;
  } cases[] = {
      {{noMillfile}, "Millfile"},
      {{noTwpboro, noMillfile}, "tbl_Twpboro"},
      {{noDistrict}, "tbl_District"},
  };
  for (const Case& c : cases) {
    TestDistrict district;
    Db& db = district.db();
    for (const QString& sql : c.removals) db.exec(sql);
    QString missing;
    EXPECT_FALSE(ReadOfficeRows(db, &missing));
    EXPECT_EQ(missing, c.missing);
    EXPECT_FALSE(ReadOfficeRows(db));  // without a name wanted
  }

  TestDistrict district;
  QString missing;
  const auto rows = ReadOfficeRows(district.db(), &missing);
  ASSERT_TRUE(rows);
  EXPECT_EQ(missing, "");
  EXPECT_EQ(rows->key.key(), "250");
  EXPECT_EQ(rows->twpboro.text("District"), "25");
  EXPECT_EQ(rows->millfile.text("District"), "25");
  EXPECT_EQ(rows->millfile.text("Ward"), "0");
}

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

std::optional<QByteArray> BytesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// What stands under a name, not followed: its kind and mode, owner and inode.
std::optional<std::tuple<mode_t, uid_t, ino_t>> Stat(const QString& path) {
  struct stat st {};
  if (::lstat(Encoded(path).constData(), &st) != 0) return std::nullopt;
  return std::tuple{st.st_mode, st.st_uid, st.st_ino};
}

// The three folders a start cleans, as desks that share them have them: the
// database's folder, the desktop and the print folder, each one any user may
// make and remove names in (0777, no sticky bit). The desktop and the print
// folder are the ones the program finds while this lives.
class SharedFolders {
 public:
  SharedFolders() {
    const QString root = dir_.path();
    ::chmod(Encoded(root).constData(), 0755);
    data = root + "/data";
    desktop = root + "/home/Desktop";
    print = root + "/print";
    for (const QString& folder : {data, desktop, print}) {
      QDir().mkpath(folder);
      ::chmod(Encoded(folder).constData(), 0777);
    }
    QDir().mkpath(root + "/config");
    WriteBytes(root + "/config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    database = data + "/MC-Taxcoll-250.db";
    WriteBytes(database, "the district's data");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "TAXCOLL_PRINT_DIR"})
      saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qputenv("HOME", Encoded(root + "/home"));
    qputenv("XDG_CONFIG_HOME", Encoded(root + "/config"));
    qputenv("TAXCOLL_PRINT_DIR", Encoded(print));
  }
  ~SharedFolders() {
    for (const Saved& s : saved_)
      if (s.set)
        qputenv(s.name, s.value);
      else
        qunsetenv(s.name);
  }
  SharedFolders(const SharedFolders&) = delete;
  SharedFolders& operator=(const SharedFolders&) = delete;

  // A name of each kind the program gives its unfinished files, in each place.
  QStringList partNames() const {
    return {PartName(data + "/MC-Taxcoll-250.db"),
            PartName(data + "/MC-Taxcoll-250.db.findings"),
            PartName(data + "/MC-Taxcoll-250.db.findings.2"),
            PartName(data + "/Taxcoll 2019-06-30 02-05-09 PM.tmp"),
            PartName(data + "/bk.bkp"),
            PartName(data + "/Taxcoll.zip"),
            PartName(desktop + "/bk.bkp"),
            PartName(desktop + "/RETURNS-ALL-25-2019.xlsx", PartShown::Hidden),
            PartName(desktop + "/RE25County201903.txt"),
            PartName(print + "/Receipt 2019-04-15 10.30.00.pdf", PartShown::Hidden)};
  }

  QString data, desktop, print, database;

 private:
  struct Saved {
    const char* name;
    bool set;
    QByteArray value;
  };
  QTemporaryDir dir_;
  std::vector<Saved> saved_;
};

// The name a test's file takes when it is finished, beside its temporary
// name ("<temporary name>.done"), never the database's.
QString Finished(const QString& part) { return part + ".done"; }

// A desk logged in as another user ("nobody"), writing with umask 077: a
// process of its own that makes its files under the part names, as the
// program makes them (OwnFile), writes half of each and holds them until it
// is told to finish them (each then takes its name, Finished) or is killed.
class DeskWriting {
 public:
  explicit DeskWriting(const QStringList& parts) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      bool made = ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
                  ::setresuid(65534, 65534, 65534) == 0;
      ::umask(077);
      std::vector<OwnFile> files;
      for (const QString& part : parts) {
        files.emplace_back(part);
        made = made && files.back().isOpen() && files.back().write("half");
      }
      const char said = made ? 'R' : 'F';
      bool done = ::write(ready[1], &said, 1) == 1 && made;
      char told = 0;
      done = done && ::read(go[0], &told, 1) == 1 && told == 'G';
      for (size_t i = 0; done && i < files.size(); ++i)
        done = files[i].write(" whole") && files[i].replace(Finished(parts[int(i)]));
      ::_exit(done ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char said = 0;
    ready_ = pid_ > 0 && ::read(ready[0], &said, 1) == 1 && said == 'R';
    ::close(ready[0]);
    go_ = go[1];
  }
  ~DeskWriting() { kill(); }
  DeskWriting(const DeskWriting&) = delete;
  DeskWriting& operator=(const DeskWriting&) = delete;
  bool ready() const { return ready_; }
  // Tells it to finish; true when every file took its name.
  bool finish() {
    const char go = 'G';
    const bool told = ::write(go_, &go, 1) == 1;
    return told && reap() == 0;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    reap();
  }

 private:
  int reap() {
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    ::close(go_);
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid_ = -1;
  int go_ = -1;
  bool ready_ = false;
};

}  // namespace

// The start removes only the program's own abandoned files under the names a
// killed run leaves, beside the database, on the desktop and in the print
// folder: this user's file with one name, and this user's link (never what it
// leads to). Another user's file under any of those names (readable by all,
// or only by its owner), a folder, a file with a second name, another user's
// link are left as they are, and the database file is never touched.
TEST(Startup, TheStartRemovesOnlyItsOwnAbandonedFilesInEveryFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's files needs root";
  SharedFolders folders;
  ASSERT_EQ(GetDesktopFolder(), folders.desktop);
  const QStringList names = folders.partNames();
  auto owned = [](const QString& name, mode_t mode) {
    return ::lchown(Encoded(name).constData(), AsUser::kNobody, AsUser::kNobody) == 0 &&
           ::chmod(Encoded(name).constData(), mode) == 0;
  };
  struct Kind {
    const char* what;
    std::function<bool(const QString& name)> plant;
    bool goes;
  } kinds[] = {
      {"this user's abandoned file", [](const QString& name) { return WriteBytes(name, "half"); }, true},
      {"another user's file",
       [&](const QString& name) { return WriteBytes(name, "another desk's") && owned(name, 0644); }, false},
      {"another user's file only it may read",
       [&](const QString& name) { return WriteBytes(name, "another desk's") && owned(name, 0600); }, false},
      {"a folder", [](const QString& name) { return QDir().mkdir(name); }, false},
      {"a file of this user's with a second name",
       [](const QString& name) {
         return WriteBytes(name, "kept") && ::link(Encoded(name).constData(), Encoded(name + ".kept").constData()) == 0;
       },
       false},
      {"this user's link to the district file",
       [&](const QString& name) { return QFile::link(folders.database, name); }, true},
      {"another user's link to the district file",
       [&](const QString& name) {
         return QFile::link(folders.database, name) &&
                ::lchown(Encoded(name).constData(), AsUser::kNobody, AsUser::kNobody) == 0;
       },
       false},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    std::vector<std::optional<std::tuple<mode_t, uid_t, ino_t>>> before;
    for (const QString& name : names) {
      ASSERT_TRUE(kind.plant(name)) << name.toStdString();
      before.push_back(Stat(name));
    }
    RemoveUnfinishedFiles(folders.database);
    for (int i = 0; i < names.size(); ++i)
      EXPECT_EQ(Stat(names[i]), kind.goes ? std::nullopt : before[size_t(i)]) << names[i].toStdString();
    EXPECT_EQ(BytesOf(folders.database), QByteArray("the district's data"));
    for (const QString& name : names) {
      if (QFileInfo(name).isDir() && !QFileInfo(name).isSymLink())
        QDir().rmdir(name);
      else
        QFile::remove(name);
      QFile::remove(name + ".kept");
    }
  }
}

// A desk logged in as another user writes its papers, back-ups, notes and
// copies with umask 077 (files only it may read) in folders it shares with
// this desk. This desk's start, as root, as a third user or as the same user
// at another desk, leaves every file it is writing as it is, and this desk's
// maker does not take the name; the other desk finishes each. Killed half
// way, its files are left by another user's start and removed by its own
// user's.
TEST(Startup, AFileAnotherDeskWritesWithUmask077OutlivesEveryOtherStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "a desk of another user needs root";
  SharedFolders folders;
  const QStringList parts = folders.partNames();
  DeskWriting desk(parts);
  ASSERT_TRUE(desk.ready());
  for (const QString& part : parts) {
    ASSERT_EQ(Stat(part).value_or(std::tuple{mode_t(0), uid_t(0), ino_t(0)}),
              (std::tuple{mode_t(S_IFREG | 0600), uid_t(AsUser::kNobody), std::get<2>(*Stat(part))}))
        << part.toStdString();
  }
  const struct Start {
    const char* who;
    uid_t user;
    QString makerSays;
  } starts[] = {
      {"root", 0,
       " stands in the way: it belongs to another user, whose desk may still be writing it; it was left as it is."},
      {"a third user", 65533,
       " stands in the way: it belongs to another user, whose desk may still be writing it; it was left as it is."},
      {"the same user at another desk", AsUser::kNobody, " is being written by another copy of the program."},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.who);
    {
      AsUser user(start.user != 0, start.user);
      ASSERT_TRUE(user.ok());
      RemoveUnfinishedFiles(folders.database);
      OwnFile again(parts.last());
      EXPECT_FALSE(again.isOpen());
      EXPECT_EQ(again.failure(), parts.last() + start.makerSays);
    }
    for (const QString& part : parts) EXPECT_EQ(BytesOf(part), QByteArray("half")) << part.toStdString();
  }
  ASSERT_TRUE(desk.finish());
  for (const QString& part : parts) {
    EXPECT_FALSE(Stat(part)) << part.toStdString();
    EXPECT_EQ(BytesOf(Finished(part)), QByteArray("half whole")) << part.toStdString();
    QFile::remove(Finished(part));
  }

  DeskWriting killed(parts);
  ASSERT_TRUE(killed.ready());
  killed.kill();
  RemoveUnfinishedFiles(folders.database);
  for (const QString& part : parts) EXPECT_TRUE(Stat(part)) << part.toStdString();
  {
    AsUser user(true, AsUser::kNobody);
    ASSERT_TRUE(user.ok());
    RemoveUnfinishedFiles(folders.database);
  }
  for (const QString& part : parts) EXPECT_FALSE(Stat(part)) << part.toStdString();
  EXPECT_EQ(BytesOf(folders.database), QByteArray("the district's data"));
}

namespace {

// What stands under a name, the name not followed: its kind and mode, owner
// and inode, and what it holds (a file's bytes, a link's target, a folder's
// names). The same before and after when it was left as it is.
std::string Look(const QString& path) {
  const auto st = Stat(path);
  if (!st) return "nothing";
  const auto [mode, owner, inode] = *st;
  QString held;
  if (S_ISLNK(mode))
    held = QFile::symLinkTarget(path);
  else if (S_ISDIR(mode))
    held = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(',');
  else if (S_ISREG(mode))
    held = QString::fromLatin1(FileBytes(path).toHex());
  return QStringLiteral("mode %1, owner %2, inode %3: %4")
      .arg(mode, 0, 8)
      .arg(owner)
      .arg(inode)
      .arg(held)
      .toStdString();
}

// Whether a case met at the desk of another user can be tried here: only as
// root, which plants a file as one user and starts as another (AsUser); else
// the case is noted among those skipped, with why.
bool SecondUserHere(const char* what, QStringList& skipped) {
  if (::geteuid() == 0) return true;
  skipped << QStringLiteral("%1 (planting a file as one user and starting as another needs root)").arg(what);
  return false;
}

}  // namespace

// Something under the name of the file's journal that the engine cannot take
// for one stops the start, named as what it is: a folder, a link (leading
// anywhere or nowhere), a pipe, and another user's journal this desk may
// neither read nor write (a change that desk may have left unfinished: the
// words name who can take it back). The start tells it as a file
// that is not available; the data file, the thing itself and what a link
// leads to are left as they are, and nothing is made.
TEST(Startup, WhatStandsUnderTheJournalsNameIsToldAndLeftAsItIs) {
  int pipeEnd = -1;
  // Named with who made it (this user) and who may remove it.
  const QString maker = UserCalled(::geteuid());
  const QString folderWords =
      QStringLiteral(
          " stands beside the tax collector data file %1 under the name of its journal, but it is %2, not a journal "
          "the database wrote; it belongs to %3. It was left as it is; the program cannot use the data file while it "
          "stands there: a user who may write its folder %4, or the system's administrator (root), may remove it.")
          .arg(QStringLiteral("%1"), QStringLiteral("%2"), maker, QStringLiteral("%4"));
  const struct Case {
    const char* what;
    std::function<bool(const QString& journal, const QString& folder)> plant;
    QString words;    // after the journal's name; "%1" the data file's
    bool otherUsers;  // planted by this user, met at the desk of "nobody"
  } cases[] = {
      {"a folder",
       [](const QString& journal, const QString&) {
         return QDir().mkdir(journal) && WriteBytes(journal + "/kept", "kept");
       },
       QString(folderWords).replace("%2", "a folder"), false},
      {"a link that leads nowhere",
       [](const QString& journal, const QString& folder) { return QFile::link(folder + "/nowhere", journal); },
       QString(folderWords).replace("%2", "a link to another file"), false},
      {"a link to another file",
       [](const QString& journal, const QString& folder) {
         return WriteBytes(folder + "/notes.txt", "the clerk's notes") && QFile::link(folder + "/notes.txt", journal);
       },
       QString(folderWords).replace("%2", "a link to another file"), false},
      // Held open by a program at its other end, so that no open of it waits.
      {"a pipe",
       [&](const QString& journal, const QString&) {
         return ::mkfifo(Encoded(journal).constData(), 0666) == 0 &&
                (pipeEnd = ::open(Encoded(journal).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) >= 0;
       },
       QString(folderWords).replace("%2", "a pipe, a socket or a device"), false},
      {"another user's journal, which only that user may read and write",
       [](const QString& journal, const QString&) {
         return QFile::exists(journal) && ::chmod(Encoded(journal).constData(), 0600) == 0;
       },
       ", the journal of the tax collector data file %1, may hold a change that the desk of the "
       "system's administrator (root) left unfinished, and this desk may neither read nor write it. Only a desk that "
       "may write it can take the change back: the system's administrator (root). It was left as it is; the program "
       "cannot use the data file until then.",
       true},
  };
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherUsers && !SecondUserHere(c.what, skipped)) continue;
    TestDistrict district;
    const QString folder = district.dir();
    QString path = district.path();
    if (c.otherUsers) {
      // The change this desk's user left unfinished, met at a desk of another.
      path = folder + "/stopped.db";
      ASSERT_NO_FATAL_FAILURE(CopyStoppedInAChange(district.path(), path));
      ASSERT_EQ(::chmod(Encoded(path).constData(), 0666), 0);
      ASSERT_EQ(::chmod(Encoded(folder).constData(), 0777), 0);
    }
    district.db().close();
    district.writeOdbcIni("Marr-Taxcoll-2019", path);
    const QString journal = path + "-journal";
    ASSERT_TRUE(c.plant(journal, folder));
    const QByteArray data = FileBytes(path);
    const std::string standing = Look(journal), notes = Look(folder + "/notes.txt");
    {
      AsUser user(c.otherUsers);
      ASSERT_TRUE(user.ok());
      ScriptedPrompter prompts;
      Db db(QStringLiteral("journal-test"));
      frmTaxCollector main(db);
      EXPECT_FALSE(main.MDIForm_Load(QString()));
      EXPECT_EQ(prompts.texts().join("\n--\n").toStdString(),
                (QString::fromLatin1(kDatabaseNotAvailable) + "\n\n" + journal +
                 QString(c.words).replace("%1", path).replace("%4", folder))
                    .toStdString());
      EXPECT_FALSE(main.connectionOpen());
      EXPECT_FALSE(db.isOpen());
    }
    EXPECT_EQ(Look(journal), standing);
    EXPECT_EQ(Look(folder + "/notes.txt"), notes);
    EXPECT_EQ(FileBytes(path), data);
    EXPECT_FALSE(Stat(folder + "/nowhere"));
    EXPECT_FALSE(Stat(folder + "/notes.txt-journal"));
    if (pipeEnd >= 0) ::close(std::exchange(pipeEnd, -1));
  }
  if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join(", ").toStdString();
}

// A journal a stopped change left beside the file is no obstacle: the start
// opens the file and the engine takes the change back, as it always has, from
// this user's journal and, on a file shared read-write, from one another
// user's desk left (its journal as writable as the file).
TEST(Startup, AJournalAStoppedChangeLeftIsTakenBackAtTheStart) {
  const struct Case {
    const char* what;
    bool otherUsers;  // left by this user, met at the desk of "nobody"
  } cases[] = {
      {"this user's", false},
      {"another user's, on a file all may write", true},
  };
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherUsers && !SecondUserHere(c.what, skipped)) continue;
    TestDistrict district;
    const QString folder = district.dir();
    const QString before = DataDump(district.db());
    const QString path = folder + "/stopped.db";
    ASSERT_NO_FATAL_FAILURE(CopyStoppedInAChange(district.path(), path));
    district.db().close();
    district.writeOdbcIni("Marr-Taxcoll-2019", path);
    // The change's pages are in the file, the pages before it in the journal.
    ASSERT_NE(FileBytes(path), FileBytes(district.path()));
    ASSERT_TRUE(Stat(path + "-journal"));
    if (c.otherUsers) {
      for (const QString& name : {path, path + "-journal"}) ASSERT_EQ(::chmod(Encoded(name).constData(), 0666), 0);
      ASSERT_EQ(::chmod(Encoded(folder).constData(), 0777), 0);
    }
    AsUser user(c.otherUsers);
    ASSERT_TRUE(user.ok());
    Db db;
    QString reason;
    ASSERT_TRUE(OpenDataSource(db, ConnectionString(""), &reason)) << reason.toStdString();
    EXPECT_EQ(DataDump(db), before);
    EXPECT_FALSE(Stat(path + "-journal"));
  }
  if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join(", ").toStdString();
}

// Names that only look like the program's temporary names are never the
// program's to remove, however abandoned they look: a download a browser is
// still writing on the desktop (no lock on it), the clerk's kept copies of
// the zip and notes beside the database, a hidden file in the print folder,
// what an earlier version named its unfinished files, a name with the mark
// but a wrong check. Each stays byte for byte through a start, a zip and a
// copy to the desktop, and the download goes on to its end; the program's
// own abandoned files in the folders each of them cleans go.
TEST(Startup, LookAlikesOfTheTemporaryNamesOutliveTheStartTheZipAndTheDesktopCopy) {
  TestDistrict district;
  SharedFolders folders;
  ASSERT_EQ(GetDesktopFolder(), folders.desktop);
  {
    Db attached;  // as the start attaches it: the district file the program works on
    ASSERT_TRUE(AttachDistrictFile(attached, district.path()));
  }
  ScriptedPrompter prompter;
  const QString data = district.dir();
  const QString archive = DataFileArchivePath(district.path());
  QString error;
  ASSERT_TRUE(ZipDataFile(district.db(), archive, &error)) << error.toStdString();
  const std::optional<QByteArray> wholeArchive = BytesOf(archive);
  ASSERT_TRUE(wholeArchive);
  QTemporaryDir distributions;
  const QString distribution = distributions.filePath("RE25County201903.txt");
  ASSERT_TRUE(WriteBytes(distribution, "C|201903|1234.56\r\n"));

  struct Kept {
    QString path;
    QByteArray bytes;
    std::optional<std::tuple<mode_t, uid_t, ino_t>> stat;
  };
  std::vector<Kept> lookAlikes;
  auto plant = [&](const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(WriteBytes(path, bytes)) << path.toStdString();
    lookAlikes.push_back({path, bytes, Stat(path)});
  };
  for (const char* copy : {"Taxcoll.zip.201904", "Taxcoll.zip.backup", "Taxcoll.zip.Monday"})
    plant(data + '/' + copy, *wholeArchive);
  for (const char* name : {"Taxcoll notes.tmp.part", "notes.bkp.part", "MC-Taxcoll-250.db.part",
                           "MC-Taxcoll-250.db.findings.part", "Taxcoll.zip.part", "Taxcoll.zip.snapshot.part",
                           "Taxcoll.zip.snapshot.part-journal", "x.taxcoll-part-00000000"})
    plant(data + '/' + name, QByteArray("the clerk's ") + name);
  for (const char* name : {"REcipes.txt.part", "Photos 2019.bkp.part", "RE25County201903.txt.part",
                           ".RETURNS-ALL-25-2019.xlsx.part", "x.taxcoll-part-00000000"})
    plant(folders.desktop + '/' + name, QByteArray("the clerk's ") + name);
  for (const char* name : {".Invoice 7.pdf.part", ".Receipt 2019-04-15 10.30.00.pdf.part", "x.taxcoll-part-00000000"})
    plant(folders.print + '/' + name, QByteArray("the clerk's ") + name);

  // The browser's download: open, unlocked, growing between the steps.
  const QString download = folders.desktop + "/README.txt.part";
  const int browser = ::open(Encoded(download).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
  ASSERT_GE(browser, 0);
  const auto downloadStat = Stat(download);
  QByteArray downloaded;
  auto receive = [&](const QByteArray& chunk) {
    downloaded += chunk;
    return ::write(browser, chunk.constData(), size_t(chunk.size())) == chunk.size();
  };

  const QString snapshot = PartName(archive + ".snapshot");
  const struct Step {
    const char* what;
    QStringList own;  // the program's abandoned files the step removes
    std::function<bool()> run;
  } steps[] = {
      {"a start",
       {PartName(district.path()), PartName(district.path() + ".findings"), PartName(archive), snapshot,
        SnapshotJournalName(snapshot), PartName(folders.desktop + "/bk.bkp"),
        PartName(folders.desktop + "/RETURNS-ALL-25-2019.xlsx", PartShown::Hidden),
        PartName(folders.desktop + "/RE25County201903.txt"),
        PartName(folders.print + "/Receipt 2019-04-15 10.30.00.pdf", PartShown::Hidden)},
       [&] {
         RemoveUnfinishedFiles(district.path());
         RunStartupChecks(district.db());
         return true;
       }},
      {"a zip",
       {PartName(archive), snapshot, SnapshotJournalName(snapshot), PartName(data + "/bk.bkp")},
       [&] { return ZipDataFile(district.db(), archive, &error); }},
      {"a copy to the desktop",
       {PartName(folders.desktop + "/RE25County201903.txt"), PartName(folders.desktop + "/bk.bkp")},
       [&] { return CopyToDesktop(distribution, &error); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const QString& own : step.own) ASSERT_TRUE(WriteBytes(own, "half")) << own.toStdString();
    ASSERT_TRUE(receive(QByteArray(64 * 1024, 'r') + "before " + step.what + "\n"));
    EXPECT_TRUE(step.run()) << error.toStdString();
    ASSERT_TRUE(receive(QByteArray("after ") + step.what + "\n"));
    for (const QString& own : step.own) EXPECT_FALSE(Stat(own)) << own.toStdString();
    for (const Kept& kept : lookAlikes) {
      EXPECT_EQ(BytesOf(kept.path), kept.bytes) << kept.path.toStdString();
      EXPECT_EQ(Stat(kept.path), kept.stat) << kept.path.toStdString();
    }
    EXPECT_EQ(Stat(download), downloadStat);
    EXPECT_EQ(BytesOf(download), downloaded);
  }
  ASSERT_TRUE(receive("the end of README.txt\n"));
  EXPECT_EQ(::close(browser), 0);
  EXPECT_EQ(Stat(download), downloadStat);
  EXPECT_EQ(BytesOf(download), downloaded);
  EXPECT_EQ(BytesOf(folders.desktop + "/RE25County201903.txt"), QByteArray("C|201903|1234.56\r\n"));
  EXPECT_EQ(prompter.texts(), QStringList());
}

// Where the data source names the district file through a symbolic link in
// another folder, a restore replaces the file the link leads to, so a restore
// killed while its copy was written leaves that copy beside the file, not
// beside the link. The start sweeps both folders: the program's own abandoned
// files go from each, while a clerk's look-alikes, the link and the file it
// leads to stay (the file the very one it was).
TEST(Startup, TheStartSweepsTheFolderOfTheFileTheDataSourcesLinkLeadsTo) {
  TestDistrict district;  // the file, in a folder of its own
  SharedFolders folders;  // the link in the data folder; the desktop and the print folder apart
  const QString file = district.path();
  const QString linked = folders.data + "/linked.db";
  ASSERT_TRUE(QFile::link(file, linked));
  district.writeOdbcIni("Marr-Taxcoll-2019", linked);
  district.db().close();
  const QString real = district.dir();
  ASSERT_NE(QFileInfo(real).canonicalFilePath(), QFileInfo(folders.data).canonicalFilePath());

  const QStringList abandoned{
      PartName(file),                                                  // the restore's copy over the file
      PartName(real + "/Taxcoll.zip"),                                 // any other of the program's
      PartName(folders.data + "/Taxcoll 2019-06-30 02-05-09 PM.tmp"),  // the safety copy's, beside the link
  };
  for (const QString& part : abandoned) ASSERT_TRUE(WriteBytes(part, "half")) << part.toStdString();
  QString forged = PartName(real + "/Office.bkp");  // the mark with a check not its own
  forged.back() = forged.back() == '0' ? '1' : '0';
  const QStringList lookAlikes{real + "/MC-Taxcoll-250.db.part", real + "/notes.bkp.part", forged};
  for (const QString& kept : lookAlikes) ASSERT_TRUE(WriteBytes(kept, "the clerk's")) << kept.toStdString();
  const auto fileStat = Stat(file);

  {
    ScriptedPrompter prompts;
    prompts.answer(MsgAnswer::No);  // no back-up at shut-down
    Db db(QStringLiteral("linked-start"));
    frmTaxCollector main(db);
    ASSERT_TRUE(main.MDIForm_Load(QString()));
    EXPECT_EQ(db.path(), linked);
    EXPECT_EQ(prompts.texts(), QStringList());
  }
  for (const QString& part : abandoned) EXPECT_FALSE(Stat(part)) << part.toStdString();
  for (const QString& kept : lookAlikes) EXPECT_EQ(BytesOf(kept), QByteArray("the clerk's")) << kept.toStdString();
  EXPECT_EQ(QFile::symLinkTarget(linked), file);
  EXPECT_EQ(Stat(file), fileStat);
}

// At root's desk the start asks the administrator what is done with a journal
// whose maker the file does not let write it now, with exactly three buttons,
// "Leave Them" the default (and Escape's): left, the start ends with the file
// and the journal as they stood; "Keep the Journal Aside" keeps it aside and
// the district opens as it stands; "Take the Change Back" takes it back.
TEST(Startup, RootsStartAsksTheAdministratorAboutAJournalItsMakerMayNotWriteTheFileFor) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's desk asks, and only root can give a journal another owner";
  for (const MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::No, MsgAnswer::Yes}) {
    SCOPED_TRACE(int(answer));
    TestDistrict district;
    const QString folder = district.dir(), path = folder + "/stopped.db", journal = path + "-journal";
    ASSERT_NO_FATAL_FAILURE(CopyStoppedInAChange(district.path(), path));
    district.db().close();
    district.writeOdbcIni("Marr-Taxcoll-2019", path);
    ASSERT_EQ(::chmod(Encoded(path).constData(), 0600), 0);
    ASSERT_EQ(::chown(Encoded(journal).constData(), AsUser::kNobody, AsUser::kNobody), 0);
    const QByteArray file = FileBytes(path), left = FileBytes(journal);
    TakeJournalNotices();
    ScriptedPrompter prompts;
    prompts.answer(answer);
    frmTaxCollector main(gConnection);
    const bool loaded = main.MDIForm_Load(QString());
    ASSERT_FALSE(prompts.log.empty());
    const MessageRequest& asked = prompts.log.front().request;
    EXPECT_EQ(asked.labels, (QStringList{"Take the Change Back", "Keep the Journal Aside", "Leave Them"}));
    EXPECT_EQ(asked.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(asked.defaultButton, 3);
    EXPECT_TRUE(asked.text.startsWith(journal + " stands beside the tax collector data file " + path))
        << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains("The data file does not let nobody write it now.")) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains("only if the desk of nobody was writing the data file when it stopped"))
        << asked.text.toStdString();
    if (answer == MsgAnswer::Cancel) {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(prompts.log.size(), 1u);
      EXPECT_EQ(FileBytes(path), file);
      EXPECT_EQ(FileBytes(journal), left);
      continue;
    }
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(QFileInfo::exists(journal));
    const QStringList told = prompts.texts();
    if (answer == MsgAnswer::No) {
      EXPECT_TRUE(told.join("\n").contains("At the administrator's word it was kept aside"))
          << told.join("\n").toStdString();
      EXPECT_EQ(QDir(folder).entryList({"stopped.db-journal (kept at the administrator's word, *"}).size(), 1);
    } else {
      EXPECT_TRUE(told.join("\n").contains("At the administrator's word, the journal " + journal))
          << told.join("\n").toStdString();
      // The stopped change (a table it made among them) is not on file.
      EXPECT_EQ(gConnection.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'filler'").toInt(), 0);
    }
    prompts.answer(MsgAnswer::No);  // no back-up at shut-down
    main.close();
  }
}

// While root's start checks the data file in full for the administrator's
// question (on a district of thirty thousand bills, long enough to be seen),
// the main window is painted and its work area says that the data file is
// being checked; once the file is open the words are gone.
TEST(Startup, RootsStartSaysTheDataFileIsBeingCheckedWhileItChecksIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's desk asks, and only root can give a journal another owner";
  TestDistrict district;
  const QString path = district.dir() + "/killed.db";
  GenerateDistrictFile(path, 30000);
  // A desk killed as its payment's pages are all in the file: the file is
  // whole as it stands, and the full check reads all of it.
  auto killed = [&] {
    SetJournalWatch([](const QString&, JournalStep step) {
      if (step == JournalStep::ChangeWritten) std::raise(SIGKILL);
    });
    Db db;
    if (!AttachDistrictFile(db, path)) ::_exit(3);
    db.exec("UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1");
    ::_exit(4);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
  ASSERT_TRUE(Stat(path + "-journal"));
  district.db().close();
  district.writeOdbcIni("Marr-Taxcoll-2019", path);
  ASSERT_EQ(::chmod(Encoded(path).constData(), 0600), 0);
  ASSERT_EQ(::chown(Encoded(path + "-journal").constData(), AsUser::kNobody, AsUser::kNobody), 0);
  frmTaxCollector main(gConnection);
  // The words of the work area's box, as they were painted, and whether the
  // window was on the screen then.
  struct Painted : QObject {
    frmTaxCollector* main = nullptr;
    QString words;
    bool exposed = false;
    bool eventFilter(QObject* object, QEvent* event) override {
      if (event->type() == QEvent::Paint && object->objectName() == QLatin1String("lblDataFileCheck")) {
        words = static_cast<QLabel*>(object)->text();
        exposed = main->windowHandle() && main->windowHandle()->isExposed();
      }
      return false;
    }
  } painted;
  painted.main = &main;
  qApp->installEventFilter(&painted);
  ScriptedPrompter prompts;
  prompts.answer(MsgAnswer::Yes);  // Take the Change Back
  const bool loaded = main.MDIForm_Load(QString());
  qApp->removeEventFilter(&painted);
  const bool boxLeft = main.findChild<QWidget*>("fraDataFileCheck") != nullptr;
  prompts.answer(MsgAnswer::No);  // no back-up at shut-down
  main.close();
  EXPECT_TRUE(loaded) << prompts.texts().join("\n").toStdString();
  EXPECT_EQ(painted.words.toStdString(), "The tax collector data file is being checked.\nPlease wait.");
  EXPECT_TRUE(painted.exposed);
  EXPECT_FALSE(boxLeft);
}

// "Take the Change Back" holds for the journal's bytes as they were asked
// about. Its maker, who holds it mapped, writes into it through the mapping
// while the question is up: its times stay as they were, its bytes are not
// the ones asked about. Root's start does not take them back: it asks again,
// about the journal as it is now, and takes the change back at the second
// answer.
TEST(Startup, AJournalWrittenThroughAMappingWhileItWasAskedAboutIsAskedAboutAgain) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's desk asks, and only root can give a journal another owner";
  TestDistrict district;
  const QString folder = district.dir(), path = folder + "/stopped.db", journal = path + "-journal";
  ASSERT_NO_FATAL_FAILURE(CopyStoppedInAChange(district.path(), path));
  district.db().close();
  district.writeOdbcIni("Marr-Taxcoll-2019", path);
  ASSERT_EQ(::chmod(Encoded(path).constData(), 0600), 0);
  ASSERT_EQ(::chown(Encoded(journal).constData(), AsUser::kNobody, AsUser::kNobody), 0);
  // The maker's mapping of the journal's head, written through once already
  // (a byte of the head's unused room, which the engine never reads).
  const int held = ::open(Encoded(journal).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  void* map = ::mmap(nullptr, 512, PROT_READ | PROT_WRITE, MAP_SHARED, held, 0);
  ASSERT_NE(map, MAP_FAILED);
  volatile char* const head = static_cast<char*>(map);
  head[100] = head[100];
  struct stat mapped {
  }, after{};
  ASSERT_EQ(::fstat(held, &mapped), 0);
  TakeJournalNotices();
  ScriptedPrompter prompts;
  prompts.answer(MsgAnswer::Yes);  // Take the Change Back
  prompts.answer(MsgAnswer::Yes);  // the same, asked again
  bool written = false;
  prompts.whenShown = [&](const MessageRequest& shown) {
    if (written || shown.labels != kJournalQuestionButtons) return;
    written = true;
    head[100] = '#';
    (void)::fstat(held, &after);
  };
  frmTaxCollector main(gConnection);
  const bool loaded = main.MDIForm_Load(QString());
  ::munmap(map, 512);
  ::close(held);
  const auto questions = std::count_if(prompts.log.begin(), prompts.log.end(), [](const ScriptedPrompter::Asked& a) {
    return a.request.labels == kJournalQuestionButtons;
  });
  // The stopped change (a table it made among them) is not on file.
  const int fillers =
      loaded ? gConnection.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'filler'").toInt() : -1;
  const QString told = prompts.texts().join("\n---\n");
  prompts.answer(MsgAnswer::No);  // no back-up at shut-down
  main.close();
  if (!SameJournal(mapped, after)) GTEST_SKIP() << "a write through a mapping set the journal's times here";
  ASSERT_TRUE(loaded) << told.toStdString();
  EXPECT_EQ(questions, 2) << told.toStdString();
  EXPECT_FALSE(QFileInfo::exists(journal));
  EXPECT_EQ(fillers, 0);
}

// Root's desk answering "Keep the Journal Aside" about a journal beside a
// file the engine's full check finds damaged as it stands (a desk stopped
// while writing it leaves such a file, its change part made): the question
// says so, the journal is kept aside at the administrator's word, and the
// file is not opened as a district (an earlier version's file is not brought
// up to date) but told as damaged, with the restore offered; declined,
// nothing of the file was written. Every desk that starts after, the file's
// owner's as root's, is told the same, and none opens it or writes it.
TEST(Startup, KeepingAJournalAsideBesideADamagedFileOpensNoDistrict) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's desk asks, and only root can give a journal another owner";
  constexpr uid_t kOwner = 60231;  // the file's owner, a clerk of the office
  TestDistrict district;
  const QString folder = district.dir(), path = folder + "/stopped.db", journal = path + "-journal";
  SpoilTheNameIndex(district.db());
  // Made by an earlier version: a start that used it as a district would
  // bring it up to date, writing into it.
  district.db().exec("ALTER TABLE TCCertification DROP COLUMN NotPrinted");
  district.db().close();
  ASSERT_TRUE(district.db().open(district.path()));
  ASSERT_EQ(district.db().scalar("PRAGMA quick_check(1)").toString(), "ok");
  ASSERT_NE(district.db().scalar("PRAGMA integrity_check(1)").toString(), "ok");
  const int pageSize = district.db().scalar("PRAGMA page_size").toInt();
  ASSERT_NO_FATAL_FAILURE(CopyStoppedInAChange(district.path(), path));
  district.db().close();
  // The file as it was before the change, every page reading, a page past
  // its end begun: the journal would cut it.
  WriteFile(path, FileBytes(district.path()) + QByteArray(pageSize, '\0'));
  district.writeOdbcIni("Marr-Taxcoll-2019", path);
  ASSERT_EQ(::chmod(Encoded(path).constData(), 0600), 0);
  ASSERT_EQ(::chown(Encoded(path).constData(), kOwner, kOwner), 0);
  ASSERT_EQ(::chmod(Encoded(folder).constData(), 0777), 0);
  ASSERT_EQ(::chmod(Encoded(folder + "/odbc.ini").constData(), 0644), 0);
  ASSERT_EQ(::chown(Encoded(journal).constData(), AsUser::kNobody, AsUser::kNobody), 0);
  const QByteArray file = FileBytes(path), left = FileBytes(journal);
  TakeJournalNotices();
  const QStringList told = KeptAsideAtRootsStart();
  ASSERT_EQ(told.size(), 3) << told.join("\n---\n").toStdString();
  EXPECT_TRUE(told[0].contains("The engine's check finds the data file damaged as it stands (it says \""))
      << told[0].toStdString();
  EXPECT_TRUE(told[0].contains("the district is not opened")) << told[0].toStdString();
  EXPECT_TRUE(told[0].contains("part made")) << told[0].toStdString();
  EXPECT_TRUE(told[1].contains("At the administrator's word it was kept aside")) << told[1].toStdString();
  EXPECT_FALSE(told[1].contains("used as it is")) << told[1].toStdString();
  EXPECT_TRUE(told[2].contains(path + " is damaged: the engine's check of it says \"")) << told[2].toStdString();
  EXPECT_TRUE(told[2].endsWith("Do you want to restore a backup into it now?")) << told[2].toStdString();
  EXPECT_FALSE(gConnection.isOpen());
  EXPECT_FALSE(QFileInfo::exists(journal));
  // Under the name that keeps the district closed; its change not the way
  // back (the file was damaged before it), no note of the file as it was
  // kept, and none promised.
  const QStringList kept = {QFileInfo(KeptClosing(path)).fileName()};
  EXPECT_EQ(QDir(folder).entryList({"stopped.db-journal (*"}), kept);
  EXPECT_EQ(FileBytes(folder + "/" + kept.front()), left);
  EXPECT_FALSE(told[2].contains("taken back")) << told[2].toStdString();
  EXPECT_EQ(FileBytes(path), file);
  // What each later start is told: the engine's finding, the journal kept
  // aside and what it leaves part made, the restore offered.
  const auto toldDamaged = [&](const QString& words) {
    EXPECT_TRUE(words.contains(path + " is damaged: the engine's check of it says \"wrong # of entries in index "
                                      "TCMaster_Name\"."))
        << words.toStdString();
    EXPECT_TRUE(words.contains("kept aside beside it at the administrator's word, as " + folder + "/" + kept.front() +
                               ": the data file keeps that change part made"))
        << words.toStdString();
  };
  toldDamaged(told[2]);
  {
    AsUser owner(true, kOwner);
    ASSERT_TRUE(owner.ok());
    Db db;
    QString why, toRestore;
    EXPECT_FALSE(OpenDataSource(db, ConnectionString(QString()), &why, &toRestore));
    EXPECT_FALSE(db.isOpen());
    toldDamaged(why);
    EXPECT_EQ(toRestore, path);
  }
  ScriptedPrompter again;
  again.answer(MsgAnswer::No);  // no restore now
  frmTaxCollector next(gConnection);
  EXPECT_FALSE(next.MDIForm_Load(QString()));
  ASSERT_EQ(again.texts().size(), 1) << again.texts().join("\n---\n").toStdString();
  toldDamaged(again.texts().front());
  EXPECT_TRUE(again.texts().front().endsWith("Do you want to restore a backup into it now?"));
  EXPECT_FALSE(gConnection.isOpen());
  EXPECT_EQ(FileBytes(path), file);
}

// "Keep the Journal Aside" beside a file the engine cannot read as a
// database at all (its first page torn, the journal holding it): the journal
// is kept aside and the restore the question promised is offered there and
// then, in the words the start uses for an unreadable file, with the kept
// change beside it, whose journal holds that page as it was.
TEST(Startup, KeepingAJournalAsideBesideAnUnreadableFileOffersTheRestoreAtOnce) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's desk asks, and only root can give a journal another owner";
  TestDistrict district;
  const QString folder = district.dir(), path = folder + "/stopped.db", journal = path + "-journal";
  ASSERT_NO_FATAL_FAILURE(CopyStoppedInAChange(district.path(), path));
  district.db().close();
  QByteArray torn = FileBytes(path);
  torn.replace(0, 100, QByteArray(100, 'x'));
  WriteFile(path, torn);
  district.writeOdbcIni("Marr-Taxcoll-2019", path);
  ASSERT_EQ(::chmod(Encoded(path).constData(), 0600), 0);
  ASSERT_EQ(::chown(Encoded(journal).constData(), AsUser::kNobody, AsUser::kNobody), 0);
  TakeJournalNotices();
  QStringList told;
  {
    ScriptedPrompter prompts;
    prompts.answer(MsgAnswer::No);      // Keep the Journal Aside
    prompts.answer(MsgAnswer::Ok);      // what was done with the journal
    prompts.answer(MsgAnswer::Cancel);  // Leave It
    frmTaxCollector main(gConnection);
    EXPECT_FALSE(main.MDIForm_Load(QString()));
    told = prompts.texts();
  }
  ASSERT_EQ(told.size(), 3) << told.join("\n---\n").toStdString();
  EXPECT_TRUE(told[0].contains("The engine's check finds the data file damaged as it stands")) << told[0].toStdString();
  EXPECT_TRUE(told[1].contains("At the administrator's word it was kept aside")) << told[1].toStdString();
  // The kept journal holds the torn page as it was: its change is the way
  // back, offered beside the restore.
  EXPECT_TRUE(told[2].startsWith("Tax Collector Database Not Available\n\n" + UnreadableFileText(path) + "\n\n"))
      << told[2].toStdString();
  EXPECT_TRUE(told[2].contains("The change the kept journal " + KeptClosing(path) + " holds can still be taken back"))
      << told[2].toStdString();
  EXPECT_FALSE(QFileInfo::exists(journal));
  EXPECT_EQ(FileBytes(path), torn);
}

// An empty data file is told with the newest copy beside it of what it held:
// the copy kept before a change begun on an empty file emptied it, or a
// stopped restore's safety copy, the older one named too.
TEST(Startup, AnEmptyFileIsToldWithTheNewestCopyOfWhatItHeld) {
  TestDistrict district;
  const QString path = district.path(), dir = district.dir();
  district.db().close();
  WriteFile(path, QByteArray());
  const QString emptied = dir + "/" + EmptiedFileCopyName(QFileInfo(path).fileName(), QDateTime::currentDateTime());
  const QString safety = dir + "/Taxcoll 2019-06-30 02-05-09 PM.tmp";
  const auto writtenAt = [](const QString& file, qint64 seconds) {
    WriteFile(file, "what the district held");
    const struct timespec at[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Encoded(file).constData(), at, 0), 0);
  };
  writtenAt(emptied, 2000000000);
  EXPECT_EQ(EmptyFileText(path).toStdString(),
            (path +
             " is empty: a change begun on an empty file was taken back from its journal, and emptied it. "
             "What it held before is kept in the copy " +
             emptied + ". Please restore a backup into it.")
                .toStdString());
  writtenAt(safety, 2000000100);
  EXPECT_EQ(EmptyFileText(path).toStdString(),
            (path +
             " is empty: a restore into it was stopped before it was done. What it held before is kept in the "
             "safety copy " +
             safety + ". An older copy of what it held before it was emptied is " + emptied +
             ". Please restore the backup into it again.")
                .toStdString());
  writtenAt(emptied, 2000000200);
  EXPECT_EQ(
      EmptyFileText(path).toStdString(),
      (path +
       " is empty: a change begun on an empty file was taken back from its journal, and emptied it. "
       "What it held before is kept in the copy " +
       emptied + ". An older safety copy a restore made beside it is " + safety + ". Please restore a backup into it.")
          .toStdString());
}

// The administrator's question, as any user builds it: its three buttons,
// "Leave Them" the default (Escape's answer too), each answer given back;
// and its words tell what each answer leaves, from the facts: the journal
// taken back writes into the data file whatever it holds, kept aside it
// leaves that desk's change part made, and a damaged file, or a change begun
// on an empty file, is said to be so.
TEST(Startup, TheAdministratorsQuestionSaysWhatEachAnswerLeaves) {
  JournalQuestion question;
  question.journal = "/office/Taxcoll.db-journal";
  question.database = "/office/Taxcoll.db";
  question.maker = AsUser::kNobody;
  const QString user = UserName(AsUser::kNobody);
  const struct Case {
    const char* what;
    QString damage;
    bool beganOnEmpty;
    MsgAnswer clicked;
    std::optional<JournalAnswer> answer;
    QStringList says, saysNot;
  } cases[] = {
      {"the file whole",
       {},
       false,
       MsgAnswer::Yes,
       JournalAnswer::TakeBack,
       {"holds pages to be written back into the data file",
        "The engine's check finds the data file whole as it stands.",
        "if they are not, what the journal holds is written into the data file",
        "the data file keeps that change part made", "a bill shown paid without its receipt",
        "The district is opened as it stands."},
       {"damaged", "empties"}},
      {"the file damaged",
       "row 7 missing from index TCMaster_Name",
       false,
       MsgAnswer::No,
       JournalAnswer::KeepAside,
       {"The engine's check finds the data file damaged as it stands (it says \"row 7 missing from index "
        "TCMaster_Name\"): that is what a desk stopped while writing it leaves.",
        "the data file keeps that change part made",
        "The data file is damaged, so the district is not opened: the program offers to restore a backup into it "
        "now and, where the journal's pages give it back whole, to take the kept change back. The kept journal "
        "then keeps the district closed: until a backup is "
        "restored into the data file, or the kept change is taken back (offered as the program starts at root's "
        "desk, while the data file is as that change left it), every desk, starting or already open, is told it "
        "is damaged, and none opens it or writes into it. The kept journal is to stay where it is until then."},
       {"The district is opened as it stands."}},
      {"a change begun on an empty file",
       "database disk image is malformed",
       true,
       MsgAnswer::Cancel,
       std::nullopt,
       {"records a change begun on an empty file: it holds no page of the data file, and taken back it empties the "
        "data file",
        "Take the Change Back: the data file is emptied, as that change leaves it taken back; what it holds now is "
        "first kept in a dated copy beside it."},
       {"holds pages to be written back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    question.damage = c.damage;
    question.beganOnEmpty = c.beganOnEmpty;
    ScriptedPrompter prompts;
    prompts.answer(c.clicked);
    EXPECT_EQ(AskTheAdministrator(question), c.answer);
    ASSERT_EQ(prompts.log.size(), 1u);
    const MessageRequest& asked = prompts.log.front().request;
    EXPECT_EQ(asked.labels, (QStringList{"Take the Change Back", "Keep the Journal Aside", "Leave Them"}));
    EXPECT_EQ(asked.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(asked.defaultButton, 3);
    EXPECT_TRUE(asked.text.startsWith(
        "/office/Taxcoll.db-journal stands beside the tax collector data file /office/Taxcoll.db under the name of "
        "its journal. It belongs to " +
        user))
        << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains("The data file does not let " + user + " write it now."))
        << asked.text.toStdString();
    for (const QString& words : c.says) EXPECT_TRUE(asked.text.contains(words)) << words.toStdString();
    for (const QString& words : c.saysNot) EXPECT_FALSE(asked.text.contains(words)) << words.toStdString();
  }
}
