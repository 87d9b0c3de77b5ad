/*
 * Tests for sending real-estate distribution files by e-mail and for copying them to the desktop.
 * The fixture seeds distribution numbers and points the distribution folder, mail recipient, mail
 * program, HOME and the XDG config directory at a temporary directory. It also writes a shell
 * script in place of sendmail that stores each message it gets, and writes two distribution files.
 * Each test drives a window through cmdTransfer_Click, or calls CopyToDesktop directly, then
 * checks the prompts ScriptedPrompter recorded, the stored messages and what is left on the
 * desktop. Environment puts every variable back when the fixture is destroyed, and TearDown closes
 * both windows.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Collections.h"
#include "Windows.h"
#include "distribution/DistributionTransfer.h"
#include "distribution/frmRETransferDistributionDesktop.h"
#include "distribution/frmRETransferDistributionEMail.h"
#include "support/OtherUsers.h"
#include "platform/PartFiles.h"
#include "support/District.h"
#include "support/PlantedLinks.h"
#include "support/ScriptedPrompter.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
 public:
  // The old value is saved only the first time a name is set, so a second set of the same name
  // still restores the value from before the test; an unset variable is saved as a null
  // QByteArray.
  void set(const char* name, const QString& value) {
    if (!saved_.contains(name)) saved_.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
    qputenv(name, value.toUtf8());
  }
  // Each saved name is handled on its own: a null saved value means the variable was unset before
  // and is unset again, and any other value is written back. env is declared after files, so this
  // runs before the temporary directory is removed.
  ~Environment() {
    for (auto it = saved_.begin(); it != saved_.end(); ++it)
      if (it.value().isNull())
        qunsetenv(it.key());
      else
        qputenv(it.key(), it.value());
  }

 private:
  QMap<const char*, QByteArray> saved_;
};

// The parent folders are made first, so nested paths such as config/user-dirs.dirs can be written
// into an empty temporary directory. ASSERT_TRUE in a void helper only returns from WriteFile; the
// calling test goes on.
void WriteFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// A file that cannot be opened reads as an empty array, so checks on missing files compare against
// "".
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh district database, a fresh temporary directory and a fresh prompt script,
// so nothing sent or copied carries over.
class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seeds county distributions 1 to 3 and school distributions 1 and 2, with no municipal ones.
    // The e-mail window therefore opens with "03" and "02" in the county and school boxes and
    // leaves the municipal box blank.
    for (const auto& [cts, n] : {std::pair{"C", 1}, {"C", 2}, {"C", 3}, {"S", 1}, {"S", 2}})
      db.exec(
          "INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES (?, '2019-04-01', "
          "'2019-04-01', ?, 'RE')",
          {n, cts});
    // Every path the code under test reads from the environment lands inside the temporary
    // directory, so no real mail is sent and no real desktop is touched.
    env.set("TAXCOLL_DISTRIBUTION_DIR", files.filePath("Distributions"));
    env.set("TAXCOLL_DISTRIBUTION_MAILTO", "payover@township.example.org");
    env.set("TAXCOLL_SENDMAIL", files.filePath("sendmail"));
    // HOME and XDG_CONFIG_HOME both point into the temporary directory. The user-dirs file written
    // below names $HOME/Desktop, which is the folder made here.
    env.set("HOME", files.filePath("home"));
    env.set("XDG_CONFIG_HOME", files.filePath("config"));
    desktop = files.filePath("home/Desktop");
    QDir().mkpath(desktop);
    WriteFile(files.filePath("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    // The mail program keeps each message it is handed; it fails on a message
    // whose number has a fail-at file.
    WriteFile(files.filePath("sendmail"),
              "#!/bin/sh\ndir=\"$(dirname \"$0\")/mail\"\nmkdir -p \"$dir\"\n"
              "n=$(ls \"$dir\" | grep -c eml)\necho \"$@\" > \"$dir/args\"\ncat > \"$dir/message$n.eml\"\n"
              "[ -f \"$dir/fail-at-$n\" ] && exit 75\nexit 0\n");
    // Owner-only read, write and execute is enough for the script to be run directly by its path.
    QFile::setPermissions(files.filePath("sendmail"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only county #03 and school #02 have files. The validation cases for school #01 and county
    // #02 rely on their files being absent even though their numbers exist in tbl_DisbDates.
    WriteFile(files.filePath("Distributions/RE25County201903.txt"), "C|201903|1234.56\r\n");
    WriteFile(files.filePath("Distributions/RE25School201902.txt"), "S|201902|99.00\r\n");
  }
  // Closing both windows here keeps a window that a failed check left open from being reused by
  // the next test.
  void TearDown() override {
    CloseWindow("frmRETransferDistributionEMail");
    CloseWindow("frmRETransferDistributionDesktop");
  }
  // Reads message0.eml, message1.eml and so on up to the first missing number, so the list is in
  // send order. The script numbers each message by counting the .eml files already there.
  QStringList messages() {
    QStringList m;
    for (int i = 0; QFile::exists(files.filePath(QString("mail/message%1.eml").arg(i))); ++i)
      m << QString::fromUtf8(ReadFile(files.filePath(QString("mail/message%1.eml").arg(i))));
    return m;
  }

  // district is declared first because db is a reference into it and must outlive every use.
  TestDistrict district;
  Db& db = district.db();
  ScriptedPrompter prompts;
  QTemporaryDir files;
  Environment env;
  QString desktop;
};

// Municipal files use the word TwpBoroCity in their name. The folder comes from
// TAXCOLL_DISTRIBUTION_DIR when it is set, and otherwise from a Distributions folder beside the
// district database.
TEST_F(TransferTest, FilesAreNamedByDistrictBodyAndKeyBesideTheDatabase) {
  EXPECT_EQ(DistributionFileName("25", Body::Municipal, "201903"), "RE25TwpBoroCity201903.txt");
  EXPECT_EQ(DistributionFolder(db), QDir::cleanPath(files.filePath("Distributions")));
  // This bypasses env, but env already saved this name in SetUp, so its destructor still puts the
  // value back.
  qunsetenv("TAXCOLL_DISTRIBUTION_DIR");
  EXPECT_EQ(DistributionFolder(db), QFileInfo(district.path()).absoluteDir().filePath("Distributions"));

  auto w = OpenWindow<frmRETransferDistributionEMail>("frmRETransferDistributionEMail");
  EXPECT_EQ(w->windowTitle(), "Transfer Distribution File - EMail");
  EXPECT_EQ(Find<QLineEdit>(w, "txtCDisbNum")->text(), "03");
  EXPECT_EQ(Find<QLineEdit>(w, "txtTDisbNum")->text(), "");
  EXPECT_EQ(Find<QLineEdit>(w, "txtSDisbNum")->text(), "02");
  EXPECT_FALSE(Find<QCheckBox>(w, "chkCounty")->isChecked());
}

// Every ticked body is checked before any mail goes out, and only the first failing check is
// shown.
TEST_F(TransferTest, ChecksEveryTickedNumberAndFileBeforeSendingAnything) {
  auto w = OpenWindow<frmRETransferDistributionEMail>("frmRETransferDistributionEMail");
  Find<QCheckBox>(w, "chkCounty")->setChecked(true);
  Find<QCheckBox>(w, "chkSchool")->setChecked(true);
  // The municipal box is not ticked, so its non-numeric text must not cause a refusal.
  Find<QLineEdit>(w, "txtTDisbNum")->setText("zz");  // not ticked: ignored
  struct Case {
    QString county, school, message, countyAfter, schoolAfter;
  };
  // Each case gives the message expected and how both boxes look afterwards. Blanks count as
  // empty. A failing box is cleared. A number such as "3" is padded to "03" only once both boxes
  // pass their format checks: with "3" and an empty school box the county box stays "3", but with
  // "3" and "1" it becomes "03" and the school check fails on the missing file for #01.
  const Case cases[] = {
      {"  ", "2", "County Distribution Number Must Be Specified", "", "2"},
      {"a1", "2", "County Distribution Number Must Be Numeric", "", "2"},
      {"3", "", "School Distribution Number Must Be Specified", "3", ""},
      {"3", "1", "School Distribution File #01 has not yet been created.", "03", ""},
      {"2", "2", "County Distribution File #02 has not yet been created.", "", "2"},
  };
  for (const Case& c : cases) {
    Find<QLineEdit>(w, "txtCDisbNum")->setText(c.county);
    Find<QLineEdit>(w, "txtSDisbNum")->setText(c.school);
    // Clearing here means texts() holds only this round's messages.
    prompts.clear();
    w->cmdTransfer_Click();
    ASSERT_EQ(prompts.texts(), QStringList{c.message});
    EXPECT_EQ(prompts.log[0].request.title, "Enter Distribution Number");
    EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Exclamation);
    EXPECT_EQ(Find<QLineEdit>(w, "txtCDisbNum")->text(), c.countyAfter) << c.message.toStdString();
    EXPECT_EQ(Find<QLineEdit>(w, "txtSDisbNum")->text(), c.schoolAfter) << c.message.toStdString();
  }
  // No case reaches the mail program, and the window stays open after every refusal.
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(Closed(w));
}

TEST_F(TransferTest, MailsOneMessageWithItsFilePerTickedBody) {
  auto w = OpenWindow<frmRETransferDistributionEMail>("frmRETransferDistributionEMail");
  Find<QCheckBox>(w, "chkCounty")->setChecked(true);
  Find<QCheckBox>(w, "chkSchool")->setChecked(true);
  // Only the county number is typed; the school number is the "02" the window filled in when it
  // opened.
  Find<QLineEdit>(w, "txtCDisbNum")->setText("3");
  w->cmdTransfer_Click();

  EXPECT_EQ(prompts.texts(), (QStringList{"County R/E Distribution # 03 has been E-Mailed",
                                          "School R/E Distribution # 02 has been E-Mailed"}));
  EXPECT_EQ(prompts.log[0].request.title, "Transfer Distribution By EMail");
  EXPECT_TRUE(Closed(w));
  // The script overwrites args on each call, so this checks the arguments of the last message
  // sent.
  EXPECT_EQ(QString::fromUtf8(ReadFile(files.filePath("mail/args"))).trimmed(), "-t -oi");
  const QStringList sent = messages();
  ASSERT_EQ(sent.size(), 2);
  const QString& county = sent[0];
  EXPECT_TRUE(county.contains("To: payover@township.example.org\r\n"));
  EXPECT_TRUE(county.contains("Subject: County R/E Distribution # 03 - District 25-0\r\n"));
  EXPECT_TRUE(county.contains("\r\n\r\nCounty R/E Distribution # 03 - District 25-0\r\n"));
  EXPECT_EQ(county.count("Content-Disposition: attachment"), 1);
  // Captures the base64 body between the blank line after the attachment's filename header and the
  // next boundary line, which starts with "--".
  const auto attachment =
      QRegularExpression("filename=\"RE25County201903\\.txt\"\r\n\r\n([A-Za-z0-9+/=\r\n]+)\r\n--").match(county);
  ASSERT_TRUE(attachment.hasMatch());
  // Base64 lines are broken with CRLF, so the breaks are removed before decoding. The decoded text
  // matches the distribution file byte for byte.
  EXPECT_EQ(QByteArray::fromBase64(attachment.captured(1).remove("\r\n").toLatin1()), "C|201903|1234.56\r\n");
  EXPECT_TRUE(sent[1].contains("Subject: School R/E Distribution # 02 - District 25-0\r\n"));
  EXPECT_TRUE(sent[1].contains("filename=\"RE25School201902.txt\""));
}

TEST_F(TransferTest, AFailedMessageIsReportedAfterTheConfirmationsOfThoseThatWent) {
  // The fail-at file makes the script exit with code 75 on message number 1, the school message,
  // after that message has already been stored.
  WriteFile(files.filePath("mail/fail-at-1"), "");
  auto w = OpenWindow<frmRETransferDistributionEMail>("frmRETransferDistributionEMail");
  Find<QCheckBox>(w, "chkCounty")->setChecked(true);
  Find<QCheckBox>(w, "chkSchool")->setChecked(true);
  w->cmdTransfer_Click();
  EXPECT_EQ(prompts.texts(),
            (QStringList{"County R/E Distribution # 03 has been E-Mailed",
                         "Error Sending Email - Please make sure that you have already created the distribution file "
                         "and have entered the correct distribution number.\n\nThe mail program " +
                             files.filePath("sendmail") + " ended with code 75."}));
  EXPECT_EQ(prompts.log[1].request.title, "Transfer Distribution By EMail");
  // Both messages are stored because the script saves the message before it exits with the failure
  // code.
  EXPECT_EQ(messages().size(), 2);  // the county message went out first
  // A failed send keeps the window open, while the fully successful run above closes it.
  EXPECT_FALSE(Closed(w));
}

TEST_F(TransferTest, CopiesToTheDesktopReplacingAFileOfTheSameName) {
  // The stale copy is overwritten, not kept beside the new one.
  WriteFile(desktop + "/RE25County201903.txt", "an older copy");
  auto w = OpenWindow<frmRETransferDistributionDesktop>("frmRETransferDistributionDesktop");
  EXPECT_EQ(Find<QPushButton>(w, "cmdTransfer")->text(), "&Copy To Desktop");
  Find<QCheckBox>(w, "chkCounty")->setChecked(true);
  w->cmdTransfer_Click();
  EXPECT_EQ(prompts.texts(), QStringList{"County R/E Distribution # 03 has been copied to your desktop."});
  EXPECT_EQ(prompts.log[0].request.title, "Transfer Distribution To Desktop");
  EXPECT_EQ(ReadFile(desktop + "/RE25County201903.txt"), "C|201903|1234.56\r\n");
  EXPECT_TRUE(Closed(w));

  // Without a desktop folder the copy fails instead of landing elsewhere.
  QDir(desktop).removeRecursively();
  prompts.clear();
  w = OpenWindow<frmRETransferDistributionDesktop>("frmRETransferDistributionDesktop");
  Find<QCheckBox>(w, "chkSchool")->setChecked(true);
  w->cmdTransfer_Click();
  EXPECT_EQ(prompts.texts(), QStringList{"Error Copying File(s) To Desktop\n\nThere is no desktop folder."});
  EXPECT_EQ(prompts.log[0].request.title, "Transfer Distribution To Desktop");
  EXPECT_FALSE(Closed(w));
  EXPECT_FALSE(QFile::exists(files.filePath("home/RE25School201902.txt")));
  EXPECT_FALSE(QFile::exists("/RE25School201902.txt"));
}

// Whatever stands under the copy's name on the desktop: a link (to the
// district file, to another file, to nowhere) is replaced by the copy, never
// followed, and never stops a later copy.
TEST_F(TransferTest, TheDesktopCopyReplacesALinkAtItsNameWithoutFollowingIt) {
  // Copies straight through CopyToDesktop, so each planted link can be checked without going
  // through the window.
  const QString source = files.filePath("Distributions/RE25County201903.txt");
  const QString destination = desktop + "/RE25County201903.txt";
  QTemporaryDir elsewhere;
  for (const PlantedLink& link : LinksToPlant(district.path(), elsewhere.path())) {
    SCOPED_TRACE(link.what);
    // A link is planted at the copy's name on each round, so each kind from LinksToPlant is
    // checked against a fresh copy.
    PlantedAt planted(link, destination);
    ASSERT_TRUE(planted.planted());
    QString error;
    ASSERT_TRUE(CopyToDesktop(source, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(destination).isSymLink());
    EXPECT_EQ(ReadFile(destination), "C|201903|1234.56\r\n");
    EXPECT_TRUE(planted.targetUnchanged());
    // The desktop then holds only the copy: no link, no leftover temporary file and nothing
    // written under another name.
    EXPECT_EQ(QDir(desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"RE25County201903.txt"});
  }
}

// A copy that cannot be made tells why, through the window, and leaves what
// stood under the name as it was.
TEST_F(TransferTest, ADesktopCopyThatCannotBeMadeTellsWhy) {
  const QString destination = desktop + "/RE25County201903.txt";
  // Opens a fresh window for each attempt, ticks only the county, and expects the window to stay
  // open with exactly one prompt. value(0) returns an empty string if no prompt was shown.
  auto copyCounty = [&] {
    prompts.clear();
    auto w = OpenWindow<frmRETransferDistributionDesktop>("frmRETransferDistributionDesktop");
    Find<QCheckBox>(w, "chkCounty")->setChecked(true);
    w->cmdTransfer_Click();
    EXPECT_FALSE(Closed(w));
    CloseWindow("frmRETransferDistributionDesktop");
    EXPECT_EQ(prompts.log.size(), 1u);
    return prompts.texts().value(0);
  };
  auto onDesktop = [&] {
    return QDir(desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };

  // A folder at the copy's name is refused. What it holds is left alone, and no temporary file is
  // left beside it.
  ASSERT_TRUE(QDir().mkdir(destination));
  WriteFile(destination + "/kept.txt", "the clerk's");
  EXPECT_EQ(copyCounty(), "Error Copying File(s) To Desktop\n\n" + destination +
                              " is a folder: the file was not copied in its place.");
  EXPECT_EQ(ReadFile(destination + "/kept.txt"), "the clerk's");
  EXPECT_EQ(onDesktop(), QStringList{"RE25County201903.txt"});
  ASSERT_TRUE(QDir(destination).removeRecursively());

  // The distribution file is gone from its folder meanwhile.
  QString error;
  // A missing source is reported with its full path and the system's reason. The desktop stays
  // empty, so nothing partial is written.
  EXPECT_FALSE(CopyToDesktop(files.filePath("Distributions/RE25County209999.txt"), &error));
  EXPECT_EQ(error,
            files.filePath("Distributions/RE25County209999.txt") + " could not be read: No such file or directory.");
  EXPECT_TRUE(onDesktop().isEmpty());

  // A desktop the clerk may not write.
  WriteFile(destination, "an older copy");
  // open is owner rwx plus read and execute for group and others. The temporary directory gets it
  // so that another user can pass through it, and the desktop loses owner write.
  const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
  ASSERT_TRUE(QFile::setPermissions(files.path(), open));
  ASSERT_TRUE(QFile::setPermissions(desktop, open & ~QFileDevice::WriteOwner));
  QString told;
  {
    AsOrdinaryUser clerk;
    ASSERT_TRUE(clerk.ok());
    told = copyCounty();
  }
  // The message names PartName(destination), because creating that temporary file is the step that
  // fails. The older copy stays as it was.
  EXPECT_EQ(told, "Error Copying File(s) To Desktop\n\n" + PartName(destination) + " could not be made: its folder " +
                      desktop + " is read-only.");
  EXPECT_EQ(ReadFile(destination), "an older copy");
  EXPECT_EQ(onDesktop(), QStringList{"RE25County201903.txt"});
  // Owner write is given back so that QTemporaryDir can delete the desktop when the fixture ends.
  ASSERT_TRUE(QFile::setPermissions(desktop, open));
}

// What a copy stopped midway left on the desktop goes at the next copy;
// another copy being written stays, and so does every name of another shape,
// an earlier version's unfinished copy ("RE....txt.part") as much as the
// clerk's: the two cannot be told apart.
TEST_F(TransferTest, TheNextDesktopCopyRemovesWhatAnEarlierOneLeft) {
  // Two leftovers named by PartName are planted: one for the copy being made and one for another
  // distribution. Both are expected to be gone afterwards.
  WriteFile(PartName(desktop + "/RE25County201903.txt"), "half a copy");
  WriteFile(PartName(desktop + "/RE25School201901.txt"), "half of another");
  WriteFile(desktop + "/RE25County201812.txt.part", "an earlier version's half, or the clerk's");
  WriteFile(desktop + "/notes.txt.part", "the clerk's");
  const QString beingWritten = PartName(desktop + "/RE25TwpBoroCity201902.txt");
  // A PartName file held open through OwnFile stands for a copy still being written; it must
  // survive.
  OwnFile writing(beingWritten);
  ASSERT_TRUE(writing.isOpen()) << writing.failure().toStdString();
  QString error;
  ASSERT_TRUE(CopyToDesktop(files.filePath("Distributions/RE25County201903.txt"), &error)) << error.toStdString();
  QStringList left = QDir(desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  left.sort();
  QStringList kept{"RE25County201903.txt", QFileInfo(beingWritten).fileName(), "RE25County201812.txt.part",
                   "notes.txt.part"};
  kept.sort();
  // After sorting, the desktop holds only the new copy, the open part file and the two names
  // ending in ".txt.part".
  EXPECT_EQ(left, kept);
  EXPECT_EQ(ReadFile(desktop + "/RE25County201903.txt"), "C|201903|1234.56\r\n");
  EXPECT_EQ(ReadFile(desktop + "/RE25County201812.txt.part"), "an earlier version's half, or the clerk's");
  EXPECT_EQ(ReadFile(desktop + "/notes.txt.part"), "the clerk's");
  writing.discard();
}

}  // namespace
