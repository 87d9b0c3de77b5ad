// The file utilities meet a data file another program holds: each says so and
// lets go of nothing, so the program keeps its database and its windows, and
// no copy is made of, or laid over, a file in use.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "UtilitiesSupport.h"
#include "shell/DatabaseErrors.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

// Another program in the middle of writing to the file.
class ForeignWriter {
 public:
  explicit ForeignWriter(const QString& path) {
    EXPECT_TRUE(db_.open(path));
    db_.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    db_.exec(QStringLiteral("UPDATE tbl_District SET District = District"));
  }
  ~ForeignWriter() { db_.exec(QStringLiteral("ROLLBACK")); }

 private:
  Db db_;
};

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Utility {
  const char* window;
  const char* command;
  const char* said;
};

}  // namespace

TEST(UtilitiesInUse, SayTheFileIsInUseAndKeepTheDatabaseAndTheWindows) {
  const Utility utilities[] = {
      {"frmBackupData", "cmdBackup",
       "The database could not be backed up. The tax collector data file is in use by another program. "
       "No backup was made; please try again in a moment."},
      {"frmRestoreData", "cmdRestore",
       "The database could not be restored. The tax collector data file is in use by another program. "
       "Nothing was changed; please try again in a moment."},
      {"frmEmailDataFile", "cmdZipAndEmail",
       "The data file could not be sent. The tax collector data file is in use by another program. "
       "Nothing was sent; please try again in a moment."},
  };
  qputenv("TAXCOLL_SENDMAIL", "/bin/true");
  for (const Utility& u : utilities) {
    SCOPED_TRACE(u.window);
    TestDistrict district;
    QWidget main;
    main.setObjectName(QStringLiteral("frmTaxCollector"));
    district.db().setBusyTimeout(20);
    const QString backup = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
    gConnection.exec(QStringLiteral("VACUUM INTO ?"), {backup});
    gConnection.exec(QStringLiteral("DELETE FROM TCComments"));  // the restore would bring them back
    if (QString::fromLatin1(u.window) == QLatin1String("frmBackupData")) QFile::remove(backup);
    const QStringList filesBefore = QDir(district.dir()).entryList(QDir::Files);

    ScriptedPrompter prompts;
    QPointer<QWidget> other = TaskWindowInstance(QStringLiteral("frmVerifyData"));
    QPointer<QWidget> w = TaskWindowInstance(QString::fromLatin1(u.window));
    ASSERT_TRUE(w);
    w->show();
    const int escaped = TaxCollectorApplication::escapedErrors();
    const QByteArray before = Bytes(district.path());
    {
      ForeignWriter writer(district.path());
      w->findChild<QPushButton*>(QString::fromLatin1(u.command))->click();
    }
    EXPECT_EQ(prompts.texts().last().toStdString(), u.said);
    EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
    EXPECT_TRUE(gConnection.isOpen());
    EXPECT_EQ(Bytes(district.path()), before);
    EXPECT_EQ(QDir(district.dir()).entryList(QDir::Files), filesBefore);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(other);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    if (auto* wait = w->findChild<QLabel*>(QStringLiteral("lblMessage"))) {
      EXPECT_FALSE(wait->isVisible());
    }

    // Once the other program is done, the same command goes through.
    prompts.clear();
    w->findChild<QPushButton*>(QString::fromLatin1(u.command))->click();
    EXPECT_EQ(prompts.log.size(), QString::fromLatin1(u.window) == QLatin1String("frmRestoreData") ? 2u : 1u)
        << prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(gConnection.isOpen());
    CloseAllTaskWindows();
  }
  qunsetenv("TAXCOLL_SENDMAIL");
}

