// A restore into a file the engine cannot read empties the file and writes
// the back-up into it as one change begun on an empty file. A desk killed at
// any write of it leaves what the engine's own take-back of that change
// leaves: the file as it was (killed before it was emptied) or empty, never a
// half-written file, and its journal is never kept aside as another file's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>

#include "UtilitiesSupport.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/InPlaceRestore.h"
#include "platform/JournalAccess.h"
#include "platform/KeptJournals.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "support/District.h"
#include "utilities/BackupRestore.h"

namespace {

// The names beside the file that the program keeps as journals not its own.
QStringList KeptJournals(const QString& path) {
  const QFileInfo file(path);
  QStringList kept;
  for (const QString& name : QDir(file.absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (IsKeptJournalName(name, file.fileName() + QStringLiteral("-journal"))) kept << name;
  return kept;
}

// Killed at every write to the file or its journal (every one at the start
// and at the end, a sample between): the next desk's start finds the file as
// it was (unreadable) or empty, and offers to restore into it, the newest
// safety copy named for an emptied file (the one copy of what the file held:
// the part of the back-up the take-back empties is not kept again); the
// restore it offers is done. Or,
// killed once the back-up is in the file whole (as it ends its change), the
// file holds the back-up's data and is used: its journal, begun on the
// emptied file, would empty it, and is kept aside, told as the restore's own
// journal with the safety copy named. Never a mix: no start finds the file
// damaged half-way ("malformed"), nor tells the journal as another file's.
void RestoreKilledAtEachWrite(bool headSpoilt) {
  BackedUpDistrict district;
  const QString &db = district.db, &bkp = district.bkp;
  const QString journal = db + QStringLiteral("-journal");
  QByteArray spoilt = FileBytes(db);
  ASSERT_GT(spoilt.size(), 4 * 4096);
  if (headSpoilt)
    spoilt.replace(0, 100, QByteArray(100, 'x'));
  else
    spoilt.replace((spoilt.size() / 4096 / 2) * 4096, 4096, QByteArray(4096, char(0x5A)));
  auto spoil = [&] {
    QFile file(db);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(spoilt), spoilt.size());
  };
  auto restoresWrite = [&](const QString& file) { return file == db || file == journal; };
  int writes = 0;
  {
    ASSERT_NO_FATAL_FAILURE(spoil());
    SetJournalWatch(
        [&](const QString& file, JournalStep step) { writes += step == JournalStep::Writing && restoresWrite(file); });
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    SetJournalWatch({});
    gConnection.close();
    ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  }
  ASSERT_GT(writes, 20);
  std::vector<int> points;
  for (int at = 1; at <= writes; ++at)
    if (at <= 12 || at > writes - 8 || at % 17 == 0) points.push_back(at);
  int toldAsTheRestores = 0;
  for (const int at : points) {
    SCOPED_TRACE(testing::Message() << "killed at write " << at << " of " << writes);
    ASSERT_NO_FATAL_FAILURE(spoil());
    for (const QString& name : QDir(district.district.dir()).entryList({QStringLiteral("Taxcoll *.tmp")}))
      QFile::remove(district.district.dir() + QLatin1Char('/') + name);
    auto killed = [&] {
      int n = 0;
      SetJournalWatch([&](const QString& file, JournalStep step) {
        if (step == JournalStep::Writing && restoresWrite(file) && ++n == at) std::raise(SIGKILL);
      });
      RestoreDatabase(db, bkp, QDateTime::currentDateTime());
      ::_exit(4);
    };
    EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
    TakeJournalNotices();
    QString error, toRestore;
    const bool opened = OpenDataSource(gConnection, ConnectionString(QString()), &error, &toRestore);
    const QStringList told = TakeJournalNotices();
    const QStringList kept = KeptJournals(db);
    // Killed before its head was whole, a journal holds no change, and
    // gives way to the next.
    EXPECT_FALSE(JournalHoldsAChange(journal));
    const qint64 size = QFileInfo(db).size();
    if (size == 0 || FileBytes(db) == spoilt) {
      // As it was, or emptied as the engine's take-back leaves it: what it
      // empties is part of the back-up, which holds it, so no copy is kept
      // of it beside the file; the emptying is told, and says so.
      const QStringList copies =
          QDir(district.district.dir())
              .entryList({QFileInfo(db).fileName() + QStringLiteral(" (before it was emptied, *")});
      EXPECT_TRUE(copies.isEmpty()) << copies.join(", ").toStdString();
      for (const QString& notice : told) {
        EXPECT_EQ(size, 0);
        EXPECT_TRUE(
            notice.contains(QStringLiteral("and emptied the data file. The data file held part of a backup a "
                                           "restore was writing into it when the restore was stopped: no "
                                           "copy of it was kept, for the backup holds it.")))
            << notice.toStdString();
      }
      EXPECT_TRUE(kept.isEmpty());
      if (headSpoilt) {
        EXPECT_FALSE(opened);
        EXPECT_EQ(toRestore, db) << error.toStdString();
        if (size == 0) {
          EXPECT_EQ(error, EmptyFileText(db));
        }
      }
    } else {
      // The back-up's data, whole: committed, or its journal kept aside as
      // the restore's own.
      ASSERT_TRUE(opened) << error.toStdString();
      EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
      ASSERT_EQ(kept.size(), told.size()) << told.join(" | ").toStdString();
      for (const QString& name : kept) QFile::remove(district.district.dir() + QLatin1Char('/') + name);
      for (const QString& notice : told) {
        EXPECT_TRUE(notice.contains(headSpoilt ? QStringLiteral("A restore into an emptied data file leaves such a "
                                                                "journal")
                                               : QStringLiteral("the journal of a restore into the data file, stopped "
                                                                "once the back-up was written into it whole")))
            << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("What it held before is kept in the safety copy ") +
                                    district.district.dir() + QStringLiteral("/Taxcoll ")))
            << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("another file"))) << notice.toStdString();
        ++toldAsTheRestores;
      }
    }
    gConnection.close();
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
    gConnection.close();
  }
  // Killed as it ends its change, with the back-up whole in the file.
  EXPECT_GE(toldAsTheRestores, 1);
}

}  // namespace

// So too a restore into a damaged file (a page in the middle spoilt), which
// writes the back-up over it without emptying it: killed once the back-up is
// in it whole, its journal, which would give back the damaged data, is told
// as the restore's own.
TEST(RestoreKilled, ARestoreIntoAnUnreadableFileKilledAtAnyWriteLeavesItAsTheEnginesTakeBackDoes) {
  for (const bool headSpoilt : {true, false}) {
    SCOPED_TRACE(headSpoilt ? "its head spoilt" : "a page in the middle spoilt");
    RestoreKilledAtEachWrite(headSpoilt);
  }
}
