#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "UtilitiesSupport.h"
#include "support/AccessLists.h"
#include "support/OtherUsers.h"
#include "certification/Certification.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/Office.h"
#include "platform/Clock.h"
#include "platform/PartFiles.h"
#include "platform/Printers.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"
#include "support/DamagedDistrict.h"
#include "support/District.h"
#include "support/PdfFiles.h"
#include "support/PlantedLinks.h"
#include "support/SystemAnswer.h"
#include "support/ScriptedPrompter.h"
#include "support/Versions.h"
#include "utilities/BackupRestore.h"
#include "utilities/DataFileMail.h"

namespace {

struct FaultAt {
  explicit FaultAt(const QString& step) {
    SetFileFaultHook([step](const QString& at) {
      if (at == step) throw std::runtime_error("the disk was pulled out");
    });
  }
  ~FaultAt() { SetFileFaultHook({}); }
};

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What stands under a back-up's name when it is the district file itself.
QString DistrictFileRefused(const QString& target) {
  return target + QStringLiteral(
                      " is the district's own tax collector data file, the one the program works on; it was left as it "
                      "is.");
}

// What the back-up says then: beside the file nothing was made; on the
// desktop, the back-up beside the file was.
QString BackupOntoTheDistrictFileSaid(const QString& bkp, const QString& target, bool onDesktop) {
  const QString refusal = DistrictFileRefused(target);
  return onDesktop ? QStringLiteral(
                         "The backup file %1 was written, but not the copy on your desktop: %2\n\nPlease type another "
                         "file name.")
                         .arg(bkp, refusal)
                   : refusal + QStringLiteral("\n\nNo backup was made. Please type another file name.");
}

// What a restore onto a file this user may not write says: who can.
QString FileReadOnlyRefused(const QString& file) {
  return QStringLiteral(
             "The tax collector data file %1 is read-only. Nothing was restored. A user who may write the file, or "
             "the system's administrator (root), can restore it.")
      .arg(file);
}
QString FolderReadOnlyRefused(const QString& file, const QString& folder) {
  return QStringLiteral(
             "The tax collector data file %1 cannot be changed: its folder %2 is read-only. Nothing was restored. A "
             "user who may write the file and its folder, or the system's administrator (root), can restore it.")
      .arg(file, folder);
}

QStringList safetyCopies(const QString& dir) {
  return QDir(dir).entryList({QStringLiteral("Taxcoll *.tmp")}, QDir::Files, QDir::Name);
}

// The names in a folder that bear the mark of the program's temporary names
// (a copy being written, or one a killed run left, and their journals).
QStringList PartFilesIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.taxcoll-part-*")}, QDir::Files | QDir::Hidden | QDir::System,
                                QDir::Name);
}

// The file's own name of a path.
QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

class BackupRestoreTest : public ::testing::Test {
 protected:
  // The file is attached as the program attaches it, so that the program
  // knows it for the district file (and not a file an earlier test attached).
  void SetUp() override {
    QString why;
    ASSERT_TRUE(AttachDistrictFile(gConnection, db, &why)) << why.toStdString();
  }
  void TearDown() override { CloseAllTaskWindows(); }
  TestDistrict district;
  MainWindowStandIn main;
  QString db = district.path();
  QString bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");

  void release() { gConnection.close(); }
  // The district file named through a link in `folder` (as a data source may
  // name it from another folder), once it is backed up and released.
  QString backedUpAndLinkedFrom(const QTemporaryDir& folder) {
    release();
    EXPECT_EQ(BackupDatabase(db, bkp, QString()), QString());
    const QString linked = folder.filePath(QStringLiteral("linked.db"));
    EXPECT_TRUE(QFile::link(db, linked));
    return linked;
  }
  void changeData() {
    gConnection.exec(QStringLiteral("UPDATE TCMaster SET CPayFlag = 'F' WHERE BillNo = '    1'"));
    gConnection.exec(QStringLiteral("DELETE FROM TCComments"));
  }
};

TEST_F(BackupRestoreTest, BackupAndRestoreRoundTripKeepEveryRowAndTheSafetyCopy) {
  const QString original = DataDump(gConnection);
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, district.dir() + QStringLiteral("/desk.bkp")), QString());
  EXPECT_EQ(DataDumpOf(bkp), original);
  EXPECT_EQ(DataDumpOf(district.dir() + QStringLiteral("/desk.bkp")), original);
  EXPECT_EQ(PartFilesIn(district.dir()), QStringList());

  ASSERT_TRUE(gConnection.open(db));
  changeData();
  const QString changed = DataDump(gConnection);
  gTaxYear.clear();
  release();

  const QDateTime when(QDate(2019, 6, 30), QTime(14, 5, 9));
  RestoreResult r = RestoreDatabase(db, bkp, when);
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  ASSERT_TRUE(gConnection.isOpen());
  EXPECT_EQ(DataDump(gConnection), original);
  EXPECT_EQ(gTaxYear, QStringLiteral("2019"));
  EXPECT_EQ(main.caption(), QStringLiteral("MOUNT PLEASANT TWP 25-0     2019 Marrowdale County Tax Collector     "
                                           "Version 19.0.6"));
  EXPECT_EQ(r.safetyCopy, district.dir() + QStringLiteral("/Taxcoll 2019-06-30 02-05-09 PM.tmp"));
  EXPECT_EQ(DataDumpOf(r.safetyCopy), changed);

  // A second restore in the same second keeps the first safety copy.
  release();
  RestoreResult again = RestoreDatabase(db, bkp, when);
  ASSERT_EQ(again.kind, RestoreResult::Kind::Restored);
  EXPECT_EQ(safetyCopies(district.dir()), QStringList({QStringLiteral("Taxcoll 2019-06-30 02-05-09 PM (2).tmp"),
                                                       QStringLiteral("Taxcoll 2019-06-30 02-05-09 PM.tmp")}));
  EXPECT_EQ(DataDumpOf(r.safetyCopy), changed);
}

namespace {

// Spoils the first page of bills of the district file at `path` (closed) in
// its bytes: `spoil` is given the file's bytes and where the page's header
// begins, found down from the bills' table's first page along the first
// child of each page.
void SpoilTheFirstPageOfBills(const QString& path, const std::function<void(QByteArray&, qsizetype)>& spoil) {
  qint64 page = 0, pageSize = 0;
  {
    Db file;
    ASSERT_TRUE(file.open(path));
    page = file.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'TCMaster'")).toLongLong();
    pageSize = file.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
  }
  QByteArray bytes = readFile(path);
  auto number = [&](qsizetype at, int size) {
    qint64 n = 0;
    for (int i = 0; i < size; ++i) n = n << 8 | uchar(bytes[at + i]);
    return n;
  };
  auto header = [&](qint64 p) { return (p - 1) * pageSize + (p == 1 ? 100 : 0); };
  while (bytes[header(page)] == 0x05)  // a page of pages: its first cell leads on
    page = number((page - 1) * pageSize + number(header(page) + 12, 2), 4);
  ASSERT_EQ(bytes[header(page)], 0x0D) << "no page of bills at " << page;
  spoil(bytes, header(page));
  writeFile(path, bytes);
}

// Two bills of the page swapped in its list: the engine reads every bill,
// and its full check finds the page's rows out of order.
void SwapTheFirstTwoBills(QByteArray& bytes, qsizetype header) {
  ASSERT_GE(uchar(bytes[header + 3]) << 8 | uchar(bytes[header + 4]), 2) << "fewer than two bills on the page";
  const QByteArray first = bytes.mid(header + 8, 2);
  bytes.replace(header + 8, 2, bytes.mid(header + 10, 2));
  bytes.replace(header + 10, 2, first);
}

// The page made of a kind the engine does not know: it cannot read it at all.
void MakeThePageUnreadable(QByteArray& bytes, qsizetype header) { bytes[header] = 0x11; }

}  // namespace

// A back-up is one the restore will take, or it is not made: a district
// damaged so that the engine's full check of a copy of it finds it (an
// index that disagrees with its table: only the full check finds it, as the
// restore's check of a back-up does; a page of bills out of order), or so
// that the engine cannot copy it, is refused at its back-up in the same
// words: the data file is damaged, what the engine found (never the copy's
// temporary name nor where in the copy: its pages are numbered anew), that
// nothing was written under the back-up's name and earlier backups are
// unchanged, and how to put it right. Nothing under the back-up's name nor
// on the desktop changes, and no temporary file is left. The earlier
// back-up of the whole district still restores.
TEST_F(BackupRestoreTest, ABackupTheRestoreWouldRefuseIsNotMade) {
  const QString original = DataDump(gConnection);
  release();
  const QByteArray sound = readFile(db);
  const struct Case {
    const char* damage;
    std::function<void()> spoil;
    const char* found;  // what the words say the engine found: a pattern
  } cases[] = {
      {"an index that disagrees with its table",
       [&] {
         Db spoil;
         ASSERT_TRUE(spoil.open(db));
         SpoilTheNameIndex(spoil);
       },
       R"(the engine's check of a copy of it says "wrong # of entries in index TCMaster_Name")"},
      {"two bills of a page out of order", [&] { SpoilTheFirstPageOfBills(db, SwapTheFirstTwoBills); },
       R"(the engine's check of a copy of it found one of its pages damaged \("Rowid \d+ out of order"\))"},
      {"a page the engine cannot read", [&] { SpoilTheFirstPageOfBills(db, MakeThePageUnreadable); },
       R"(the engine could not read it through to copy it \("database disk image is malformed"\))"},
  };
  const QString head = QStringLiteral("The tax collector data file %1 is damaged: ").arg(db);
  const QString tail = QStringLiteral(
                           ". Restore Data would refuse such a backup, so no backup was made: nothing was written "
                           "under the name %1, and earlier backups are unchanged.\n\nPlease keep your earlier "
                           "backups. The data can be put right by restoring the newest backup made before the damage "
                           "(Restore Database in the Utilities menu) and entering again what was posted since it was "
                           "made.")
                           .arg(bkp);
  for (const Case& c : cases) {
    for (const bool onTheDesktop : {false, true}) {
      for (const bool earlier : {true, false}) {
        SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                         .arg(QLatin1String(c.damage),
                              onTheDesktop ? QStringLiteral("with the copy on the desktop")
                                           : QStringLiteral("no copy on the desktop"),
                              earlier ? QStringLiteral("an earlier backup under its name")
                                      : QStringLiteral("nothing under its name"))
                         .toStdString());
        writeFile(db, sound);
        TestDesktop desktop;
        const QString desk = desktop.path() + QStringLiteral("/MC-Taxcoll-250.bkp");
        QFile::remove(bkp);
        if (earlier) {
          ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
        }
        const QByteArray before = earlier ? readFile(bkp) : QByteArray();
        ASSERT_NO_FATAL_FAILURE(c.spoil());
        const QByteArray damaged = readFile(db);
        const QString said = BackupDatabase(db, bkp, onTheDesktop ? desk : QString());
        ASSERT_TRUE(said.startsWith(head) && said.endsWith(tail)) << said.toStdString();
        const QString found = said.mid(head.size(), said.size() - head.size() - tail.size());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(c.found))).match(found).hasMatch())
            << found.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("taxcoll-part"))) << said.toStdString();
        EXPECT_FALSE(said.contains(
            QRegularExpression(QStringLiteral("(page|cell) \\d"), QRegularExpression::CaseInsensitiveOption)))
            << said.toStdString();
        EXPECT_EQ(QFileInfo::exists(bkp), earlier);
        if (earlier) {
          EXPECT_EQ(readFile(bkp), before);
        }
        EXPECT_FALSE(QFileInfo::exists(desk));
        EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
        EXPECT_EQ(PartFilesIn(desktop.path()), QStringList());
        EXPECT_EQ(readFile(db), damaged);
        if (!earlier) continue;
        const RestoreResult r = RestoreDatabase(db, bkp, QDateTime(QDate(2019, 6, 30), QTime(14, 5, 9)));
        ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
        EXPECT_EQ(DataDump(gConnection), original);
        EXPECT_EQ(gConnection.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        release();
      }
    }
  }
}

TEST_F(BackupRestoreTest, BackupInterruptedHalfWayLeavesThePreviousBackup) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  const QByteArray previous = readFile(bkp);
  ASSERT_TRUE(gConnection.open(db));
  changeData();
  release();
  {
    FaultAt fault(QStringLiteral("written"));
    const QString message = BackupDatabase(db, bkp, QString());
    EXPECT_TRUE(message.startsWith(QStringLiteral("The backup file ") + bkp + QStringLiteral(" could not be written")))
        << message.toStdString();
  }
  EXPECT_EQ(readFile(bkp), previous);
  EXPECT_EQ(PartFilesIn(district.dir()), QStringList());

  // The desktop copy failing is told apart from the back-up beside the database.
  const QString message = BackupDatabase(db, bkp, district.dir() + QStringLiteral("/no such folder/x.bkp"));
  EXPECT_TRUE(message.startsWith(QStringLiteral("The backup file ") + bkp +
                                 QStringLiteral(" was written, but the copy "
                                                "on your desktop")))
      << message.toStdString();
}

