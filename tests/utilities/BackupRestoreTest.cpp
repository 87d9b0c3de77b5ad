#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <stdexcept>

#include "UtilitiesSupport.h"
#include "certification/Certification.h"
#include "db/Db.h"
#include "db/Office.h"
#include "platform/Clock.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/PdfFiles.h"
#include "support/PlantedLinks.h"
#include "support/ScriptedPrompter.h"
#include "support/Versions.h"
#include "utilities/BackupRestore.h"

namespace {

// The main window's caption is what the utilities set again after their work.
struct MainWindowStandIn {
  QWidget window;
  MainWindowStandIn() {
    window.setObjectName(QStringLiteral("frmTaxCollector"));
    window.setWindowTitle(QStringLiteral("before"));
  }
  QString caption() const { return window.windowTitle(); }
};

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

QStringList safetyCopies(const QString& dir) {
  return QDir(dir).entryList({QStringLiteral("Taxcoll *.tmp")}, QDir::Files, QDir::Name);
}

class BackupRestoreTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllTaskWindows(); }
  TestDistrict district;
  MainWindowStandIn main;
  QString db = district.path();
  QString bkp = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");

  void release() { gConnection.close(); }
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
  EXPECT_FALSE(QFileInfo::exists(bkp + QStringLiteral(".part")));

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
  EXPECT_FALSE(QFileInfo::exists(bkp + QStringLiteral(".part")));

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

  // A journal beside the database: another program may be writing it.
  writeFile(db + QStringLiteral("-journal"), QByteArray());
  RestoreResult r = RestoreDatabase(db, bkp, Clock::now());
  EXPECT_EQ(r.kind, RestoreResult::Kind::Refused);
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("The database cannot be restored while a journal file")));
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

// A backup that cannot be laid over the database leaves the database as it
// was and no safety copy of it beside it.
TEST_F(BackupRestoreTest, ABackupThatCannotBeCopiedOverLeavesNoSafetyCopy) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  ASSERT_TRUE(gConnection.open(db));
  changeData();
  const QString changed = DataDump(gConnection);
  release();
  int written = 0;  // the safety copy is written first, then the backup over the database
  SetFileFaultHook([&written](const QString& step) {
    if (step == QLatin1String("written") && ++written == 2) throw std::runtime_error("the disk is full");
  });
  RestoreResult r = RestoreDatabase(db, bkp, Clock::now());
  SetFileFaultHook({});
  EXPECT_EQ(r.kind, RestoreResult::Kind::Failed);
  EXPECT_EQ(r.message, "The backup could not be copied over the database: the disk is full\n\nNothing was restored.");
  EXPECT_EQ(safetyCopies(district.dir()), QStringList());
  EXPECT_FALSE(QFile::exists(db + ".part"));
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
// the temporary name of the back-up, of the desktop copy or of the database
// being restored is left as it is, its target neither changed nor made, and
// the message names it. The engine's own copy refuses a link put under its
// file's name too (the moment between the file's making and the copy).
TEST_F(BackupRestoreTest, ALinkUnderACopysTemporaryNameIsNeverWrittenThrough) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  const auto database = FileBytes(db), backup = FileBytes(bkp);
  const QString desk = district.dir() + QStringLiteral("/desk.bkp");
  QTemporaryDir elsewhere;
  auto inTheWay = [](const QString& part) {
    return part +
           QStringLiteral(" is a link to another file, not a file of the program's; it was left as it is and nothing "
                          "was written through it.");
  };
  const struct Copy {
    const char* what;
    QString part;
    std::function<QString()> run;
    QString said;
  } copies[] = {
      {"the back-up", bkp + QStringLiteral(".part"), [&] { return BackupDatabase(db, bkp, QString()); },
       QStringLiteral("The backup file %1 could not be written: %2\n\nNo backup was made; an earlier backup of that "
                      "name is unchanged.")
           .arg(bkp, inTheWay(bkp + QStringLiteral(".part")))},
      {"the desktop copy", desk + QStringLiteral(".part"), [&] { return BackupDatabase(db, bkp, desk); },
       QStringLiteral("The backup file %1 was written, but the copy on your desktop %2 could not be written: "
                      "%3\n\nAn earlier copy of that name on the desktop is unchanged.")
           .arg(bkp, desk, inTheWay(desk + QStringLiteral(".part")))},
      {"the restored database", db + QStringLiteral(".part"),
       [&] {
         QString why;
         return WriteCheckedCopy(bkp, db, CopyKind::Bytes, &why) ? QString() : why;
       },
       inTheWay(db + QStringLiteral(".part"))},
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

// A restore killed during its copy leaves the partial copy behind; the next
// restore or the next start removes it, and never the database file.
TEST_F(BackupRestoreTest, PartialCopiesOfAKilledRestoreAreRemovedAtTheNextRestoreOrStart) {
  release();
  ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString());
  const QDateTime when(QDate(2019, 6, 30), QTime(14, 5, 9));
  auto partials = [&] { return QDir(district.dir()).entryList({"*.part"}, QDir::Files | QDir::Hidden, QDir::Name); };
  struct Case {
    int killedInCopy;  // 1: the safety copy, 2: the back-up's copy over the database
    const char* left;
    bool nextIsRestore;
  } cases[] = {{1, "Taxcoll 2019-06-30 02-05-09 PM.tmp.part", true}, {2, "MC-Taxcoll-250.db.part", false}};
  for (const Case& c : cases) {
    const QByteArray before = readFile(db);
    auto killedDuringCopy = [&] {
      int copies = 0;
      SetFileFaultHook([&](const QString& step) {
        if (step == "written" && ++copies == c.killedInCopy) std::raise(SIGKILL);
      });
      RestoreDatabase(db, bkp, when);
    };
    EXPECT_EXIT(killedDuringCopy(), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(partials(), QStringList{c.left});
    EXPECT_EQ(readFile(db), before);
    if (c.nextIsRestore) {
      EXPECT_EQ(RestoreDatabase(db, bkp, when).kind, RestoreResult::Kind::Restored);
      release();
    } else {
      RemoveUnfinishedFiles(db);
      EXPECT_EQ(readFile(db), before);
    }
    EXPECT_EQ(partials(), QStringList()) << c.left;
  }

  // A database file that happens to bear such a name is not a partial copy.
  const QString live = district.dir() + "/Office.bkp.part";
  ASSERT_TRUE(QFile::copy(db, live));
  writeFile(district.dir() + "/Office 2.bkp.part", "half a back-up");
  EXPECT_EQ(RemovePartialCopies(live), 1);
  EXPECT_EQ(partials(), QStringList{"Office.bkp.part"});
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
// ".part" file another process holds locked stays, an abandoned one goes.
TEST_F(BackupRestoreTest, StartUpLeavesThePartFilesAnotherCopyIsWriting) {
  const QString flock = QStandardPaths::findExecutable("flock");
  if (flock.isEmpty()) GTEST_SKIP() << "flock is not installed";
  PrintDir out;
  const QString folder = district.dir() + "/";
  const QStringList writing{folder + "mine.bkp.part", folder + "MC-Taxcoll-250.db.part",
                            out.path(".Second Notices 2019-04-15 10.30.05.pdf.part")};
  const QStringList abandoned{folder + "old.bkp.part", out.path(".Receipt 2019-04-14 09.00.00.pdf.part")};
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
  EXPECT_EQ(readFile(folder + "mine.bkp.part"), "half written");

  for (auto& p : writers) {
    p->closeWriteChannel();
    EXPECT_TRUE(p->waitForFinished(10000));
  }
  RemoveUnfinishedFiles(db);
  for (const QString& file : writing) EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

}  // namespace
