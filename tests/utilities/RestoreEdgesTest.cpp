// A restore at the edges of the district file's life across desks: another
// desk that gets in right after it, a desk at work while another restores,
// a data source through a linked folder, a damaged file, a full disk, and a
// desk of another process writing while the restore writes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "UtilitiesSupport.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/InPlaceRestore.h"
#include "platform/PartFiles.h"
#include "shell/CommandGuard.h"
#include "shell/DatabaseErrors.h"
#include "shell/Globals.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/ScriptedPrompter.h"
#include "utilities/BackupRestore.h"
#include "utilities/DatabaseFile.h"

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(Encoded(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The comments a desk wrote: its changes that a restore must keep or take.
QStringList Comments(const QString& path) {
  Db d;
  QStringList texts;
  if (!d.open(path)) return {QStringLiteral("no district")};
  for (const Row& r : d.query(QStringLiteral("SELECT Comments FROM TCComments ORDER BY rowid")))
    texts << r.text(QStringLiteral("Comments"));
  return texts;
}

void AddComment(Db& db, const QString& text) {
  db.exec(QStringLiteral("INSERT INTO TCComments (BillNo, Comments) VALUES ('    1', ?)"), {text});
}

class RestoreEdges : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseAllTaskWindows();
    SetFileFaultHook({});
    gConnection.setBusyTimeout(5000);
  }
  // A back-up of the district as it is, then a comment that the restore
  // takes away.
  void backUpThenChange() {
    gConnection.close();
    ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
    ASSERT_TRUE(gConnection.open(db));
    AddComment(gConnection, QStringLiteral("after the back-up"));
    backedUp = Comments(bkp);
    ASSERT_NE(Comments(db), backedUp);
  }
  TestDistrict district;
  MainWindowStandIn main;
  QString db = district.path();
  QString bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
  QStringList backedUp;
};

}  // namespace