TEST_F(BackupRestoreTest, RestoreRefusesWhatIsNoSoundDatabaseOfTheOffice) {
  const QString original = DataDump(gConnection);
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  QByteArray damaged = readFile(bkp);
  for (qsizetype i = 8192; i < 16384 && i < damaged.size(); ++i) damaged[i] = char(0x5A);

  struct Case {
    const char* what;
    std::function<void()> prepare;
    RestoreResult::Kind kind;
    QString message;
  };
  const QString other = district.dir() + QStringLiteral("/other.bkp");
  const std::vector<Case> cases = {
      {"damaged file", [&] { writeFile(other, damaged); }, RestoreResult::Kind::NotValid,
       QString::fromLatin1(kNotValidToRestore)},
      {"text file", [&] { writeFile(other, "Name,Amount\nSMITH,100\n"); }, RestoreResult::Kind::NotValid,
       QString::fromLatin1(kNotValidToRestore)},
      {"no county row",
       [&] {
         QFile::remove(other);
         QFile::copy(bkp, other);
         Db d;
         ASSERT_TRUE(d.open(other));
         d.exec(QStringLiteral("DELETE FROM Millfile WHERE District = '00'"));
       },
       RestoreResult::Kind::NotValid, QString::fromLatin1(kNotValidToRestore)},
      {"missing file", [&] { QFile::remove(other); }, RestoreResult::Kind::Refused,
       QStringLiteral("The backup file %1 does not exist.").arg(other)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    RestoreResult r = RestoreDatabase(db, other, Clock::now());
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(r.safetyCopy.isEmpty());
    ASSERT_TRUE(gConnection.isOpen());
    EXPECT_EQ(DataDump(gConnection), original);
    release();
  }
  EXPECT_TRUE(safetyCopies(district.dir()).isEmpty());
}

TEST_F(BackupRestoreTest, AFailureAfterTheReplacePutsTheSafetyCopyBack) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  ASSERT_TRUE(gConnection.open(db));
  changeData();
  const QString changed = DataDump(gConnection);
  release();
  FaultAt fault(QStringLiteral("replaced"));
  RestoreResult r = RestoreDatabase(db, bkp, Clock::now());
  EXPECT_EQ(r.kind, RestoreResult::Kind::Failed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("put back as it was before the restore"))) << r.message.toStdString();
  ASSERT_TRUE(gConnection.isOpen());
  EXPECT_EQ(DataDump(gConnection), changed);
  EXPECT_EQ(DataDumpOf(r.safetyCopy), changed);
}

// A backup that cannot be written into the database leaves the database as it
// was and no safety copy of it beside it.
TEST_F(BackupRestoreTest, ABackupThatCannotBeWrittenInLeavesNoSafetyCopy) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  ASSERT_TRUE(gConnection.open(db));
  changeData();
  const QString changed = DataDump(gConnection);
  release();
  // The safety copy is written first, then the back-up's pages into the file.
  FaultAt fault(QStringLiteral("restoring"));
  RestoreResult r = RestoreDatabase(db, bkp, Clock::now());
  EXPECT_EQ(r.kind, RestoreResult::Kind::Failed);
  EXPECT_EQ(r.message, QStringLiteral("The backup could not be written into the database file %1: the disk was pulled "
                                      "out.\n\nNothing was restored; the database file holds its data as before.")
                           .arg(db));
  EXPECT_EQ(safetyCopies(district.dir()), QStringList());
  EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
  // Nothing of the restore's stands beside the file: not its journal either.
  EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral("-journal")));
  ASSERT_TRUE(gConnection.isOpen());
  EXPECT_EQ(DataDump(gConnection), changed);
}

TEST_F(BackupRestoreTest, AnotherDistrictsBackupIsRestoredAndNamesItsDistrictInTheCaption) {
  release();
  const QString other = district.dir() + QStringLiteral("/district10.bkp");
  ASSERT_EQ(BackupDatabase(db, other, QString()), QString());
  {
    Db d;
    ASSERT_TRUE(d.open(other));
    d.exec(QStringLiteral("UPDATE tbl_District SET District = '10', Ward = '0'"));
    d.exec(QStringLiteral("UPDATE Millfile SET TaxYear = '20201' WHERE District = '00'"));
  }
  RestoreResult r = RestoreDatabase(db, other, Clock::now());
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  EXPECT_EQ(gTaxYear, QStringLiteral("2020"));
  EXPECT_EQ(main.caption(), QStringLiteral("GREENVILLE BORO 10-0     20201 Marrowdale County Tax Collector     "
                                           "Version 19.0.6"));
}

// A copy is written only into a file the program made for it: a link under
// the temporary name of the back-up or of the desktop copy is left as it is, its target neither changed nor made, and
// the message names it. The engine's own copy refuses a link put under its
// file's name too (the moment between the file's making and the copy).
TEST_F(BackupRestoreTest, ALinkUnderACopysTemporaryNameIsNeverWrittenThrough) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  const auto database = FileBytes(db), backup = FileBytes(bkp);
  const QString desk = district.dir() + QStringLiteral("/desk.bkp");
  QTemporaryDir elsewhere;
  auto inTheWay = [](const QString& part) {
    return part + QStringLiteral(
                      " is a link to another file, not a file of the program's; it was left as it is and nothing "
                      "was written through it.");
  };
  const struct Copy {
    const char* what;
    QString part;
    std::function<QString()> run;
    QString said;
  } copies[] = {
      {"the back-up", PartName(bkp), [&] { return BackupDatabase(db, bkp, QString()); },
       QStringLiteral("The backup file %1 could not be written: %2\n\nNo backup was made; an earlier backup of that "
                      "name is unchanged.")
           .arg(bkp, inTheWay(PartName(bkp)))},
      {"the desktop copy", PartName(desk), [&] { return BackupDatabase(db, bkp, desk); },
       QStringLiteral("The backup file %1 was written, but the copy on your desktop %2 could not be written: "
                      "%3\n\nAn earlier copy of that name on the desktop is unchanged.")
           .arg(bkp, desk, inTheWay(PartName(desk)))},
      {"the engine's copy", district.dir() + QStringLiteral("/compact.bkp"),
       [&] {
         try {
           WriteCompactCopy(db, district.dir() + QStringLiteral("/compact.bkp"), 1000);
           return QString();
         } catch (const DbError& e) {
           return QStringLiteral("refused: ") + e.message();
         }
       },
       QString()},
  };
  for (const Copy& copy : copies) {
    for (const PlantedLink& link : LinksToPlant(db, elsewhere.path())) {
      SCOPED_TRACE(std::string(copy.what) + ", " + link.what);
      PlantedAt planted(link, copy.part);
      ASSERT_TRUE(planted.planted());
      const QString said = copy.run();
      if (copy.said.isEmpty())
        EXPECT_TRUE(said.startsWith(QStringLiteral("refused: "))) << said.toStdString();
      else
        EXPECT_EQ(said, copy.said);
      EXPECT_TRUE(planted.targetUnchanged());
      EXPECT_TRUE(QFileInfo(copy.part).isSymLink());
    }
  }
  EXPECT_EQ(FileBytes(db), database);
  EXPECT_EQ(FileBytes(bkp), backup);
  EXPECT_FALSE(QFileInfo::exists(desk));
}

TEST(BackupFileNames, TypedNamesAreRefusedWhenEmptyOutsideTheFolderOrTheDatabaseItself) {
  const DatabaseLocation l = LocateDatabaseFile(QStringLiteral("/data/district/MC-Taxcoll-250.db"));
  EXPECT_EQ(l.folder, QStringLiteral("/data/district/"));
  EXPECT_EQ(l.fileName, QStringLiteral("MC-Taxcoll-250.db"));
  EXPECT_EQ(l.defaultBackupName(), QStringLiteral("MC-Taxcoll-250.bkp"));
  const std::pair<const char*, bool> cases[] = {
      {"MC-Taxcoll-250.bkp", true},
      {"june backup.bkp", true},
      {"", false},
      {"   ", false},
      {"../x.bkp", false},
      {"sub/x.bkp", false},
      {"..", false},
      {"MC-Taxcoll-250.db", false},
      {" MC-Taxcoll-250.db ", false},
  };
  for (const auto& [typed, ok] : cases) EXPECT_EQ(IsAcceptableFileName(QString::fromLatin1(typed), l), ok) << typed;
  EXPECT_EQ(SafetyCopyName(QDateTime(QDate(2019, 1, 2), QTime(9, 7, 3))),
            QStringLiteral("Taxcoll 2019-01-02 09-07-03 AM.tmp"));
}

// The names the program keeps beside the database are refused as the
// back-up's name, each told for what it is; the same names with more after
// them are ordinary names. A name bearing the mark of the program's temporary
// names is refused wherever the mark stands and however it is written; a name
// that merely ends in ".part" (a clerk's, a browser's) is an ordinary one. The
// file that names the database is known by its real place: through a link to
// the database's folder, and when the program reads it through a link of
// another name.
TEST(BackupFileNames, TheNamesTheProgramKeepsBesideTheDatabaseAreRefusedInWords) {
  QTemporaryDir dir;
  const QString real = dir.filePath(QStringLiteral("district")), linked = dir.filePath(QStringLiteral("linked"));
  ASSERT_TRUE(QDir().mkpath(real));
  ASSERT_TRUE(QFile::link(real, linked));
  const QString ini = real + QStringLiteral("/odbc.ini"), homeIni = dir.filePath(QStringLiteral(".odbc.ini"));
  writeFile(ini, "[Marr-Taxcoll-2019]\nDatabase = MC-Taxcoll-250.db\n");
  ASSERT_TRUE(QFile::link(ini, homeIni));
  const DatabaseLocation l = LocateDatabaseFile(linked + QStringLiteral("/MC-Taxcoll-250.db"));

  const QString journal = QStringLiteral(
      "\"MC-Taxcoll-250.db-journal\" is the name of the database's journal, which the database keeps beside its file "
      "while it writes. Please type another file name.");
  const QString note =
      QStringLiteral("is the name of the data integrity check's note of its findings. Please type another file name.");
  const QString mark = QStringLiteral(
      "bears the mark of the names the program gives its copies while it writes them (\".taxcoll-part-\"): a "
      "backup under it could be taken for an unfinished copy and removed. Please type another file name.");
  const QString safety = QStringLiteral(
      "is the name of a safety copy of the database that a restore keeps. Please type another file name.");
  const QString namesTheDatabase = QStringLiteral(
      "\"odbc.ini\" is the file that names the tax collector database (%1): the program could not find its data "
      "without it. Please type another file name.");
  const struct Case {
    const char* typed;
    QString odbcIni;
    QString said;  // the whole message, or its end after the quoted name; empty: accepted
  } cases[] = {
      {"MC-Taxcoll-250.db-journal", ini, journal},
      {"MC-Taxcoll-250.db-wal", ini,
       "\"MC-Taxcoll-250.db-wal\" is the name of the database's write-ahead log. Please type another file name."},
      {"MC-Taxcoll-250.db-shm", ini,
       "\"MC-Taxcoll-250.db-shm\" is the name of the index of the database's write-ahead log. Please type another "
       "file name."},
      {"MC-Taxcoll-250.db.findings", ini, note},
      {"MC-Taxcoll-250.db.findings.2", ini, note},
      {"MC-Taxcoll-250.db.findings.100", ini, note},
      {"monday.bkp.taxcoll-part-1f0c93ab", ini, mark},
      {"MC-Taxcoll-250.db.TAXCOLL-PART-00000000", ini, mark},
      {"june.taxcoll-part-.bkp", ini, mark},
      {"Taxcoll 2019-06-30 02-05-09 PM.tmp", ini, safety},
      {"Taxcoll 2019-06-30 02-05-09 PM (2).tmp", ini, safety},
      {"MC-Taxcoll-250.db-journal (not its own, 2019-06-30 02-05-09 PM)", ini,
       "is the name of a journal that stood beside the database, kept aside. Please type another file name."},
      {"MC-Taxcoll-250.db-journal (kept at the administrator's word, 2019-06-30 02-05-09 PM, 2)", ini,
       "is the name of a journal that stood beside the database, kept aside. Please type another file name."},
      {"MC-Taxcoll-250.db-journal (kept at the administrator's word beside a damaged file)", ini,
       "is the name of the journal that keeps the damaged database closed. Please type another file name."},
      {"MC-Taxcoll-250.db-journal (kept at the administrator's word beside a damaged file a restore was writing)", ini,
       "is the name of the journal that keeps the damaged database closed. Please type another file name."},
      {"MC-Taxcoll-250.db-journal (kept at the administrator's word beside a damaged file, the data file as it was "
       "kept)",
       ini,
       "is the name of the note of the damaged database as it was when its journal was kept aside. Please type "
       "another file name."},
      {"MC-Taxcoll-250.db (before it was emptied, 2019-06-30 02-05-09 PM)", ini,
       "is the name of the copy of what the database held, kept before a change taken back emptied it. Please type "
       "another file name."},
      {"odbc.ini", ini, namesTheDatabase.arg(ini)},
      {"odbc.ini", homeIni, namesTheDatabase.arg(homeIni)},
      {"MC-Taxcoll-250.db", ini, UnacceptableFileNameMessage()},
      {"../odbc.ini", ini, UnacceptableFileNameMessage()},
      {"", ini, UnacceptableFileNameMessage()},
      // Names of the user's.
      {"MC-Taxcoll-250.bkp", ini, {}},
      {" june backup.bkp ", ini, {}},
      {"MC-Taxcoll-250.db-journal.bkp", ini, {}},
      {"MC-Taxcoll-250.db-journal (not its own).bkp", ini, {}},
      {"MC-Taxcoll-250.db.findings.bkp", ini, {}},
      {"MC-Taxcoll-250.findings", ini, {}},
      {"monday.bkp.part", ini, {}},
      {"MC-Taxcoll-250.db.part", ini, {}},
      {"monday.taxcoll-part.bkp", ini, {}},
      {"odbc.ini.bkp", ini, {}},
      {"Taxcoll 2019-06-30.tmp", ini, {}},
      {"odbc.ini", dir.filePath(QStringLiteral("etc/odbc.ini")), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " with " + c.odbcIni.toStdString());
    const QString said = BackupNameRefusal(QString::fromLatin1(c.typed), l, c.odbcIni);
    if (c.said.startsWith('"') || c.said.startsWith(QStringLiteral("Please")) || c.said.isEmpty())
      EXPECT_EQ(said, c.said);
    else
      EXPECT_EQ(said, QStringLiteral("\"%1\" ").arg(QString::fromLatin1(c.typed)) + c.said);
  }
}

