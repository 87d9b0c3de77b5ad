#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <zip.h>

#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include "UtilitiesSupport.h"
#include "support/OtherUsers.h"
#include "db/DistrictFile.h"
#include "platform/PartFiles.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"
#include "shell/frmMessage.h"
#include "support/District.h"
#include "support/PlantedLinks.h"
#include "support/ScriptedPrompter.h"
#include "support/SystemAnswer.h"
#include "utilities/DataFileMail.h"
#include "utilities/DatabaseFile.h"

namespace {

// A sendmail that keeps what it is given: its arguments and the message.
class FakeSendmail {
 public:
  explicit FakeSendmail(int exitCode = 0) {
    script_ = dir_.filePath(QStringLiteral("sendmail"));
    QFile f(script_);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1/args'\ncat > '%1/mail'\nexit %2\n")
                .arg(dir_.path())
                .arg(exitCode)
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("TAXCOLL_SENDMAIL", script_.toUtf8());
  }
  ~FakeSendmail() { qunsetenv("TAXCOLL_SENDMAIL"); }
  // Run and written by another user too.
  void openToAll() {
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0777);
    ::chmod(QFile::encodeName(script_).constData(), 0755);
  }
  QString mail() const { return read(QStringLiteral("mail")); }
  QString args() const { return read(QStringLiteral("args")).trimmed(); }

