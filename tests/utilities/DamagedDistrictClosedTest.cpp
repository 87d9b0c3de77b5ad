// A district file left damaged beside a journal kept aside at the
// administrator's word is closed to every desk, starting or already open,
// until a backup is restored into it or the engine's full check finds it
// whole: whatever moves the file's times (a touch, the clock, a stopped
// restore taken back) leaves it closed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "UtilitiesSupport.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/JournalFormat.h"
#include "platform/JournalAccess.h"
#include "platform/JournalQuestion.h"
#include "platform/KeptJournals.h"
#include "shell/CommandGuard.h"
#include "shell/DamagedFileGuard.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/DamagedDistrict.h"
#include "support/District.h"
#include "support/Generator.h"
#include "support/OtherUsers.h"
#include "support/ScriptedPrompter.h"
#include "utilities/BackupRestore.h"
#include "utilities/Verification.h"

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The names of the journals kept beside the district file `path` at the
// administrator's word beside a damaged file, ended or not (not the note of
// the file as it was kept).
QStringList KeptNames(const QString& path) {
  const QFileInfo file(path);
  QStringList names =
      QDir(file.absolutePath())
          .entryList({file.fileName() + "-journal (kept at the administrator's word beside a damaged file*"},
                     QDir::Files | QDir::NoSymLinks);
  names.removeAll(KeptNoteName(file.fileName() + "-journal"));
  return names;
}

// The start's words for the district file `path` kept closed beside `kept`,
// the engine's check finding `finding`: with the kept change offered to be
// taken back where `takeBack` (the journal under its name, the note of the
// file as it was kept beside it), else the restore alone.
QString ClosedWords(const QString& path, const QString& kept,
                    const QString& finding = QStringLiteral("wrong # of entries in index TCMaster_Name"),
                    bool takeBack = true) {
  const QString start =
      path + " is damaged: the engine's check of it says \"" + finding +
      "\". The journal of the change a desk was making when it stopped was kept aside beside it at the "
      "administrator's word, as " +
      kept +
      ": the data file keeps that change part made (a bill shown paid without its receipt, a receipt number given "
      "twice). That journal keeps the district closed while the data file is damaged, and no desk opens the district "
      "until ";
  const QString restore =
      "a backup restored into it, which any desk that may write the data file and its folder can do (offered as the "
      "program starts, or through Restore Database)";
  if (!takeBack)
    return start + restore + " gives the data file back whole. The journal is to stay where it is until then.";
  return start + "one of two ways gives the data file back whole: " + restore +
         "; or the kept change taken back, which the system's administrator can do at root's desk, where the program "
         "offers it as it starts while the data file is as that change left it. The journal, and beside it the note " +
         QFileInfo(path).absolutePath() + '/' + KeptNoteName(QFileInfo(path).fileName() + "-journal") +
         " of the data file as that change left it, are to stay where they are until then.";
}

// The words of a desk that may not read the folder's names and finds no
// journal under the name that keeps the district closed: the file judged
// itself.
QString ClosedWordsOfABlindDesk(const QString& path) {
  return path +
         " is damaged: the engine's check of it says \"wrong # of entries in index TCMaster_Name\". This desk "
         "may not read the names in the data file's folder, so it cannot see whether a journal kept aside "
         "beside the file keeps the district closed, and it opens no damaged file.";
}

// What a desk kept closed is told of the start's words `words`: that it
// wrote nothing, and where the way out is, the menu command named as it reads.
QString AtThisDesk(const QString& words) {
  return words +
         " This desk wrote nothing into it. Please restore a backup into the data file: Restore Database on the "
         "Utilities menu restores one at this desk, without closing the program, and the next start offers the "
         "restore as well.";
}

void SetTimes(const QString& path, const struct timespec& when) {
  const struct timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, Encoded(path).constData(), times, 0), 0);
}

// A restore's mark written into the file's head, as only a restore writes
// one (on a connection of the engine's own, which no guard asks), and
// nothing else of it.
void MarkedAsRestored(const QString& path) {
  int mark = 0;
  {
    Db db;
    ASSERT_TRUE(db.open(path));
    mark = db.scalar("PRAGMA user_version").toInt();
  }
  sqlite3* restore = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Encoded(path).constData(), &restore, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const QByteArray sql = "PRAGMA user_version = " + QByteArray::number(mark + 7919);
  EXPECT_EQ(sqlite3_exec(restore, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(restore);
}

// A posting at this desk (gConnection), begun outside a step: whether it
// was refused under the write lock, before it wrote, for the district is
// kept closed.
bool APostingAtThisDeskIsKeptOut() {
  try {
    Transaction t(gConnection);
    gConnection.exec("UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1");
    t.commit();
  } catch (const DbError& e) {
    return e.keptClosed();
  }
  return false;
}

// The names of the bills in the district file open on `db`, in order.
QString BillNames(Db& db) {
  return db.scalar("SELECT group_concat(Name, '|') FROM (SELECT Name FROM TCMaster ORDER BY rowid)").toString();
}

// The owner of the district file in the tests of a clerk's killed change,
// a clerk of the office.
constexpr uid_t kClerk = 60231;

// The buttons of the start's question where the kept change may be taken
// back.
const QStringList kWaysBack = {"Restore a Backup", "Take the Change Back", "Leave It"};

// The folder `folder` put back as a copy of itself made by `command` (with
// "%1" for the folder and "%2" for the copy), as an office moves its data
// to new storage; at the desk of the user `by` where told (the copy's files
// then theirs), the old folder removed and the copy put in its place at the
// test's own.
void CopiedInPlace(const QString& folder, const QString& command, std::optional<uid_t> by = std::nullopt) {
  const QString copy = folder + ".copy";
  const QByteArray line = command.arg(folder, copy).toLocal8Bit();
  {
    AsUser at(by.has_value(), by.value_or(0));
    ASSERT_TRUE(at.ok());
    ASSERT_EQ(std::system(line.constData()), 0) << line.constData();
  }
  ASSERT_TRUE(QDir(folder).removeRecursively());
  ASSERT_TRUE(QDir().rename(copy, folder));
}

// Every file of the folder holding the district file `db`, and the folder,
// given to the data file's owner, as an administrator puts a clerk's rights
// right (chown -R).
void GivenToTheClerk(const QString& db) {
  const QByteArray line = "chown -R " + QByteArray::number(kClerk) + ':' + QByteArray::number(kClerk) + " '" +
                          QFileInfo(db).absolutePath().toLocal8Bit() + "'";
  ASSERT_EQ(std::system(line.constData()), 0) << line.constData();
}

// The note of the file as it was kept beside the district file `db`.
QString NoteOf(const QString& db) {
  return QFileInfo(db).absolutePath() + '/' + KeptNoteName(QFileInfo(db).fileName() + "-journal");
}

// A bill's second address line set in the district file `db` by another
// program on the office's data source, which no guard of ours asks.
void WrittenByAnotherProgram(const QString& db) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Encoded(db).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "UPDATE TCMaster SET Addr2 = 'Box 9' WHERE rowid = (SELECT min(rowid) FROM TCMaster)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);
}

// Whether the words a desk is told of the district file `db` (the look's)
// promise the kept change taken back.
bool TakeBackPromised(const QString& db) {
  return LookAtDistrictGuard(db).words.contains("; or the kept change taken back, which the system's administrator");
}

}  // namespace

