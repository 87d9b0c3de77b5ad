#include <gtest/gtest.h>

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include "UtilitiesSupport.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/frmMessage.h"
#include "support/District.h"
#include "support/PlantedLinks.h"
#include "support/ScriptedPrompter.h"
#include "utilities/DataFileMail.h"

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

class DataFileMail : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllTaskWindows(); }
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