 private:
  QString read(const QString& name) const {
    QFile f(dir_.filePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QTemporaryDir dir_;
  QString script_;
};

// The entries of an archive, and the bytes of one of them.
QStringList entries(const QString& archivePath, QByteArray* firstEntry = nullptr) {
  int error = 0;
  zip_t* z = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
  if (!z) return {QStringLiteral("<no archive>")};
  QStringList names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names << QString::fromUtf8(zip_get_name(z, i, 0));
  if (firstEntry && !names.isEmpty()) {
    zip_stat_t st;
    zip_stat_index(z, 0, 0, &st);
    firstEntry->resize(qsizetype(st.size));
    zip_file_t* f = zip_fopen_index(z, 0, 0);
    zip_fread(f, firstEntry->data(), st.size);
    zip_fclose(f);
  }
  zip_close(z);
  return names;
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

QStringList namesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Last written a day ago, the name itself (a link is not followed).
void writtenADayAgo(const QString& path) {
  struct timeval times[2] = {{::time(nullptr) - 86400, 0}, {::time(nullptr) - 86400, 0}};
  ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

// The temporary folder is one of the test's own ($TMPDIR), so that what the
// zip leaves there, and what its clean-up removes, is the test's alone.
class DataFileMail : public ::testing::Test {
 protected:
  void SetUp() override {
    hadTmpdir_ = qEnvironmentVariableIsSet("TMPDIR");
    oldTmpdir_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
  }
  void TearDown() override {
    CloseAllTaskWindows();
    SetFileFaultHook({});
    if (hadTmpdir_)
      qputenv("TMPDIR", oldTmpdir_);
    else
      qunsetenv("TMPDIR");
  }
  // What stands in the temporary folder, but for the test district's folder.
  QStringList inTheTemporaryFolder(const TestDistrict& district) const {
    QStringList names = namesIn(temp.path());
    names.removeAll(QFileInfo(district.dir()).fileName());
    return names;
  }

  QTemporaryDir temp;

 private:
  bool hadTmpdir_ = false;
  QByteArray oldTmpdir_;
};

TEST_F(DataFileMail, TheArchiveIsMadeFreshWithTheDatabaseAsItsOneEntry) {
  TestDistrict district;
  const QString archive = district.dir() + QStringLiteral("/Taxcoll.zip");
  QFile old(archive);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an archive from an earlier run that is no zip at all");
  old.close();

  QString error;
  ASSERT_TRUE(ZipDataFile(gConnection, archive, &error)) << error.toStdString();
  QByteArray entry;
  EXPECT_EQ(entries(archive, &entry), QStringList{QStringLiteral("MC-Taxcoll-250.db")});
  const QString extracted = district.dir() + QStringLiteral("/extracted.db");
  QFile out(extracted);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(entry);
  out.close();
  EXPECT_EQ(DataDumpOf(extracted), DataDump(gConnection));

  EXPECT_FALSE(ZipDataFile(gConnection, district.dir() + QStringLiteral("/no such folder/Taxcoll.zip"), &error));
}

// A link under the archive's name is replaced by the archive, never written
// through: its target is neither changed nor made.
TEST_F(DataFileMail, ALinkUnderTheArchivesNameIsReplacedNotWrittenThrough) {
  TestDistrict district;
  const QString archive = district.dir() + QStringLiteral("/Taxcoll.zip");
  QTemporaryDir elsewhere;
  for (const PlantedLink& link : LinksToPlant(district.path(), elsewhere.path())) {
    SCOPED_TRACE(link.what);
    PlantedAt planted(link, archive);
    ASSERT_TRUE(planted.planted());
    QString error;
    ASSERT_TRUE(ZipDataFile(gConnection, archive, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(archive).isSymLink());
    EXPECT_EQ(entries(archive), QStringList{QStringLiteral("MC-Taxcoll-250.db")});
    EXPECT_TRUE(planted.targetUnchanged());
  }
}

// A kill while zipping leaves only the program's own unfinished files beside
// the archive (the earlier archive as it was) and nothing in the temporary
// folder; the next start, or the next zip, removes them.
TEST_F(DataFileMail, AKillWhileZippingLeavesNothingAfterTheNextStartOrZip) {
  TestDistrict district;
  const QString database = QFileInfo(district.path()).fileName();
  const QString archive = DataFileArchivePath(district.path());
  EXPECT_EQ(archive, district.dir() + QStringLiteral("/Taxcoll.zip"));
  QString error;
  ASSERT_TRUE(ZipDataFile(gConnection, archive, &error)) << error.toStdString();
  QByteArray earlier = readFile(archive);
  ASSERT_FALSE(earlier.isEmpty());

  const QString unfinishedArchive = PartName(archive);
  const QString unfinishedSnapshot = PartName(archive + QStringLiteral(".snapshot"));
  const QString unfinishedArchiveName = QFileInfo(unfinishedArchive).fileName();
  const QString unfinishedSnapshotName = QFileInfo(unfinishedSnapshot).fileName();
  struct Case {
    const char* step;
    QStringList left;
    bool nextIsZip;
  } cases[] = {
      {"zip-snapshot", {unfinishedArchiveName, unfinishedSnapshotName}, false},
      {"zip-snapshot", {unfinishedArchiveName, unfinishedSnapshotName}, true},
      {"zip-written", {unfinishedArchiveName}, false},
      {"zip-written", {unfinishedArchiveName}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + (c.nextIsZip ? ", then a zip" : ", then a start"));
    auto killedWhileZipping = [&] {
      SetFileFaultHook([&](const QString& step) {
        if (step == QLatin1String(c.step)) std::raise(SIGKILL);
      });
      ZipDataFile(gConnection, archive, nullptr);
    };
    EXPECT_EXIT(killedWhileZipping(), testing::KilledBySignal(SIGKILL), "");
    QStringList left = QStringList{database, QStringLiteral("Taxcoll.zip")} + c.left;
    left.sort();
    EXPECT_EQ(namesIn(district.dir()), left);
    // Killed with a whole copy of the district in the snapshot, or with the
    // archive whole under its unfinished name.
    if (c.left.size() == 2)
      EXPECT_EQ(DataDumpOf(unfinishedSnapshot), DataDump(gConnection));
    else
      EXPECT_EQ(entries(unfinishedArchive), QStringList{database});
    EXPECT_EQ(inTheTemporaryFolder(district), QStringList());
    EXPECT_EQ(readFile(archive), earlier);

    if (c.nextIsZip)
      ASSERT_TRUE(ZipDataFile(gConnection, archive, &error)) << error.toStdString();
    else
      RunStartupChecks(gConnection);
    EXPECT_EQ(namesIn(district.dir()), (QStringList{database, QStringLiteral("Taxcoll.zip")}));
    EXPECT_EQ(inTheTemporaryFolder(district), QStringList());
    EXPECT_EQ(entries(archive), QStringList{database});
    earlier = readFile(archive);
  }
}

// What an earlier version left in the temporary folder, its snapshot
// folders, goes at the next start; whatever only looks like one stays, and so
// does the open database file in a folder named as one. Beside the archive,
// the program's own abandoned files go, while its zip library's temporaries
// ("Taxcoll.zip." and six letters) stay byte for byte: they cannot be told
// from the clerk's kept copies ("Taxcoll.zip.Monday").
TEST_F(DataFileMail, AnEarlierVersionsSnapshotFoldersGoAtTheNextStartAndLookAlikesStay) {
  TestDistrict district;
  const QString database = QFileInfo(district.path()).fileName();
  const QString program = QCoreApplication::applicationName();
  ASSERT_FALSE(program.isEmpty());
  ASSERT_TRUE(QFileInfo(district.dir()).fileName().startsWith(program + '-'));
  ASSERT_EQ(namesIn(district.dir()), QStringList{database});
  writtenADayAgo(district.path());
  writtenADayAgo(district.dir());
  RunStartupChecks(gConnection);
  EXPECT_EQ(namesIn(district.dir()), QStringList{database});

  const QString beside = district.dir() + '/';
  const QString archive = DataFileArchivePath(district.path());
  const QByteArray copy = readFile(district.path());
  const QStringList lookAlikes{"Other.zip.AbC123",    "Taxcoll.zip.9zZ9a0", "Taxcoll.zip.AbC123",
                               "Taxcoll.zip.AbC1234", "Taxcoll.zip.bak",    "Taxcoll.zip.snapshot.part-journal"};
  for (const QString& name : lookAlikes) writeFile(beside + name, copy);
  // The program's own: an unfinished archive, a snapshot's journal whose
  // snapshot is gone.
  for (const QString& own : {PartName(archive), SnapshotJournalName(PartName(archive + QStringLiteral(".snapshot")))})
    writeFile(own, "half");

  // Whose the folder is, or its first file, when not this user's.
  enum Others { None, TheFolder, TheFirstFile };
  struct Folder {
    QString name;
    QStringList files;
    bool old;
    Others others;
    bool removed;
  };
  const QString journal = database + QStringLiteral("-journal");
  const Folder folders[] = {
      {program + QStringLiteral("-AbC123"), {database, journal}, true, None, true},
      {program + QStringLiteral("-x0Y1z2"), {journal}, true, None, true},
      {program + QStringLiteral("-Empty0"), {}, true, None, true},
      {program + QStringLiteral("-Notes1"), {database, QStringLiteral("notes.txt")}, true, None, false},
      {program + QStringLiteral("-Other2"), {QStringLiteral("Other.db")}, true, None, false},
      {program + QStringLiteral("-Fresh3"), {database, journal}, false, None, false},
      {program + QStringLiteral("-Nobdy4"), {database}, true, TheFolder, false},
      {program + QStringLiteral("-Nobdy5"), {database, journal}, true, TheFirstFile, false},
      {program + QStringLiteral("-Abc12"), {database}, true, None, false},
      {program + QStringLiteral("-Abc1234"), {database}, true, None, false},
      {QStringLiteral("another-AbC123"), {database}, true, None, false},
  };
  const bool root = ::geteuid() == 0;
  for (const Folder& f : folders) {
    if (f.others != None && !root) continue;  // only root makes another user's files
    const QString folder = temp.filePath(f.name);
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& file : f.files) {
      writeFile(folder + '/' + file, copy);
      if (f.old) writtenADayAgo(folder + '/' + file);
      if (f.others == TheFirstFile && file == f.files.first()) {
        ASSERT_EQ(::lchown(QFile::encodeName(folder + '/' + file).constData(), 65534, 65534), 0);
      }
    }
    if (f.others == TheFolder) {
      ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    }
    if (f.old) writtenADayAgo(folder);
  }
  // A link named as such a folder, to one that looks like one: neither goes.
  const QString linked = temp.filePath(QStringLiteral("linked"));
  const QString link = temp.filePath(program + QStringLiteral("-Link55"));
  ASSERT_TRUE(QDir().mkdir(linked));
  writeFile(linked + '/' + database, copy);
  ASSERT_TRUE(QFile::link(linked, link));
  for (const QString& path : {linked + '/' + database, linked, link}) writtenADayAgo(path);
  // Among the many files other programs keep in the temporary folder.
  const int others = 20000;
  for (int n = 0; n < others; ++n) {
    const int fd = ::open(QFile::encodeName(temp.filePath(QStringLiteral("other-%1.tmp").arg(n))).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }

  RunStartupChecks(gConnection);

  QStringList left = QStringList{database} + lookAlikes;
  left.sort();
  EXPECT_EQ(namesIn(district.dir()), left);
  for (const QString& name : lookAlikes) EXPECT_EQ(readFile(beside + name), copy) << name.toStdString();
  for (const Folder& f : folders) {
    if (f.others != None && !root) continue;
    SCOPED_TRACE(f.name.toStdString());
    const QString folder = temp.filePath(f.name);
    EXPECT_EQ(QFileInfo::exists(folder), !f.removed);
    QStringList files = f.removed ? QStringList() : f.files;
    files.sort();
    EXPECT_EQ(namesIn(folder), files);
  }
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(namesIn(linked), QStringList{database});
  EXPECT_EQ(readFile(district.path()), copy);
  EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("other-*.tmp")}, QDir::Files).size(), others);

  // The zip looks for them too, before it makes its archive.
  writeFile(PartName(district.path()), "half a restored copy");
  const QString again = temp.filePath(program + QStringLiteral("-Again7"));
  ASSERT_TRUE(QDir().mkdir(again));
  writeFile(again + '/' + database, copy);
  writtenADayAgo(again + '/' + database);
  writtenADayAgo(again);
  QString error;
  ASSERT_TRUE(ZipDataFile(gConnection, DataFileArchivePath(district.path()), &error)) << error.toStdString();
  left = QStringList{database, QStringLiteral("Taxcoll.zip")} + lookAlikes;
  left.sort();
  EXPECT_EQ(namesIn(district.dir()), left);
  for (const QString& name : lookAlikes) EXPECT_EQ(readFile(beside + name), copy) << name.toStdString();
  EXPECT_FALSE(QFileInfo::exists(again));
}

// A link under the name of the archive's or the snapshot's unfinished file
// (or the snapshot's journal) is never written through: its target is
// neither changed nor made. The user's own link goes as a leftover; another
// user's is left and told.
TEST_F(DataFileMail, ALinkUnderAnUnfinishedFilesNameIsNeverWrittenThrough) {
  TestDistrict district;
  const QString archive = DataFileArchivePath(district.path());
  const QString database = QFileInfo(district.path()).fileName();
  QTemporaryDir elsewhere;
  for (const bool others : {false, true}) {
    if (others && ::geteuid() != 0) continue;  // only root makes another user's link
    const QString snapshot = PartName(archive + QStringLiteral(".snapshot"));
    for (const QString& at : {PartName(archive), snapshot, SnapshotJournalName(snapshot)}) {
      const QString name = QFileInfo(at).fileName();
      for (const PlantedLink& link : LinksToPlant(district.path(), elsewhere.path())) {
        SCOPED_TRACE(name.toStdString() + ": " + link.what + (others ? ", another user's" : ""));
        PlantedAt planted(link, at);
        ASSERT_TRUE(planted.planted());
        if (others) {
          ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), 65534, 65534), 0);
        }
        QFile::remove(archive);
        QString error;
        const bool made = ZipDataFile(gConnection, archive, &error);
        EXPECT_EQ(made, !others) << error.toStdString();
        if (made) {
          EXPECT_EQ(entries(archive), QStringList{database});
          EXPECT_FALSE(QFileInfo(at).isSymLink());
        } else {
          EXPECT_TRUE(error.startsWith(at + ' ')) << error.toStdString();
          EXPECT_TRUE(QFileInfo(at).isSymLink());
          EXPECT_FALSE(QFileInfo::exists(archive));
        }
        EXPECT_TRUE(planted.targetUnchanged());
        QStringList left{database, QStringLiteral("Taxcoll.zip")};
        if (others) left = QStringList{database, name};
        left.sort();
        EXPECT_EQ(namesIn(district.dir()), left);
      }
    }
  }
  if (::geteuid() != 0) GTEST_SKIP() << "not tried here: another user's link (making it needs root)";
}