// Another desk that gets in the moment the restore lets the file go and holds
// it beyond the wait (a desk that was waiting for the restore, a verify, a
// distribution) keeps its change: the restore is done, is told as done, and
// this desk opens the file at its next step. A file a stopped restore left
// empty is never emptied again under that desk.
TEST_F(RestoreEdges, ADeskThatGetsInJustAfterTheRestoreKeepsItsChangeAndIsNeverWrittenOver) {
  for (const bool emptyBefore : {false, true}) {
    SCOPED_TRACE(emptyBefore ? "a file a stopped restore left empty" : "a sound file");
    backUpThenChange();
    gConnection.close();
    if (emptyBefore) {
      ASSERT_TRUE(EmptyFileInPlace(db, nullptr));
    }
    std::thread desk;
    std::atomic<bool> holding = false;
    std::atomic<int> deskResult = -1;
    // The other desk holds the file for longer than this desk waits.
    SetFileFaultHook([&](const QString& step) {
      if (step != QLatin1String("reopening")) return;
      desk = std::thread([&] {
        sqlite3* d = nullptr;
        sqlite3_open_v2(Encoded(db).constData(), &d, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(d, 5000);
        int rc = sqlite3_exec(d,
                              "BEGIN EXCLUSIVE; INSERT INTO TCComments (BillNo, Comments) VALUES ('    2', 'the other "
                              "desk')",
                              nullptr, nullptr, nullptr);
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        if (rc == SQLITE_OK) rc = sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
        deskResult = rc;
        sqlite3_close_v2(d);
      });
      while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    gConnection.setBusyTimeout(200);
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    SetFileFaultHook({});
    desk.join();
    EXPECT_EQ(deskResult, SQLITE_OK);
    EXPECT_EQ(r.kind, RestoreResult::Kind::RestoredNotReopened) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("Your data has been restored, but this desk could not open the tax collector "
                                        "data file %1 again yet: another desk is using it. The program opens it at "
                                        "your next step.")
                             .arg(db));
    EXPECT_FALSE(r.message.contains(QString::fromLatin1(kNotValidToRestore)));
    EXPECT_FALSE(gConnection.isOpen());
    // The back-up's data and the other desk's change after it.
    EXPECT_EQ(Comments(db), backedUp + QStringList{QStringLiteral("the other desk")});
    // The next step opens the file quietly.
    ScriptedPrompter prompts;
    EXPECT_TRUE(RunGuarded(nullptr, ShowAction(QStringLiteral("x")),
                           [] { gConnection.scalar(QStringLiteral("SELECT count(*) FROM TCComments")); }));
    EXPECT_EQ(prompts.texts(), QStringList());
    EXPECT_TRUE(gConnection.isOpen());
    gConnection.setBusyTimeout(5000);
    for (const QString& copy : QDir(district.dir()).entryList({QStringLiteral("Taxcoll *.tmp")}, QDir::Files))
      QFile::remove(district.dir() + '/' + copy);
  }
}

// A desk that gets in the moment the restore lets the file go and holds it a
// little longer than this desk waits for a lock (a posting that was waiting
// for the restore) is waited for once more: the reopen is tried again after
// the first wait runs out, the restore is told as done, and the file is open
// at this desk with the back-up's data and that desk's change.
TEST_F(RestoreEdges, ADeskThatHoldsTheFileALittleLongerThanTheWaitIsWaitedForOnceMore) {
  backUpThenChange();
  gConnection.close();
  constexpr int kWait = 400;
  std::thread desk;
  std::atomic<bool> holding = false;
  std::atomic<int> deskResult = -1;
  SetFileFaultHook([&](const QString& step) {
    if (step != QLatin1String("reopening")) return;
    desk = std::thread([&] {
      sqlite3* d = nullptr;
      sqlite3_open_v2(Encoded(db).constData(), &d, SQLITE_OPEN_READWRITE, nullptr);
      sqlite3_busy_timeout(d, 5000);
      int rc = sqlite3_exec(
          d, "BEGIN EXCLUSIVE; INSERT INTO TCComments (BillNo, Comments) VALUES ('    2', 'the other desk')", nullptr,
          nullptr, nullptr);
      holding = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(kWait * 3 / 2));
      if (rc == SQLITE_OK) rc = sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
      deskResult = rc;
      sqlite3_close_v2(d);
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  gConnection.setBusyTimeout(kWait);
  const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
  SetFileFaultHook({});
  desk.join();
  EXPECT_EQ(deskResult, SQLITE_OK);
  EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  EXPECT_TRUE(gConnection.isOpen());
  EXPECT_EQ(Comments(db), backedUp + QStringList{QStringLiteral("the other desk")});
}

// A desk at work while another desk restores learns of it at its next step
// that reaches the database, once: nothing of that step is written, and it
// is told to look up again. A posting begun on the data before never lands
// in the restored data unannounced.
TEST_F(RestoreEdges, ADeskIsToldOfARestoreAtAnotherDeskOnceAtItsNextStep) {
  backUpThenChange();
  // Another desk restores the back-up (a second connection of its own).
  auto restoredElsewhere = [&] { ASSERT_EQ(RestoreAtAnotherDesk(bkp, db), QString()); };
  const CommandAction posting = ChangeAction(QStringLiteral("The payment could not be posted."));
  auto post = [&](const QString& text) {
    return RunGuarded(nullptr, posting, [&] {
      Transaction t(gConnection);
      AddComment(gConnection, text);
      t.commit();
    });
  };
  const QString told =
      QStringLiteral("The payment could not be posted. ") + QString::fromLatin1(kRestoredAtAnotherDesk) +
      QStringLiteral(
          " Nothing was changed.\n\nPlease look up again what you were working on: what was posted at this "
          "desk before the restore may be gone.");
  ScriptedPrompter prompts;
  restoredElsewhere();
  EXPECT_FALSE(post(QStringLiteral("typed before the restore")));
  EXPECT_EQ(prompts.texts(), QStringList{told});
  EXPECT_EQ(Comments(db), backedUp);
  // Told once: the next step posts into the restored data.
  EXPECT_TRUE(post(QStringLiteral("typed after")));
  EXPECT_EQ(prompts.texts().size(), 1);
  EXPECT_EQ(Comments(db), backedUp + QStringList{QStringLiteral("typed after")});

  // A look-up is told too, before it shows anything, whether its first
  // statement runs once or is kept for the next run (the page reads of the
  // inquiry lists).
  const std::pair<const char*, Rows (Db::*)(const QString&, const QVariantList&)> lookUps[] = {
      {"a statement run once", &Db::query},
      {"a kept statement", &Db::queryKept},
  };
  for (const auto& [what, lookUp] : lookUps) {
    SCOPED_TRACE(what);
    const qsizetype told = prompts.texts().size();
    restoredElsewhere();
    bool shown = false;
    EXPECT_FALSE(RunGuarded(nullptr, ShowAction(QStringLiteral("The bill could not be shown.")), [&] {
      (gConnection.*lookUp)(QStringLiteral("SELECT * FROM TCComments"), {});
      shown = true;
    }));
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompts.texts().size(), told + 1);
    EXPECT_TRUE(prompts.texts().value(told).startsWith(QStringLiteral("The bill could not be shown. ") +
                                                       QString::fromLatin1(kRestoredAtAnotherDesk)));
  }

  // A posting outside a step's guard is stopped by its transaction.
  restoredElsewhere();
  try {
    Transaction t(gConnection);
    AddComment(gConnection, QStringLiteral("unguarded"));
    t.commit();
    ADD_FAILURE() << "posted into the restored data unannounced";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.restoredAtAnotherDesk()) << e.message().toStdString();
  }
  EXPECT_EQ(Comments(db), backedUp);
}

// Restore writes the file the data source names wherever the path to it
// leads: a folder on the way that is a link is followed as every step
// follows it.
TEST_F(RestoreEdges, ADataSourceThroughALinkedFolderIsRestored) {
  backUpThenChange();
  gConnection.close();
  QTemporaryDir links;
  const QString linkedFolder = links.filePath(QStringLiteral("TaxData"));
  const QString linkedAbove = links.filePath(QStringLiteral("Share"));
  ASSERT_EQ(::symlink(Encoded(district.dir()).constData(), Encoded(linkedFolder).constData()), 0);
  ASSERT_EQ(::symlink(Encoded(QFileInfo(district.dir()).absolutePath()).constData(), Encoded(linkedAbove).constData()),
            0);
  const ino_t inode = InodeOf(db);
  const QString name = QFileInfo(db).fileName();
  for (const QString& path :
       {linkedFolder + '/' + name, linkedAbove + '/' + QFileInfo(district.dir()).fileName() + '/' + name}) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(gConnection.open(path));
    AddComment(gConnection, QStringLiteral("after the back-up"));
    gConnection.close();
    const RestoreResult r = RestoreDatabase(path, bkp, QDateTime::currentDateTime());
    EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    EXPECT_EQ(Comments(db), backedUp);
    EXPECT_EQ(InodeOf(db), inode);
    EXPECT_EQ(QFileInfo(r.safetyCopy).absolutePath(), QFileInfo(db).canonicalPath());
    gConnection.close();
  }
}

namespace {

// What a restore says it did with a file the engine could not read, or whose
// check found it damaged, once the back-up is in it.
constexpr const char* kUnreadableWritten =
    "could not be read as a database, so it was emptied to write the backup into it.";
constexpr const char* kDamagedWritten = "was damaged; the backup was written into it.";
QString OverDamagedSaid(const char* written, const QString& db, const QString& safetyCopy) {
  return QStringLiteral("The database file %1 %2 What it held before is kept as it was in the safety copy %3.")
      .arg(db, QString::fromLatin1(written), safetyCopy);
}

}  // namespace

// A damaged district file is restored wherever it is damaged: the engine's
// check of the whole file, under the restore's hold, finds it; its bytes are
// kept whole in the safety copy, the back-up is written in, and the words
// say what was done, naming the district file and the safety copy, never a
// temporary name, nor what the engine found in data that is gone.
TEST(RestoreDamaged, ADamagedFileIsRestoredWhereverItIsDamaged) {
  GeneratedDistricts districts(3000, 2000, QStringLiteral("before.keep"));
  const QString &db = districts.db, &bkp = districts.bkp, &original = districts.before;
  const QString backedUp = Fingerprint(bkp);
  const QByteArray sound = FileBytes(original);
  const qsizetype pages = sound.size() / 4096;
  ASSERT_GT(pages, 40);
  auto overwritten = [&](qsizetype from, qsizetype length, char with) {
    QByteArray bytes = sound;
    for (qsizetype i = from; i < from + length && i < bytes.size(); ++i) bytes[i] = with;
    return bytes;
  };
  const struct Case {
    const char* what;
    QByteArray bytes;
    const char* said;
  } cases[] = {
      {"its header", overwritten(0, 100, 'x'), kUnreadableWritten},
      {"its first page", overwritten(100, 4096 - 100, char(0x5A)), kUnreadableWritten},
      {"a page in the middle", overwritten((pages / 2) * 4096, 4096, char(0x5A)), kDamagedWritten},
      {"its last part zeroed", overwritten(sound.size() - 16 * 4096, 16 * 4096, 0), kDamagedWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(db);
    {
      QFile f(db);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    const ino_t inode = InodeOf(db);
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    gConnection.close();
    EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    EXPECT_EQ(r.message, OverDamagedSaid(c.said, db, r.safetyCopy));
    EXPECT_FALSE(BearsPartMark(r.message)) << r.message.toStdString();
    EXPECT_EQ(Fingerprint(db), backedUp);
    EXPECT_EQ(InodeOf(db), inode);
    EXPECT_EQ(FileBytes(r.safetyCopy), c.bytes);
    QFile::remove(r.safetyCopy);
  }
}

// Where a restore over a damaged file fails before anything is written into
// the file, the file still is damaged: the words say so, with what the
// engine found in it. Where the back-up was written in and then could not be
// kept, they say what was done to the file, as a restore that is done says
// it, without the engine's findings in data that is gone. No copy the restore
// made for itself is left beside the file.
TEST(RestoreDamaged, OnlyAFileLeftDamagedIsToldWithTheEnginesFindings) {
  GeneratedDistricts districts(600, 400);
  const QString &db = districts.db, &bkp = districts.bkp;
  const QString folder = QFileInfo(db).absolutePath();
  QByteArray damaged = FileBytes(db);
  ASSERT_GT(damaged.size(), 8 * 4096);
  const qsizetype middle = (damaged.size() / 4096 / 2) * 4096;
  damaged.replace(middle, 4096, QByteArray(4096, char(0x5A)));
  const QDateTime now = QDateTime::currentDateTime();
  const QString safety = folder + QLatin1Char('/') + SafetyCopyName(now);
  const QString asBefore =
      QStringLiteral("Nothing was restored; the database file holds its data as before. It is damaged (");
  const struct Case {
    const char* step;  // where the restore is broken
    RestoreResult::Kind kind;
    QString said;  // the words' beginning
    bool leftDamaged;
  } cases[] = {
      {"written", RestoreResult::Kind::Failed,
       QStringLiteral("The safety copy %1 could not be made: the disk was pulled out.\n\n").arg(safety) + asBefore,
       true},
      {"restoring", RestoreResult::Kind::Failed,
       QStringLiteral("The backup could not be written into the database file %1: the disk was pulled out.\n\n")
               .arg(db) +
           asBefore,
       true},
      {"replaced", RestoreResult::Kind::Fatal,
       QStringLiteral("The restore did not complete: the disk was pulled out\n\n") +
           OverDamagedSaid(kDamagedWritten, db, safety) + QStringLiteral(" Please restore another backup."),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    {
      QFile f(db);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(f.write(damaged), damaged.size());
    }
    SetFileFaultHook([&](const QString& step) {
      if (step == QLatin1String(c.step)) throw std::runtime_error("the disk was pulled out");
    });
    const RestoreResult r = RestoreDatabase(db, bkp, now);
    SetFileFaultHook({});
    gConnection.close();
    EXPECT_EQ(r.kind, c.kind);
    if (c.leftDamaged) {
      EXPECT_TRUE(r.message.startsWith(c.said) && r.message.endsWith(QStringLiteral(")."))) << r.message.toStdString();
      EXPECT_GT(r.message.size(), c.said.size() + 2) << "no findings said";
      EXPECT_EQ(FileBytes(db), damaged);
    } else {
      EXPECT_EQ(r.message, c.said);
      EXPECT_EQ(Fingerprint(db), Fingerprint(bkp));
      EXPECT_EQ(FileBytes(safety), damaged);
    }
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.taxcoll-part-*")}, QDir::Files | QDir::Hidden), QStringList());
    QFile::remove(safety);
  }
}

// The engine's check of the whole file runs under the restore's hold, so
// that it judges the file the restore writes over. Another desk holds a
// write that damages the file (an index given a table's pages) and commits
// it a moment after the restore began to take the file: the restore waits
// for that commit, and finds the file damaged.
TEST(RestoreLock, TheEnginesCheckJudgesTheFileAsTheRestoreHoldsIt) {
  TestDistrict district;
  const QString db = district.path(), bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
  gConnection.close();
  ASSERT_TRUE(QFile::copy(db, bkp));
  std::atomic<bool> holding = false, locking = false;
  std::atomic<int> held = -1, committed = -1;
  std::thread desk([&] {
    sqlite3* d = nullptr;
    sqlite3_open_v2(Encoded(db).constData(), &d, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(d, 5000);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(d, "PRAGMA schema_version", -1, &version, nullptr);
    sqlite3_step(version);
    const int schema = sqlite3_column_int(version, 0);
    sqlite3_finalize(version);
    // The schema's version moves on, as any change of it does, so that the
    // restore's connection reads the schema again.
    const QByteArray damage =
        "BEGIN IMMEDIATE; PRAGMA writable_schema = ON; UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM "
        "sqlite_master WHERE name = 'TCMaster') WHERE name = 'TCMaster_Name'; PRAGMA schema_version = " +
        QByteArray::number(schema + 1);
    held = sqlite3_exec(d, damage.constData(), nullptr, nullptr, nullptr);
    holding = true;
    while (!locking) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    committed = sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(d);
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  InPlaceRestore restore(bkp, db, 5000);
  locking = true;
  const InPlaceRestore::Lock lock = restore.lock();
  desk.join();
  EXPECT_EQ(held, SQLITE_OK);
  EXPECT_EQ(committed, SQLITE_OK);
  ASSERT_EQ(lock, InPlaceRestore::Lock::Held) << restore.error().toStdString();
  EXPECT_EQ(restore.found(), InPlaceRestore::Found::Damaged);
  EXPECT_TRUE(restore.findings().contains(QStringLiteral("2nd reference to page"))) << restore.findings().toStdString();
}

namespace {

// A small disk of its own (tmpfs), mounted for the test: a full disk beside
// the district file.
class SmallDisk {
 public:
  explicit SmallDisk(qint64 bytes) {
    if (::geteuid() != 0) return;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    mounted_ = ::mount("tmpfs", Encoded(folder_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(Encoded(folder_.path()).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  QString path(const QString& name) const { return folder_.filePath(name); }
  // Writes a file until the disk is full.
  void fill() const { FillDisk(folder_.path()); }

 private:
  QTemporaryDir folder_;
  bool mounted_ = false;
};

}  // namespace

// A restore with too little room beside the file is refused before the
// question, saying how much room it needs; one whose disk fills while it
// writes says the disk is full and leaves the file as it was.
TEST(RestoreFullDisk, TooLittleRoomIsToldBeforeAndADiskFullWhileWritingSaysWhy) {
  gConnection.close();
  QTemporaryDir elsewhere;
  const QString bkp = elsewhere.filePath(QStringLiteral("MC-Taxcoll-250.bkp"));
  GenerateDistrictFile(bkp, 1500, 9);
  const qint64 size = QFileInfo(bkp).size();
  const struct Room {
    const char* what;
    qint64 disk;
  } rooms[] = {
      {"room for the file and its safety copy, not for the journal as well", 2 * size + size / 2},
      {"room for the file, its safety copy and the journal, not for the copy of the back-up as well",
       3 * size + size / 2 + (1 << 20)},
  };
  for (const Room& room : rooms) {
    SCOPED_TRACE(room.what);
    SmallDisk disk(room.disk);
    if (!disk.mounted()) GTEST_SKIP() << "a disk of its own is mounted only by root";
    const QString db = disk.path(QStringLiteral("MC-Taxcoll-250.db"));
    ASSERT_TRUE(QFile::copy(bkp, db));
    {
      Db d;
      ASSERT_TRUE(d.open(db));
      AddComment(d, QStringLiteral("after the back-up"));
    }
    const QByteArray bytes = FileBytes(db);
    const QString refusal = RestoreRoomRefusal(db, bkp);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("A restore of %1 needs about ").arg(db))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral(
        "(for a safety copy of the file as it is, a copy of the backup to write into it and the engine's journal of "
        "what it writes over)")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Nothing was restored."))) << refusal.toStdString();
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    gConnection.close();
    EXPECT_EQ(r.kind, RestoreResult::Kind::Refused);
    EXPECT_EQ(r.message, refusal);
    EXPECT_EQ(FileBytes(db), bytes);
  }
  {
    SmallDisk disk(5 * size);
    ASSERT_TRUE(disk.mounted());
    const QString db = disk.path(QStringLiteral("MC-Taxcoll-250.db"));
    GenerateDistrictFile(db, 1500, 7);
    const QString before = Fingerprint(db);
    ASSERT_EQ(RestoreRoomRefusal(db, bkp), QString());
    // The disk fills once the safety copy is made: the copy of the back-up
    // that is written in finds no room.
    SetFileFaultHook([&](const QString& step) {
      if (step == QLatin1String("written")) disk.fill();
    });
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    SetFileFaultHook({});
    gConnection.close();
    EXPECT_EQ(r.kind, RestoreResult::Kind::Failed);
    EXPECT_EQ(r.message, QStringLiteral("The backup could not be written into the database file %1: the disk is "
                                        "full.\n\nNothing was restored; the database file holds its data as before.")
                             .arg(db));
    EXPECT_EQ(Fingerprint(db), before);
    EXPECT_TRUE(r.safetyCopy.isEmpty());
  }
}

namespace {

// Set in the other desk's process when it is asked to stop: it ends after
// the step under way, that step told.
volatile std::sig_atomic_t gStopAsked = 0;

double MonotonicNow() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A step of the other desk: a change it committed, with a moment at which it
// held the file for that change (its write lock taken, its commit not yet
// asked), or a step it was refused, from its try to its end.
struct DeskStep {
  bool committed;
  double from, to;
};

// A desk of another process posting on the file all the while: a comment a
// step, then a pause as short as a clerk's never is (the steps of a real
// desk are seconds apart). Its steps are read as it tells them, so that it
// never waits on the telling.
class OtherDesk {
 public:
  static constexpr useconds_t kPauseMicroseconds = 2000;

  explicit OtherDesk(const QString& db) {
    int told[2];
    if (::pipe(told) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(told[0]);
      post(db, told[1]);
    }
    ::close(told[1]);
    told_ = told[0];
    if (pid_ < 0) return;
    reader_ = std::thread([this] {
      for (DeskStep step{}; ::read(told_, &step, sizeof step) == sizeof step;) {
        const std::lock_guard<std::mutex> hold(mutex_);
        steps_.push_back(step);
        changed_.notify_all();
      }
      const std::lock_guard<std::mutex> hold(mutex_);
      ended_ = true;
      changed_.notify_all();
    });
  }
  ~OtherDesk() { stop(); }
  OtherDesk(const OtherDesk&) = delete;
  OtherDesk& operator=(const OtherDesk&) = delete;

  bool started() const { return pid_ > 0; }

  // Whether the desk tells a step that is `sought` (earlier steps counted),
  // waiting for it as long as the desk goes on: a bound only against a
  // desk that never gets there.
  bool waitFor(const std::function<bool(const DeskStep&)>& sought) {
    std::unique_lock<std::mutex> hold(mutex_);
    std::size_t looked = 0;
    bool found = false;
    changed_.wait_for(hold, std::chrono::minutes(2), [&] {
      for (; !found && looked < steps_.size(); ++looked) found = sought(steps_[looked]);
      return found || ended_;
    });
    return found;
  }

  // Stops the desk after its step under way: every step it took.
  std::vector<DeskStep> stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    if (told_ >= 0) ::close(told_);
    told_ = -1;
    return steps_;
  }

 private:
  [[noreturn]] static void post(const QString& db, int told) {
    sqlite3* desk = nullptr;
    if (sqlite3_open_v2(Encoded(db).constData(), &desk, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(2);
    sqlite3_busy_timeout(desk, 0);
    std::signal(SIGTERM, [](int) { gStopAsked = 1; });
    auto tell = [&](const DeskStep& step) {
      if (::write(told, &step, sizeof step) != sizeof step) ::_exit(3);
    };
    for (int n = 0; !gStopAsked; ++n) {
      const double tried = MonotonicNow();
      const QByteArray sql =
          "BEGIN IMMEDIATE; SELECT count(*) FROM TCMaster; INSERT INTO TCComments (BillNo, Comments) "
          "VALUES ('    1', 'desk " +
          QByteArray::number(n) + "')";
      double holding = 0;
      bool committed = false;
      if (sqlite3_exec(desk, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        holding = MonotonicNow();
        committed = sqlite3_exec(desk, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      }
      if (committed) {
        tell({true, holding, holding});
      } else {
        sqlite3_exec(desk, "ROLLBACK", nullptr, nullptr, nullptr);
        tell({false, tried, MonotonicNow()});
      }
      ::usleep(kPauseMicroseconds);
    }
    sqlite3_close_v2(desk);
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int told_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<DeskStep> steps_;
  bool ended_ = false;
};

}  // namespace

// A desk of another process reading and writing all the while gets in
// neither while the restore copies the file for its safety copy nor while it
// writes: its changes land before the restore (and are restored over) or
// after it, never into the middle of it. (A second handle of the restoring
// process on the file, once closed, would let go of every lock the process
// holds on it, and let that desk in.)
TEST(RestoreWhileAnotherProcessWrites, NoChangeOfTheOtherDeskLandsWhileTheRestoreHoldsTheFile) {
  GeneratedDistricts districts(3000, 2500);
  const QString &db = districts.db, &bkp = districts.bkp;
  OtherDesk desk(db);
  ASSERT_TRUE(desk.started());
  ASSERT_TRUE(desk.waitFor([](const DeskStep& step) { return step.committed; }))
      << "the other desk never got in before the restore";
  // From the safety copy's first byte to the restore's mark.
  double held = 0, lastBatch = 0;
  SetFileFaultHook([&](const QString& step) {
    if (step == QLatin1String("written")) held = MonotonicNow();
    if (step == QLatin1String("restoring")) lastBatch = MonotonicNow();
  });
  // A restore told that the file is in use is asked again, as the clerk is
  // asked to: on a busy machine the other desk's steps may fill the whole
  // wait of one.
  RestoreResult r;
  int tries = 0;
  do {
    r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    ++tries;
  } while (tries < 5 && r.kind == RestoreResult::Kind::Refused &&
           r.message.contains(QStringLiteral("is in use by another desk")));
  const double released = MonotonicNow();
  SetFileFaultHook({});
  gConnection.close();
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString() << " (asked " << tries << " times)";
  ASSERT_GT(held, 0);
  ASSERT_GT(lastBatch, held);
  const bool gotInAfter = desk.waitFor([&](const DeskStep& step) { return step.committed && step.from > lastBatch; });
  const std::vector<DeskStep> steps = desk.stop();
  int within = 0, after = 0, refusedWithin = 0;
  for (const DeskStep& step : steps) {
    if (step.committed) {
      within += step.from > held && step.from < lastBatch;
      after += step.from > lastBatch;
    } else {
      refusedWithin += step.from > held && step.to < lastBatch;
    }
  }
  EXPECT_EQ(within, 0) << "the other desk wrote while the restore held the file";
  EXPECT_GT(refusedWithin, 0) << "the other desk never tried while the restore held the file";
  EXPECT_TRUE(gotInAfter) << "the other desk never got in after the restore (" << steps.size() << " steps, held "
                          << held << ", last batch " << lastBatch << ", let go " << released << ")";
  EXPECT_GT(released, lastBatch);
  // The back-up's bills, whole, with the other desk's comments of after it.
  Db d;
  ASSERT_TRUE(d.open(db));
  EXPECT_EQ(d.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM TCMaster")).toInt(), 2500);
  EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM TCComments WHERE Comments LIKE 'desk %'")).toInt(), after);
}
