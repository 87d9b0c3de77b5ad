#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>

#include "UtilitiesSupport.h"
#include "db/Db.h"
#include "platform/PartFiles.h"
#include "shell/Globals.h"
#include "support/District.h"
#include "support/NetworkFolder.h"
#include "support/OtherUsers.h"
#include "utilities/BackupRestore.h"

// On a network folder (NFS) a lock is granted only on a file opened for
// writing. These tests run under that rule (ctest's <area>_on_a_network_folder);
// a plain run skips them, and that entry fails without the rule
// (support/NetworkFolder.h).

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The program's temporary files in a folder.
QStringList PartsIn(const QString& folder) {
  QStringList parts;
  for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
    if (name.contains(QStringLiteral(".taxcoll-part-"))) parts << name;
  return parts;
}

}  // namespace

// A restore killed while its safety copy is written leaves that file behind
// under its temporary name; killed while the back-up's pages are written into
// the district file, it leaves the copy of the back-up it writes them from.
// On a network folder the next restore
// still knows a left file for the program's own, removes it and restores;
// nothing is left. Run as root, it is
// also tried as another user's desk restoring the office's shared file.
TEST(RestoreOnANetworkFolder, AKilledRestoreNeverBlocksTheNext) {
  SKIP_UNLESS_ON_A_NETWORK_FOLDER();
  struct Desk {
    const char* who;
    bool otherUser;  // the restore runs as "nobody", on a shared 0666 file of another owner
  } desks[] = {{"this user", false}, {"another user, a shared file", true}};
  for (const Desk& desk : desks) {
    if (desk.otherUser && ::geteuid() != 0) {
      GTEST_LOG_(INFO) << "the other user's case needs root to set the file's owner and switch user";
      continue;
    }
    TestDistrict district;
    const QString db = district.path();
    const QString bkp = district.dir() + QStringLiteral("/monday.bkp");
    gConnection.close();
    ASSERT_EQ(BackupDatabase(db, bkp, QString()), QString()) << desk.who;
    if (desk.otherUser) {
      ASSERT_EQ(::chmod(Encoded(district.dir()).constData(), 0777), 0);
      ASSERT_EQ(::chmod(Encoded(bkp).constData(), 0644), 0);
      ASSERT_EQ(::chown(Encoded(db).constData(), AsUser::kNobody - 1, AsUser::kNobody), 0);
      ASSERT_EQ(::chmod(Encoded(db).constData(), 0666), 0);
    }
    AsUser user(desk.otherUser);
    ASSERT_TRUE(user.ok());
    const QDateTime when(QDate(2019, 6, 30), QTime(14, 5, 9));
    struct Kill {
      const char* step;
      int nth;
      int left;  // temporary files left by the kill
    } kills[] = {{"written", 1, 1}, {"restoring", 1, 1}};
    for (const Kill& kill : kills) {
      auto killed = [&] {
        int seen = 0;
        SetFileFaultHook([&](const QString& step) {
          if (step == QLatin1String(kill.step) && ++seen == kill.nth) std::raise(SIGKILL);
        });
        RestoreDatabase(db, bkp, when);
      };
      EXPECT_EXIT(killed(), testing::KilledBySignal(SIGKILL), "") << desk.who << ", " << kill.step;
      EXPECT_EQ(PartsIn(district.dir()).size(), kill.left) << desk.who << ", " << kill.step;
      const RestoreResult again = RestoreDatabase(db, bkp, when.addSecs(60 * (&kill - kills + 1)));
      EXPECT_EQ(again.kind, RestoreResult::Kind::Restored)
          << desk.who << ", " << kill.step << ": " << again.message.toStdString();
      gConnection.close();
      EXPECT_EQ(PartsIn(district.dir()), QStringList()) << desk.who << ", " << kill.step;
      EXPECT_EQ(DataDumpOf(db), DataDumpOf(bkp)) << desk.who;
      struct stat st {};
      ASSERT_EQ(::stat(Encoded(db).constData(), &st), 0);
      if (desk.otherUser) {
        EXPECT_EQ(st.st_mode & 07777, 0666u) << kill.step;
      }
    }
  }
}