// What stops the zip reaches the clerk with its reason, and no archive (nor
// anything else) is left.
TEST_F(DataFileMail, AZipThatCannotBeMadeTellsWhy) {
  TestDistrict district;
  const QString archive = DataFileArchivePath(district.path());
  const QString database = QFileInfo(district.path()).fileName();

  ASSERT_TRUE(QDir().mkdir(archive));
  QString error;
  EXPECT_FALSE(ZipDataFile(gConnection, archive, &error));
  EXPECT_EQ(error, archive + QStringLiteral(" is a folder: the archive was not made in its place."));
  EXPECT_EQ(namesIn(district.dir()), (QStringList{database, QStringLiteral("Taxcoll.zip")}));
  EXPECT_TRUE(QFileInfo(archive).isDir());
  ASSERT_TRUE(QDir().rmdir(archive));

  // A folder the clerk may not write, through the window.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  for (const QString& folder : {temp.path(), district.dir()})
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
  ScriptedPrompter prompter;
  {
    AsUser nobody;
    ASSERT_TRUE(nobody.ok());
    QWidget* w = TaskWindowInstance(QStringLiteral("frmEmailDataFile"));
    ASSERT_TRUE(w);
    w->show();
    w->findChild<QPushButton*>(QStringLiteral("cmdZipAndEmail"))->click();
  }
  ASSERT_EQ(prompter.log.size(), 1u);
  const QString text = prompter.log[0].request.text;
  EXPECT_TRUE(text.startsWith(
      QStringLiteral("The data file could not be zipped: %1 could not be made: ").arg(PartName(archive))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("is read-only."))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nNothing was sent."))) << text.toStdString();
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Critical);
  EXPECT_EQ(namesIn(district.dir()), QStringList{database});
}