// Whatever name the clerk types, its copy is written beside it under a name
// of the one shape the start's clean-up removes (the name, the mark and a
// check of the name), and no clerk may type such a name for a back-up. The
// typed name itself, ".part" at its end or not, is not of that shape, and the
// check ties the mark to the name before it: another name's check, or a digit
// changed, makes a name the clean-up leaves alone.
TEST(BackupFileNames, EveryBackupCopysTemporaryNameIsOneTheCleanUpKnowsAndNoClerkMayType) {
  const DatabaseLocation l = LocateDatabaseFile(QStringLiteral("/d/MC-Taxcoll-250.db"));
  const QRegularExpression shape(QStringLiteral("^(.*)\\.taxcoll-part-([0-9a-f]{8})$"));
  for (const char* typed : {"MC-Taxcoll-250.bkp", "monday.bak", "monday", "monday.BKP", "notes.bkp.part"}) {
    SCOPED_TRACE(typed);
    const QString name = QString::fromLatin1(typed);
    const QString part = PartName(QStringLiteral("/d/") + name);
    const QRegularExpressionMatch m = shape.match(NameOf(part));
    ASSERT_TRUE(m.hasMatch()) << part.toStdString();
    EXPECT_EQ(QFileInfo(part).path(), QStringLiteral("/d"));
    EXPECT_EQ(m.captured(1), name);
    EXPECT_TRUE(IsPartName(NameOf(part)));
    EXPECT_FALSE(IsPartName(name));
    EXPECT_TRUE(BackupNameRefusal(NameOf(part), l, QString())
                    .startsWith(QStringLiteral("\"%1\" bears the mark ").arg(NameOf(part))));

    QString changed = NameOf(part);
    changed.back() = changed.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_FALSE(IsPartName(changed)) << changed.toStdString();
    const QString othersCheck = NameOf(PartName(QStringLiteral("/d/other ") + name)).right(8);
    EXPECT_FALSE(IsPartName(name + QStringLiteral(".taxcoll-part-") + othersCheck));
  }
}

TEST_F(BackupRestoreTest, BackupWindowClosesTheOtherWindowsCopiesAndReopens) {
  ScriptedPrompter prompter;
  QPointer<QWidget> other = TaskWindowInstance(QStringLiteral("frmVerifyData"));
  ASSERT_TRUE(other);
  QWidget* w = TaskWindowInstance(QStringLiteral("frmBackupData"));
  ASSERT_TRUE(w);
  w->show();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("BACKUP Tax Collector Data"));
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblLocation1"))->text(), district.dir() + '/');
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblFileName1"))->text(), QStringLiteral("MC-Taxcoll-250.db"));
  auto* name = w->findChild<QLineEdit*>(QStringLiteral("txtFileName"));
  EXPECT_EQ(name->text(), QStringLiteral("MC-Taxcoll-250.bkp"));
  EXPECT_TRUE(w->findChild<QLineEdit*>(QStringLiteral("txtFileLocation"))->isReadOnly());

  name->setText(QStringLiteral("MC-Taxcoll-250.db"));
  w->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();
  EXPECT_EQ(prompter.texts(), QStringList{UnacceptableFileNameMessage()});
  EXPECT_TRUE(other);

  prompter.clear();
  name->setText(QStringLiteral("monday.bkp"));
  QPointer<QWidget> guard(w);
  w->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();
  // The message names the back-up file written.
  EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Your data has been backed up successfully!\n\n") +
                                          district.dir() + QStringLiteral("/monday.bkp")});
  EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("Backup Tax Collector Database")});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(other);
  EXPECT_FALSE(guard);
  EXPECT_TRUE(gConnection.isOpen());
  EXPECT_EQ(DataDumpOf(district.dir() + QStringLiteral("/monday.bkp")), DataDump(gConnection));
}

namespace {

// What the back-up window painted while it worked: each text of its progress
// box as it was painted (a text once, in turn), whether the cursor was the
// busy one each time, and how often the window's own panel was painted while
// the box stood. At each painting of the box the panel is asked to be
// painted again, as a window uncovered meanwhile would be.
class BackupWindowWatched : public QObject {
 public:
  explicit BackupWindowWatched(QWidget* window)
      : window_(window), panel_(window->findChild<QWidget*>(QStringLiteral("fraCurrentDatabaseInfo"))) {
    qApp->installEventFilter(this);
  }
  ~BackupWindowWatched() override { qApp->removeEventFilter(this); }

  QStringList texts;
  bool busy = true;
  int panelPainted = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    if (object->objectName() == QLatin1String("lblBackupProgress")) {
      const QString text = static_cast<QLabel*>(object)->text();
      if (texts.isEmpty() || texts.back() != text) texts << text;
      const QCursor* cursor = QApplication::overrideCursor();
      busy = busy && cursor && cursor->shape() == Qt::WaitCursor;
      panel_->update();
    } else if (object == panel_ && window_->findChild<QWidget*>(QStringLiteral("fraBackupProgress"))) {
      ++panelPainted;
    }
    return false;
  }

 private:
  QWidget* window_;
  QWidget* panel_;
};

}  // namespace

// The back-up window shows how far each copy has come while it is written
// and checked: in a box in its middle, the pages written of the pages of data
// the district holds, then that the copy is being checked, for the back-up
// and then for the copy on the desktop, the cursor the busy one meanwhile;
// and the window is painted while the box stands. The box and the busy
// cursor go once the back-up is made.
TEST_F(BackupRestoreTest, BackupWindowShowsHowFarEachCopyHasComeAndIsPaintedMeanwhile) {
  ScriptedPrompter prompter;
  TestDesktop desktop;
  const qint64 pages = gConnection.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() -
                       gConnection.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
  QWidget* w = TaskWindowInstance(QStringLiteral("frmBackupData"));
  ASSERT_TRUE(w);
  w->show();
  w->findChild<QCheckBox*>(QStringLiteral("chkDesktop"))->setChecked(true);
  BackupWindowWatched watched(w);
  w->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();
  EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Your data has been backed up successfully!\n\n%1\n%2")
                                              .arg(bkp, desktop.path() + QStringLiteral("/MC-Taxcoll-250.bkp"))});

  // Each text's first line, once for each part of the back-up in turn; the
  // pages written never more than the district holds, and the copy whole.
  QStringList parts;
  QList<qint64> written;
  const QRegularExpression copying(QStringLiteral("^[^\n]*:\npage ([0-9,]+) of %1$").arg(QLocale().toString(pages)));
  for (const QString& text : watched.texts) {
    if (const QString part = text.section(QLatin1Char('\n'), 0, 0); parts.isEmpty() || parts.back() != part)
      parts << part;
    if (const QRegularExpressionMatch m = copying.match(text); m.hasMatch())
      written << QLocale().toLongLong(m.captured(1));
    else
      EXPECT_TRUE(text.startsWith(QLatin1String("Checking "))) << text.toStdString();
  }
  EXPECT_EQ(parts, QStringList({QStringLiteral("Copying the data into the backup file:"),
                                QStringLiteral("Checking the backup file as Restore Data checks a backup."),
                                QStringLiteral("Copying the data to your desktop:"),
                                QStringLiteral("Checking the copy on your desktop as Restore Data checks a backup.")}));
  EXPECT_FALSE(written.isEmpty());
  for (const qint64 n : written) EXPECT_TRUE(n > 0 && n <= pages) << n << " of " << pages;
  EXPECT_TRUE(watched.busy) << "the cursor was not the busy one while the box stood";
  EXPECT_GT(watched.panelPainted, 0) << "the window was not painted while the back-up was made";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("fraBackupProgress")), nullptr);
}

TEST_F(BackupRestoreTest, RestoreWindowAsksAboutTheDatabaseFileAndMayBeRefused) {
  ScriptedPrompter prompter;
  const QDateTime stamp(QDate(2019, 4, 15), QTime(16, 2, 7));
  {
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
  }
  QWidget* w = TaskWindowInstance(QStringLiteral("frmRestoreData"));
  w->show();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("RESTORE Tax Collector Data"));
  auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkDesktop"));
  auto* location = w->findChild<QLineEdit*>(QStringLiteral("txtFileLocation"));
  chk->setChecked(true);
  EXPECT_FALSE(location->isVisible());
  chk->setChecked(false);
  EXPECT_TRUE(location->isVisible());

  prompter.answer(MsgAnswer::No);
  w->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->click();
  ASSERT_EQ(prompter.log.size(), 2u);
  EXPECT_EQ(prompter.log[0].request.text, QStringLiteral("Do you want to restore the file named '") + db +
                                              QStringLiteral("' with a date of '4/15/2019 4:02:07 PM'?"));
  EXPECT_EQ(prompter.log[0].request.title, QStringLiteral("Restore Tax Collector Database"));
  EXPECT_EQ(prompter.log[1].request.text, QStringLiteral("File Not Restored"));
  EXPECT_EQ(prompter.log[1].request.title, QStringLiteral("Restore Database"));
  EXPECT_TRUE(gConnection.isOpen());
  EXPECT_TRUE(w->isVisible());

  // Cancel closes only the window.
  QPointer<QWidget> other = TaskWindowInstance(QStringLiteral("frmVerifyData"));
  w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(other);
  EXPECT_TRUE(gConnection.isOpen());
  EXPECT_EQ(QDir(district.dir()).entryList(QDir::Files).size(), 1);  // the database alone
  other->close();
}

TEST_F(BackupRestoreTest, RestoreWindowRestoresTheNamedBackupAndCloses) {
  const QString original = DataDump(gConnection);
  release();
  ASSERT_EQ(BackupDatabase(db, district.dir() + QStringLiteral("/monday.bkp"), QString()), QString());
  ASSERT_TRUE(gConnection.open(db));
  changeData();
  ScriptedPrompter prompter;
  prompter.answer(MsgAnswer::Yes);
  QWidget* w = TaskWindowInstance(QStringLiteral("frmRestoreData"));
  w->show();
  w->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(QStringLiteral("monday.bkp"));
  w->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->click();
  ASSERT_EQ(prompter.log.size(), 2u);
  EXPECT_EQ(prompter.log[1].request.text, QStringLiteral("Your data has been restored successfully!"));
  EXPECT_EQ(prompter.log[1].request.icon, MsgIcon::Information);
  EXPECT_FALSE(w->isVisible());
  ASSERT_TRUE(gConnection.isOpen());
  EXPECT_EQ(DataDump(gConnection), original);
  EXPECT_EQ(safetyCopies(district.dir()).size(), 1);
}

// A restore killed during its copies (the safety copy, the copy of the
// back-up it writes in) leaves the partial copy behind; the next restore or
// the next start removes it, and never the database file, nor a name of any
// other shape.
TEST_F(BackupRestoreTest, PartialCopiesOfAKilledRestoreAreRemovedAtTheNextRestoreOrStart) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  const QDateTime when(QDate(2019, 6, 30), QTime(14, 5, 9));
  auto partials = [&] { return PartFilesIn(district.dir()); };
  struct Case {
    const char* killedAt;  // the safety copy written, or the back-up's pages about to be written
    QStringList left;
    bool nextIsRestore;
  } cases[] = {
      {"written", {NameOf(PartName(district.dir() + QStringLiteral("/Taxcoll 2019-06-30 02-05-09 PM.tmp")))}, true},
      // The copy of the back-up with the restore's mark, that is written in.
      {"restoring", {NameOf(RestoringCopyName(db))}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killedAt);
    const QByteArray before = readFile(db);
    auto killedDuringCopy = [&] {
      SetFileFaultHook([&](const QString& step) {
        if (step == QLatin1String(c.killedAt)) std::raise(SIGKILL);
      });
      RestoreDatabase(db, bkp, when);
    };
    EXPECT_EXIT(killedDuringCopy(), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(partials(), c.left);
    EXPECT_EQ(readFile(db), before);
    if (c.nextIsRestore) {
      EXPECT_EQ(RestoreDatabase(db, bkp, when).kind, RestoreResult::Kind::Restored);
      release();
    } else {
      RemoveUnfinishedFiles(db);
      EXPECT_EQ(readFile(db), before);
    }
    EXPECT_EQ(partials(), QStringList()) << c.killedAt;
  }

  // A database file that happens to bear such a name is not a partial copy;
  // names of another shape are not looked at: a clerk's "*.bkp.part", a name
  // whose check is not its own.
  const QString live = PartName(district.dir() + "/Office.bkp");
  ASSERT_TRUE(QFile::copy(db, live));
  writeFile(PartName(district.dir() + "/Office 2.bkp"), "half a back-up");
  QString forged = PartName(district.dir() + "/Office 3.bkp");
  forged.back() = forged.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
  writeFile(forged, "a file of someone else's");
  writeFile(district.dir() + "/Office.bkp.part", "the clerk's");
  EXPECT_EQ(RemoveAbandonedParts(district.dir(), live), 1);
  QStringList kept{NameOf(live), NameOf(forged)};
  kept.sort();
  EXPECT_EQ(partials(), kept);
  EXPECT_EQ(readFile(district.dir() + "/Office.bkp.part"), "the clerk's");
}

// A district file as an earlier version of the program made it: without the
// columns and indexes added since.
void MakeOlder(Db& d) {
  d.exec(QStringLiteral("ALTER TABLE TCCertification DROP COLUMN NotPrinted"));
  d.exec(QStringLiteral("ALTER TABLE Millfile DROP COLUMN CertFee"));
  for (const char* index : {"TCAddress_NameBillNo", "TCAddress_Control", "TCAddress_MapNameBillNo"})
    d.exec(QStringLiteral("DROP INDEX %1").arg(index));
}

// The tables' columns and the indexes of a file, to compare two files' shape.
QString Structure(Db& d) {
  QString text;
  for (const Row& t : d.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"))) {
    text += t.text(QStringLiteral("type")) + ' ' + t.text(QStringLiteral("name")) + ':';
    if (t.text(QStringLiteral("type")) == QLatin1String("index")) text += t.text(QStringLiteral("sql"));
    for (const Row& c :
         d.query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                 {t.text(QStringLiteral("name"))}))
      for (int i = 0; i < c.count(); ++i) text += ' ' + c.valueAt(i).toString();
    text += '\n';
  }
  return text;
}

void RecordCertificationNo(Db& d, qint64 certNo) {
  RecordCertification(d,
                      {OfficeKey{QStringLiteral("25"), QStringLiteral("0")},
                       QStringLiteral("000101"),
                       QStringLiteral("    1"),
                       QStringLiteral("25-0100100010"),
                       QStringLiteral("O'NEIL PATRICK J"),
                       {certNo, QDate(2019, 4, 15), Money::fromCents(1500), Money::fromCents(1500),
                        QStringLiteral("1234"), QStringLiteral("O'HARA SETTLEMENT SERVICES")}},
                      BillAsRead(d, QStringLiteral("    1")));
}

