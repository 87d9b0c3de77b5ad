// The shared edge of commands: what its message says, and that an error
// thrown inside a connected handler ends there.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <stdexcept>

#include "db/BillVersion.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "platform/KeptJournals.h"
#include "shell/CommandGuard.h"
#include "shell/DatabaseErrors.h"
#include "shell/Globals.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

TEST(CommandGuard, TheMessageNamesTheActionWhatWasNotDoneAndTheReason) {
  struct Case {
    CommandAction action;
    std::function<void()> fails;
    const char* said;
  };
  const Case cases[] = {
      {PrintAction("The receipt report"), [] { throw DbError("no such table: TCAdjust", "SELECT"); },
       "The receipt report could not be printed. Nothing was printed.\n\nno such table: TCAdjust"},
      {PreviewAction("The receipt report"), [] { throw DbError("database is locked", "SELECT", true); },
       "The receipt report could not be previewed. The tax collector data file is in use by another program. "
       "Nothing was shown; please try again in a moment."},
      {ChangeAction("The payment could not be posted."),
       [] { throw std::overflow_error("The amount 1E+20 is too large."); },
       "The payment could not be posted. Nothing was changed.\n\nThe amount 1E+20 is too large."},
      // A file that cannot be written is told in the program's words, naming
      // the file, or its folder when that is what is read-only; a file moved
      // away under the connection is not read-only.
      {ChangeAction("The payment could not be posted."),
       [] { throw DbError("attempt to write a readonly database", "BEGIN IMMEDIATE", false, 8, "/data/d.db"); },
       "The payment could not be posted. The tax collector data file /data/d.db is read-only. Nothing was changed."},
      {PrintAction("The certification"),
       [] { throw DbError("attempt to write a readonly database", "INSERT", false, 1544, "/data/d.db"); },
       "The certification could not be printed. The tax collector data file /data/d.db cannot be changed: its "
       "folder /data is read-only. Nothing was printed."},
      {ChangeAction("The payment could not be posted."),
       [] { throw DbError("attempt to write a readonly database", "INSERT", false, 1032, "/data/d.db"); },
       "The payment could not be posted. Nothing was changed.\n\nattempt to write a readonly database"},
      // A driver's tail on the engine's words is left off.
      {ShowAction("The bill could not be looked up."),
       [] { throw DbError("no such column: Map3 Unable to execute statement", "SELECT"); },
       "The bill could not be looked up. Nothing was shown.\n\nno such column: Map3"},
  };
  for (const Case& c : cases) {
    ScriptedPrompter prompts;
    EXPECT_FALSE(RunGuarded(nullptr, c.action, c.fails));
    EXPECT_EQ(prompts.texts().join("|").toStdString(), c.said);
  }
  ScriptedPrompter quiet;
  EXPECT_TRUE(RunGuarded(nullptr, PrintAction("The refund report"), [] {}));
  EXPECT_TRUE(quiet.log.empty());
}

// Every window posts through RunPosting: it learns whether the posting was
// refused for a change at another desk, which is told as a refusal.
TEST(CommandGuard, APostingTellsTheWindowWhetherAnotherDeskChangedWhatItRestsOn) {
  struct Case {
    std::function<void()> post;
    PostingRun run;
    MsgIcon icon;
  };
  const Case cases[] = {
      {[] {}, PostingRun::Posted, MsgIcon::None},
      {[] { throw ChangedAtAnotherDesk(); }, PostingRun::ChangedAtAnotherDesk, MsgIcon::Exclamation},
      {[] { throw DbError("database is locked", "BEGIN", true); }, PostingRun::Failed, MsgIcon::Exclamation},
      {[] { throw DbError("disk I/O error", "COMMIT"); }, PostingRun::Failed, MsgIcon::Critical},
  };
  for (const Case& c : cases) {
    ScriptedPrompter prompts;
    EXPECT_EQ(RunPosting(nullptr, ChangeAction("The payment could not be posted."), c.post), c.run);
    ASSERT_EQ(prompts.log.size(), c.run == PostingRun::Posted ? 0u : 1u);
    if (c.run != PostingRun::Posted) {
      EXPECT_EQ(prompts.log[0].request.icon, c.icon);
    }
  }
  ScriptedPrompter prompts;
  RunPosting(nullptr, ChangeAction("The payment could not be posted."), [] { throw ChangedAtAnotherDesk(); });
  EXPECT_EQ(prompts.texts(), QStringList{QStringLiteral("The payment could not be posted. Nothing was changed.\n\n") +
                                         QString::fromLatin1(kBillChangedAtAnotherDesk)});
}