// A full disk is told in the program's one wording, whether the snapshot or
// the archive finds no room, and nothing of the zip is left beside the
// district, not even a journal the engine left beside the snapshot: the
// folder holds what it held before. (The district on a small disk of its
// own, mounted for the test.)
TEST_F(DataFileMail, AFullDiskIsToldInOneWordingAndLeavesNothingBehind) {
  TestDistrict district;
  const QString database = QFileInfo(district.path()).fileName();
  const qint64 size = QFileInfo(district.path()).size();
  const struct Case {
    const char* what;
    qint64 room;           // left when the zip begins
    const char* filledAt;  // the step after which the disk is filled, if any
  } cases[] = {
      {"the snapshot does not fit", size / 4, nullptr},
      {"the archive does not fit", 2 * size, "zip-snapshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir disk;  // where the small disk is mounted, in the child's own mounts
    ASSERT_TRUE(disk.isValid());
    const QString archive = disk.filePath(QStringLiteral("Taxcoll.zip"));
    const QByteArray options = "size=" + QByteArray::number(4 * size) + ",mode=0755";
    const std::optional<QString> said = InMountsOfItsOwn([&]() -> std::optional<QString> {
      if (::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs", 0, options.constData()) != 0)
        return std::nullopt;
      const QString path = disk.filePath(database);
      QString why;
      if (!QFile::copy(district.path(), path) || !AttachDistrictFile(gConnection, path, &why))
        return QStringLiteral("the district could not be put on the small disk: ") + why;
      if (!FillDisk(disk.path(), c.room)) return QStringLiteral("the small disk could not be filled");
      const QStringList before = namesIn(disk.path());
      SetFileFaultHook([&](const QString& step) {
        if (!c.filledAt || step != QLatin1String(c.filledAt)) return;
        // A journal beside the snapshot, as the engine may leave one.
        writeFile(SnapshotJournalName(PartName(archive + QStringLiteral(".snapshot"))), QByteArray(1024, 'j'));
        FillDisk(disk.path());
      });
      ScriptedPrompter prompter;
      QWidget* w = TaskWindowInstance(QStringLiteral("frmEmailDataFile"));
      if (!w) return QStringLiteral("no window");
      w->show();
      w->findChild<QPushButton*>(QStringLiteral("cmdZipAndEmail"))->click();
      // Told apart by a character no message holds.
      return QStringList{prompter.texts().join(QStringLiteral(" | ")), before.join(QStringLiteral(" | ")),
                         namesIn(disk.path()).join(QStringLiteral(" | "))}
          .join(QChar(0x1e));
    });
    if (!said)
      GTEST_SKIP() << "not run: a small disk of its own is mounted only by root, in a mount namespace of the "
                      "test's own";
    const QStringList found = said->split(QChar(0x1e));
    ASSERT_EQ(found.size(), 3) << said->toStdString();
    EXPECT_EQ(found[0], QStringLiteral("The data file could not be zipped: %1 could not be made: the disk is "
                                       "full.\n\nNothing was sent.")
                            .arg(archive));
    EXPECT_EQ(found[1], database + QStringLiteral(" | filler"));
    EXPECT_EQ(found[2], found[1]);
  }
}

// Behind a data source that names the district file through a link, the
// archive is made beside the link; where the clerk may not write the link's
// folder while the file's own folder may be written, beside that file, and
// the closing message names it there. Nothing is left in the other folder.
TEST_F(DataFileMail, BehindALinkTheArchiveGoesBesideTheFileWhenOnlyItsFolderMayBeWritten) {
  TestDistrict district;
  FakeSendmail sendmail;
  sendmail.openToAll();
  QTemporaryDir elsewhere;
  const QString linked = elsewhere.filePath(QStringLiteral("linked.db"));
  ASSERT_TRUE(QFile::link(district.path(), linked));
  gConnection.close();
  ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(district.dir()).constData(), 0777), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(district.path()).constData(), 0666), 0);
  const QString mailed = QStringLiteral("Marrowdale County Tax Collector Data File has been E-Mailed");
  const QString besideTheFile = district.dir() + QStringLiteral("/Taxcoll.zip");
  const struct Case {
    const char* what;
    mode_t linksFolder;
    QString archive, said;
  } cases[] = {
      {"the link's folder read-only", 0555, besideTheFile, mailed + QStringLiteral("\n\n") + besideTheFile},
      {"the link's folder writable", 0777, elsewhere.filePath(QStringLiteral("Taxcoll.zip")), mailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), c.linksFolder), 0);
    ScriptedPrompter prompter;
    QString archive;
    {
      AsOrdinaryUser clerk;
      ASSERT_TRUE(clerk.ok());
      QString why;
      ASSERT_TRUE(AttachDistrictFile(gConnection, linked, &why)) << why.toStdString();
      archive = DataFileArchivePath(linked);
      QWidget* w = TaskWindowInstance(QStringLiteral("frmEmailDataFile"));
      ASSERT_TRUE(w);
      w->show();
      w->findChild<QPushButton*>(QStringLiteral("cmdZipAndEmail"))->click();
      CloseAllTaskWindows();
      gConnection.close();
    }
    EXPECT_EQ(archive, c.archive);
    ASSERT_EQ(prompter.log.size(), 1u);
    EXPECT_EQ(prompter.log[0].request.text, c.said);
    EXPECT_EQ(entries(c.archive), QStringList{QStringLiteral("linked.db")});
    EXPECT_TRUE(sendmail.mail().contains(QStringLiteral("filename=\"Taxcoll.zip\"")));
    QStringList left = namesIn(elsewhere.path()) + namesIn(district.dir()),
                expected{QStringLiteral("Taxcoll.zip"), QStringLiteral("linked.db"),
                         QFileInfo(district.path()).fileName()};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    ASSERT_TRUE(QFile::remove(c.archive));
  }
  ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700), 0);
}