// An older district file gets what was added since whenever it is attached,
// at start-up and when a back-up of it is restored, and takes a certification.
TEST_F(BackupRestoreTest, AnOlderFileIsBroughtUpToDateAtStartUpAndWhenRestored) {
  const QString current = Structure(gConnection);
  MakeOlder(gConnection);
  ASSERT_NE(Structure(gConnection), current);
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());

  district.writeOdbcIni();
  QString error;
  // All of it lands or none of it: a name in the way of the last index stops
  // the attach with nothing added.
  ASSERT_TRUE(gConnection.open(db));
  gConnection.exec(QStringLiteral("CREATE TABLE TCAddress_MapNameBillNo (x)"));
  const QString older = Structure(gConnection);
  release();
  EXPECT_FALSE(OpenDataSource(gConnection, ConnectionString(QString()), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("TCAddress_MapNameBillNo"))) << error.toStdString();
  EXPECT_FALSE(gConnection.isOpen());
  ASSERT_TRUE(gConnection.open(db));
  EXPECT_EQ(Structure(gConnection), older);
  gConnection.exec(QStringLiteral("DROP TABLE TCAddress_MapNameBillNo"));
  release();

  ASSERT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &error)) << error.toStdString();
  EXPECT_EQ(Structure(gConnection), current);
  RecordCertificationNo(gConnection, 12);
  EXPECT_TRUE(CertificationNotPrinted(gConnection, 12));
  release();

  RestoreResult r = RestoreDatabase(db, bkp, Clock::now());
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  EXPECT_EQ(Structure(gConnection), current);
  RecordCertificationNo(gConnection, 12);
  EXPECT_TRUE(CertificationNotPrinted(gConnection, 12));
}

// A back-up another tool left in write-ahead mode is restored as a database in
// the program's own journal mode, with no log beside it.
TEST_F(BackupRestoreTest, AWriteAheadBackupIsRestoredInTheProgramsJournalMode) {
  const QString original = DataDump(gConnection);
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  {
    Db tool;
    ASSERT_TRUE(tool.open(bkp));
    ASSERT_EQ(tool.scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString(), QStringLiteral("wal"));
  }
  ASSERT_EQ(readFile(bkp).at(18), 2);  // the file header says write-ahead
  ASSERT_TRUE(gConnection.open(db));
  changeData();
  release();

  RestoreResult r = RestoreDatabase(db, bkp, Clock::now());
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  EXPECT_EQ(gConnection.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
  EXPECT_EQ(DataDump(gConnection), original);
  changeData();
  for (const char* beside : {"-wal", "-shm", "-journal"})
    EXPECT_FALSE(QFileInfo::exists(db + QLatin1String(beside))) << beside;
  release();
  EXPECT_EQ(readFile(db).at(18), 1);  // and the file's header says so too
}

// A back-up copied while a program was writing it has that program's journal
// beside it. The check reads it without rolling the journal back, and the
// restore refuses it; both files are left byte for byte.
TEST_F(BackupRestoreTest, ABackupWithAJournalBesideItIsRefusedAndLeftAsItIs) {
  const QString current = DataDump(gConnection);
  release();
  const QString source = district.dir() + QStringLiteral("/being-written.db");
  ASSERT_EQ(BackupDatabase(db, source, QString()), QString());
  {
    Db writer;
    ASSERT_TRUE(writer.open(source));
    writer.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    writer.exec(QStringLiteral("PRAGMA cache_size = 2"));
    writer.exec(QStringLiteral("BEGIN"));
    writer.exec(QStringLiteral("DELETE FROM TCMaster"));
    ASSERT_TRUE(QFile::copy(source, bkp));
    ASSERT_TRUE(QFile::copy(source + QStringLiteral("-journal"), bkp + QStringLiteral("-journal")));
    writer.exec(QStringLiteral("ROLLBACK"));
  }
  const QByteArray file = readFile(bkp), journal = readFile(bkp + QStringLiteral("-journal"));
  ASSERT_FALSE(journal.isEmpty());

  QString why;
  CheckDatabaseFile(bkp, FileCheck::Full, true, &why);
  EXPECT_EQ(readFile(bkp), file);
  EXPECT_EQ(readFile(bkp + QStringLiteral("-journal")), journal);

  RestoreResult r = RestoreDatabase(db, bkp, Clock::now());
  EXPECT_EQ(r.kind, RestoreResult::Kind::Refused);
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("The backup file ") + bkp +
                                   QStringLiteral(" cannot be restored while a journal file")))
      << r.message.toStdString();
  EXPECT_EQ(readFile(bkp), file);
  EXPECT_EQ(readFile(bkp + QStringLiteral("-journal")), journal);
  EXPECT_TRUE(safetyCopies(district.dir()).isEmpty());
  ASSERT_TRUE(gConnection.isOpen());
  EXPECT_EQ(DataDump(gConnection), current);

  // The journal was a live one: opening the back-up for work rolls it back.
  {
    Db work;
    ASSERT_TRUE(work.open(bkp));
  }
  EXPECT_FALSE(QFileInfo::exists(bkp + QStringLiteral("-journal")));
}

// A second copy of the program starting (on this district's file or another
// one in the same folder) removes only what no running copy is writing: a
// temporary file another process holds locked stays, an abandoned one goes.
TEST_F(BackupRestoreTest, StartUpLeavesThePartFilesAnotherCopyIsWriting) {
  const QString flock = QStandardPaths::findExecutable("flock");
  if (flock.isEmpty()) GTEST_SKIP() << "flock is not installed";
  PrintDir out;
  const QString folder = district.dir() + "/";
  const QStringList writing{PartName(folder + "mine.bkp"), PartName(db),
                            PdfJobPartName(out.path("Second Notices 2019-04-15 10.30.05.pdf"))};
  const QStringList abandoned{PartName(folder + "old.bkp"),
                              PdfJobPartName(out.path("Receipt 2019-04-14 09.00.00.pdf"))};
  std::vector<std::unique_ptr<QProcess>> writers;
  for (const QString& file : writing) {
    writeFile(file, "half written");
    auto p = std::make_unique<QProcess>();
    p->start(flock, {"-o", file, "sh", "-c", "echo locked; read end"});  // holds the lock until its input ends
    ASSERT_TRUE(p->waitForReadyRead(10000)) << file.toStdString();
    writers.push_back(std::move(p));
  }
  for (const QString& file : abandoned) writeFile(file, "half written");

  RemoveUnfinishedFiles(db);
  for (const QString& file : writing) EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  for (const QString& file : abandoned) EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
  // A back-up of the same name is refused while the other copy writes it.
  release();
  EXPECT_TRUE(BackupDatabase(db, folder + "mine.bkp", QString()).contains("being written by another copy"));
  EXPECT_EQ(readFile(PartName(folder + "mine.bkp")), "half written");

  for (auto& p : writers) {
    p->closeWriteChannel();
    EXPECT_TRUE(p->waitForFinished(10000));
  }
  RemoveUnfinishedFiles(db);
  for (const QString& file : writing) EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

// What a file under a path is, to see that it was left as it was: the kind of
// thing, a link's target, a file's bytes.
QString Standing(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("nothing");
  if (S_ISLNK(st.st_mode)) return QStringLiteral("link to ") + QFile::symLinkTarget(path);
  if (S_ISDIR(st.st_mode)) return QStringLiteral("folder of ") + QDir(path).entryList(QDir::NoDotAndDotDot).join(',');
  if (S_ISFIFO(st.st_mode)) return QStringLiteral("pipe");
  return QStringLiteral("file of ") + QString::fromLatin1(FileBytes(path).toBase64());
}

// A back-up, in the database's folder or on the desktop, replaces without a
// question only an earlier back-up of the same data: the district's, of the
// same tax year. Anything else under the name is left as it is, and told:
// another district's or ward's data, this district's data of another year,
// a file that is no tax collector database, a folder, a link, a pipe, a
// back-up with a journal beside it.
TEST_F(BackupRestoreTest, ABackupReplacesOnlyAnEarlierBackupOfTheSameData) {
  const QString original = DataDump(gConnection);
  release();
  const QString earlier = district.dir() + QStringLiteral("/earlier.bkp");
  ASSERT_EQ(BackupDatabase(db, earlier, QString()), QString());
  QTemporaryDir desktop, elsewhere;
  auto changed = [&](const QStringList& statements) {
    return [&earlier, statements](const QString& at) {
      ASSERT_TRUE(QFile::copy(earlier, at));
      Db d;
      ASSERT_TRUE(d.open(at));
      for (const QString& sql : statements) d.exec(sql);
    };
  };
  const struct Case {
    const char* what;
    std::function<void(const QString&)> plant;
    QString told;  // what stands there; empty: it is replaced
  } cases[] = {
      {"nothing", [](const QString&) {}, {}},
      {"an earlier back-up", [&](const QString& at) { ASSERT_TRUE(QFile::copy(earlier, at)); }, {}},
      {"another district's data",
       changed({QStringLiteral("UPDATE tbl_District SET District = '10'"),
                QStringLiteral("UPDATE Millfile SET TaxYear = '2020' WHERE District = '00'")}),
       QStringLiteral("holds the data of another district (district 10, ward 0, tax year 2020)")},
      {"another ward's data", changed({QStringLiteral("UPDATE tbl_District SET Ward = '1'")}),
       QStringLiteral("holds the data of another district (district 25, ward 1, tax year 2019)")},
      {"another tax year", changed({QStringLiteral("UPDATE Millfile SET TaxYear = '2018' WHERE District = '00'")}),
       QStringLiteral("holds this district's data of another tax year (2018)")},
      {"a text file", [](const QString& at) { writeFile(at, "Name,Amount\nSMITH,100\n"); },
       QStringLiteral("is not a tax collector database")},
      {"an empty file", [](const QString& at) { writeFile(at, QByteArray()); },
       QStringLiteral("is not a tax collector database")},
      {"another program's database",
       [](const QString& at) {
         Db::create(at);
         Db d;
         ASSERT_TRUE(d.open(at));
         d.exec(QStringLiteral("DROP TABLE TCMaster"));
       },
       QStringLiteral("is not a tax collector database")},
      {"a folder", [](const QString& at) { ASSERT_TRUE(QDir().mkpath(at + QStringLiteral("/kept"))); },
       QStringLiteral("is a folder")},
      {"a link to an earlier back-up", [&](const QString& at) { ASSERT_TRUE(QFile::link(earlier, at)); },
       QStringLiteral("is a symbolic link, not an earlier backup of this district")},
      {"a dangling link",
       [&](const QString& at) { ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("gone")), at)); },
       QStringLiteral("is a symbolic link, not an earlier backup of this district")},
      {"a pipe", [](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0644), 0); },
       QStringLiteral("is not a plain file (a device, a pipe or a socket)")},
      {"an earlier back-up with its journal",
       [&](const QString& at) {
         ASSERT_TRUE(QFile::copy(earlier, at));
         writeFile(at + QStringLiteral("-journal"), "changes being written");
       },
       QStringLiteral("has a journal file beside it (%1-journal or %1-wal): a program may be writing it")},
  };
  for (const bool onDesktop : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (onDesktop ? " on the desktop" : " beside the database"));
      const QString target = (onDesktop ? desktop.path() : district.dir()) + QStringLiteral("/monday.bkp");
      c.plant(target);
      const QString before = Standing(target), journal = Standing(target + QStringLiteral("-journal"));
      const QString told = c.told.isEmpty() ? QString()
                                            : target + ' ' + QString(c.told).replace(QStringLiteral("%1"), target) +
                                                  QStringLiteral("; it was left as it is.");

      ASSERT_TRUE(gConnection.open(db));
      EXPECT_EQ(BackupTargetRefusal(gConnection, target), told);
      release();
      const QString said = onDesktop ? BackupDatabase(db, bkp, target) : BackupDatabase(db, target, QString());
      if (told.isEmpty()) {
        EXPECT_EQ(said, QString());
        EXPECT_EQ(DataDumpOf(target), original);
      } else {
        EXPECT_EQ(said, onDesktop ? QStringLiteral("The backup file %1 was written, but not the copy on your desktop: "
                                                   "%2\n\nPlease type another file name.")
                                        .arg(bkp, told)
                                  : told + QStringLiteral("\n\nNo backup was made. Please type another file name."));
        EXPECT_EQ(Standing(target), before);
        EXPECT_EQ(Standing(target + QStringLiteral("-journal")), journal);
      }
      EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
      EXPECT_EQ(PartFilesIn(desktop.path()), QStringList());

      QFile::remove(target + QStringLiteral("-journal"));
      if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink())
        QDir(target).removeRecursively();
      else
        ::unlink(QFile::encodeName(target).constData());
    }
  }
}

// What stands under the name is judged again once the copy is written, right
// before it takes the name: a file put there meanwhile is left as it is.
TEST_F(BackupRestoreTest, AFilePutUnderTheNameWhileTheBackupIsWrittenIsLeftAsItIs) {
  release();
  QTemporaryDir elsewhere;
  const QString foreign = elsewhere.filePath(QStringLiteral("district10.db"));
  ASSERT_EQ(BackupDatabase(db, foreign, QString()), QString());
  {
    Db d;
    ASSERT_TRUE(d.open(foreign));
    d.exec(QStringLiteral("UPDATE tbl_District SET District = '10'"));
  }
  const QString target = district.dir() + QStringLiteral("/monday.bkp");
  SetFileFaultHook([&](const QString& step) {
    if (step == QLatin1String("written")) QFile::copy(foreign, target);
  });
  const QString said = BackupDatabase(db, target, QString());
  SetFileFaultHook({});
  EXPECT_EQ(said, target + QStringLiteral(" holds the data of another district (district 10, ward 0, tax year 2019); "
                                          "it was left as it is.\n\nNo backup was made. Please type another file "
                                          "name."));
  EXPECT_EQ(FileBytes(target), FileBytes(foreign));
  EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
}