TEST(CommandGuard, AHandlerConnectedThroughItEndsThereWithTheWindowsCaption) {
  QWidget window;
  window.setWindowTitle("Print Refunds");
  auto* button = new QPushButton(&window);
  auto* box = new QLineEdit(&window);
  QString seen;
  QObject::connect(button, &QPushButton::clicked, &window, Guarded(&window, PrintAction("The refund report"), [] {
                     throw DbError("no such table: TCRefund", "SELECT");
                   }));
  // The signal's arguments reach a handler that takes them.
  QObject::connect(
      box, &QLineEdit::textChanged, &window,
      Guarded(&window, ShowAction("The refund could not be looked up."), [&](const QString& text) { seen = text; }));
  const int escaped = TaxCollectorApplication::escapedErrors();
  ScriptedPrompter prompts;
  button->click();
  box->setText("12");
  EXPECT_EQ(prompts.texts().join("|").toStdString(),
            "The refund report could not be printed. Nothing was printed.\n\nno such table: TCRefund");
  EXPECT_EQ(prompts.titles().join("|").toStdString(), "Print Refunds");
  EXPECT_EQ(seen, "12");
  EXPECT_EQ(TaxCollectorApplication::escapedErrors(), escaped);
}

// A reopen owed after the file was replaced under the program is the
// connection's own: the next step tries it while the connection is closed
// for want of it, and it is forgotten once the file is attached again or let
// go by a utility, so that it is never acted on while a utility holds the
// file closed, nor brings back a stale "replaced" message later.
TEST(CommandGuard, AReopenOwedIsForgottenOnceTheFileIsAttachedAgainOrLetGo) {
  TestDistrict district;
  const QString file = district.path();
  const QString kept = district.dir() + QStringLiteral("/kept.db");
  ASSERT_TRUE(QFile::copy(file, kept));
  district.db().close();
  auto owed = [&] {
    // Replaced under the connection by something that is no district file.
    EXPECT_TRUE(AttachDistrictFile(gConnection, file));
    QFile::remove(file);
    QFile text(file);
    EXPECT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database");
    text.close();
    ScriptedPrompter prompter;
    EXPECT_TRUE(ReportReplacedDatabase(QStringLiteral("Step")));
    EXPECT_FALSE(gConnection.isOpen());
    EXPECT_EQ(gConnection.reopenOwed(), file);
    EXPECT_EQ(prompter.texts().size(), 1);
    QFile::remove(file);
    EXPECT_TRUE(QFile::copy(kept, file));
  };
  const struct Case {
    const char* what;
    std::function<void()> then;
  } cases[] = {
      {"attached again", [&] { ASSERT_TRUE(AttachDistrictFile(gConnection, kept)); }},
      {"let go by a utility", [&] { gConnection.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owed();
    c.then();
    EXPECT_EQ(gConnection.reopenOwed(), QString());
    ScriptedPrompter prompter;
    EXPECT_FALSE(ReportReplacedDatabase(QStringLiteral("Step")));
    EXPECT_EQ(prompter.texts(), QStringList());
    gConnection.close();
  }
  // Owed and not let go, the next step opens the file as it is now.
  owed();
  ScriptedPrompter prompter;
  EXPECT_TRUE(ReportReplacedDatabase(QStringLiteral("Step")));
  EXPECT_TRUE(gConnection.isOpen());
  EXPECT_EQ(gConnection.reopenOwed(), QString());
  gConnection.close();
}

// A journal that is not the file's, met by a step's first look at the file,
// is kept aside (the file layer's own tests show how it is judged); the step
// tells where it was kept once it ends, as the start tells one it met.
TEST(CommandGuard, AStepTellsAJournalItKeptAsideOnceItEnds) {
  TestDistrict district;
  district.db().close();
  const QString journal = district.path() + QStringLiteral("-journal");
  // A journal's head of a change to a file of one page: taken back, it would
  // cut the district file to that page.
  QByteArray head(512, '\0');
  const unsigned char fields[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7, 0, 0, 0, 0, 0,  0,
                                  0,    0,    0,    0,    0,    1,    0,    0,    2, 0, 0, 0, 16, 0};
  std::memcpy(head.data(), fields, sizeof fields);
  QFile file(journal);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(head), head.size());
  file.close();
  const qint64 size = QFileInfo(district.path()).size();
  TakeJournalNotices();
  ScriptedPrompter prompts;
  EXPECT_TRUE(RunGuarded(nullptr, ShowAction("The bill could not be looked up."), [&] {
    Db db;
    ASSERT_TRUE(db.open(district.path()));
    EXPECT_TRUE(prompts.log.empty()) << "told before the step ended";
  }));
  ASSERT_EQ(prompts.texts().size(), 1);
  EXPECT_TRUE(prompts.texts()[0].startsWith(
      QStringLiteral("%1 stood beside the tax collector data file %2 under the name of its journal, but it was not "
                     "that file's journal: it holds no copy of the file's first page, and taking it back would cut "
                     "the file from %3 bytes to 4096.")
          .arg(journal, district.path())
          .arg(size)))
      << prompts.texts()[0].toStdString();
  EXPECT_EQ(QFileInfo(district.path()).size(), size);
}
