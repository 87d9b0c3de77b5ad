#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "support/OtherUsers.h"
#include "db/DistrictFile.h"
#include "platform/PartFiles.h"
#include "platform/Workbook.h"
#include "shell/Globals.h"
#include "support/District.h"

namespace {

constexpr uid_t kNobody = AsUser::kNobody;

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What stands under a name, the name not followed: kind, owner, mode, the
// file itself, its names and bytes. Equal before and after when it was left as
// it is.
struct Standing {
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  ino_t inode = 0;
  nlink_t names = 0;
  std::optional<QByteArray> bytes;
  bool operator==(const Standing&) const = default;
};

Standing StandingAt(const QString& path) {
  Standing s;
  struct stat st {};
  if (::lstat(Encoded(path).constData(), &st) != 0) return s;
  s = {true, st.st_mode, st.st_uid, st.st_ino, st.st_nlink, std::nullopt};
  if (S_ISREG(st.st_mode)) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) s.bytes = file.readAll();
  }
  return s;
}

std::string Shown(const Standing& s) {
  if (!s.exists) return "nothing";
  return QStringLiteral("mode %1, owner %2, %3 name(s), %4 bytes")
      .arg(s.mode, 0, 8)
      .arg(s.owner)
      .arg(s.names)
      .arg(s.bytes ? s.bytes->size() : -1)
      .toStdString();
}

