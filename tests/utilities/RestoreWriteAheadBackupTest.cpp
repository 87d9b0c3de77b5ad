// A back-up another tool left in write-ahead mode: the engine keeps a log and
// the log's index beside such a file ("-wal", "-shm") for any program that
// reads it so. A restore leaves none beside the back-up, however it ends,
// and clears what a program gone since left there; never what a program
// still uses, nor a log that holds a change not yet in the back-up.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>

#include "UtilitiesSupport.h"
#include "db/InPlaceRestore.h"
#include "shell/Globals.h"
#include "support/District.h"
#include "utilities/BackupRestore.h"
#include "utilities/DatabaseFile.h"

namespace {

// The engine's files that stand beside `path`, with their sizes.
QStringList Beside(const QString& path) {
  QStringList found;
  for (const char* ending : {"-wal", "-shm", "-journal"})
    if (const QFileInfo file(path + QLatin1String(ending)); file.exists() || file.isSymLink())
      found << QStringLiteral("%1 (%2 bytes)").arg(file.fileName()).arg(file.size());
  return found;
}

// Turns the file to write-ahead mode, as another tool leaves it: its head
// says so, and no log stands beside it once the tool has closed it.
void LeaveInWriteAheadMode(const QString& path) {
  sqlite3* tool = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &tool, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(tool, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close_v2(tool);
  ASSERT_EQ(FileBytes(path).mid(18, 2), QByteArray("\2\2", 2));
  ASSERT_EQ(Beside(path), QStringList());
}

// Another program at work on the back-up, in a process of its own: the
// engine's log and its index stand beside the back-up once it has begun.
enum class Program {
  ReaderGone,    // opened it only to read, read it and ended
  ReaderKilled,  // read it so and was killed
  ReaderOpen,    // reads it so and keeps it open
  WriterKilled,  // wrote a change into it, which went to the log, and was killed
  // an earlier version's restore, which read the back-up by its name, killed
  // once it held the district file and the back-up (`into`)
  RestoreKilled,
};

class OtherProgram {
 public:
  OtherProgram(const QString& path, Program program, const QString& into) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      if (program == Program::RestoreKilled) {
        InPlaceRestore restore(path, into, 5000);
        if (restore.lock() != InPlaceRestore::Lock::Held) ::_exit(5);
        std::raise(SIGKILL);
      }
      sqlite3* db = nullptr;
      const int flags = program == Program::WriterKilled ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
      if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) ::_exit(2);
      const char* sql =
          program == Program::WriterKilled
              ? "PRAGMA wal_autocheckpoint = 0; CREATE TABLE WrittenAfter (x); INSERT INTO WrittenAfter VALUES (1)"
              : "SELECT count(*) FROM sqlite_master";
      if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
      if (program == Program::ReaderGone) {
        sqlite3_close_v2(db);
        ::_exit(0);
      }
      if (program != Program::ReaderOpen) std::raise(SIGKILL);
      if (::write(ready[1], "r", 1) != 1) ::_exit(4);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    if (program == Program::ReaderOpen) {
      char c = 0;
      running_ = ::read(ready[0], &c, 1) == 1;
    } else {
      end();
    }
    ::close(ready[0]);
  }
  ~OtherProgram() { end(); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  bool running() const { return running_; }
  // Kills it, where it runs still, and waits for its end.
  void end() {
    if (pid_ <= 0) return;
    if (running_) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    running_ = false;
  }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

class RestoreWriteAheadBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LeaveInWriteAheadMode(bkp));
    backup = FileBytes(bkp);
  }
  void TearDown() override {
    SetFileFaultHook({});
    gConnection.close();
  }
  // Restores the back-up: it is the district's data after, and nothing of
  // the engine's stands beside the back-up, unchanged.
  void ExpectRestored() {
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
    gConnection.close();
    EXPECT_EQ(Beside(bkp), QStringList());
    EXPECT_EQ(FileBytes(bkp), backup);
  }
  BackedUpDistrict district;
  const QString &db = district.db, &bkp = district.bkp;
  QByteArray backup;  // its bytes, in write-ahead mode
};

}  // namespace

// Killed at any step while it reads the back-up (its safety copy written, the
// back-up's pages going into the district file, the data written and not yet
// let go, about to open the file again), or done, a restore leaves no log
// beside the back-up; the back-up is as it was, and the next restore of it
// is done.
TEST_F(RestoreWriteAheadBackup, ARestoreLeavesNoLogBesideTheBackupWhereverItIsStopped) {
  for (const char* step : {"written", "restoring", "replaced", "reopening", ""}) {
    SCOPED_TRACE(*step ? std::string("killed at ") + step : std::string("done"));
    if (*step) {
      auto killed = [&] {
        SetFileFaultHook([step](const QString& at) {
          if (at == QLatin1String(step)) std::raise(SIGKILL);
        });
        const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
        std::fprintf(stderr, "not killed: %s\n", r.message.toLocal8Bit().constData());
        ::_exit(3);
      };
      EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
    } else {
      const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
      EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
      gConnection.close();
    }
    EXPECT_EQ(Beside(bkp), QStringList());
    EXPECT_EQ(FileBytes(bkp), backup);
    ExpectRestored();
  }
}

// The log and its index that another program left beside the back-up, where
// it read it (an earlier version's restore among them, killed or not), go as
// the next restore begins, and the back-up is restored. While that program
// still has the back-up open they are its own: the restore leaves them and
// refuses the back-up, as it refuses one with a log beside it, and restores
// it once the program has gone. A log that holds a change not yet in the
// back-up (a program writing it was killed) is never removed: that back-up is
// refused, and the log and its index are left byte for byte.
TEST_F(RestoreWriteAheadBackup, TheNextRestoreClearsOnlyALogNoProgramUsesThatHoldsNoChange) {
  const struct Case {
    const char* what;
    Program program;
    bool cleared;
  } cases[] = {
      {"left by a program that read it and ended", Program::ReaderGone, true},
      {"left by a program that read it and was killed", Program::ReaderKilled, true},
      {"left by an earlier version's restore killed as it read it", Program::RestoreKilled, true},
      {"of a program that has it open", Program::ReaderOpen, false},
      {"holding a change of a program killed while it wrote it", Program::WriterKilled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OtherProgram other(bkp, c.program, db);
    ASSERT_EQ(other.running(), c.program == Program::ReaderOpen);
    const QStringList left = Beside(bkp);
    ASSERT_EQ(left.size(), 2) << left.join(", ").toStdString();
    if (c.cleared) {
      ExpectRestored();
      continue;
    }
    const QByteArray log = FileBytes(bkp + QStringLiteral("-wal"));
    const QByteArray written = FileBytes(bkp);
    if (c.program == Program::WriterKilled) {
      EXPECT_GE(log.size(), 32 + 24 + 4096);  // a page in the log
    }
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    EXPECT_EQ(r.kind, RestoreResult::Kind::Refused) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("cannot be restored while a journal file")))
        << r.message.toStdString();
    gConnection.close();
    EXPECT_EQ(Beside(bkp), left);
    EXPECT_EQ(FileBytes(bkp + QStringLiteral("-wal")), log);
    EXPECT_EQ(FileBytes(bkp), written);
    if (c.program != Program::ReaderOpen) {
      // The change is the back-up's to keep: it is not restored here.
      QFile::remove(bkp + QStringLiteral("-wal"));
      QFile::remove(bkp + QStringLiteral("-shm"));
      continue;
    }
    other.end();
    ExpectRestored();
  }
}
