// A start on a district file the engine cannot read offers a restore into it,
// as the clerk would answer and click it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "UtilitiesSupport.h"
#include "db/Db.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"
#include "utilities/BackupRestore.h"

namespace {

ino_t InodeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_ino;
}

}  // namespace

// A district file whose first page a disk fault or a stray tool wrote over
// is told at the start as a file the program cannot read, with the question
// whether to restore a backup into it; Yes shows the restore window on it, and
// once the backup is restored the start goes on with the restored district,
// the file it was kept in the safety copy beside it. No ends the start with
// that one message, the file as it was.
TEST(RestoreAtStart, AFileWhoseFirstPageIsOverwrittenIsOfferedAndRestoredInto) {
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    SCOPED_TRACE(answer == MsgAnswer::Yes ? "restored at the start" : "not restored");
    BackedUpDistrict backedUpDistrict;
    const TestDistrict& district = backedUpDistrict.district;
    const QString &db = backedUpDistrict.db, &backedUp = backedUpDistrict.backedUp;
    const QStringList& tables = backedUpDistrict.tables;
    {
      QFile file(db);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      const QByteArray over = QByteArray("A tool wrote over the first page of this file.\n").repeated(100).left(4096);
      ASSERT_EQ(file.write(over), 4096);
    }
    const QByteArray damaged = FileBytes(db);
    const ino_t inode = InodeOf(db);
    const QString question = QStringLiteral(
                                 "Tax Collector Database Not Available\n\n%1 is not a database file, or its "
                                 "beginning is damaged: the program cannot read it as a database.\n\nDo you want to "
                                 "restore a backup into it now?")
                                 .arg(db);

    ScriptedPrompter prompts;
    prompts.answer(answer);
    prompts.answer(MsgAnswer::Yes);  // the restore's question
    RestoreClickedWhenShown click;
    frmTaxCollector main(gConnection);
    const bool started = main.MDIForm_Load(QString());
    const QStringList safetyCopies = QDir(district.dir()).entryList({QStringLiteral("Taxcoll *.tmp")}, QDir::Files);
    if (answer == MsgAnswer::No) {
      EXPECT_FALSE(started);
      EXPECT_EQ(prompts.texts(), QStringList{question});
      EXPECT_FALSE(gConnection.isOpen());
      EXPECT_EQ(FileBytes(db), damaged);
      EXPECT_TRUE(safetyCopies.isEmpty()) << safetyCopies.join(", ").toStdString();
      continue;
    }
    ASSERT_TRUE(started) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(prompts.texts().value(0), question);
    EXPECT_TRUE(prompts.texts().value(1).startsWith(
        QStringLiteral("Do you want to restore the file named '%1' with a date of '").arg(db)));
    // Told as restored, the damaged file named with the safety copy that keeps it.
    EXPECT_TRUE(prompts.texts().value(2).startsWith(
        QStringLiteral("Your data has been restored successfully!\n\nThe database file %1 could not be read as a "
                       "database, so it was emptied to write the backup into it. What it held before is kept as it "
                       "was in the safety copy ")
            .arg(db)))
        << prompts.texts().value(2).toStdString();
    EXPECT_EQ(prompts.texts().size(), 3);
    ASSERT_TRUE(gConnection.isOpen());
    EXPECT_EQ(DataDump(gConnection, tables), backedUp);
    EXPECT_EQ(InodeOf(db), inode);  // the same file, written in
    // What the file held before, damaged as it was, is kept.
    ASSERT_EQ(safetyCopies.size(), 1);
    EXPECT_EQ(FileBytes(district.dir() + QLatin1Char('/') + safetyCopies.front()), damaged);
    EXPECT_NE(main.windowTitle(), VersionCaption());
    EXPECT_EQ(main.windowTitle(), FullCaption(gConnection));
    prompts.answer(MsgAnswer::No);  // no back-up at the end
    main.close();
  }
}
