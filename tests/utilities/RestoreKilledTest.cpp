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
#include "platform/JournalJudgement.h"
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

}  // namespace

// Killed at every write to the file or its journal (every one at the start
// and at the end, a sample between): the next desk's start finds the file as
// it was (unreadable) or empty, and offers to restore into it, the newest
// safety copy named for an emptied file; the restore it offers is done. No
// journal is kept aside, nothing is told of one, and no start finds the file
// damaged half-way ("malformed").
TEST(RestoreKilled, ARestoreIntoAnUnreadableFileKilledAtAnyWriteLeavesItAsTheEnginesTakeBackDoes) {
  BackedUpDistrict district;
  const QString &db = district.db, &bkp = district.bkp;
  const QString journal = db + QStringLiteral("-journal");
  QByteArray spoilt = FileBytes(db);
  ASSERT_GT(spoilt.size(), 4096);
  spoilt.replace(0, 100, QByteArray(100, 'x'));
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
    EXPECT_FALSE(OpenDataSource(gConnection, ConnectionString(QString()), &error, &toRestore));
    const QStringList told = TakeJournalNotices();
    EXPECT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();
    EXPECT_TRUE(KeptJournals(db).isEmpty());
    // Killed before its head was whole, a journal holds no change, and
    // gives way to the next.
    EXPECT_FALSE(JournalHoldsAChange(journal));
    EXPECT_EQ(toRestore, db) << error.toStdString();
    const qint64 size = QFileInfo(db).size();
    if (size == 0)
      EXPECT_EQ(error, EmptyFileText(db));
    else
      EXPECT_EQ(FileBytes(db), spoilt) << error.toStdString();
    const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
    gConnection.close();
  }
}