// The start, at each thing that may have happened to the file since the
// journal was kept: closed while nothing restored a backup into it nor put a
// whole file in its place, its times moved or not; open, the kept journal's
// name then saying so, once a restore's mark is in its head (no check made:
// the file opens though its index is still spoilt) or the check finds it
// whole. Nothing of a closed file is written. The kept change taken back is
// promised only while the kept journal is as it was noted.
TEST(DamagedDistrictClosed, TheStartOpensItOnlyOnceABackupIsRestoredOrItIsFoundWhole) {
  const struct Case {
    const char* what;
    std::function<void(const QString& db, const QString& bkp, const QString& kept)> since;
    bool opens;
    bool takeBack = true;  // closed: the kept change promised
  } cases[] = {
      {"as it was kept", [](const QString&, const QString&, const QString&) {}, false},
      {"its times moved past the kept name's (a touch, another desk's step)",
       [](const QString& db, const QString&, const QString&) {
         ::usleep(20000);
         SetTimes(db, {0, UTIME_NOW});
       },
       false},
      {"its times set back (the clock)",
       [](const QString& db, const QString&, const QString&) {
         SetTimes(db, {1000000000, 0});
       },
       false},
      {"the kept journal holding no first page",
       [](const QString&, const QString&, const QString& kept) {
         QFile file(kept);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.resize(512));
       },
       false, false},
      {"a restore's mark written into its head",
       [](const QString& db, const QString&, const QString&) { MarkedAsRestored(db); }, true},
      {"a whole back-up copied over it by hand",
       [](const QString& db, const QString& bkp, const QString&) {
         ASSERT_TRUE(QFile::remove(db));
         ASSERT_TRUE(QFile::copy(bkp, db));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString kept = KeptBesideItsDamage(district.db);
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_NO_FATAL_FAILURE(c.since(district.db, district.bkp, kept));
    const QByteArray file = FileBytes(district.db);
    Db db;
    QString why, toRestore;
    const bool opened = OpenDataSource(db, ConnectionString(QString()), &why, &toRestore);
    ASSERT_EQ(opened, c.opens) << why.toStdString();
    const QStringList names = KeptNames(district.db);
    ASSERT_EQ(names.size(), 1);
    if (c.opens) {
      EXPECT_TRUE(names.front().contains("beside a damaged file, since restored or found whole, "))
          << names.front().toStdString();
      continue;
    }
    EXPECT_EQ(why, ClosedWords(district.db, kept, "wrong # of entries in index TCMaster_Name", c.takeBack));
    EXPECT_EQ(toRestore, district.db);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(FileBytes(district.db), file);
    EXPECT_EQ(district.district.dir() + '/' + names.front(), kept);
  }
}

// A desk that may not read the file has no finding of the engine's to tell:
// it is told the start's own words for a file it may not read, never that
// the file is damaged.
TEST(DamagedDistrictClosed, ADeskThatMayNotReadTheFileIsToldSoNotThatItIsDamaged) {
  BackedUpDistrict district;
  ASSERT_FALSE(KeptBesideItsDamage(district.db).isEmpty());
  ASSERT_EQ(::chmod(Encoded(district.db).constData(), 0600), 0);
  ASSERT_EQ(::chmod(Encoded(district.district.dir()).constData(), 0755), 0);
  AsAnotherUser clerk;
  if (!clerk.ok()) GTEST_SKIP() << "only a test run as root has another user's desk to try";
  Db db;
  QString why, toRestore;
  EXPECT_FALSE(OpenDataSource(db, ConnectionString(QString()), &why, &toRestore));
  EXPECT_FALSE(why.contains("damaged")) << why.toStdString();
  EXPECT_TRUE(why.contains("may not read")) << why.toStdString();
  EXPECT_TRUE(toRestore.isEmpty());
}

// A desk that had the district open before the journal was kept aside
// beside the damaged file learns it at its next step: the step is told the
// start's words and reads nothing, a posting writes nothing. Once a backup
// is restored into the file at another desk, the desk is told that, and
// works again.
TEST(DamagedDistrictClosed, ADeskOpenBeforeTheJournalWasKeptAsideWritesNothingIntoIt) {
  BackedUpDistrict district;
  ASSERT_TRUE(AttachDistrictFile(gConnection, district.db));
  ASSERT_TRUE(LookUpShows());
  const QString kept = KeptBesideItsDamage(district.db);
  ASSERT_FALSE(kept.isEmpty());
  const QByteArray file = FileBytes(district.db);
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().endsWith("\n\n" + AtThisDesk(ClosedWords(district.db, kept))))
        << prompts.texts().front().toStdString();
  }
  EXPECT_TRUE(APostingAtThisDeskIsKeptOut());
  // Its times moved, the file is still closed to it.
  ::usleep(20000);
  SetTimes(district.db, {0, UTIME_NOW});
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
  }
  QByteArray now = FileBytes(district.db);
  EXPECT_EQ(now, file);
  ASSERT_EQ(RestoreAtAnotherDesk(district.bkp, district.db), QString());
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());  // told of the restore, once
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().contains(kRestoredAtAnotherDesk));
  }
  EXPECT_TRUE(LookUpShows());
  gConnection.exec("UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1");
  gConnection.close();
}

// The restore the start offers, stopped at a write of the file (a power
// cut): the next desk takes its journal back, which leaves the damaged file
// as it was, and is told it is damaged, with the restore offered again. The
// restore done, the district opens.
TEST(DamagedDistrictClosed, AStoppedRestoreTakenBackLeavesItClosedAndTheRestoreOfferedAgain) {
  BackedUpDistrict district;
  const QString &db = district.db, &bkp = district.bkp;
  const QString journal = db + "-journal";
  const QString kept = KeptBesideItsDamage(db);
  ASSERT_FALSE(kept.isEmpty());
  const QByteArray damaged = FileBytes(db);
  // The restore's writes to the file, counted on a copy of the folder's
  // file as it is.
  int writes = 0;
  {
    BackedUpDistrict other;
    ASSERT_FALSE(KeptBesideItsDamage(other.db).isEmpty());
    SetJournalWatch(
        [&](const QString& file, JournalStep step) { writes += step == JournalStep::Writing && file == other.db; });
    const RestoreResult r = RestoreDatabase(other.db, other.bkp, QDateTime::currentDateTime());
    SetJournalWatch({});
    gConnection.close();
    ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  }
  ASSERT_GT(writes, 2);
  for (const int at : {1, writes / 2}) {
    SCOPED_TRACE(testing::Message() << "stopped at write " << at << " of " << writes);
    auto killed = [&] {
      int n = 0;
      SetJournalWatch([&](const QString& file, JournalStep step) {
        if (step == JournalStep::Writing && file == db && ++n == at) std::raise(SIGKILL);
      });
      RestoreDatabase(db, bkp, QDateTime::currentDateTime());
      ::_exit(4);
    };
    EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
    ASSERT_TRUE(QFileInfo::exists(journal));
    QString why, toRestore;
    EXPECT_FALSE(OpenDataSource(gConnection, ConnectionString(QString()), &why, &toRestore));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(FileBytes(db), damaged);
    EXPECT_TRUE(why.startsWith(ClosedWords(db, kept))) << why.toStdString();
    EXPECT_EQ(toRestore, db);
    EXPECT_FALSE(gConnection.isOpen());
  }
  const RestoreResult r = RestoreDatabase(db, bkp, QDateTime::currentDateTime());
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  gConnection.close();
  QString why;
  EXPECT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &why)) << why.toStdString();
  EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
  gConnection.close();
}

// The same desk as the office meets it: open before a clerk's change is
// stopped part made in the damaged file, her right to write it taken away
// after (the journal hers, the file root's alone). Stepped before the
// administrator decides, the desk is refused as the file layer refuses it;
// once root keeps the journal aside beside the damaged file, the same desk
// is told the file is damaged and writes nothing into it.
TEST(DamagedDistrictClosed, ADeskOpenBeforeAChangeWasStoppedIsRefusedBeforeAndAfterTheJournalIsKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the journal another owner and answer for it";
  BackedUpDistrict district;
  const QString &db = district.db, journal = db + "-journal";
  {
    Db spoil;
    ASSERT_TRUE(spoil.open(db));
    SpoilTheNameIndex(spoil);
  }
  ASSERT_TRUE(AttachDistrictFile(gConnection, db));
  ASSERT_TRUE(LookUpShows());
  auto killed = [&] {
    InAnUnfinishedChange(db, [] { std::raise(SIGKILL); });
    ::_exit(3);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
  ASSERT_TRUE(QFileInfo::exists(journal));
  ASSERT_EQ(::chmod(Encoded(db).constData(), 0600), 0);
  ASSERT_EQ(::chown(Encoded(journal).constData(), AsUser::kNobody, AsUser::kNobody), 0);
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().front().contains("the program asks the administrator at this desk"))
        << prompts.texts().front().toStdString();
  }
  // Root's answer, "Keep the Journal Aside", to the question the step left.
  const std::optional<JournalQuestion> asked = TakeJournalQuestion();
  ASSERT_TRUE(asked);
  ASSERT_FALSE(asked->damage.isEmpty());
  AnswerJournalQuestion(*asked, JournalAnswer::KeepAside);
  {
    Db root;
    (void)root.open(db);  // the file layer keeps it aside; the district is not read
  }
  const QStringList kept = KeptNames(db);
  ASSERT_EQ(kept.size(), 1);
  ASSERT_FALSE(QFileInfo::exists(journal));
  const QByteArray file = FileBytes(db);
  ScriptedPrompter prompts;
  EXPECT_FALSE(LookUpShows());
  EXPECT_TRUE(APostingAtThisDeskIsKeptOut());
  ASSERT_EQ(prompts.texts().size(), 2);  // the step refused, then the journal kept aside
  // Whatever the engine's check finds first in the file the change left.
  const QString told = prompts.texts().front();
  const QString says = "the engine's check of it says \"";
  const qsizetype found = told.indexOf(says) + says.size();
  const QString finding = told.mid(found, told.indexOf("\". The journal", found) - found);
  EXPECT_FALSE(finding.isEmpty());
  // Kept by the file layer alone (the start notes the file as it was kept
  // where the change is the way back): the restore alone is promised.
  EXPECT_TRUE(told.contains(ClosedWords(db, district.district.dir() + '/' + kept.front(), finding, false) +
                            " This desk wrote nothing into it."))
      << prompts.texts().join("\n---\n").toStdString();
  EXPECT_EQ(FileBytes(db), file);
  gConnection.close();
}