// A lock on a file held as another running copy holds it while it writes:
// through an open file of its own.
class HeldLock {
 public:
  explicit HeldLock(const QString& path) : fd_(::open(Encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace

// The maker and every clean-up take the same things for the program's own
// abandoned file: a plain file of this user's with one name whose lock no
// running copy holds. That goes (and the maker makes its file new in its
// place); anything else under the name is left as it is, to its owner, mode
// and bytes: another user's file whatever its mode, a file with a second name,
// one another copy is writing, one that cannot be opened, a folder, a pipe. A
// link of this user's is removed by the clean-up (the link, never what it
// leads to) and refused by the maker; another user's link is left to it.
TEST(PartFiles, TheMakerAndTheCleanUpsShareOneTestOfAnAbandonedFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's files needs root";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder shared by desks logged in as different users: anyone may make
  // and remove names in it (no sticky bit).
  ASSERT_EQ(::chmod(Encoded(dir.path()).constData(), 0777), 0);
  const QString district = dir.filePath("MC-Taxcoll-250.db");
  ASSERT_TRUE(WriteBytes(district, "the district's data"));
  const QString name = PartName(dir.filePath("bk.bkp"));
  auto chown = [](const QString& path, mode_t mode) {
    return ::lchown(Encoded(path).constData(), kNobody, kNobody) == 0 && ::chmod(Encoded(path).constData(), mode) == 0;
  };
  std::optional<HeldLock> writer;  // another copy's lock, where a case takes one
  const QString inTheWay = QStringLiteral(
      " stands in the way: it is %1, not a file the program left there; it was "
      "left as it is.");
  const QString otherUsers = QStringLiteral(
      " stands in the way: it belongs to another user, whose desk may still be writing it; it was left as it is.");
  const QString link = QStringLiteral(
      " is a link to another file, not a file of the program's; it was left as it is and nothing was "
      "written through it.");
  struct Case {
    const char* what;
    std::function<bool()> plant;
    bool asNobody;      // the clean-up and the maker run as the user "nobody"
    bool removed;       // the clean-up removes it
    QString makerSays;  // after the name; empty: the maker makes its file
  } cases[] = {
      {"an abandoned file of this user's", [&] { return WriteBytes(name, "half a back-up"); }, false, true, {}},
      {"an abandoned file of the user's, as that user",
       [&] { return WriteBytes(name, "half") && chown(name, 0600); },
       true,
       true,
       {}},
      {"another user's file", [&] { return WriteBytes(name, "another desk's") && chown(name, 0644); }, false, false,
       otherUsers},
      {"another user's file only it may read (umask 077)",
       [&] { return WriteBytes(name, "another desk's") && chown(name, 0600); }, false, false, otherUsers},
      {"a file of this user's with a second name",
       [&] {
         return WriteBytes(name, "kept") &&
                ::link(Encoded(name).constData(), Encoded(dir.filePath("kept.db")).constData()) == 0;
       },
       false, false, inTheWay.arg("a file with other names too")},
      {"a file of this user's another copy is writing",
       [&] {
         if (!WriteBytes(name, "being written")) return false;
         writer.emplace(name);
         return writer->held();
       },
       false, false, " is being written by another copy of the program."},
      {"a file of the user's it cannot open", [&] { return WriteBytes(name, "locked away") && chown(name, 0); }, true,
       false, inTheWay.arg("a file that cannot be opened")},
      {"a folder", [&] { return QDir().mkdir(name) && WriteBytes(name + "/inside", "kept"); }, false, false,
       inTheWay.arg("a folder")},
      {"a pipe", [&] { return ::mkfifo(Encoded(name).constData(), 0666) == 0; }, false, false,
       inTheWay.arg("a pipe, a socket or a device")},
      {"a link of this user's to the district file", [&] { return QFile::link(district, name); }, false, true, link},
      {"a link of this user's to nowhere", [&] { return QFile::link(dir.filePath("nowhere.db"), name); }, false, true,
       link},
      {"a link of another user's to the district file",
       [&] { return QFile::link(district, name) && ::lchown(Encoded(name).constData(), kNobody, kNobody) == 0; }, false,
       false, link},
  };
  auto clear = [&] {
    writer.reset();
    if (QFileInfo(name).isDir() && !QFileInfo(name).isSymLink())
      QDir(name).removeRecursively();
    else
      ::unlink(Encoded(name).constData());
    QFile::remove(dir.filePath("kept.db"));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The clean-up.
    ASSERT_TRUE(c.plant());
    const Standing before = StandingAt(name);
    bool removed = false;
    {
      AsUser user(c.asNobody);
      ASSERT_TRUE(user.ok());
      removed = RemoveAbandonedPart(name);
    }
    EXPECT_EQ(removed, c.removed);
    const Standing after = StandingAt(name);
    if (c.removed)
      EXPECT_FALSE(after.exists) << Shown(after);
    else
      EXPECT_EQ(after, before) << Shown(before) << " became " << Shown(after);
    EXPECT_EQ(StandingAt(district).bytes, QByteArray("the district's data"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.db")));
    clear();

    // The maker, on the same thing planted again.
    ASSERT_TRUE(c.plant());
    const Standing planted = StandingAt(name);
    {
      AsUser user(c.asNobody);
      ASSERT_TRUE(user.ok());
      OwnFile made(name);
      EXPECT_EQ(made.isOpen(), c.makerSays.isEmpty()) << made.failure().toStdString();
      if (made.isOpen()) {
        // A file of its own, new and empty, in the abandoned one's place.
        EXPECT_TRUE(made.stillNamed());
        EXPECT_EQ(::lseek(made.handle(), 0, SEEK_END), 0);
        made.discard();
      } else {
        EXPECT_EQ(made.failure(), name + c.makerSays);
        EXPECT_TRUE(made.inTheWay());
      }
    }
    EXPECT_EQ(StandingAt(name), c.makerSays.isEmpty() ? Standing() : planted) << Shown(StandingAt(name));
    EXPECT_EQ(StandingAt(district).bytes, QByteArray("the district's data"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.db")));
    clear();
  }
}

// A folder the maker cannot make its file in, or give the finished file its
// name in, is told as read-only in the program's words, as the database's own
// writes tell it; a folder that is not there is told as missing. Nothing is
// left under the temporary name.
TEST(PartFiles, AFolderThatCannotBeWrittenIsToldAsReadOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(::chmod(Encoded(dir.path()).constData(), 0755), 0);
  const QString writable = dir.filePath("desk");
  const QString readOnly = dir.filePath("shared");
  ASSERT_TRUE(QDir().mkdir(writable) && QDir().mkdir(readOnly));
  ASSERT_EQ(::chmod(Encoded(writable).constData(), 0777), 0);
  // A file an earlier run of the user's left in the folder before it became
  // read-only: abandoned, but it cannot be removed.
  const QString left = PartName(readOnly + "/left.bkp");
  ASSERT_TRUE(WriteBytes(left, "half"));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(Encoded(left).constData(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(Encoded(readOnly).constData(), 0555), 0);

  std::optional<AsOrdinaryUser> user(std::in_place, true);
  ASSERT_TRUE(user->ok());
  const QString folderReadOnly = QStringLiteral("its folder %1 is read-only").arg(readOnly);
  {
    const QString part = PartName(readOnly + "/bk.bkp");
    OwnFile made(part);
    EXPECT_FALSE(made.isOpen());
    EXPECT_FALSE(made.inTheWay());
    EXPECT_EQ(made.failure(), part + " could not be made: " + folderReadOnly + ".");
    EXPECT_EQ(made.reason(), folderReadOnly);
    EXPECT_FALSE(QFileInfo::exists(part));
  }
  {
    OwnFile made(left);
    EXPECT_FALSE(made.isOpen());
    EXPECT_EQ(made.failure(), left + " could not be made: " + folderReadOnly + ".");
    EXPECT_EQ(StandingAt(left).bytes, QByteArray("half"));
  }
  {
    const QString part = PartName(dir.filePath("gone/bk.bkp"));
    OwnFile made(part);
    EXPECT_FALSE(made.isOpen());
    EXPECT_EQ(made.failure(), part + " could not be made: its folder " + dir.filePath("gone") + " does not exist.");
  }
  {
    const QString part = PartName(writable + "/bk.bkp");
    OwnFile made(part);
    ASSERT_TRUE(made.isOpen()) << made.failure().toStdString();
    ASSERT_TRUE(made.write("a whole back-up"));
    EXPECT_FALSE(made.name(readOnly + "/bk.bkp"));
    EXPECT_FALSE(made.taken());
    EXPECT_EQ(made.failure(), part + " could not be named " + readOnly + "/bk.bkp: " + folderReadOnly + ".");
    EXPECT_TRUE(made.isOpen());
    EXPECT_FALSE(made.replace(readOnly + "/bk.bkp"));
    EXPECT_EQ(made.failure(), part + " could not be put in place of " + readOnly + "/bk.bkp: " + folderReadOnly + ".");
    EXPECT_EQ(made.reason(), folderReadOnly);
    EXPECT_FALSE(made.isOpen());
  }
  EXPECT_EQ(QDir(writable).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  EXPECT_EQ(QDir(readOnly).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QFileInfo(left).fileName()});
  user.reset();
  ::chmod(Encoded(readOnly).constData(), 0755);  // for the temporary folder's removal
}

// A restore's clean-up (PartOwner::AnyUser) takes another user's file for
// abandoned by the same test but for its owner, and removes it only where
// this user may remove it from its folder: a shared folder lets it, a sticky
// one lets only the file's owner and root. A file another copy is writing,
// one this user cannot open (its writer cannot be told gone), one with a
// second name and another user's link are left as they are.
TEST(PartFiles, AnotherUsersAbandonedFileGoesOnlyWhereTheFolderLetsThisUserRemoveIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's files needs root";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const uid_t other = kNobody - 1;
  const QString name = PartName(dir.filePath("MC-Taxcoll-250.db.restoring-65533"));
  const QString second = dir.filePath("second name");
  auto plant = [&](mode_t mode) {
    return WriteBytes(name, "a copy a stopped restore left") &&
           ::lchown(Encoded(name).constData(), other, other) == 0 && ::chmod(Encoded(name).constData(), mode) == 0;
  };
  std::optional<HeldLock> writer;  // another copy's lock, where a case takes one
  const struct Case {
    const char* what;
    mode_t folderMode;
    std::function<bool()> plant;
    bool byRoot;  // else by the user "nobody"
    bool removed;
  } cases[] = {
      {"an abandoned file it can read, in a shared folder", 0777, [&] { return plant(0644); }, false, true},
      {"an abandoned file it can read, in a sticky folder", 01777, [&] { return plant(0644); }, false, false},
      {"an abandoned file in a sticky folder, cleaned by root", 01777, [&] { return plant(0600); }, true, true},
      {"a file another copy is writing", 0777,
       [&] {
         if (!plant(0644)) return false;
         writer.emplace(name);
         return writer->held();
       },
       false, false},
      {"a file it cannot open", 0777, [&] { return plant(0600); }, false, false},
      {"a file with a second name", 0777,
       [&] { return plant(0644) && ::link(Encoded(name).constData(), Encoded(second).constData()) == 0; }, false,
       false},
      {"another user's link", 0777,
       [&] {
         return QFile::link(second, name) && ::lchown(Encoded(name).constData(), other, other) == 0 &&
                WriteBytes(second, "what it leads to");
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod(Encoded(dir.path()).constData(), c.folderMode), 0);
    ASSERT_TRUE(c.plant());
    const Standing before = StandingAt(name), secondBefore = StandingAt(second);
    bool removed = false;
    {
      AsUser user(!c.byRoot);
      ASSERT_TRUE(user.ok());
      removed = RemoveAbandonedPart(name, PartOwner::AnyUser);
    }
    EXPECT_EQ(removed, c.removed);
    if (c.removed)
      EXPECT_FALSE(StandingAt(name).exists);
    else
      EXPECT_EQ(StandingAt(name), before) << Shown(before) << " became " << Shown(StandingAt(name));
    EXPECT_EQ(StandingAt(second), secondBefore);
    writer.reset();
    ::unlink(Encoded(name).constData());
    ::unlink(Encoded(second).constData());
  }
}

// Root's desk gives the copy it takes of another user's journal (to take the
// change back from) the data file's owner, and a kill while it holds the copy
// leaves it so. Root's next start removes it, by its name, as a start removes
// any abandoned file of its user's; one a running copy holds is left. At any
// other desk the name proves nothing (anyone may name a file so): the file
// is left to its owner. Nor does root's desk take another desk's copy, or
// another file with a user id in its name, for its own.
TEST(PartFiles, RootsStartRemovesTheCopyOfAJournalItsKilledRunLeft) {
  if (::geteuid() != 0) GTEST_SKIP() << "a copy bearing another user, and root's desk, need root";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder shared by desks logged in as different users: anyone may make
  // and remove names in it.
  ASSERT_EQ(::chmod(Encoded(dir.path()).constData(), 0777), 0);
  const uid_t owner = kNobody - 1;  // the data file's owner
  const QString district = dir.filePath("MC-Taxcoll-250.db");
  ASSERT_TRUE(WriteBytes(district, "the district's data"));
  const QString journal = district + "-journal";
  const pid_t killed = 4242;       // the run that left it
  std::optional<HeldLock> writer;  // a running copy's lock, where a case takes one
  const struct Case {
    const char* what;
    QString name;
    bool held;    // a running copy holds it
    bool byRoot;  // else at the desk of the user "nobody"
    bool removed;
  } cases[] = {
      {"root's copy, abandoned, at root's start", TakeOverCopyName(journal, 0, killed), false, true, true},
      {"root's copy a running copy holds", TakeOverCopyName(journal, 0, ::getpid()), true, true, false},
      {"root's copy at another user's start", TakeOverCopyName(journal, 0, killed), false, false, false},
      {"another desk's copy at root's start", TakeOverCopyName(journal, kNobody, killed), false, true, false},
      {"a back-up's temporary file with root's id in its name", PartName(dir.filePath("June.bkp.0.4242")), false, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Readable by all, so that a desk that took it for its own could lock it.
    ASSERT_TRUE(WriteBytes(c.name, "the journal's pages, copied"));
    ASSERT_EQ(::chown(Encoded(c.name).constData(), owner, owner), 0);
    ASSERT_EQ(::chmod(Encoded(c.name).constData(), 0644), 0);
    if (c.held) {
      writer.emplace(c.name);
      ASSERT_TRUE(writer->held());
    }
    const Standing before = StandingAt(c.name);
    int removed = 0;
    {
      AsUser user(!c.byRoot);
      ASSERT_TRUE(user.ok());
      removed = RemoveAbandonedPartsBeside(district);
    }
    EXPECT_EQ(removed, c.removed ? 1 : 0);
    if (c.removed)
      EXPECT_FALSE(StandingAt(c.name).exists);
    else
      EXPECT_EQ(StandingAt(c.name), before) << Shown(before) << " became " << Shown(StandingAt(c.name));
    EXPECT_EQ(StandingAt(district).bytes, QByteArray("the district's data"));
    writer.reset();
    ::unlink(Encoded(c.name).constData());
  }
}

// A folder's clean-up takes the program's own abandoned files under its
// temporary names and nothing else: never the live database file whatever
// its name, never a name of another shape, however abandoned it looks.
TEST(PartFiles, AFolderIsCleanedOfItsOwnAbandonedFilesOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto part = [&](const char* target) { return PartName(dir.filePath(target)); };
  const QString live = part("Office.bkp");  // a database file that bears a temporary name
  ASSERT_TRUE(WriteBytes(live, "the live district"));
  ASSERT_TRUE(WriteBytes(part("old.bkp"), "half a back-up"));
  ASSERT_TRUE(WriteBytes(dir.filePath("old.bkp"), "a whole back-up"));
  ASSERT_TRUE(WriteBytes(dir.filePath("old.bkp.part"), "an earlier version's, or the clerk's"));
  ASSERT_TRUE(QFile::link(live, part("link.bkp")));
  ASSERT_TRUE(QDir().mkdir(part("folder.bkp")));
  ASSERT_TRUE(WriteBytes(part("held.bkp"), "being written"));
  HeldLock writer(part("held.bkp"));
  ASSERT_TRUE(writer.held());
  EXPECT_EQ(RemoveAbandonedParts(dir.path(), live), 2);
  QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  left.sort();
  QStringList kept{QFileInfo(live).fileName(), QFileInfo(part("folder.bkp")).fileName(),
                   QFileInfo(part("held.bkp")).fileName(), "old.bkp", "old.bkp.part"};
  kept.sort();
  EXPECT_EQ(left, kept);
  EXPECT_EQ(StandingAt(live).bytes, QByteArray("the live district"));
  EXPECT_EQ(StandingAt(dir.filePath("old.bkp.part")).bytes, QByteArray("an earlier version's, or the clerk's"));
}

// A temporary name is told by its whole shape, the check of the name before
// the mark included: what PartName gives, visible or hidden, and nothing a
// clerk, a browser or an earlier version would write.
TEST(PartFiles, ATemporaryNameIsToldByItsMarkAndItsCheck) {
  const auto name = [](const QString& target, PartShown shown = PartShown::Visible) {
    return QFileInfo(PartName(target, shown)).fileName();
  };
  const QString backUp = name("/data/MC-Taxcoll-250.bkp");
  const struct Case {
    QString fileName;
    bool isPart;
  } cases[] = {
      {backUp, true},
      {name("Taxcoll.zip.snapshot"), true},
      {name("/home/clerk/Desktop/RE25County201903.txt"), true},
      {name("/print/Receipt 2019-04-15 10.30.00.pdf", PartShown::Hidden), true},
      {name("/home/clerk/Desktop/RETURNS-ALL-25-2019.xlsx", PartShown::Hidden), true},
      {name(QStringLiteral("Köln Straße 7.db")), true},
      {"x.taxcoll-part-00000000", false},                               // the mark with a wrong check
      {backUp.chopped(1) + (backUp.endsWith('0') ? "1" : "0"), false},  // one digit of the check changed
      {"." + backUp, false},                                            // the check is of the name with its dot
      {backUp + ".txt", false},                                         // the mark in the middle
      {backUp + "-journal", false},                                     // the engine's journal beside it
      {"MC-Taxcoll-250.bkp.part", false},
      {"README.txt.part", false},
      {"Taxcoll.zip.AbC123", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPartName(c.fileName), c.isPart) << c.fileName.toStdString();
  // The shape itself, in the folder of the finished file.
  EXPECT_TRUE(PartName("/data/Taxcoll.zip").startsWith("/data/Taxcoll.zip.taxcoll-part-"));
  EXPECT_TRUE(PartName("/print/Tax Bills.pdf", PartShown::Hidden).startsWith("/print/.Tax Bills.pdf.taxcoll-part-"));
  EXPECT_NE(name("a.bkp").right(8), name("b.bkp").right(8));
}

// The journal the engine keeps beside a snapshot it writes into a part is a
// leftover only once its part is gone: a clean-up leaves it while the part
// stands (a copy may be writing it), and removes it, as any abandoned file,
// once the part is gone; another user's stays. A copy about to write its
// snapshot clears a journal an earlier run left beside its own part, and
// refuses to write past anything else there.
TEST(PartFiles, ASnapshotsJournalGoesOnlyOnceItsPartIsGone) {
  QTemporaryDir dir;
  const QString part = PartName(dir.filePath(QStringLiteral("june.bkp")));
  const QString journal = SnapshotJournalName(part);
  EXPECT_EQ(journal, part + QStringLiteral("-journal"));

  ASSERT_TRUE(WriteBytes(journal, QByteArray(1024, '\0')));
  {
    OwnFile writing(part);
    ASSERT_TRUE(writing.isOpen());
    EXPECT_EQ(RemoveAbandonedParts(dir.path()), 0);
    EXPECT_TRUE(QFileInfo::exists(journal));
    QString why;
    EXPECT_TRUE(ClearSnapshotJournal(part, &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(journal));
    writing.discard();
  }
  ASSERT_TRUE(WriteBytes(journal, QByteArray(1024, '\0')));
  EXPECT_EQ(RemoveAbandonedParts(dir.path()), 1);
  EXPECT_FALSE(QFileInfo::exists(journal));
  // So too the log and its index the engine keeps beside a copy of a back-up
  // another tool left in write-ahead mode.
  for (const char* ending : {"-wal", "-shm"}) {
    SCOPED_TRACE(ending);
    const QString log = part + QLatin1String(ending);
    ASSERT_TRUE(WriteBytes(log, QByteArray(1024, '\0')));
    {
      OwnFile writing(part);
      ASSERT_TRUE(writing.isOpen());
      EXPECT_EQ(RemoveAbandonedParts(dir.path()), 0);
      EXPECT_TRUE(QFileInfo::exists(log));
      writing.discard();
    }
    ASSERT_TRUE(WriteBytes(log, QByteArray(1024, '\0')));
    EXPECT_EQ(RemoveAbandonedParts(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(log));
  }

  if (::geteuid() != 0) GTEST_SKIP() << "not tried here: another user's journal (planting it needs root)";
  ASSERT_TRUE(WriteBytes(journal, "another user's"));
  ASSERT_EQ(::chown(Encoded(journal).constData(), kNobody, kNobody), 0);
  EXPECT_EQ(RemoveAbandonedParts(dir.path()), 0);
  EXPECT_TRUE(QFileInfo::exists(journal));
  QString why;
  EXPECT_FALSE(ClearSnapshotJournal(part, &why));
  EXPECT_EQ(why, journal + QStringLiteral(" stands in the way of the copy: it is not a file the program left "
                                          "there; it was left as it is."));
  EXPECT_EQ(StandingAt(journal).bytes, QByteArray("another user's"));
}

// The byte copy into the program's own file takes everything its source
// holds, across many reads; a source that cannot be read stops it with the
// system's error, and the file, written no further, stays open under its part
// name for the caller to discard.
TEST(PartFiles, TheByteCopyTellsASourceThatCannotBeRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // More than one read's worth, ending in a part of one.
  QByteArray whole;
  for (int i = 0; whole.size() < (5 << 19) + 7; ++i) whole += QByteArray::number(i) + ' ';
  const QString copied = dir.filePath("whole.db");
  ASSERT_TRUE(WriteBytes(copied, whole));
  const struct Case {
    const char* what;
    QString source;
    int flags;
    int error;  // 0: every byte copied
  } cases[] = {
      {"a whole file", copied, O_RDONLY, 0},
      {"a file open only for writing", copied, O_WRONLY, EBADF},
      {"a folder", dir.path(), O_RDONLY | O_DIRECTORY, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int source = ::open(Encoded(c.source).constData(), c.flags | O_CLOEXEC);
    ASSERT_GE(source, 0);
    const QString part = dir.filePath("copy.db.part");
    OwnFile made(part);
    ASSERT_TRUE(made.isOpen()) << made.failure().toStdString();
    int readError = -1;
    EXPECT_EQ(made.writeFrom(source, &readError), c.error == 0);
    ::close(source);
    EXPECT_EQ(readError, c.error) << std::strerror(readError);
    EXPECT_TRUE(made.failure().isEmpty()) << made.failure().toStdString();
    EXPECT_TRUE(made.isOpen());
    EXPECT_TRUE(made.stillNamed());
    EXPECT_EQ(StandingAt(part).bytes, c.error == 0 ? whole : QByteArray());
    made.discard();
    EXPECT_FALSE(StandingAt(part).exists);
    EXPECT_EQ(StandingAt(copied).bytes, whole);
  }
}

// The district file is never the target of a file the program puts in place,
// whatever name leads to it: the file's own name, a second name, a link to
// it. The copy goes and the district file keeps its inode and bytes (a
// restore writes into it in place). A workbook refuses it before it writes
// anything. A link to it under a temporary name is a link: a clean-up
// removes the link, never the file.
TEST(PartFiles, TheDistrictFileIsNeverTheTargetOfAFilePutInPlace) {
  TestDistrict district;
  const QString file = district.path();
  ASSERT_TRUE(AttachDistrictFile(gConnection, file));
  gConnection.close();
  const QDir dir(district.dir());
  ASSERT_EQ(::link(Encoded(file).constData(), Encoded(dir.filePath("second.db")).constData()), 0);
  ASSERT_TRUE(QFile::link(file, dir.filePath("to-live.db")));
  const Standing before = StandingAt(file);
  for (const char* name : {"MC-Taxcoll-250.db", "second.db", "to-live.db"}) {
    SCOPED_TRACE(name);
    const QString target = dir.filePath(name);
    OwnFile copy(PartName(target));
    ASSERT_TRUE(copy.isOpen());
    ASSERT_TRUE(copy.write("not the district's data"));
    EXPECT_FALSE(copy.replace(target));
    EXPECT_EQ(copy.failure(), DistrictFileRefusal(target));
    EXPECT_EQ(copy.failure(),
              target +
                  " is the district's own tax collector data file, the one the program works on: nothing was "
                  "put in its place.");
    EXPECT_FALSE(QFile::exists(PartName(target)));
    Workbook book(target);
    EXPECT_EQ(book.save(), DistrictFileRefusal(target));
    EXPECT_EQ(StandingAt(file).inode, before.inode);
    EXPECT_EQ(StandingAt(file).bytes, before.bytes);
  }
  // Taken by the attach again: a link to it under a temporary name goes, the
  // file stays.
  ASSERT_TRUE(AttachDistrictFile(gConnection, file));
  gConnection.close();
  const QString link = PartName(dir.filePath("Taxcoll.zip"));
  ASSERT_TRUE(QFile::link(file, link));
  const Standing attached = StandingAt(file);
  EXPECT_EQ(RemoveAbandonedParts(dir.path()), 1);
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_EQ(StandingAt(file), attached);
}

namespace {

// A connection of the engine to a file in write-ahead mode that only reads
// it, in this process: it makes the log and its index beside the file as it
// reads, and leaves them there as it closes.
class WriteAheadReader {
 public:
  explicit WriteAheadReader(const QString& path) {
    sqlite3_open_v2(Encoded(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    read_ = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~WriteAheadReader() { sqlite3_close_v2(db_); }
  WriteAheadReader(const WriteAheadReader&) = delete;
  WriteAheadReader& operator=(const WriteAheadReader&) = delete;
  bool read() const { return read_; }

 private:
  sqlite3* db_ = nullptr;
  bool read_ = false;
};

}  // namespace

// The log and its index the engine left beside a file in write-ahead mode go
// once no program has the file open, this program's own engine included.
// Nothing is removed where something else stands under the names, or under
// the file's own: a link (nor what it leads to), a folder.
TEST(PartFiles, ALogLeftBesideAFileInWriteAheadModeGoesOnlyOnceNoProgramHasTheFileOpen) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("other-tool.bkp")), outside = dir.filePath(QStringLiteral("notes"));
  const QString log = file + QStringLiteral("-wal"), index = file + QStringLiteral("-shm");
  {
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Encoded(file).constData(), &tool, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(tool, "PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close_v2(tool);
  }
  ASSERT_FALSE(QFileInfo::exists(log));
  const Standing before = StandingAt(file);
  auto leftByAReader = [&] {
    ASSERT_TRUE(WriteAheadReader(file).read());
    ASSERT_TRUE(QFileInfo::exists(log) && QFileInfo::exists(index));
  };

  // Open in this program: its own.
  ASSERT_NO_FATAL_FAILURE(leftByAReader());
  {
    WriteAheadReader reading(file);
    ASSERT_TRUE(reading.read());
    EXPECT_EQ(RemoveAbandonedLog(file), 0);
    EXPECT_TRUE(QFileInfo::exists(log) && QFileInfo::exists(index));
  }
  EXPECT_EQ(RemoveAbandonedLog(file), 2);
  EXPECT_FALSE(QFileInfo::exists(log));
  EXPECT_FALSE(QFileInfo::exists(index));
  EXPECT_EQ(StandingAt(file), before);

  ASSERT_TRUE(WriteBytes(outside, "the clerk's notes"));
  const struct Case {
    const char* what;
    std::function<bool()> plant;  // over what a reader left
    QString named;                // the name the clean-up is given
  } cases[] = {
      {"a link under the log's name", [&] { return QFile::remove(log) && QFile::link(outside, log); }, file},
      {"a folder under the index's name", [&] { return QFile::remove(index) && QDir().mkdir(index); }, file},
      {"the file's name a link to a file elsewhere",
       [&] {
         const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.bkp"));
         return QFile::copy(file, elsewhere) && QFile::link(elsewhere, dir.filePath(QStringLiteral("linked.bkp"))) &&
                QFile::copy(log, dir.filePath(QStringLiteral("linked.bkp-wal"))) &&
                QFile::copy(index, dir.filePath(QStringLiteral("linked.bkp-shm")));
       },
       dir.filePath(QStringLiteral("linked.bkp"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(leftByAReader());
    ASSERT_TRUE(c.plant());
    const QString beside[] = {c.named + QStringLiteral("-wal"), c.named + QStringLiteral("-shm")};
    const Standing log0 = StandingAt(beside[0]), index0 = StandingAt(beside[1]), outside0 = StandingAt(outside);
    EXPECT_EQ(RemoveAbandonedLog(c.named), 0);
    EXPECT_EQ(StandingAt(beside[0]), log0);
    EXPECT_EQ(StandingAt(beside[1]), index0);
    EXPECT_EQ(StandingAt(outside), outside0);
    for (const QString& name : {log, index}) {
      QFile::remove(name);
      QDir().rmdir(name);
    }
  }
}