// The inode of the file a name leads to (0 when there is none).
ino_t InodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Another desk working on the district file: each row it posts is committed
// at once, and what the file holds after its last post is kept.
struct AnotherDesk {
  explicit AnotherDesk(const QString& path) : file(path) { EXPECT_TRUE(db.open(path)); }
  void post() {
    db.exec(
        QStringLiteral("INSERT INTO TCComments (Control, BillNo, DateCreated, Name, Comments) "
                       "VALUES ('000101', '    1', '2019/04/15 10:30:00', 'ANOTHER DESK', 'Called about the bill.')"));
    ++posted;
    bytes = FileBytes(file);
  }
  int postsIn(const QString& path) const {
    Db d;
    if (!d.open(path)) return -1;
    return d.scalar(QStringLiteral("SELECT count(*) FROM TCComments WHERE Name = 'ANOTHER DESK'")).toInt();
  }
  QString file;
  Db db;
  int posted = 0;
  QByteArray bytes;
};

// The district file is never put under a back-up's name, nor under its copy's
// on the desktop, whatever name leads to it: the name the data source's link
// leads to (the program works on the file as "linked.db", the clerk types its
// real name), a second name of the file, a symbolic link to it. The name
// alone is no sign of it; the refusal says what the file is before anything
// is written, the file keeps its inode and holds every row another desk
// posted, before the back-up and while it was written, and no copy is left
// beside it.
TEST_F(BackupRestoreTest, TheDistrictFileIsNeverPutUnderABackupsName) {
  const QString linked = district.dir() + QStringLiteral("/linked.db");
  ASSERT_TRUE(QFile::link(db, linked));
  const QString ini = district.writeOdbcIni(QStringLiteral("Marr-Taxcoll-2019"), linked);
  QString why;
  ASSERT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &why)) << why.toStdString();
  const QString working = gConnection.path();
  ASSERT_EQ(working, linked);
  release();
  ASSERT_EQ(BackupDatabase(working, bkp, QString()), QString());
  QTemporaryDir desktop;
  auto secondName = [this](const QString& at) {
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(at).constData()), 0);
  };
  auto symbolicLink = [this](const QString& at) { ASSERT_TRUE(QFile::link(db, at)); };
  const struct Case {
    const char* what;
    QString target;
    bool onDesktop;
    std::function<void(const QString&)> plant;
  } cases[] = {
      {"the file the data source's link leads to", db, false, [](const QString&) {}},
      {"a second name of the file", district.dir() + QStringLiteral("/second.db"), false, secondName},
      {"a symbolic link to the file", district.dir() + QStringLiteral("/to-live.db"), false, symbolicLink},
      {"a second name of the file on the desktop", desktop.filePath(QStringLiteral("second.db")), true, secondName},
      {"a symbolic link to the file on the desktop", desktop.filePath(QStringLiteral("to-live.db")), true,
       symbolicLink},
  };
  const ino_t live = InodeOf(db);
  AnotherDesk desk(db);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.target != db) c.plant(c.target);
    const bool aLink = QFileInfo(c.target).isSymLink();
    if (!c.onDesktop) {
      EXPECT_EQ(BackupNameRefusal(NameOf(c.target), LocateDatabaseFile(working), ini), QString());
    }
    auto names = [](const QString& folder) {
      return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    };
    const QStringList besides = names(district.dir()), onDesktop = names(desktop.path());

    desk.post();
    int written = 0;  // copies written whole
    SetFileFaultHook([&](const QString& step) {
      if (step != QLatin1String("written")) return;
      ++written;
      desk.post();
    });
    const QString said =
        c.onDesktop ? BackupDatabase(working, bkp, c.target) : BackupDatabase(working, c.target, QString());
    SetFileFaultHook({});

    const QString refusal = DistrictFileRefused(c.target);
    EXPECT_EQ(said, BackupOntoTheDistrictFileSaid(bkp, c.target, c.onDesktop));
    {
      Db source;
      ASSERT_TRUE(source.open(working));
      EXPECT_EQ(BackupTargetRefusal(source, c.target), refusal);
    }
    EXPECT_EQ(written, c.onDesktop ? 1 : 0);  // the back-up beside the file alone
    EXPECT_EQ(InodeOf(db), live);
    EXPECT_EQ(InodeOf(c.target), live);
    EXPECT_EQ(QFileInfo(c.target).isSymLink(), aLink);
    if (aLink) {
      EXPECT_EQ(QFile::symLinkTarget(c.target), db);
    }
    EXPECT_EQ(FileBytes(db), desk.bytes);
    EXPECT_EQ(desk.postsIn(working), desk.posted);
    EXPECT_EQ(names(district.dir()), besides);
    EXPECT_EQ(names(desktop.path()), onDesktop);
    if (c.target != db) {
      ASSERT_EQ(::unlink(QFile::encodeName(c.target).constData()), 0);
    }
  }
}

// What stands under the name is judged again right before the copy takes it:
// a second name of the district file made there while the copy was written is
// left as it is, the copy is thrown away, and the district file keeps its
// inode and its bytes.
TEST_F(BackupRestoreTest, TheDistrictFilePutUnderTheNameWhileTheCopyIsWrittenIsLeftAsItIs) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  QTemporaryDir desktop;
  const struct Case {
    const char* what;
    QString target;
    bool onDesktop;
  } cases[] = {
      {"the back-up", district.dir() + QStringLiteral("/monday.bkp"), false},
      {"the copy on the desktop", desktop.filePath(QStringLiteral("monday.bkp")), true},
  };
  const ino_t live = InodeOf(db);
  const QByteArray bytes = FileBytes(db);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int written = 0;
    SetFileFaultHook([&](const QString& step) {
      // The copy judged at the end is the last one written: the desktop's
      // comes after the back-up beside the file.
      if (step == QLatin1String("written") && ++written == (c.onDesktop ? 2 : 1)) {
        EXPECT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(c.target).constData()), 0);
      }
    });
    const QString said = c.onDesktop ? BackupDatabase(db, bkp, c.target) : BackupDatabase(db, c.target, QString());
    SetFileFaultHook({});
    const QString refusal = DistrictFileRefused(c.target);
    EXPECT_EQ(said, BackupOntoTheDistrictFileSaid(bkp, c.target, c.onDesktop));
    EXPECT_EQ(InodeOf(db), live);
    EXPECT_EQ(InodeOf(c.target), live);
    EXPECT_EQ(FileBytes(db), bytes);
    EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
    EXPECT_EQ(PartFilesIn(desktop.path()), QStringList());
    ASSERT_EQ(::unlink(QFile::encodeName(c.target).constData()), 0);
  }
}

// Whatever name the clerk types, the copy being written bears the program's
// temporary name of it, beside the database and on the desktop, and a
// back-up killed while writing leaves a file the clean-up knows for an
// unfinished one. A back-up the clerk named "*.bkp.part" is an ordinary file:
// the clean-up leaves it.
TEST_F(BackupRestoreTest, ABackupCopyIsWrittenUnderANameTheCleanUpKnows) {
  release();
  QTemporaryDir desktop;
  QStringList seen;
  SetFileFaultHook([&](const QString& step) {
    if (step == QLatin1String("written")) seen << PartFilesIn(district.dir()) + PartFilesIn(desktop.path());
  });
  EXPECT_EQ(BackupDatabase(db, district.dir() + QStringLiteral("/monday.bak"),
                           desktop.filePath(QStringLiteral("monday.bak"))),
            QString());
  SetFileFaultHook({});
  const QString part = NameOf(PartName(QStringLiteral("monday.bak")));
  EXPECT_EQ(seen, QStringList({part, part}));
  EXPECT_TRUE(QFileInfo::exists(desktop.filePath(QStringLiteral("monday.bak"))));

  auto killedDuringCopy = [&] {
    SetFileFaultHook([](const QString& step) {
      if (step == QLatin1String("written")) std::raise(SIGKILL);
    });
    BackupDatabase(db, district.dir() + QStringLiteral("/june"), QString());
  };
  EXPECT_EXIT(killedDuringCopy(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(PartFilesIn(district.dir()), QStringList{NameOf(PartName(district.dir() + QStringLiteral("/june")))});
  const QString clerks = district.dir() + QStringLiteral("/notes.bkp.part");
  ASSERT_EQ(BackupNameRefusal(NameOf(clerks), LocateDatabaseFile(db), QString()), QString());
  ASSERT_EQ(BackupDatabase(db, clerks, QString()), QString());
  EXPECT_EQ(RemoveAbandonedParts(district.dir(), db), 1);
  EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
  ASSERT_TRUE(gConnection.open(db));
  EXPECT_EQ(DataDumpOf(clerks), DataDump(gConnection));
}

// The four names typed in the field: another district's data file in the
// folder, the file that names the database, the data check's note and the
// database's journal; and another district's data on the desktop under the
// desktop copy's name. Each is refused or left, byte for byte, and told; the
// window stays open with the focus on the name, nothing else is written. The
// default name then replaces the earlier back-ups without a question.
TEST_F(BackupRestoreTest, BackupWindowLeavesWhatItMayNotReplaceAndReplacesTheEarlierBackup) {
  TestDesktop desktop;
  const QString ini = district.writeOdbcIni();
  release();
  const QString other = district.dir() + QStringLiteral("/other.db");
  ASSERT_EQ(BackupDatabase(db, other, QString()), QString());
  {
    Db d;
    ASSERT_TRUE(d.open(other));
    d.exec(QStringLiteral("UPDATE tbl_District SET District = '10'"));
    d.exec(QStringLiteral("DELETE FROM TCMaster WHERE BillNo = '    1'"));
  }
  const QString onDesktop = desktop.path() + QStringLiteral("/other.bkp");
  ASSERT_TRUE(QFile::copy(other, onDesktop));
  const QString note = db + QStringLiteral(".findings"), journal = db + QStringLiteral("-journal");
  writeFile(note, "2019-04-15 10:30:00\nBill #     1: adjustment flag cleared\n");
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  ASSERT_EQ(BackupDatabase(db, desktop.path() + QStringLiteral("/MC-Taxcoll-250.bkp"), QString()), QString());
  ASSERT_TRUE(gConnection.open(db));
  changeData();

  ScriptedPrompter prompter;
  QWidget* w = TaskWindowInstance(QStringLiteral("frmBackupData"));
  ASSERT_TRUE(w);
  w->show();
  auto* name = w->findChild<QLineEdit*>(QStringLiteral("txtFileName"));
  auto* chk = w->findChild<QCheckBox*>(QStringLiteral("chkDesktop"));
  auto* backup = w->findChild<QPushButton*>(QStringLiteral("cmdBackup"));
  const QString another = QStringLiteral(
      " holds the data of another district (district 10, ward 0, tax year 2019); it was left as it is.\n\nNo backup "
      "was made. Please type another file name.");
  const struct Case {
    const char* typed;
    bool desktop;
    QString file;
    QString said;
  } cases[] = {
      {"other.db", false, other, other + another},
      {"odbc.ini", false, ini,
       QStringLiteral("\"odbc.ini\" is the file that names the tax collector database (%1): the program could not "
                      "find its data without it. Please type another file name.")
           .arg(ini)},
      {"MC-Taxcoll-250.db.findings", false, note,
       QStringLiteral("\"MC-Taxcoll-250.db.findings\" is the name of the data integrity check's note of its "
                      "findings. Please type another file name.")},
      {"MC-Taxcoll-250.db-journal", false, journal,
       QStringLiteral("\"MC-Taxcoll-250.db-journal\" is the name of the database's journal, which the database "
                      "keeps beside its file while it writes. Please type another file name.")},
      {"other.bkp", true, onDesktop, onDesktop + another},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A journal stands beside the live file only for the moment of the click.
    if (c.file == journal) writeFile(journal, "not the database's journal");
    const QByteArray before = FileBytes(c.file);
    const QStringList folder = QDir(district.dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    name->setText(QString::fromLatin1(c.typed));
    chk->setChecked(c.desktop);
    prompter.clear();
    backup->setFocus();
    backup->click();
    EXPECT_EQ(prompter.texts(), QStringList{c.said});
    EXPECT_EQ(FileBytes(c.file), before);
    EXPECT_EQ(QDir(district.dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name), folder);
    EXPECT_EQ(PartFilesIn(desktop.path()), QStringList());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->focusWidget(), name);
    EXPECT_TRUE(gConnection.isOpen());
    if (c.file == journal) QFile::remove(journal);
  }

  name->setText(QStringLiteral("MC-Taxcoll-250.bkp"));
  chk->setChecked(true);
  prompter.clear();
  backup->click();
  const QString onDesk = desktop.path() + QStringLiteral("/MC-Taxcoll-250.bkp");
  EXPECT_EQ(prompter.texts(),
            QStringList{QStringLiteral("Your data has been backed up successfully!\n\n") + bkp + '\n' + onDesk});
  ASSERT_TRUE(gConnection.isOpen());
  EXPECT_EQ(DataDumpOf(bkp), DataDump(gConnection));
  EXPECT_EQ(DataDumpOf(onDesk), DataDump(gConnection));
}

// A database file that cannot be written is not restored over, whatever
// makes it so (a 444 file or a read-only folder for an ordinary user, a file
// marked unchangeable for root too): the restore says so in the program's
// words, the file keeps its mode and its bytes, no safety copy is made and the
// connection is open on the file again. The window says it before its
// question.
TEST_F(BackupRestoreTest, RestoreOntoADatabaseFileThatCannotBeWrittenIsRefused) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  ASSERT_TRUE(gConnection.open(db));
  changeData();
  const QString current = DataDump(gConnection);
  release();
  const QByteArray bytes = FileBytes(db);
  enum class Kind { File444, Folder555, Unchangeable };
  const struct Case {
    const char* name;
    Kind kind;
    QString said;
  } cases[] = {
      {"a 444 file", Kind::File444, FileReadOnlyRefused(db)},
      {"a 555 folder", Kind::Folder555, FolderReadOnlyRefused(db, district.dir())},
      {"an unchangeable file", Kind::Unchangeable, FileReadOnlyRefused(db)},
  };
  using P = QFileDevice;
  const auto read = P::ReadOwner | P::ReadGroup | P::ReadOther;
  const auto write = P::WriteOwner | P::WriteGroup | P::WriteOther;
  const auto search = P::ExeOwner | P::ExeGroup | P::ExeOther;
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fileMode = c.kind == Kind::File444 ? read : read | write;
    ASSERT_TRUE(QFile::setPermissions(db, fileMode));
    ASSERT_TRUE(
        QFile::setPermissions(district.dir(), c.kind == Kind::Folder555 ? read | search : read | write | search));
    std::optional<UnchangeableFile> unchangeable;
    if (c.kind == Kind::Unchangeable) unchangeable.emplace(db);
    if (AsOrdinaryUser user(c.kind != Kind::Unchangeable); !user.ok() || (unchangeable && !unchangeable->marked())) {
      skipped << c.name;
    } else {
      RestoreResult r = RestoreDatabase(db, bkp, Clock::now());
      EXPECT_EQ(r.kind, RestoreResult::Kind::Refused);
      EXPECT_EQ(r.message, c.said);
      EXPECT_TRUE(r.safetyCopy.isEmpty());
      ASSERT_TRUE(gConnection.isOpen());
      EXPECT_EQ(DataDump(gConnection), current);

      EXPECT_EQ(RestoreClicked(), QStringList{c.said});
      EXPECT_TRUE(TaskWindowInstance(QStringLiteral("frmRestoreData"))->isVisible());
      EXPECT_TRUE(gConnection.isOpen());
      CloseAllTaskWindows();
      release();
    }
    unchangeable.reset();
    EXPECT_EQ(QFileInfo(db).permissions() & (read | write), fileMode);
    EXPECT_EQ(FileBytes(db), bytes);
    EXPECT_TRUE(safetyCopies(district.dir()).isEmpty());
    EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
    ASSERT_TRUE(QFile::setPermissions(district.dir(), read | write | search));
    ASSERT_TRUE(QFile::setPermissions(db, P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther));
  }
  ASSERT_TRUE(gConnection.open(db));
  if (!skipped.isEmpty()) GTEST_SKIP() << "not made read-only here: " << skipped.join(", ").toStdString();
}