// The way out at an open desk kept closed: its restore window restores a
// backup into the file (its step looks for nothing that would stop it), and
// the desk works on the restored data, the kept journal's name then saying
// so.
TEST(DamagedDistrictClosed, ADeskKeptClosedRestoresABackupThroughItsRestoreWindow) {
  BackedUpDistrict district;
  ASSERT_TRUE(AttachDistrictFile(gConnection, district.db));
  ASSERT_FALSE(KeptBesideItsDamage(district.db).isEmpty());
  {
    ScriptedPrompter prompts;
    EXPECT_FALSE(LookUpShows());
  }
  const QStringList told = RestoreClicked();
  ASSERT_FALSE(told.isEmpty());
  EXPECT_TRUE(told.back().startsWith("Your data has been restored successfully!"))
      << told.join("\n---\n").toStdString();
  CloseAllTaskWindows();
  EXPECT_TRUE(LookUpShows());
  EXPECT_EQ(DataDump(gConnection, district.tables), district.backedUp);
  const QStringList names = KeptNames(district.db);
  ASSERT_EQ(names.size(), 1);
  EXPECT_TRUE(names.front().contains(", since restored or found whole, ")) << names.front().toStdString();
  gConnection.close();
}

// A journal kept beside a damaged file whose change wrote a restore's own
// mark into it (a restore's journal, its first page written): the file's
// mark already differs from the one the journal's first page bears, so the
// mark cannot tell a later restore. Its kept name says so, and the engine's
// check alone opens the district: closed while damaged, open once a backup
// is restored.
TEST(DamagedDistrictClosed, AJournalKeptWhereARestoreWroteItsMarkLeavesItToTheCheck) {
  BackedUpDistrict district;
  const QString& db = district.db;
  ASSERT_FALSE(KeptBesideItsDamage(db).isEmpty());
  ASSERT_NO_FATAL_FAILURE(MarkedAsRestored(db));
  {
    Db keeping;
    QString why, toRestore;
    KeepAsideBesideDamage(keeping, db, "wrong # of entries in index TCMaster_Name", &why, &toRestore);
    EXPECT_EQ(toRestore, db);
  }
  QStringList names = KeptNames(db);
  ASSERT_EQ(names, QStringList{QFileInfo(KeptClosing(db, true)).fileName()});
  QString why, toRestore;
  EXPECT_FALSE(OpenDataSource(gConnection, ConnectionString(QString()), &why, &toRestore));
  // A restore's own change is never offered to be taken back.
  EXPECT_EQ(why, ClosedWords(db, KeptClosing(db, true), "wrong # of entries in index TCMaster_Name", false));
  const RestoreResult r = RestoreDatabase(db, district.bkp, QDateTime::currentDateTime());
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  gConnection.close();
  EXPECT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &why)) << why.toStdString();
  names = KeptNames(db);
  ASSERT_EQ(names.size(), 1);
  EXPECT_TRUE(names.front().contains("a restore was writing, since restored or found whole, "))
      << names.front().toStdString();
  gConnection.close();
}