// The verification that meets the lock ends as it ends on any failure, with
// the in-use words for its reason, and the program keeps its database. Its
// repairs are written together or not at all: a file it cannot have to itself
// long enough to write them (another program reading it, in the middle of a
// change, or holding it to itself) keeps the bill it would have repaired. A
// finding is printed only once the file is the verification's to write: none
// is printed while another program goes on reading.
TEST(UtilitiesInUse, TheVerificationSaysTheFileIsInUseAndRepairsNothing) {
  const struct {
    const char* what;
    const char* begin;
  } holders[] = {{"a reader", "BEGIN"}, {"an uncommitted change", "BEGIN IMMEDIATE"}, {"a holder to itself", "BEGIN EXCLUSIVE"}};
  for (const auto& [what, begin] : holders) {
    SCOPED_TRACE(what);
    TestDistrict district;
    QWidget main;
    main.setObjectName(QStringLiteral("frmTaxCollector"));
    district.db().setBusyTimeout(20);
    gConnection.exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    1'"));  // no rows
    ScriptedPrompter prompts;
    PrintedJobs printed;
    QWidget* w = TaskWindowInstance(QStringLiteral("frmVerifyData"));
    ASSERT_TRUE(w);
    w->show();
    const int escaped = TaxCollectorApplication::escapedErrors();
    {
      Db other;
      ASSERT_TRUE(other.open(district.path()));
      other.exec(QString::fromLatin1(begin));
      other.scalar(QStringLiteral("SELECT count(*) FROM TCMaster"));
      w->findChild<QPushButton*>(QStringLiteral("cmdVerify"))->click();
      other.exec(QStringLiteral("ROLLBACK"));
    }
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(),
              "Data Integrity Check DID NOT Complete Succesfully!\n\nThe tax collector data file is in use "
              "by another program. Please try again in a moment.");
    EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
    ASSERT_TRUE(gConnection.isOpen());
    EXPECT_EQ(gConnection.scalar(QStringLiteral("SELECT AdjFlag FROM TCMaster WHERE BillNo = '    1'")).toString(),
              QStringLiteral("A"));
    EXPECT_TRUE(printed.jobs.empty());
    CloseAllTaskWindows();
  }
}

// A back-up reads the file through SQLite: another program that reads it or
// holds a change it has not committed does not stop it, and the back-up holds
// what was committed. Only a program that holds the file to itself does, and
// then no back-up file is written.
TEST(UtilitiesInUse, ABackupNeedsOnlyToReadTheFile) {
  struct Holder {
    const char* what;
    const char* begin;
    bool changes;
    bool backedUp;
  } holders[] = {
      {"a reader", "BEGIN", false, true},
      {"an uncommitted change", "BEGIN IMMEDIATE", true, true},
      {"a holder of the file to itself", "BEGIN EXCLUSIVE", true, false},
  };
  for (const Holder& h : holders) {
    SCOPED_TRACE(h.what);
    TestDistrict district;
    QWidget main;
    main.setObjectName(QStringLiteral("frmTaxCollector"));
    district.db().setBusyTimeout(20);
    const QString backup = district.dir() + QStringLiteral("/MC-Taxcoll-250.bkp");
    const int comments = gConnection.scalar(QStringLiteral("SELECT count(*) FROM TCComments")).toInt();
    ASSERT_GT(comments, 0);

    ScriptedPrompter prompts;
    QPointer<QWidget> w = TaskWindowInstance(QStringLiteral("frmBackupData"));
    ASSERT_TRUE(w);
    w->show();
    {
      Db other;
      ASSERT_TRUE(other.open(district.path()));
      other.exec(QString::fromLatin1(h.begin));
      other.scalar(QStringLiteral("SELECT count(*) FROM TCMaster"));
      if (h.changes) other.exec(QStringLiteral("DELETE FROM TCComments"));
      w->findChild<QPushButton*>(QStringLiteral("cmdBackup"))->click();
      other.exec(QStringLiteral("ROLLBACK"));
    }
    ASSERT_FALSE(prompts.texts().isEmpty());
    EXPECT_TRUE(gConnection.isOpen());
    if (h.backedUp) {
      EXPECT_TRUE(prompts.texts().last().startsWith(QStringLiteral("Your data has been backed up successfully!")))
          << prompts.texts().join(" | ").toStdString();
      Db copy;
      ASSERT_TRUE(copy.open(backup));
      EXPECT_EQ(copy.scalar(QStringLiteral("SELECT count(*) FROM TCComments")).toInt(), comments);
    } else {
      EXPECT_EQ(prompts.texts().last().toStdString(),
                "The database could not be backed up. The tax collector data file is in use by another program. "
                "No backup was made; please try again in a moment.");
      EXPECT_EQ(QDir(district.dir()).entryList(QDir::Files), QStringList{QStringLiteral("MC-Taxcoll-250.db")});
    }
    CloseAllTaskWindows();
  }
}