namespace {

// The permission bits and access list of every file in a folder under a
// temporary name: what a copy gives away while it is written.
QStringList PartsAccessIn(const QString& folder) {
  QStringList seen;
  for (const QString& name : PartFilesIn(folder)) {
    const QString path = folder + '/' + name;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) continue;
    seen << QStringLiteral("%1 %2%3")
                .arg(name)
                .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
                .arg(AccessListOf(path).isEmpty() ? QString() : QStringLiteral(" with a list"));
  }
  return seen;
}

QString ModeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("missing");
  return QStringLiteral("%1%2")
      .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'))
      .arg(AccessListOf(path).isEmpty() ? QString() : QStringLiteral(" with a list"));
}

// Whether a copy's group bits let in only the district file's group.
bool GroupBitsAreTheFilesGroups(const QString& copy, const QString& file) {
  struct stat c {
  }, f{};
  return ::stat(QFile::encodeName(copy).constData(), &c) == 0 && ::stat(QFile::encodeName(file).constData(), &f) == 0 &&
         ((c.st_mode & 070) == 0 || c.st_gid == f.st_gid);
}

}  // namespace

// Every copy of the district's data (the back-up, its copy on the desktop,
// the restore's safety copy, the zip and the snapshot it is zipped from) lets
// in nobody the district file keeps out: at most the file's owner's, group's
// and other bits, less the umask, from the moment the copy is made (looked
// at while each is written), and no access list, neither the district file's
// (a desk it names reads the file, not its copies) nor one a folder gives its
// new files.
TEST_F(BackupRestoreTest, EveryCopyOfTheDistrictsDataIsAsPrivateAsItsFile) {
  const bool lists = KeepsAccessLists(district.dir());
  const QByteArray secondDeskWrites = AccessListBytes({{AccessEntry::Owner, 6},
                                                       {AccessEntry::User, 6, 65533},
                                                       {AccessEntry::Group, 4},
                                                       {AccessEntry::Mask, 6},
                                                       {AccessEntry::Other, 0}});
  const QByteArray folderLetsADeskRead = AccessListBytes({{AccessEntry::Owner, 7},
                                                          {AccessEntry::User, 6, 65533},
                                                          {AccessEntry::Group, 7},
                                                          {AccessEntry::Mask, 7},
                                                          {AccessEntry::Other, 5}});
  const struct Case {
    const char* what;
    mode_t mode;
    QByteArray list;        // the district file's
    QByteArray folderList;  // what the folders give their new files
    mode_t umask;
    const char* copies;       // the copies' bits
    gid_t group = gid_t(-1);  // the district file's, where not its maker's
  } cases[] = {
      {"the clerk's own file, umask 022", 0600, {}, {}, 022, "0600"},
      {"the office group's file", 0640, {}, {}, 022, "0640"},
      {"the file of a group the copier's own is not", 0640, {}, {}, 022, "0640", 100},
      {"a shared file, umask 022", 0666, {}, {}, 022, "0644"},
      {"a shared file, umask 077", 0666, {}, {}, 077, "0600"},
      {"a file whose list lets a second desk write", 0640, secondDeskWrites, {}, 022, "0640"},
      {"the clerk's own file in folders whose new files a desk may read", 0600, {}, folderLetsADeskRead, 022, "0600"},
  };
  QTemporaryDir desktop;
  const QString onDesktop = desktop.filePath(NameOf(bkp));
  const QString archive = DataFileArchivePath(db);
  const QByteArray file = QFile::encodeName(db);
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (((!c.list.isEmpty() || !c.folderList.isEmpty()) && !lists) || (c.group != gid_t(-1) && ::geteuid() != 0)) {
      skipped << c.what;
      continue;
    }
    release();
    ASSERT_EQ(::chown(file.constData(), uid_t(-1), c.group), 0);
    ASSERT_EQ(::chmod(file.constData(), c.mode), 0);
    if (!c.list.isEmpty()) {
      ASSERT_TRUE(SetAccessList(db, c.list));
    }
    for (const QString& folder : {district.dir(), desktop.path()})
      ASSERT_TRUE(c.folderList.isEmpty() ? RemoveAccessList(folder, ListKind::Default)
                                         : SetAccessList(folder, c.folderList, ListKind::Default));
    QStringList whileWritten;
    SetFileFaultHook([&](const QString& step) {
      if (step == QLatin1String("written") || step.startsWith(QLatin1String("zip-")))
        whileWritten << step + QStringLiteral(": ") +
                            (PartsAccessIn(district.dir()) + PartsAccessIn(desktop.path())).join(QStringLiteral(", "));
    });
    RestoreResult restored;
    QString zipped;
    {
      Umask mask(c.umask);
      EXPECT_EQ(BackupDatabase(db, bkp, onDesktop), QString());
      restored = RestoreDatabase(db, bkp, Clock::now());
      if (!ZipDataFile(gConnection, archive, &zipped)) ADD_FAILURE() << zipped.toStdString();
    }
    SetFileFaultHook({});
    ASSERT_EQ(restored.kind, RestoreResult::Kind::Restored) << restored.message.toStdString();
    const QString copies = QString::fromLatin1(c.copies);
    EXPECT_EQ(ModeOf(bkp), copies);
    EXPECT_EQ(ModeOf(onDesktop), copies);
    EXPECT_EQ(ModeOf(restored.safetyCopy), copies);
    EXPECT_EQ(ModeOf(archive), copies);
    for (const QString& copy : {bkp, onDesktop, restored.safetyCopy, archive})
      EXPECT_TRUE(GroupBitsAreTheFilesGroups(copy, db)) << copy.toStdString();
    // Each step saw its copy (and the zip's snapshot) already as private.
    ASSERT_EQ(whileWritten.size(), 5) << whileWritten.join(QStringLiteral("\n")).toStdString();
    for (const QString& seen : whileWritten) {
      const QStringList parts = seen.section(QStringLiteral(": "), 1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
      EXPECT_FALSE(parts.isEmpty()) << seen.toStdString();
      for (const QString& part : parts) EXPECT_TRUE(part.endsWith(' ' + copies)) << seen.toStdString();
    }
    // The district file keeps its own access, list included.
    EXPECT_EQ(AccessListOf(db), c.list);
    QFile::remove(restored.safetyCopy);
    RemoveAccessList(db);
    ASSERT_EQ(::chown(file.constData(), uid_t(-1), ::getegid()), 0);
  }
  for (const QString& folder : {district.dir(), desktop.path()}) RemoveAccessList(folder, ListKind::Default);
  release();
  // A clerk's own read-only file (an earlier year's, say): its copies are
  // written all the same, and take its bits.
  if (::geteuid() == 0) {
    for (const QString& folder : {district.dir(), desktop.path()})
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    ASSERT_EQ(::chown(file.constData(), AsUser::kNobody, AsUser::kNobody), 0);
    ASSERT_EQ(::chmod(file.constData(), 0440), 0);
    QFile::remove(bkp);
    QFile::remove(onDesktop);
    QFile::remove(archive);
    {
      AsUser clerk;
      ASSERT_TRUE(clerk.ok());
      Umask mask(022);
      EXPECT_EQ(BackupDatabase(db, bkp, onDesktop), QString());
      QString why;
      ASSERT_TRUE(AttachDistrictFile(gConnection, db, &why)) << why.toStdString();
      EXPECT_TRUE(ZipDataFile(gConnection, archive, &why)) << why.toStdString();
      release();
    }
    for (const QString& copy : {bkp, onDesktop, archive})
      EXPECT_EQ(ModeOf(copy), QStringLiteral("0440")) << copy.toStdString();
    ASSERT_EQ(::chown(file.constData(), 0, 0), 0);
  } else {
    skipped << "a read-only file of another user's (only from root)";
  }
  ASSERT_EQ(::chmod(file.constData(), 0644), 0);
  ASSERT_TRUE(gConnection.open(db));
  if (!skipped.isEmpty()) GTEST_SKIP() << "not tried here: " << skipped.join(", ").toStdString();
}

// Where the data source names the district file through a link in another
// folder, the restore is judged by the folder of the file itself: with that
// folder read-only it is refused before its question, naming that folder;
// with only the link's folder read-only it restores, its safety copy beside
// the file.
TEST_F(BackupRestoreTest, ARestoreThroughALinkIsJudgedByTheFilesOwnFolder) {
  const QString original = DataDump(gConnection);
  QTemporaryDir elsewhere;
  const QString linked = backedUpAndLinkedFrom(elsewhere);
  const struct Case {
    const char* what;
    bool realFolderReadOnly;
    QString said;
  } cases[] = {
      {"the file's own folder read-only", true, FolderReadOnlyRefused(linked, district.dir())},
      {"only the link's folder read-only", false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(gConnection.open(db));
    changeData();
    release();
    for (const QString& path : {db, bkp}) ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    const QString readOnly = c.realFolderReadOnly ? district.dir() : elsewhere.path();
    const QString writable = c.realFolderReadOnly ? elsewhere.path() : district.dir();
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(writable).constData(), 0777), 0);
    const QByteArray bytes = FileBytes(db);
    RestoreResult r;
    QStringList told;
    {
      AsOrdinaryUser user;
      ASSERT_TRUE(user.ok());
      r = RestoreDatabase(linked, bkp, Clock::now());
      if (!c.said.isEmpty()) told = RestoreClicked();
      CloseAllTaskWindows();
    }
    release();
    if (c.said.isEmpty()) {
      EXPECT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
      EXPECT_EQ(QFileInfo(r.safetyCopy).absolutePath(), district.dir());
      EXPECT_EQ(DataDumpOf(db), original);
    } else {
      EXPECT_EQ(r.kind, RestoreResult::Kind::Refused);
      EXPECT_EQ(r.message, c.said);
      EXPECT_EQ(told, QStringList{c.said});
      EXPECT_EQ(FileBytes(db), bytes);
    }
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(PartFilesIn(district.dir()) + PartFilesIn(elsewhere.path()), QStringList());
    // Both folders this desk's alone again, writable for the next case's
    // change (an ordinary user's desk is held to a read-only folder too).
    for (const QString& folder : {district.dir(), elsewhere.path()})
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    for (const QString& copy : safetyCopies(district.dir())) QFile::remove(district.dir() + '/' + copy);
  }
  ASSERT_EQ(::chown(QFile::encodeName(db).constData(), ::geteuid(), ::getegid()), 0);
  ASSERT_TRUE(gConnection.open(db));
}

// Where the data source names the district file through a symbolic link, the
// restore puts the back-up in place of the file the link leads to: the link
// stays, leading to the same name, the file holds the back-up's data and
// keeps its permission bits, and the program works on it by the link again.
TEST_F(BackupRestoreTest, ARestoreThroughTheDataSourcesLinkRestoresTheFileItLeadsTo) {
  const QString original = DataDump(gConnection);
  QTemporaryDir elsewhere;
  const QString linked = backedUpAndLinkedFrom(elsewhere);
  district.writeOdbcIni(QStringLiteral("Marr-Taxcoll-2019"), linked);
  QString why;
  ASSERT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &why)) << why.toStdString();
  ASSERT_EQ(gConnection.path(), linked);
  changeData();
  release();
  ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0640), 0);

  RestoreResult r;
  {
    Umask mask(077);
    r = RestoreDatabase(linked, bkp, Clock::now());
  }
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  EXPECT_TRUE(QFileInfo(linked).isSymLink());
  EXPECT_EQ(QFile::symLinkTarget(linked), db);
  EXPECT_EQ(DataDumpOf(db), original);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(db).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
  ASSERT_TRUE(gConnection.isOpen());
  EXPECT_EQ(gConnection.path(), linked);
  EXPECT_EQ(DataDump(gConnection), original);
  EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
  EXPECT_EQ(PartFilesIn(elsewhere.path()), QStringList());
}