// Nothing of a district kept closed is read into a back-up: the back-up
// window of a desk open since before the journal was kept aside is refused
// as every window of that desk is, in the same words, and the copy itself,
// begun on a connection of its own, refuses too. No back-up is written
// beside the file nor on the desktop, and the earlier one stays as it was.
TEST(DamagedDistrictClosed, NothingOfItIsReadIntoABackup) {
  const struct Case {
    const char* what;
    bool throughTheWindow;
  } cases[] = {{"the back-up window of a desk open before", true}, {"the back-up's copy itself", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    TestDesktop desktop;
    const QString& db = district.db;
    const QString desk = desktop.path() + "/MC-Taxcoll-250.bkp";
    ASSERT_TRUE(AttachDistrictFile(gConnection, db));
    ASSERT_TRUE(LookUpShows());
    // The window stands open since before the journal was kept aside.
    QWidget* w = c.throughTheWindow ? TaskWindowInstance(QStringLiteral("frmBackupData")) : nullptr;
    if (c.throughTheWindow) {
      ASSERT_TRUE(w);
    }
    const QString kept = KeptBesideItsDamage(db);
    ASSERT_FALSE(kept.isEmpty());
    const QByteArray file = FileBytes(db), earlier = FileBytes(district.bkp);
    if (c.throughTheWindow) {
      ScriptedPrompter prompts;
      w->show();
      w->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(QFileInfo(district.bkp).fileName());
      w->findChild<QCheckBox*>(QStringLiteral("chkDesktop"))->setChecked(true);
      w->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();
      ASSERT_EQ(prompts.texts().size(), 1) << prompts.texts().join("\n---\n").toStdString();
      EXPECT_TRUE(prompts.texts().front().startsWith("The database could not be backed up. No backup was made.\n\n" +
                                                     ClosedWords(db, kept) + " This desk wrote nothing into it."))
          << prompts.texts().front().toStdString();
      CloseAllTaskWindows();
    } else {
      gConnection.close();
      try {
        const QString said = BackupDatabase(db, district.bkp, desk);
        ADD_FAILURE() << "not refused: " << said.toStdString();
      } catch (const DbError& e) {
        EXPECT_TRUE(e.keptClosed()) << e.what();
        EXPECT_TRUE(e.message().startsWith(ClosedWords(db, kept))) << e.what();
      }
    }
    EXPECT_EQ(FileBytes(district.bkp), earlier);
    EXPECT_FALSE(QFileInfo::exists(desk));
    EXPECT_EQ(QDir(district.district.dir()).entryList({"*.taxcoll-part-*"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(FileBytes(db), file);
    gConnection.close();
  }
}

namespace {

// The offered restore into the district file `db`, killed (a power cut) the
// `at`th time `step` comes to the file's journal.
void RestoreKilledAtItsJournal(const QString& db, const QString& bkp, JournalStep step, int at) {
  const QString journal = db + "-journal";
  auto killed = [&] {
    int n = 0;
    SetJournalWatch([&](const QString& file, JournalStep s) {
      if (s == step && file == journal && ++n == at) std::raise(SIGKILL);
    });
    RestoreDatabase(db, bkp, QDateTime::currentDateTime());
    ::_exit(4);
  };
  EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "");
}

}  // namespace

// The way back without a backup: a clerk's change killed part made in a
// district whole before it, her right to write the file taken away after;
// root keeps the journal aside, and root's start then offers, beside the
// restore, to take the kept change back, wherever that is true: a page of a
// table or an index torn, or the schema's (a file the engine cannot read);
// her right given back since (the file layer would take it back itself); the
// folder given to her, the data file's owner, since (chown -R), or copied by
// her and back: whoever owns the files beside it; a restore stopped before
// its journal's first flush, its empty journal under the journal's name (set
// aside as the engine would). Taken back, the district opens at root's desk
// with the file whole and the killed change not on file, and every other
// desk opens it after.
TEST(DamagedDistrictClosed, RootsStartTakesTheKeptChangeBackAndEveryDeskOpensTheDistrict) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's desk is asked, and only root can give the journal another owner";
  const struct Case {
    const char* what;
    Torn torn;
    std::function<void(const QString& db, const QString& bkp)> since;
  } cases[] = {
      {"a page torn", Torn::APage, [](const QString&, const QString&) {}},
      {"the schema's page torn: the engine cannot read the file", Torn::TheSchema,
       [](const QString&, const QString&) {}},
      {"her right given back since", Torn::APage,
       [](const QString& db, const QString&) { ASSERT_EQ(::chmod(Encoded(db).constData(), 0666), 0); }},
      {"the folder given to her since (chown -R)", Torn::APage,
       [](const QString& db, const QString&) { GivenToTheClerk(db); }},
      {"the folder copied by her and back (cp -a)", Torn::APage,
       [](const QString& db, const QString&) {
         CopiedInPlace(QFileInfo(db).absolutePath(), "cp -a '%1' '%2'", kClerk);
       }},
      {"a restore stopped before its journal's first flush", Torn::APage,
       [](const QString& db, const QString& bkp) {
         RestoreKilledAtItsJournal(db, bkp, JournalStep::JournalFlushing, 1);
         ASSERT_TRUE(QFileInfo::exists(db + "-journal"));
         ASSERT_FALSE(JournalHoldsAChange(db + "-journal"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString& db = district.db;
    QString names;
    {
      Db before;
      ASSERT_TRUE(before.open(db));
      names = BillNames(before);
    }
    ASSERT_EQ(::chmod(Encoded(district.district.dir()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(Encoded(district.district.dir() + "/odbc.ini").constData(), 0644), 0);
    ASSERT_FALSE(KeptAtRootsWord(db, kClerk, c.torn).isEmpty());
    ASSERT_NO_FATAL_FAILURE(c.since(db, district.bkp));
    ForgetDistrictGuardLooks();
    ScriptedPrompter prompts;
    prompts.answer(MsgAnswer::No);  // Take the Change Back
    frmTaxCollector main(gConnection);
    const bool loaded = main.MDIForm_Load(QString());
    const QString told = prompts.texts().join("\n---\n");
    const auto asked = std::find_if(prompts.log.begin(), prompts.log.end(),
                                    [](const ScriptedPrompter::Asked& a) { return a.request.labels == kWaysBack; });
    const std::optional<MessageRequest> offer =
        asked == prompts.log.end() ? std::nullopt : std::optional<MessageRequest>(asked->request);
    const bool whole = loaded && gConnection.scalar("PRAGMA integrity_check(1)").toString() == "ok";
    const QString namesAfter = loaded ? BillNames(gConnection) : QString();
    const int fillers =
        loaded ? gConnection.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'filler'").toInt() : -1;
    prompts.answer(MsgAnswer::No);  // no back-up at shut-down
    main.close();
    ASSERT_TRUE(offer) << told.toStdString();
    EXPECT_EQ(offer->buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(offer->defaultButton, 3);
    EXPECT_TRUE(offer->text.contains(" is damaged: the engine's check of it says \"")) << told.toStdString();
    EXPECT_TRUE(
        offer->text.contains("Take the Change Back: the kept journal's pages are written into the "
                             "data file"))
        << told.toStdString();
    ASSERT_TRUE(loaded) << told.toStdString();
    EXPECT_TRUE(whole);
    EXPECT_EQ(namesAfter, names);
    EXPECT_EQ(fillers, 0);
    EXPECT_FALSE(QFileInfo::exists(db + "-journal"));
    EXPECT_TRUE(KeptNames(db).isEmpty()) << KeptNames(db).join(", ").toStdString();
    EXPECT_FALSE(
        QFileInfo::exists(district.district.dir() + '/' + KeptNoteName(QFileInfo(db).fileName() + "-journal")));
    // The clerk's desk, which owns the file, opens the district as it is now.
    AsUser clerk(true, kClerk);
    ASSERT_TRUE(clerk.ok());
    Db other;
    QString why;
    EXPECT_TRUE(OpenDataSource(other, ConnectionString(QString()), &why)) << why.toStdString();
  }
}

// Another program on the office's data source writes into the file after
// the journal was kept (a bill's second address line set, a comment added):
// root's start offers only the restore, and says why the kept change is not
// offered; declined, nothing is written, every bill as that program left it.
// Had it been taken back, that program's write would be half undone.
TEST(DamagedDistrictClosed, AKeptChangeIsNeverOfferedOverAFileWrittenSinceItWasKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's desk is asked, and only root can give the journal another owner";
  BackedUpDistrict district;
  const QString& db = district.db;
  ASSERT_EQ(::chmod(Encoded(district.district.dir()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(Encoded(district.district.dir() + "/odbc.ini").constData(), 0644), 0);
  const QString kept = KeptAtRootsWord(db, kClerk);
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_TRUE(KeptChangeToTakeBack(db).notOffered.isEmpty());
  ASSERT_NO_FATAL_FAILURE(WrittenByAnotherProgram(db));
  const QByteArray file = FileBytes(db), journal = FileBytes(kept);
  const KeptChangeOffer offer = KeptChangeToTakeBack(db);
  EXPECT_TRUE(offer.kept.isEmpty());
  EXPECT_TRUE(
      offer.notOffered.startsWith("The kept change is not offered to be taken back: the data file was written "
                                  "since the journal " +
                                  kept + " was kept aside"))
      << offer.notOffered.toStdString();
  ForgetDistrictGuardLooks();
  ScriptedPrompter prompts;
  prompts.answer(MsgAnswer::No);  // no restore now
  frmTaxCollector main(gConnection);
  EXPECT_FALSE(main.MDIForm_Load(QString()));
  ASSERT_EQ(prompts.log.size(), 1u) << prompts.texts().join("\n---\n").toStdString();
  EXPECT_EQ(prompts.log.front().request.buttons, MsgButtons::YesNo);
  EXPECT_TRUE(prompts.texts().front().contains(offer.notOffered)) << prompts.texts().front().toStdString();
  EXPECT_EQ(FileBytes(db), file);
  EXPECT_EQ(FileBytes(kept), journal);
}

// The kept change is offered only at root's desk, and only while its
// journal is still the file's own and the file as it was kept, whoever owns
// the note of the file as it was kept, the journal and the file (the folder
// given to the data file's owner, copied by her and back, or copied and
// given to her after): not once another program or a restore wrote into the
// file since, a whole file put over it, a journal of a change stands under the file's
// journal name (an empty file there does not withhold it), the note is gone,
// cannot be read or is another keeping's (another district's, alone or with
// its kept journal; the kept journal changed in place since), the file layer
// would not take the journal back as it stands, or the kept name says a
// restore was writing. Where it is not, nothing is written into the file
// nor moved, and where a note stands root is told why; every desk's words
// promise it exactly where it is offered. Offered, it gives the district
// back byte for byte as it was before the killed change.
TEST(DamagedDistrictClosed, TheKeptChangeIsOfferedOnlyWhileItsJournalIsStillTheFilesOwn) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root's desk is offered it, and only root can give the journal another owner";
  // Another district's keeping, its kept journal and note, copied over this
  // one's (the kept journal where told).
  const auto anotherKeeping = [](const QString& db, QString* kept, bool journalToo) {
    BackedUpDistrict other;
    const QString otherKept = KeptAtRootsWord(other.db, kClerk);
    ASSERT_FALSE(otherKept.isEmpty());
    if (journalToo) {
      ASSERT_NO_FATAL_FAILURE(WriteFileBytes(*kept, FileBytes(otherKept)));
    }
    ASSERT_NO_FATAL_FAILURE(WriteFileBytes(NoteOf(db), FileBytes(NoteOf(other.db))));
  };
  const struct Case {
    const char* what;
    std::function<void(const QString& db, const QString& bkp, QString* kept)> since;
    bool offered;
    const char* why;  // not offered: what root is told of why, or nothing
  } cases[] = {
      {"as root kept it", [](const QString&, const QString&, QString*) {}, true, nullptr},
      {"the folder given to the data file's owner (chown -R)",
       [](const QString& db, const QString&, QString*) { GivenToTheClerk(db); }, true, nullptr},
      {"the folder copied by the data file's owner and back (cp -a)",
       [](const QString& db, const QString&, QString*) {
         CopiedInPlace(QFileInfo(db).absolutePath(), "cp -a '%1' '%2'", kClerk);
       },
       true, nullptr},
      {"the folder copied and back, its times not kept, then given to the data file's owner (cp -r, chown -R)",
       [](const QString& db, const QString&, QString*) {
         ::usleep(20000);
         ASSERT_NO_FATAL_FAILURE(CopiedInPlace(QFileInfo(db).absolutePath(), "cp -r '%1' '%2'"));
         GivenToTheClerk(db);
       },
       true, nullptr},
      {"another program wrote into it since",
       [](const QString& db, const QString&, QString*) { WrittenByAnotherProgram(db); }, false,
       "the data file was written since the journal"},
      {"a restore's mark written into its head",
       [](const QString& db, const QString&, QString*) { MarkedAsRestored(db); }, false,
       "the data file was written since the journal"},
      {"a whole back-up copied over it by hand",
       [](const QString& db, const QString& bkp, QString*) {
         ASSERT_TRUE(QFile::remove(db));
         ASSERT_TRUE(QFile::copy(bkp, db));
       },
       false, "the data file was written since the journal"},
      {"a whole back-up copied over it by hand, the note written anew for it",
       [](const QString& db, const QString& bkp, QString* kept) {
         ASSERT_TRUE(QFile::remove(db));
         ASSERT_TRUE(QFile::copy(bkp, db));
         ASSERT_TRUE(NoteTheFileAsKept(*kept, db));
       },
       false, "the program's judgement of that journal against the data file does not find it the way back"},
      {"a journal of a change standing under the file's journal name",
       [](const QString& db, const QString&, QString* kept) { WriteFileBytes(db + "-journal", FileBytes(*kept)); },
       false, nullptr},
      {"an empty file under the file's journal name (set aside as the engine would)",
       [](const QString& db, const QString&, QString*) { WriteFileBytes(db + "-journal", QByteArray()); }, true,
       nullptr},
      {"the note of the file as it was kept made another user's",
       [](const QString& db, const QString&, QString*) {
         ASSERT_EQ(::chown(Encoded(NoteOf(db)).constData(), kClerk, kClerk), 0);
       },
       true, nullptr},
      {"the note of the file as it was kept removed",
       [](const QString& db, const QString&, QString*) { ASSERT_TRUE(QFile::remove(NoteOf(db))); }, false, nullptr},
      {"the note of the file as it was kept not such a note",
       [](const QString& db, const QString&, QString*) { WriteFileBytes(NoteOf(db), "the data file as it was\n"); },
       false, "cannot be read, or is not a note the program wrote"},
      {"another district's note copied over it",
       [&](const QString& db, const QString&, QString* kept) { anotherKeeping(db, kept, false); }, false,
       "is not the note of the kept journal"},
      {"another district's kept journal and note copied over them",
       [&](const QString& db, const QString&, QString* kept) { anotherKeeping(db, kept, true); }, false,
       "was written beside another data file"},
      {"the kept journal's bytes changed in place, its size as it was",
       [](const QString&, const QString&, QString* kept) {
         QByteArray bytes = FileBytes(*kept);
         // A byte of its head's padding: what the engine would take back
         // from it is as it was.
         bytes[100] = char(bytes[100] ^ 0x5a);
         ASSERT_NO_FATAL_FAILURE(WriteFileBytes(*kept, bytes));
       },
       false, "is not the note of the kept journal"},
      {"the kept name saying a restore was writing",
       [](const QString&, const QString&, QString* kept) { *kept = KeepWhereARestoreWasWriting(*kept); }, false,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString& db = district.db;
    // The clerk's desk may pass through the folder and read it.
    ASSERT_EQ(::chmod(Encoded(district.district.dir()).constData(), 0755), 0);
    const QByteArray before = FileBytes(db);
    QString kept = KeptAtRootsWord(db, kClerk);
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_NO_FATAL_FAILURE(c.since(db, district.bkp, &kept));
    const QByteArray file = FileBytes(db), journal = FileBytes(kept);
    KeptChangeOffer atTheClerks;
    {
      AsUser clerk(true, kClerk);
      ASSERT_TRUE(clerk.ok());
      atTheClerks = KeptChangeToTakeBack(db);
    }
    EXPECT_TRUE(atTheClerks.kept.isEmpty());
    EXPECT_TRUE(atTheClerks.notOffered.isEmpty()) << atTheClerks.notOffered.toStdString();
    const KeptChangeOffer offer = KeptChangeToTakeBack(db);
    EXPECT_EQ(offer.kept, c.offered ? kept : QString()) << offer.notOffered.toStdString();
    if (c.why) {
      EXPECT_TRUE(offer.notOffered.startsWith("The kept change is not offered to be taken back: "))
          << offer.notOffered.toStdString();
      EXPECT_TRUE(offer.notOffered.contains(c.why)) << offer.notOffered.toStdString();
      EXPECT_TRUE(offer.notOffered.endsWith(" A backup can still be restored into the data file."))
          << offer.notOffered.toStdString();
    } else {
      EXPECT_TRUE(offer.notOffered.isEmpty()) << offer.notOffered.toStdString();
    }
    EXPECT_EQ(FileBytes(db), file);
    EXPECT_EQ(FileBytes(kept), journal);
    // Every desk's words, the clerk's (who may not rename in root's folder)
    // first.
    {
      AsUser clerk(true, kClerk);
      ASSERT_TRUE(clerk.ok());
      ForgetDistrictGuardLooks();
      EXPECT_EQ(TakeBackPromised(db), c.offered) << "at the clerk's desk";
    }
    ForgetDistrictGuardLooks();
    EXPECT_EQ(TakeBackPromised(db), c.offered) << "at root's desk";
    if (offer.kept.isEmpty()) continue;
    ASSERT_EQ(PutKeptChangeBack(db, offer), QString());
    {
      Db taken;
      QString why;
      ASSERT_TRUE(taken.open(db, &why)) << why.toStdString();
    }
    EXPECT_EQ(FileBytes(db), before);
    EXPECT_FALSE(QFileInfo::exists(db + "-journal"));
    EXPECT_TRUE(KeptNames(db).isEmpty()) << KeptNames(db).join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(NoteOf(db)));
  }
}

// "Take the Change Back" chosen once something changed since the kept
// journal was judged: another journal under the file's journal name, the
// kept journal or the file written: told in words, nothing written into the
// file, the kept journal where it was, and no answer given for it.
TEST(DamagedDistrictClosed, AKeptChangeChangedSinceItWasJudgedIsNotTakenBack) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root's desk is offered it, and only root can give the journal another owner";
  const struct Case {
    const char* what;
    std::function<void(const QString& db, const QString& bkp, const QString& kept)> since;
    const char* says;
  } cases[] = {
      {"a journal made under the file's journal name",
       [](const QString& db, const QString&, const QString&) { WriteFileBytes(db + "-journal", QByteArray()); },
       "a journal stands beside the data file under the name of its journal"},
      {"the kept journal touched",
       [](const QString&, const QString&, const QString& kept) {
         ::usleep(20000);
         SetTimes(kept, {0, UTIME_NOW});
       },
       "or the data file changed since the program judged them"},
      {"a whole back-up copied over the file",
       [](const QString& db, const QString& bkp, const QString&) {
         ASSERT_TRUE(QFile::remove(db));
         ASSERT_TRUE(QFile::copy(bkp, db));
       },
       "the data file was written since the journal"},
      {"the file's bytes written in place, its times set back as they were",
       [](const QString& db, const QString&, const QString&) {
         struct stat was {};
         ASSERT_EQ(::stat(Encoded(db).constData(), &was), 0);
         QByteArray bytes = FileBytes(db);
         bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);
         ASSERT_NO_FATAL_FAILURE(WriteFileBytes(db, bytes));
         SetTimes(db, was.st_mtim);
       },
       "the data file was written since the journal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString& db = district.db;
    const QString kept = KeptAtRootsWord(db, kClerk);
    ASSERT_FALSE(kept.isEmpty());
    const KeptChangeOffer offer = KeptChangeToTakeBack(db);
    ASSERT_EQ(offer.kept, kept);
    ASSERT_NO_FATAL_FAILURE(c.since(db, district.bkp, kept));
    const QByteArray file = FileBytes(db), journal = FileBytes(kept);
    const QString refused = PutKeptChangeBack(db, offer);
    EXPECT_TRUE(refused.startsWith("The kept change was not taken back: ")) << refused.toStdString();
    EXPECT_TRUE(refused.contains(c.says)) << refused.toStdString();
    EXPECT_TRUE(refused.endsWith("Nothing was written into the data file, and the district stays closed."))
        << refused.toStdString();
    EXPECT_EQ(FileBytes(db), file);
    EXPECT_EQ(FileBytes(kept), journal);
    struct stat now {};
    ASSERT_EQ(::lstat(Encoded(kept).constData(), &now), 0);
    EXPECT_FALSE(AnswerGivenFor(now));
  }
}

// A clerk left read-only beside a district kept closed is told both ways
// back and who can take them: the restore at a desk that may write the file
// and its folder, the kept change at root's desk.
TEST(DamagedDistrictClosed, AClerkLeftReadOnlyIsToldBothWaysBackAndWhoCanTakeThem) {
  BackedUpDistrict district;
  const QString kept = KeptBesideItsDamage(district.db);
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_EQ(::chmod(Encoded(district.db).constData(), 0644), 0);
  ASSERT_EQ(::chmod(Encoded(district.district.dir()).constData(), 0755), 0);
  AsAnotherUser clerk;
  if (!clerk.ok()) GTEST_SKIP() << "only a test run as root has another user's desk to try";
  Db db;
  QString why, toRestore;
  EXPECT_FALSE(OpenDataSource(db, ConnectionString(QString()), &why, &toRestore));
  EXPECT_EQ(why.toStdString(),
            (ClosedWords(district.db, kept) +
             " It is read-only: no backup can be restored into it at this desk. A backup can be restored into it at a "
             "desk that may write the data file and its folder, such as the system administrator's (root's).")
                .toStdString());
  EXPECT_TRUE(toRestore.isEmpty());
}

namespace {

// The refusal the statement `sql` meets on the desk's connection: empty
// where it went through.
QString RefusalOf(const char* sql) {
  try {
    gConnection.exec(sql);
  } catch (const DbError& e) {
    return e.keptClosed() ? e.message() : "not kept closed: " + e.message();
  }
  return QString();
}

}  // namespace

// What writes the file outside a step, on the desk's own connection or one
// of its own, asks the guard before it writes: at a desk open since before
// the journal was kept aside, each is refused in the guard's words and the
// file is left byte for byte as it was.
TEST(DamagedDistrictClosed, WritesOutsideAStepWriteNothingIntoIt) {
  const struct Case {
    const char* what;
    // The refusal's words; empty where the write went through.
    std::function<QString(const QString& db)> write;
  } cases[] = {
      {"the verification's compaction, on a connection of its own",
       [](const QString& db) {
         QString error;
         return CompactDatabase(db, &error) ? QString() : error;
       }},
      {"a VACUUM on the desk's connection", [](const QString&) { return RefusalOf("VACUUM"); }},
      {"a pragma that writes the file's head", [](const QString&) { return RefusalOf("PRAGMA application_id = 7"); }},
      {"a write inside a transaction the caller began itself",
       [](const QString&) {
         QString refused;
         gConnection.exec("BEGIN IMMEDIATE");
         try {
           gConnection.exec("UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1");
           gConnection.exec("COMMIT");
         } catch (const DbError& e) {
           refused = e.keptClosed() ? e.message() : "not kept closed: " + e.message();
           gConnection.exec("ROLLBACK");
         }
         return refused;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    ASSERT_TRUE(AttachDistrictFile(gConnection, district.db));
    const QString kept = KeptBesideItsDamage(district.db);
    ASSERT_FALSE(kept.isEmpty());
    const QByteArray file = FileBytes(district.db);
    EXPECT_EQ(c.write(district.db), AtThisDesk(ClosedWords(district.db, kept)));
    EXPECT_EQ(FileBytes(district.db), file);
    gConnection.close();
  }
}

// No window opens onto a district kept closed, whether it reads the
// district as it is made, as it first shows or only at a command: each is
// refused as it opens, in the words of every window whose opening cannot
// read the file, and nothing of it stands. The restore's window, the way
// out, opens.
TEST(DamagedDistrictClosed, NoWindowButTheRestoreOpensAtADeskKeptClosed) {
  BackedUpDistrict district;
  ASSERT_TRUE(AttachDistrictFile(gConnection, district.db));
  const QString kept = KeptBesideItsDamage(district.db);
  ASSERT_FALSE(kept.isEmpty());
  const QByteArray file = FileBytes(district.db);
  const QString restore = "frmRestoreData";
  int refused = 0;
  for (const QString& name : RegisteredTaskWindows()) {
    if (name == restore) continue;
    SCOPED_TRACE(name.toStdString());
    ScriptedPrompter prompts;
    EXPECT_EQ(ShowTaskWindow(name), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(ExistingTaskWindow(name), nullptr);
    ASSERT_EQ(prompts.texts().size(), 1) << prompts.texts().join("\n---\n").toStdString();
    EXPECT_EQ(prompts.texts().front(),
              OpenWindowAction(name).failed + " Nothing was changed.\n\n" + AtThisDesk(ClosedWords(district.db, kept)));
    ++refused;
    CloseAllTaskWindows();
  }
  EXPECT_GT(refused, 30);  // the millage windows among them, which read only as they first show
  EXPECT_TRUE(IsTaskWindowRegistered("frmMaintainMillagesCounty"));
  EXPECT_NE(TaskWindowInstance(restore), nullptr);
  CloseAllTaskWindows();
  EXPECT_EQ(FileBytes(district.db), file);
  gConnection.close();
}

// Under the journal's name, something the engine would not take back: the
// restore the start offers, stopped before its journal was whole (nothing of
// it yet in the file), or a file of another shape. It holds no change, and
// keeps nothing from the look: a desk open since before is refused at its
// step, writing nothing, and the start is refused with the restore offered
// again.
TEST(DamagedDistrictClosed, AJournalThatHoldsNoChangeLeavesItClosed) {
  const struct Case {
    const char* what;
    std::function<void(const QString& db, const QString& bkp)> leave;
  } cases[] = {
      {"the offered restore stopped at its journal's first write (nothing in it)",
       [](const QString& db, const QString& bkp) { RestoreKilledAtItsJournal(db, bkp, JournalStep::Writing, 1); }},
      {"stopped at its journal's second write (its head written zeroed)",
       [](const QString& db, const QString& bkp) { RestoreKilledAtItsJournal(db, bkp, JournalStep::Writing, 2); }},
      {"stopped before its journal's first flush (its pages written, its head still zeroed)",
       [](const QString& db, const QString& bkp) {
         RestoreKilledAtItsJournal(db, bkp, JournalStep::JournalFlushing, 1);
       }},
      {"an empty file under the journal's name",
       [](const QString& db, const QString&) { WriteFileBytes(db + "-journal", {}); }},
      {"a page of zeros under the journal's name",
       [](const QString& db, const QString&) { WriteFileBytes(db + "-journal", QByteArray(4096, '\0')); }},
      {"a file of another shape under the journal's name",
       [](const QString& db, const QString&) { WriteFileBytes(db + "-journal", QByteArray(2048, 'j')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString& db = district.db;
    ASSERT_TRUE(AttachDistrictFile(gConnection, db));
    ASSERT_TRUE(LookUpShows());
    const QString kept = KeptBesideItsDamage(db);
    ASSERT_FALSE(kept.isEmpty());
    const QByteArray damaged = FileBytes(db);
    ASSERT_NO_FATAL_FAILURE(c.leave(db, district.bkp));
    ASSERT_TRUE(QFileInfo::exists(db + "-journal"));
    ASSERT_FALSE(JournalHoldsAChange(db + "-journal"));
    ASSERT_EQ(FileBytes(db), damaged);
    {
      ScriptedPrompter prompts;
      EXPECT_FALSE(LookUpShows());
      ASSERT_EQ(prompts.texts().size(), 1);
      // The stopped restore's safety copy named between.
      EXPECT_TRUE(prompts.texts().front().contains(ClosedWords(db, kept))) << prompts.texts().front().toStdString();
      EXPECT_TRUE(prompts.texts().front().contains(" This desk wrote nothing into it."));
    }
    EXPECT_TRUE(APostingAtThisDeskIsKeptOut());
    gConnection.close();
    Db start;
    QString why, toRestore;
    EXPECT_FALSE(OpenDataSource(start, ConnectionString(QString()), &why, &toRestore));
    EXPECT_TRUE(why.startsWith(ClosedWords(db, kept))) << why.toStdString();
    EXPECT_EQ(toRestore, db);
    EXPECT_FALSE(start.isOpen());
    EXPECT_EQ(FileBytes(db), damaged);
  }
}

// A desk that may open the file but not read its folder's names (a folder
// it may only write and pass through) is kept out whatever the folder
// meets: the kept journal found by its name, a copy of the folder carrying
// it (links followed, or left out); and where nothing stands under that
// name (the kept journal removed by hand, or an earlier version's kept
// under a dated name, its link left out of a copy), it judges the file
// itself and opens no damaged file. A desk open since before the journal was
// kept under its name is refused at its step, writing nothing, and the
// start is refused.
TEST(DamagedDistrictClosed, ADeskThatMayNotListTheFolderIsKeptOutTheSame) {
  if (std::system("command -v rsync >/dev/null") != 0) GTEST_SKIP() << "rsync is not installed (scripts/deps)";
  const struct Case {
    const char* what;
    KeptAs as;
    const char* copy;    // the folder copied in place so, or none
    bool removedByHand;  // the kept journal removed from under its name
    bool byName;         // the kept journal is still found under its name
  } cases[] = {
      {"as kept", KeptAs::TheKeep, nullptr, false, true},
      {"the folder copied with its links followed", KeptAs::TheKeep, "cp -rL '%1' '%2'", false, true},
      {"the folder copied with its links left out", KeptAs::TheKeep, "rsync -r '%1/' '%2'", false, true},
      {"the kept journal removed by hand", KeptAs::TheKeep, nullptr, true, false},
      {"kept by an earlier version", KeptAs::Dated, nullptr, false, false},
      {"kept by an earlier version, its link left out of a copy", KeptAs::DatedAndLinked, "rsync -r '%1/' '%2'", false,
       false},
  };
  // Root's folder passed and written through by others; an ordinary user's
  // by its owner.
  const mode_t passOnly = ::geteuid() == 0 ? 0703 : 0300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString &db = district.db, folder = district.district.dir();
    ASSERT_EQ(::chmod(Encoded(db).constData(), 0666), 0);
    struct Restored {
      QByteArray folder;
      ~Restored() { ::chmod(folder.constData(), 0700); }
    } restored{Encoded(folder)};
    ASSERT_EQ(::chmod(Encoded(folder).constData(), passOnly), 0);
    {
      AsOrdinaryUser clerk;
      if (!clerk.ok()) GTEST_SKIP() << "this user cannot be given an ordinary user's desk";
      ASSERT_FALSE(QDir(folder).isReadable());
      ASSERT_TRUE(AttachDistrictFile(gConnection, db));
      ASSERT_TRUE(LookUpShows());
    }
    ASSERT_EQ(::chmod(Encoded(folder).constData(), 0700), 0);
    const QString kept = KeptBesideItsDamage(db, c.as);
    ASSERT_FALSE(kept.isEmpty());
    // An earlier version's keeping under a dated name alone is not seen by a
    // desk that may not list the folder until a start brings it to its
    // name: only the start is tried.
    if (c.as == KeptAs::Dated) gConnection.close();
    if (c.copy) {
      gConnection.close();
      ASSERT_NO_FATAL_FAILURE(CopiedInPlace(folder, QString::fromLatin1(c.copy)));
      ASSERT_EQ(::chmod(Encoded(db).constData(), 0666), 0);
    }
    if (c.removedByHand) {
      ASSERT_EQ(::chmod(Encoded(folder).constData(), passOnly), 0);
      {
        AsOrdinaryUser clerk;
        ASSERT_TRUE(clerk.ok());
        ScriptedPrompter prompts;
        EXPECT_FALSE(LookUpShows());  // kept out while it stands
      }
      ASSERT_EQ(::chmod(Encoded(folder).constData(), 0700), 0);
      ASSERT_TRUE(QFile::remove(kept));
    }
    ASSERT_EQ(::chmod(Encoded(folder).constData(), passOnly), 0);
    const QByteArray file = FileBytes(db);
    const QString words = c.byName ? ClosedWords(db, KeptClosing(db)) : ClosedWordsOfABlindDesk(db);
    AsOrdinaryUser clerk;
    ASSERT_TRUE(clerk.ok());
    if (gConnection.isOpen()) {
      ScriptedPrompter prompts;
      EXPECT_FALSE(LookUpShows());
      ASSERT_EQ(prompts.texts().size(), 1);
      EXPECT_TRUE(prompts.texts().front().contains(words + " This desk wrote nothing into it."))
          << prompts.texts().front().toStdString();
      EXPECT_TRUE(APostingAtThisDeskIsKeptOut());
      gConnection.close();
    }
    Db start;
    QString why, toRestore;
    EXPECT_FALSE(OpenDataSource(start, ConnectionString(QString()), &why, &toRestore));
    EXPECT_EQ(why, words);
    EXPECT_EQ(toRestore, db);
    EXPECT_EQ(FileBytes(db), file);
  }
}

// A journal an earlier version kept beside a damaged file under a dated
// name, with or without the symbolic link it made under the name that now
// keeps the district closed: the start brings it to that name (the link
// replaced in the same move), so that a desk open since is kept out by the
// name alone, and it follows the journal's rename as a restore's own; once a
// restore ends what it kept closed it takes its dated name again.
TEST(DamagedDistrictClosed, AJournalAnEarlierVersionKeptIsBroughtToItsName) {
  for (const KeptAs as : {KeptAs::Dated, KeptAs::DatedAndLinked}) {
    SCOPED_TRACE(as == KeptAs::Dated ? "without a link" : "with its link");
    BackedUpDistrict district;
    const QString& db = district.db;
    const QString dated = KeptBesideItsDamage(db, as);
    ASSERT_FALSE(dated.isEmpty());
    {
      Db start;
      QString why;
      EXPECT_FALSE(OpenDataSource(start, ConnectionString(QString()), &why));
      EXPECT_EQ(why, ClosedWords(db, KeptClosing(db), "wrong # of entries in index TCMaster_Name", false));
    }
    struct stat named {};
    ASSERT_EQ(::lstat(Encoded(KeptClosing(db)).constData(), &named), 0);
    EXPECT_TRUE(S_ISREG(named.st_mode));
    EXPECT_FALSE(QFileInfo::exists(dated));
    EXPECT_EQ(KeptNames(db), QStringList{QFileInfo(KeptClosing(db)).fileName()});
    ASSERT_TRUE(AttachDistrictFile(gConnection, db));
    const QString restoring = KeepWhereARestoreWasWriting(KeptClosing(db));
    ASSERT_EQ(restoring, KeptClosing(db, true));
    {
      ScriptedPrompter prompts;
      EXPECT_FALSE(LookUpShows());
      ASSERT_EQ(prompts.texts().size(), 1);
      EXPECT_TRUE(prompts.texts().front().contains(
          ClosedWords(db, restoring, "wrong # of entries in index TCMaster_Name", false)))
          << prompts.texts().front().toStdString();
    }
    const RestoreResult r = RestoreDatabase(db, district.bkp, QDateTime::currentDateTime());
    ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
    gConnection.close();
    QString why;
    EXPECT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &why)) << why.toStdString();
    gConnection.close();
    const QStringList names = KeptNames(db);
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names.front().contains("a restore was writing, since restored or found whole, 20"))
        << names.front().toStdString();
  }
}

// A desk kept closed is let through at its next step once nothing keeps the
// district closed: a whole file written over the damaged one in place (its
// bytes, the same file), the kept name then saying so; or, at a desk that
// may read the folder's names, the kept journal moved away by hand (nothing
// under the name that keeps it closed, nor in the folder).
TEST(DamagedDistrictClosed, ADeskKeptClosedIsLetThroughOnceNothingKeepsItClosed) {
  const struct Case {
    const char* what;
    std::function<void(const QString& db, const QString& bkp, const QString& kept)> since;
    const char* keptNameHolds;  // where the kept journal is named as before: what its name holds after
  } cases[] = {
      {"a whole back-up's bytes written over the damaged file in place",
       [](const QString& db, const QString& bkp, const QString&) {
         struct stat before {
         }, after{};
         ASSERT_EQ(::stat(Encoded(db).constData(), &before), 0);
         ASSERT_NO_FATAL_FAILURE(WriteFileBytes(db, FileBytes(bkp)));
         ASSERT_EQ(::stat(Encoded(db).constData(), &after), 0);
         ASSERT_EQ(before.st_ino, after.st_ino);
       },
       "beside a damaged file, since restored or found whole, "},
      {"the kept journal moved away by hand",
       [](const QString&, const QString&, const QString& kept) {
         ASSERT_TRUE(QFile::rename(kept, QFileInfo(kept).absolutePath() + "/moved away.journal"));
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpDistrict district;
    const QString& db = district.db;
    ASSERT_TRUE(AttachDistrictFile(gConnection, db));
    const QString kept = KeptBesideItsDamage(db);
    ASSERT_FALSE(kept.isEmpty());
    {
      ScriptedPrompter prompts;
      ASSERT_FALSE(LookUpShows());
    }
    ASSERT_NO_FATAL_FAILURE(c.since(db, district.bkp, kept));
    EXPECT_TRUE(LookUpShows());
    struct stat named {};
    EXPECT_NE(::lstat(Encoded(KeptClosing(db)).constData(), &named), 0);
    const QStringList names = KeptNames(db);
    if (c.keptNameHolds) {
      ASSERT_EQ(names.size(), 1);
      EXPECT_TRUE(names.front().contains(c.keptNameHolds)) << names.front().toStdString();
    } else {
      EXPECT_TRUE(names.isEmpty());
    }
    gConnection.close();
  }
}

// The look at a district kept closed reads the file's head and checks it
// while this desk's own connection holds the file's write lock (a step is
// asked under it): it lets go of no lock, so another desk still cannot
// begin a write.
TEST(DamagedDistrictClosed, TheLookAtTheFileLetsGoOfNoLockThisDeskHolds) {
  BackedUpDistrict district;
  const QString& db = district.db;
  ASSERT_FALSE(KeptBesideItsDamage(db).isEmpty());
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Encoded(db).constData(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(LookAtDistrictGuard(db).state, DistrictGuardVerdict::State::Damaged);
  // Another process, started afresh (a fork would share this one's notion
  // of the locks it holds).
  const QByteArray begins = "sqlite3 '" + Encoded(db) + "' 'BEGIN IMMEDIATE; ROLLBACK;' 2>/dev/null";
  EXPECT_NE(std::system(begins.constData()), 0) << "another desk began a write";
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
}

namespace {

// Another desk posting into the district file `db` from a process of its
// own (a fresh one: a fork would share this process's notion of the locks
// it holds), a bill in thirty's pay flag set or cleared every few
// milliseconds (rows moved in and out of the index of empty flags), each
// posting waiting for the file as long as the program's busy wait, until it
// is stopped: the postings made, and what refused one.
class PostingElsewhere {
 public:
  explicit PostingElsewhere(const QString& db) {
    const QString script = QStringLiteral(
        "i=0; while [ ! -e \"$2/stop\" ]; do i=$((i + 1)); "
        "echo \"UPDATE TCMaster SET CPayFlag = CASE WHEN coalesce(CPayFlag, '') = '' THEN 'P' ELSE '' END "
        "WHERE rowid % 30 = $((i % 30)); SELECT 'posted';\"; sleep 0.002; done | "
        "sqlite3 -bail -cmd '.timeout 5000' -cmd 'PRAGMA synchronous = OFF' \"$1\" > \"$2/posted\" 2> \"$2/refused\"; "
        "echo > \"$2/done\"");
    started_ = folder_.isValid() && QProcess::startDetached("sh", {"-c", script, "sh", db, folder_.path()});
  }
  ~PostingElsewhere() { stop(); }
  bool started() const { return started_; }
  // Stops it, and waits for its last posting.
  void stop() {
    if (!started_ || stopped_) return;
    stopped_ = true;
    QFile(folder_.filePath("stop")).open(QIODevice::WriteOnly);
    for (int i = 0; i < 1000 && !QFileInfo::exists(folder_.filePath("done")); ++i) ::usleep(10000);
  }
  int posted() const { return int(FileBytes(folder_.filePath("posted")).count('\n')); }
  QString refused() const { return QString::fromUtf8(FileBytes(folder_.filePath("refused"))); }

 private:
  QTemporaryDir folder_;
  bool started_ = false, stopped_ = false;
};

}  // namespace

// A desk that may write and pass the data folder but not list it cannot see
// whether a journal kept aside keeps the district closed, and judges the file
// itself at each start. Started again and again while another desk posts
// into the same sound district, it reads the file under the engine's locks:
// never told damaged, never offered a restore over it, and every posting of
// the other desk is made. (On a damaged file the same desk is refused:
// ADeskThatMayNotListTheFolderIsKeptOutTheSame.)
TEST(DamagedDistrictClosed, ADeskThatMayNotListTheFolderNeverFindsASoundDistrictDamagedWhileAnotherPosts) {
  if (std::system("command -v sqlite3 >/dev/null") != 0) GTEST_SKIP() << "sqlite3 is not installed (scripts/deps)";
  // Large enough that a start's check of it takes many of the other desk's
  // postings.
  TestDistrict district(TestDistrict::Contents::Schema);
  GenerateDistrict(district.db(), 3000);
  district.db().close();
  district.writeOdbcIni();
  const QString db = district.path(), folder = district.dir();
  ASSERT_EQ(::chmod(Encoded(db).constData(), 0666), 0);
  struct Restored {
    QByteArray folder;
    ~Restored() { ::chmod(folder.constData(), 0700); }
  } restored{Encoded(folder)};
  ASSERT_EQ(::chmod(Encoded(folder).constData(), ::geteuid() == 0 ? 0703 : 0300), 0);
  PostingElsewhere other(db);
  ASSERT_TRUE(other.started());
  QStringList told;
  int opened = 0;
  {
    AsOrdinaryUser clerk;
    if (!clerk.ok()) GTEST_SKIP() << "this user cannot be given an ordinary user's desk";
    ASSERT_FALSE(QDir(folder).isReadable());
    for (int start = 0; start < 20; ++start) {
      Db desk;
      QString why, toRestore;
      if (OpenDataSource(desk, ConnectionString(QString()), &why, &toRestore))
        ++opened;
      else if (why.contains("damaged") || !toRestore.isEmpty())
        told << why;
      desk.close();
    }
  }
  other.stop();
  EXPECT_TRUE(told.isEmpty()) << told.size() << " of 20 starts: " << told.join("\n").toStdString();
  EXPECT_GT(opened, 0);
  EXPECT_GT(other.posted(), 20);
  EXPECT_EQ(other.refused(), QString());
  Db after;
  ASSERT_TRUE(after.open(db));
  EXPECT_EQ(after.scalar("PRAGMA integrity_check").toString(), "ok");
}

// A step that holds the file when the guard looks (a posting under its
// write lock, a change that takes the file to itself) is told the district
// is kept closed, writing nothing: the look reads the file as it stands, for
// no other program can commit meanwhile, and never waits for a read lock its
// own desk keeps from it.
TEST(DamagedDistrictClosed, AStepThatHoldsTheFileIsToldItIsKeptClosedNotThatItIsBusy) {
  for (const TransactionLock lock : {TransactionLock::Writing, TransactionLock::WholeFile}) {
    SCOPED_TRACE(lock == TransactionLock::Writing ? "the write lock" : "the file to itself");
    BackedUpDistrict district;
    ASSERT_TRUE(AttachDistrictFile(gConnection, district.db));
    ASSERT_FALSE(KeptBesideItsDamage(district.db).isEmpty());
    ForgetDistrictGuardLooks();
    const QByteArray file = FileBytes(district.db);
    BusyWait wait(gConnection, 300);
    try {
      Transaction t(gConnection, lock);
      gConnection.exec("UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1");
      t.commit();
      ADD_FAILURE() << "the posting was let through";
    } catch (const DbError& e) {
      EXPECT_TRUE(e.keptClosed()) << e.message().toStdString();
      EXPECT_FALSE(e.busy());
    }
    EXPECT_EQ(FileBytes(district.db), file);
    gConnection.close();
  }
}