TEST_F(DataFileMail, TheArchiveGoesToTheSupportMailboxThroughSendmail) {
  TestDistrict district;
  FakeSendmail sendmail;
  ScriptedPrompter prompter;
  qputenv("TAXCOLL_SUPPORT_MAIL", "help@vendor.example");
  EXPECT_EQ(DataFileMailText(gConnection),
            std::optional<QString>(QStringLiteral("Marrowdale County Tax Collector Data File - District 25-0")));

  QWidget* w = TaskWindowInstance(QStringLiteral("frmEmailDataFile"));
  ASSERT_TRUE(w);
  w->show();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Zip And Email Data File"));
  w->findChild<QPushButton*>(QStringLiteral("cmdZipAndEmail"))->click();
  qunsetenv("TAXCOLL_SUPPORT_MAIL");

  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_EQ(prompter.log[0].request.text,
            QStringLiteral("Marrowdale County Tax Collector Data File has been E-Mailed"));
  EXPECT_EQ(prompter.log[0].request.title, QStringLiteral("Zip And E-Mail Data File"));
  ASSERT_TRUE(ExistingWaitMessage());
  EXPECT_EQ(ExistingWaitMessage()->lblMessage->text(),
            QStringLiteral("   ***  Searching  ***   ***  Please Wait  ***"));
  EXPECT_FALSE(ExistingWaitMessage()->isVisible());
  EXPECT_EQ(sendmail.args(), QStringLiteral("-t -oi"));
  const QString mail = sendmail.mail();
  EXPECT_TRUE(mail.contains(QStringLiteral("To: help@vendor.example\r\n")));
  EXPECT_TRUE(mail.contains(QStringLiteral("Subject: Marrowdale County Tax Collector Data File - District 25-0\r\n")));
  EXPECT_TRUE(mail.contains(QStringLiteral("\r\n\r\nMarrowdale County Tax Collector Data File - District 25-0\r\n")));
  EXPECT_TRUE(mail.contains(QStringLiteral("filename=\"Taxcoll.zip\"")));
  EXPECT_EQ(entries(district.dir() + QStringLiteral("/Taxcoll.zip")), QStringList{QStringLiteral("MC-Taxcoll-250.db")});
  EXPECT_EQ(SupportMailbox(), QString::fromLatin1(kSupportMailbox));
}

TEST_F(DataFileMail, AFailedMailIsReportedAndTheWindowStays) {
  TestDistrict district;
  FakeSendmail sendmail(75);
  ScriptedPrompter prompter;
  QWidget* w = TaskWindowInstance(QStringLiteral("frmEmailDataFile"));
  w->show();
  w->findChild<QPushButton*>(QStringLiteral("cmdZipAndEmail"))->click();
  ASSERT_EQ(prompter.log.size(), 1u);
  EXPECT_TRUE(prompter.log[0].request.text.startsWith(QStringLiteral("The data file could not be e-mailed")));
  EXPECT_EQ(prompter.log[0].request.icon, MsgIcon::Critical);
  ASSERT_TRUE(ExistingWaitMessage());
  EXPECT_EQ(ExistingWaitMessage()->lblMessage->text(),
            QStringLiteral("   ***  Searching  ***   ***  Please Wait  ***"));
  EXPECT_FALSE(ExistingWaitMessage()->isVisible());
  EXPECT_TRUE(w->isVisible());
  w->close();
}

}  // namespace