// Behind a data source that names the district file through a link, a
// back-up goes beside the link, unless the clerk may not write the link's
// folder while the file's own folder may be written: then beside the file
// (where the restore keeps its safety copy), and the window's location and
// its message name that folder. The names the program keeps beside the
// database are refused in whichever folder the back-up goes, the database's
// own file name there included. A restore of a typed name takes the back-up
// where one is made now, else the earlier one in the other folder.
TEST_F(BackupRestoreTest, BehindALinkABackupGoesBesideTheFileWhenOnlyItsFolderMayBeWritten) {
  const QString original = DataDump(gConnection);
  release();
  QTemporaryDir elsewhere;
  const QString linked = elsewhere.filePath(QStringLiteral("linked.db"));
  ASSERT_TRUE(QFile::link(db, linked));
  district.writeOdbcIni(QStringLiteral("Marr-Taxcoll-2019"), linked);
  TestDesktop desktop;
  for (QDir up = QFileInfo(desktop.path()).dir(); up.path() != QDir::tempPath() && !up.isRoot(); up.cdUp())
    ASSERT_EQ(::chmod(QFile::encodeName(up.path()).constData(), 0755), 0);
  for (const QString& path : {desktop.path(), district.dir()})
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0666), 0);
  const QString real = district.dir() + '/', beside = elsewhere.path() + '/';

  // The window's location when it opened and after a click, and what it told.
  struct Clicked {
    QStringList told;
    QString opened, location;
  };
  auto click = [](const char* window, const char* button, const QString& name, bool onDesktop) {
    ScriptedPrompter prompter;
    prompter.answer(MsgAnswer::Yes);
    QWidget* w = TaskWindowInstance(QString::fromLatin1(window));
    Clicked done;
    if (!w) {
      ADD_FAILURE() << "no window " << window;
      return done;
    }
    w->show();
    done.opened = w->findChild<QLineEdit*>(QStringLiteral("txtFileLocation"))->text();
    w->findChild<QLineEdit*>(QStringLiteral("txtFileName"))->setText(name);
    w->findChild<QCheckBox*>(QStringLiteral("chkDesktop"))->setChecked(onDesktop);
    w->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    done.location = w->findChild<QLineEdit*>(QStringLiteral("txtFileLocation"))->text();
    done.told = prompter.texts();
    CloseAllTaskWindows();
    return done;
  };
  const struct Case {
    const char* what;
    bool linksFolderReadOnly;
  } cases[] = {{"the link's folder read-only", true}, {"the link's folder writable", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString into = c.linksFolderReadOnly ? real : beside, other = c.linksFolderReadOnly ? beside : real;
    const QString ownName = c.linksFolderReadOnly ? NameOf(db) : NameOf(linked);
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0777), 0);
    // Earlier back-ups in the other folder, of the data as it is.
    for (const char* earlier : {"monday.bkp", "sunday.bkp"})
      ASSERT_EQ(BackupDatabase(linked, other + QLatin1String(earlier), QString()), QString());
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), c.linksFolderReadOnly ? 0555 : 0777), 0);

    QString changed, why;
    std::vector<Clicked> refused;
    Clicked backedUp, sunday, monday;
    QString afterSunday, afterMonday;
    {
      AsOrdinaryUser clerk;
      ASSERT_TRUE(clerk.ok());
      ASSERT_TRUE(OpenDataSource(gConnection, ConnectionString(QString()), &why)) << why.toStdString();
      ASSERT_EQ(gConnection.path(), linked);
      changeData();
      changed = DataDump(gConnection);
      for (const QString& typed : {ownName, ownName + QStringLiteral("-journal")})
        refused.push_back(click("frmBackupData", "cmdBackup", typed, false));
      backedUp = click("frmBackupData", "cmdBackup", QStringLiteral("monday.bkp"), true);
      // Changed once more, so that each restore shows which back-up it took.
      gConnection.exec(
          QStringLiteral("INSERT INTO TCComments (Control, BillNo, DateCreated, Name, Comments) "
                         "VALUES ('000102', '    1', '2019/06/30 14:05:09', 'A DESK', 'Called about the bill.')"));
      monday = click("frmRestoreData", "cmdRestore", QStringLiteral("monday.bkp"), false);
      afterMonday = DataDump(gConnection);
      sunday = click("frmRestoreData", "cmdRestore", QStringLiteral("sunday.bkp"), false);
      afterSunday = DataDump(gConnection);
      release();
    }
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].told, QStringList{UnacceptableFileNameMessage()});
    EXPECT_EQ(refused[1].told,
              QStringList{QStringLiteral("\"%1-journal\" is the name of the database's journal, which the database "
                                         "keeps beside its file while it writes. Please type another file name.")
                              .arg(ownName)});
    EXPECT_EQ(refused[0].location, into);
    EXPECT_FALSE(QFileInfo::exists(into + ownName + QStringLiteral("-journal")));

    EXPECT_EQ(backedUp.told,
              QStringList{QStringLiteral("Your data has been backed up successfully!\n\n") + into +
                          QStringLiteral("monday.bkp\n") + desktop.path() + QStringLiteral("/monday.bkp")});
    EXPECT_EQ(backedUp.opened, into);
    EXPECT_EQ(backedUp.location, into);
    EXPECT_EQ(DataDumpOf(into + QStringLiteral("monday.bkp")), changed);
    EXPECT_EQ(DataDumpOf(desktop.path() + QStringLiteral("/monday.bkp")), changed);
    EXPECT_EQ(DataDumpOf(other + QStringLiteral("monday.bkp")), original);

    // The back-up where one is made now before the earlier one of its name.
    ASSERT_EQ(monday.told.size(), 2u);
    EXPECT_EQ(monday.told[1], QStringLiteral("Your data has been restored successfully!"));
    EXPECT_EQ(monday.location, into);
    EXPECT_EQ(afterMonday, changed);
    ASSERT_EQ(sunday.told.size(), 2u);
    EXPECT_EQ(sunday.told[1], QStringLiteral("Your data has been restored successfully!"));
    EXPECT_EQ(sunday.opened, into);
    EXPECT_EQ(sunday.location, other);
    EXPECT_EQ(afterSunday, original);

    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(safetyCopies(district.dir()).size(), 2);
    EXPECT_EQ(PartFilesIn(district.dir()) + PartFilesIn(elsewhere.path()) + PartFilesIn(desktop.path()), QStringList());
    // The link's folder writable again, for an ordinary user's desk to
    // remove what the case made there.
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0777), 0);
    for (const QString& folder : {real, beside, desktop.path() + '/'}) {
      for (const QString& name : QDir(folder).entryList({QStringLiteral("*.bkp"), QStringLiteral("Taxcoll *.tmp")}))
        ASSERT_TRUE(QFile::remove(folder + name));
    }
  }
  ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(district.dir()).constData(), 0700), 0);
  ASSERT_EQ(::chown(QFile::encodeName(db).constData(), ::geteuid(), ::getegid()), 0);
  ASSERT_TRUE(gConnection.open(db));
}

// A back-up whose folder, or whose desktop, cannot be written says so in the
// program's words, naming the folder, as the database's own writes do; an
// earlier back-up there is unchanged and nothing else is left.
TEST_F(BackupRestoreTest, ABackupIntoAReadOnlyFolderSaysTheFolderIsReadOnly) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  TestDesktop desktop;
  const QString onDesk = desktop.path() + QStringLiteral("/MC-Taxcoll-250.bkp");
  ASSERT_EQ(BackupDatabase(db, bkp, onDesk), QString());
  const QByteArray earlier = FileBytes(bkp), earlierOnDesk = FileBytes(onDesk);
  using P = QFileDevice;
  const auto readable = P::ReadOwner | P::ReadGroup | P::ReadOther | P::ExeOwner | P::ExeGroup | P::ExeOther;
  const auto writable = P::WriteOwner | P::WriteGroup | P::WriteOther;
  // The district stays readable by the other user, and the desktop's
  // folders open to it; only the two folders differ.
  ASSERT_TRUE(QFile::setPermissions(db, P::ReadOwner | P::ReadGroup | P::ReadOther | writable));
  for (QDir up = QFileInfo(desktop.path()).dir(); up.path() != QDir::tempPath() && !up.isRoot(); up.cdUp())
    ASSERT_TRUE(QFile::setPermissions(up.path(), readable | P::WriteOwner));
  for (const QString& file : {bkp, onDesk}) ASSERT_TRUE(QFile::setPermissions(file, P::ReadOwner | P::ReadOther));
  const struct Case {
    const char* what;
    QString readOnly;
    QString said;
  } cases[] = {
      {"the database's folder", district.dir(),
       QStringLiteral("The backup file %1 could not be written: %3 could not be made: its folder %2 is "
                      "read-only.\n\nNo backup was made; an earlier backup of that name is unchanged.")
           .arg(bkp, district.dir(), PartName(bkp))},
      {"the desktop", desktop.path(),
       QStringLiteral("The backup file %1 was written, but the copy on your desktop %2 could not be written: "
                      "%4 could not be made: its folder %3 is read-only.\n\nAn earlier copy of that name on "
                      "the desktop is unchanged.")
           .arg(bkp, onDesk, desktop.path(), PartName(onDesk))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& folder : {district.dir(), desktop.path()})
      ASSERT_TRUE(QFile::setPermissions(folder, folder == c.readOnly ? readable : readable | writable));
    {
      AsOrdinaryUser user;
      ASSERT_TRUE(user.ok());
      EXPECT_EQ(BackupDatabase(db, bkp, onDesk), c.said);
    }
    if (c.readOnly == district.dir()) {
      EXPECT_EQ(FileBytes(bkp), earlier);
    }
    EXPECT_EQ(FileBytes(onDesk), earlierOnDesk);
    EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
    EXPECT_EQ(PartFilesIn(desktop.path()), QStringList());
  }
  for (const QString& folder : {district.dir(), desktop.path()})
    ASSERT_TRUE(QFile::setPermissions(folder, readable | writable));
  ASSERT_TRUE(gConnection.open(db));
}

// A restore through the data source's link replaces the file the link leads
// to, so what a killed run left under the program's temporary names beside
// that file, in a folder of its own, is swept by the next restore as what
// lies beside the link is: those go, while a clerk's look-alikes stay.
TEST_F(BackupRestoreTest, ARestoreThroughALinkSweepsTheFolderOfTheFileItLeadsTo) {
  QTemporaryDir elsewhere;
  const QString linked = backedUpAndLinkedFrom(elsewhere);
  // Names the restore does not make itself, so only a sweep takes them.
  const QStringList abandoned{PartName(district.dir() + QStringLiteral("/Taxcoll.zip")),
                              PartName(district.dir() + QStringLiteral("/monday.bkp")),
                              PartName(elsewhere.filePath(QStringLiteral("monday.bkp")))};
  for (const QString& part : abandoned) writeFile(part, "half");
  QString forged = PartName(district.dir() + QStringLiteral("/Office.bkp"));
  forged.back() = forged.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
  const QStringList lookAlikes{district.dir() + QStringLiteral("/MC-Taxcoll-250.db.part"),
                               district.dir() + QStringLiteral("/notes.bkp.part"), forged};
  for (const QString& kept : lookAlikes) writeFile(kept, "the clerk's");

  const RestoreResult r = RestoreDatabase(linked, bkp, QDateTime(QDate(2019, 6, 30), QTime(14, 5, 9)));
  ASSERT_EQ(r.kind, RestoreResult::Kind::Restored) << r.message.toStdString();
  for (const QString& part : abandoned) EXPECT_FALSE(QFileInfo::exists(part)) << part.toStdString();
  for (const QString& kept : lookAlikes) EXPECT_EQ(readFile(kept), "the clerk's") << kept.toStdString();
  EXPECT_EQ(QFile::symLinkTarget(linked), db);
}

// Names made in folders while it lives (made, or renamed into them), read
// from inotify: what a call made, looked at once it returns. ok() is false
// when a folder could not be watched or events were lost.
class FoldersWatched {
 public:
  explicit FoldersWatched(const QStringList& folders) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ok_ = fd_ >= 0;
    for (const QString& folder : folders)
      ok_ = ok_ && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO) >= 0;
  }
  ~FoldersWatched() {
    if (fd_ >= 0) ::close(fd_);
  }
  FoldersWatched(const FoldersWatched&) = delete;
  FoldersWatched& operator=(const FoldersWatched&) = delete;
  bool ok() const { return ok_; }
  // The names made since the last look, in order.
  QStringList made() {
    QStringList names;
    alignas(inotify_event) char buffer[16 * 1024];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_Q_OVERFLOW) ok_ = false;
        if (event->len > 0) names << QFile::decodeName(event->name);
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    return names;
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
};

// The names among them that bear the mark of the program's temporary names:
// a copy begun, or its journal.
QStringList PartMarked(const QStringList& names) {
  QStringList marked;
  for (const QString& name : names)
    if (BearsPartMark(name)) marked << name;
  return marked;
}

// What a back-up says when the copy under a name was refused: beside the
// database nothing was made; on the desktop, the back-up beside it was.
QString RefusedSaid(const QString& bkp, const QString& refusal, bool onDesktop) {
  return onDesktop ? QStringLiteral(
                         "The backup file %1 was written, but not the copy on your desktop: %2\n\nPlease type another "
                         "file name.")
                         .arg(bkp, refusal)
                   : BackupRefusedMessage(refusal);
}

// A back-up judges what stands under its name before it writes anything: a
// copy it may not put there is never begun. Whatever stands there (the
// district file by a second name or a link, another district's data, a link
// to an earlier back-up, a folder), beside the database or on the desktop,
// no temporary file is made in that folder, the copy is never written (its
// step "written" never reached), and the refusal is the one the clerk is
// told; what stands there is left as it was.
TEST_F(BackupRestoreTest, ACopyRefusedForWhatStandsUnderItsNameIsNeverBegun) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  QTemporaryDir desktop, elsewhere;
  const QString foreign = elsewhere.filePath(QStringLiteral("district10.db"));
  ASSERT_TRUE(QFile::copy(bkp, foreign));
  {
    Db d;
    ASSERT_TRUE(d.open(foreign));
    d.exec(QStringLiteral("UPDATE tbl_District SET District = '10'"));
  }
  const struct Case {
    const char* what;
    std::function<bool(const QString& at)> plant;
    QString told;  // after the name
  } cases[] = {
      {"a second name of the district file",
       [&](const QString& at) {
         return ::link(QFile::encodeName(db).constData(), QFile::encodeName(at).constData()) == 0;
       },
       QStringLiteral(" is the district's own tax collector data file, the one the program works on")},
      {"a link to the district file", [&](const QString& at) { return QFile::link(db, at); },
       QStringLiteral(" is the district's own tax collector data file, the one the program works on")},
      {"another district's data", [&](const QString& at) { return QFile::copy(foreign, at); },
       QStringLiteral(" holds the data of another district (district 10, ward 0, tax year 2019)")},
      {"a link to an earlier back-up", [&](const QString& at) { return QFile::link(bkp, at); },
       QStringLiteral(" is a symbolic link, not an earlier backup of this district")},
      {"a folder", [](const QString& at) { return QDir().mkpath(at + QStringLiteral("/kept")); },
       QStringLiteral(" is a folder")},
  };
  const ino_t live = InodeOf(db);
  const QByteArray bytes = FileBytes(db);
  for (const bool onDesktop : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (onDesktop ? " on the desktop" : " beside the database"));
      const QString folder = onDesktop ? desktop.path() : district.dir();
      const QString target = folder + QStringLiteral("/monday.bkp");
      ASSERT_TRUE(c.plant(target));
      const QString before = Standing(target);
      const QString refusal = target + c.told + QStringLiteral("; it was left as it is.");
      FoldersWatched watched({folder});
      ASSERT_TRUE(watched.ok());
      int written = 0;
      SetFileFaultHook([&](const QString& step) {
        if (step == QLatin1String("written")) ++written;
      });
      const QString said = onDesktop ? BackupDatabase(db, bkp, target) : BackupDatabase(db, target, QString());
      SetFileFaultHook({});
      EXPECT_EQ(said, RefusedSaid(bkp, refusal, onDesktop));
      EXPECT_EQ(written, onDesktop ? 1 : 0);  // the back-up beside the database alone
      EXPECT_EQ(PartMarked(watched.made()), QStringList());
      EXPECT_TRUE(watched.ok());
      EXPECT_EQ(Standing(target), before);
      EXPECT_EQ(InodeOf(db), live);
      EXPECT_EQ(FileBytes(db), bytes);
      EXPECT_EQ(PartFilesIn(folder), QStringList());
      if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink())
        QDir(target).removeRecursively();
      else
        ASSERT_EQ(::unlink(QFile::encodeName(target).constData()), 0);
    }
  }
}

// The checked copy refuses the district file as its target (other than a
// restore's) before it makes anything, whoever calls it: by the file's own
// name, a second name or a link to it, for a snapshot as for a byte copy, no
// temporary file is made and the copy is never written; the refusal is the
// one a file put in place gets, and the file keeps its inode and bytes.
TEST_F(BackupRestoreTest, TheCheckedCopyRefusesTheDistrictFileBeforeItBegins) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  const QString second = district.dir() + QStringLiteral("/second.db");
  const QString toLive = district.dir() + QStringLiteral("/to-live.db");
  ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(second).constData()), 0);
  ASSERT_TRUE(QFile::link(db, toLive));
  const ino_t live = InodeOf(db);
  const QByteArray bytes = FileBytes(db);
  for (const CopyKind kind : {CopyKind::Snapshot, CopyKind::Bytes}) {
    for (const QString& target : {db, second, toLive}) {
      SCOPED_TRACE(QStringLiteral("%1 by %2")
                       .arg(kind == CopyKind::Snapshot ? "a snapshot" : "a byte copy", target)
                       .toStdString());
      FoldersWatched watched({district.dir()});
      ASSERT_TRUE(watched.ok());
      int written = 0;
      SetFileFaultHook([&](const QString& step) {
        if (step == QLatin1String("written")) ++written;
      });
      QString why;
      EXPECT_FALSE(WriteCheckedCopy(bkp, CopyTarget{target, {}, {}, {}, true}, kind, &why));
      SetFileFaultHook({});
      EXPECT_EQ(why, DistrictFileRefusal(target));
      EXPECT_EQ(written, 0);
      EXPECT_EQ(PartMarked(watched.made()), QStringList());
      EXPECT_TRUE(watched.ok());
      EXPECT_EQ(InodeOf(db), live);
      EXPECT_EQ(InodeOf(target), live);
      EXPECT_EQ(FileBytes(db), bytes);
    }
  }
  EXPECT_TRUE(QFileInfo(toLive).isSymLink());
  EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
}

// What stands under the name is judged again once the copy is written, right
// before it takes the name: a symbolic link put there meanwhile, to the
// district file or to an earlier back-up, is left as it is and told in the
// back-up's words, the copy is thrown away, nothing is left under a temporary
// name, and the district file and the earlier back-up keep their inodes and
// bytes.
TEST_F(BackupRestoreTest, ALinkPutUnderTheNameWhileTheCopyIsWrittenIsLeftAsItIs) {
  release();
  const QString earlier = district.dir() + QStringLiteral("/earlier.bkp");
  ASSERT_EQ(BackupDatabase(db, earlier, QString()), QString());
  QTemporaryDir desktop;
  const struct Case {
    const char* what;
    QString leadsTo;
    QString told;  // after the name
  } cases[] = {
      {"a link to the district file", db,
       QStringLiteral(" is the district's own tax collector data file, the one the program works on")},
      {"a link to an earlier back-up", earlier,
       QStringLiteral(" is a symbolic link, not an earlier backup of this district")},
  };
  const ino_t live = InodeOf(db), earlierInode = InodeOf(earlier);
  const QByteArray bytes = FileBytes(db), earlierBytes = FileBytes(earlier);
  for (const bool onDesktop : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (onDesktop ? " on the desktop" : " beside the database"));
      const QString target = (onDesktop ? desktop.path() : district.dir()) + QStringLiteral("/monday.bkp");
      int written = 0;
      bool planted = false;
      SetFileFaultHook([&](const QString& step) {
        // The copy judged last is the last one written: the desktop's comes
        // after the back-up beside the database.
        if (step == QLatin1String("written") && ++written == (onDesktop ? 2 : 1))
          planted = QFile::link(c.leadsTo, target);
      });
      const QString said = onDesktop ? BackupDatabase(db, bkp, target) : BackupDatabase(db, target, QString());
      SetFileFaultHook({});
      ASSERT_TRUE(planted);
      const QString refusal = target + c.told + QStringLiteral("; it was left as it is.");
      EXPECT_EQ(said, RefusedSaid(bkp, refusal, onDesktop));
      EXPECT_TRUE(QFileInfo(target).isSymLink());
      EXPECT_EQ(QFile::symLinkTarget(target), c.leadsTo);
      EXPECT_EQ(InodeOf(db), live);
      EXPECT_EQ(FileBytes(db), bytes);
      EXPECT_EQ(InodeOf(earlier), earlierInode);
      EXPECT_EQ(FileBytes(earlier), earlierBytes);
      EXPECT_EQ(PartFilesIn(district.dir()), QStringList());
      EXPECT_EQ(PartFilesIn(desktop.path()), QStringList());
      ASSERT_EQ(::unlink(QFile::encodeName(target).constData()), 0);
    }
  }
}

}  // namespace

namespace {

// The access of every file under a temporary name in the folders, as it
// stands now.
std::vector<FileAccess> PartsAccess(const QStringList& folders) {
  std::vector<FileAccess> seen;
  for (const QString& folder : folders)
    for (const QString& name : PartFilesIn(folder))
      if (const std::optional<FileAccess> access = AccessOf(folder + '/' + name)) seen.push_back(*access);
  return seen;
}

}  // namespace

// A district file that keeps a user out by its bits or its list (0604 of a
// group, "user:x:---", "group:g:---", a group the clerk is not in) is copied
// by root and by its clerk (umask 022) into a back-up, its desktop copy, a
// restore's safety copy, the zip and its snapshot: the system lets
// the user kept out read none of them, at any step they are written or after.
TEST_F(BackupRestoreTest, NoCopyLetsInAUserTheDistrictFileKeepsOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "the copies are made as a clerk and asked of as another user only from root";
  if (!KeepsAccessLists(district.dir())) GTEST_SKIP() << "the file system here keeps no access lists";
  constexpr uid_t clerk = AsUser::kNobody, keptOut = 65533;
  constexpr gid_t office = 100, otherGroup = 2001, clerksOwn = AsUser::kNobody;
  const QByteArray userKeptOut = AccessListBytes({{AccessEntry::Owner, 6},
                                                  {AccessEntry::User, 0, keptOut},
                                                  {AccessEntry::Group, 4},
                                                  {AccessEntry::Mask, 4},
                                                  {AccessEntry::Other, 4}});
  const QByteArray groupKeptOut = AccessListBytes({{AccessEntry::Owner, 6},
                                                   {AccessEntry::Group, 4},
                                                   {AccessEntry::NamedGroup, 0, otherGroup},
                                                   {AccessEntry::Mask, 4},
                                                   {AccessEntry::Other, 4}});
  const struct Case {
    const char* what;
    mode_t mode;
    QByteArray list;
    gid_t group;
    std::vector<gid_t> keptOutsGroups;
    bool byTheClerk;
  } cases[] = {
      {"0604 of a group, by root", 0604, {}, otherGroup, {otherGroup}, false},
      {"0604 of a group, by a clerk not in it", 0604, {}, otherGroup, {otherGroup}, true},
      {"0644 keeping a user out, by root", 0644, userKeptOut, office, {office}, false},
      {"0644 keeping a user out, by a clerk", 0644, userKeptOut, office, {office}, true},
      {"0644 keeping a group out, by root", 0644, groupKeptOut, office, {otherGroup}, false},
      {"0644 keeping a group out, by a clerk", 0644, groupKeptOut, office, {otherGroup}, true},
      // The copy cannot have the file's group: it does not keep the group's
      // bits under the clerk's own, whose desks the file keeps out.
      {"0640 of a group the clerk is not in, by the clerk", 0640, {}, office, {clerksOwn}, true},
  };
  QTemporaryDir desktop;
  const QString onDesktop = desktop.filePath(NameOf(bkp));
  const QString archive = DataFileArchivePath(db);
  const QByteArray file = QFile::encodeName(db);
  for (const QString& folder : {district.dir(), desktop.path()})
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    release();
    ASSERT_EQ(::chown(file.constData(), clerk, c.group), 0);
    ASSERT_EQ(::chmod(file.constData(), c.mode), 0);
    if (!c.list.isEmpty()) {
      ASSERT_TRUE(SetAccessList(db, c.list));
    }
    const FileAccess districtFile = *AccessOf(db);
    ASSERT_FALSE(SystemLets(districtFile, keptOut, c.keptOutsGroups)->read);
    std::vector<FileAccess> copies;
    SetFileFaultHook([&](const QString& step) {
      if (step == QLatin1String("written") || step.startsWith(QLatin1String("zip-")))
        for (const FileAccess& part : PartsAccess({district.dir(), desktop.path()})) copies.push_back(part);
    });
    RestoreResult restored;
    {
      // The clerk is in the office's group (but where the case says it is
      // not), never in the other group.
      InGroups groups(c.byTheClerk && c.mode != 0640 ? std::vector<gid_t>{office} : std::vector<gid_t>{});
      AsUser user(c.byTheClerk, clerk);
      ASSERT_TRUE(groups.ok() && user.ok());
      Umask mask(022);
      EXPECT_EQ(BackupDatabase(db, bkp, onDesktop), QString());
      restored = RestoreDatabase(db, bkp, Clock::now());
      QString why;
      if (!gConnection.isOpen()) {
        EXPECT_TRUE(AttachDistrictFile(gConnection, db, &why)) << why.toStdString();
      }
      EXPECT_TRUE(ZipDataFile(gConnection, archive, &why)) << why.toStdString();
      release();
    }
    SetFileFaultHook({});
    EXPECT_EQ(restored.kind, RestoreResult::Kind::Restored) << restored.message.toStdString();
    for (const QString& made : {bkp, onDesktop, archive, restored.safetyCopy})
      if (!made.isEmpty()) {
        const std::optional<FileAccess> access = AccessOf(made);
        ASSERT_TRUE(access) << made.toStdString();
        copies.push_back(*access);
      }
    EXPECT_GE(copies.size(), size_t(8));
    for (const FileAccess& copy : copies) {
      const std::optional<Rights> lets = SystemLets(copy, keptOut, c.keptOutsGroups);
      ASSERT_TRUE(lets);
      EXPECT_FALSE(lets->read) << "a copy 0" << std::oct << copy.mode << " of group " << std::dec << copy.group;
    }
    // The district file itself is as it was: restored in place.
    const FileAccess after = *AccessOf(db);
    EXPECT_EQ(std::tuple(after.owner, after.group, after.mode, after.acl),
              std::tuple(districtFile.owner, districtFile.group, districtFile.mode, districtFile.acl));
    for (const QString& made : {bkp, onDesktop, archive, restored.safetyCopy}) QFile::remove(made);
    RemoveAccessList(db);
  }
  ASSERT_EQ(::chown(file.constData(), 0, 0), 0);
  ASSERT_EQ(::chmod(file.constData(), 0644), 0);
  ASSERT_TRUE(gConnection.open(db));
}

// A back-up looks at what its target leads to itself, not only at the file
// the program has attached: backing up a file the program does not have
// open, a link to that file or a second name of it under the back-up's name
// is refused in words and left as it is.
TEST_F(BackupRestoreTest, ABackupNeverReplacesTheFileItCopiesThoughAnotherIsAttached) {
  release();
  QTemporaryDir other;
  const QString copied = other.filePath(QStringLiteral("MC-Taxcoll-250.db"));
  ASSERT_TRUE(QFile::copy(db, copied));
  const QString link = other.filePath(QStringLiteral("linked.bkp")),
                second = other.filePath(QStringLiteral("second.bkp"));
  ASSERT_TRUE(QFile::link(copied, link));
  ASSERT_EQ(::link(QFile::encodeName(copied).constData(), QFile::encodeName(second).constData()), 0);
  const QByteArray bytes = FileBytes(copied);
  for (const QString& target : {link, second}) {
    SCOPED_TRACE(target.toStdString());
    ASSERT_FALSE(IsDistrictFile(target));  // the attached file's record alone would let it be replaced
    EXPECT_EQ(BackupDatabase(copied, target, QString()), BackupRefusedMessage(DistrictFileRefused(target)));
  }
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(FileBytes(second), bytes);
  EXPECT_EQ(FileBytes(copied), bytes);
  EXPECT_EQ(PartFilesIn(other.path()), QStringList());
}
