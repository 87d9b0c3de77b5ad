#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "StartedProgram.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"
#include "utilities/DatabaseFile.h"

namespace {

// What reaches the main window's title, and the work the windows of the work
// area are given (closes, queued calls, timers), while a message box is up.
struct Watch : QObject {
  QWidget* main = nullptr;
  QObject* area = nullptr;
  bool on = false;
  int titleSets = 0, areaWork = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!on) return false;
    if (o == main && (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::ModifiedChange)) ++titleSets;
    const bool work = e->type() == QEvent::Close || e->type() == QEvent::MetaCall || e->type() == QEvent::Timer;
    for (QObject* p = o; work && p; p = p->parent())
      if (p == area) {
        ++areaWork;

        break;
      }
    return false;
  }
};

// Answers as ScriptedPrompter, and each message stands on the screen as a real
// modal box for a while, as the collector reads it; what the program does
// meanwhile is counted per message.
struct ReadingPrompter : ScriptedPrompter {
  Watch* watch = nullptr;
  struct Seen {
    QString text;
    int titleSets, areaWork;
  };
  std::vector<Seen> seen;
  MsgAnswer message(const MessageRequest& r) override {
    const MsgAnswer a = ScriptedPrompter::message(r);
    QMessageBox box(QApplication::activeWindow());
    box.setText(r.text);
    watch->titleSets = watch->areaWork = 0;
    watch->on = true;
    QTimer::singleShot(250, &box, [&box] { box.done(0); });
    box.exec();
    watch->on = false;
    seen.push_back({r.text, watch->titleSets, watch->areaWork});
    return a;
  }
};

struct Utility {
  const char* name;
  std::function<void(frmTaxCollector&)> run;  // starts it and presses its button
  const char* finished;                       // its last message
};

// Presses the button once the window is up, from the event loop. The look
// goes with the main window: a case that fails before the window comes up
// leaves nothing pressing buttons in the tests after it.
void PressWhenShown(frmTaxCollector& main, const char* window, const char* button) {
  auto* poll = new QTimer(&main);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, window, button] {
    QPointer<QWidget> w = ExistingTaskWindow(QString::fromLatin1(window));
    if (!w || !w->isVisible()) return;
    poll->deleteLater();
    poll->stop();
    w->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    // A utility that stays open failed: the test goes on to say so.
    if (w && w->isVisible()) w->close();
  });
  poll->start();
}

const Utility kUtilities[] = {
    {"back-up",
     [](frmTaxCollector& main) {
       PressWhenShown(main, "frmBackupData", "cmdBackup");
       main.findChild<QAction*>("mnuUtilitiesBackup")->trigger();
     },
     "Your data has been backed up successfully!"},
    {"restore",
     [](frmTaxCollector& main) {
       const DatabaseLocation file = LocateDatabaseFile();
       ASSERT_TRUE(WriteCheckedCopy(file.path(), file.folder + file.defaultBackupName(), CopyKind::Snapshot, nullptr));
       PressWhenShown(main, "frmRestoreData", "cmdRestore");
       main.findChild<QAction*>("mnuUtilitiesRestore")->trigger();
     },
     "Your data has been restored successfully!"},
    {"verification",
     [](frmTaxCollector& main) {
       main.findChild<QAction*>("mnuUtilitiesVerifyData")->trigger();
       QWidget* verify = ExistingTaskWindow("frmVerifyData");
       ASSERT_NE(verify, nullptr);
       QEventLoop loop;
       QObject::connect(verify, &QObject::destroyed, &loop, &QEventLoop::quit);
       PressWhenShown(main, "frmVerifyData", "cmdVerify");
       loop.exec();
     },
     "Data Integrity Check Completed Succesfully!"},
    {"back-up at shut-down",
     [](frmTaxCollector& main) {
       PressWhenShown(main, "frmBackupData", "cmdBackup");
       main.close();  // the back-up question is answered Yes
     },
     "Your data has been backed up successfully!"},
};

}  // namespace

// The data utilities close the task windows before they touch the file. With
// five windows open, their last message stands while the program rests: the
// main window's title is not set over and over, the closed windows do not keep
// closing, and once the utility is done the windows are gone.
TEST(UtilitiesUnderTaskWindows, TheLastMessageStandsWhileTheProgramRests) {
  for (const Utility& u : kUtilities) {
    SCOPED_TRACE(u.name);
    TestDistrict district;
    district.writeOdbcIni();
    ReadingPrompter prompts;
    frmTaxCollector main(district.db());
    Watch watch;
    watch.main = &main;
    watch.area = main.workArea();
    prompts.watch = &watch;
    qApp->installEventFilter(&watch);
    ASSERT_TRUE(main.MDIForm_Load(QString()));
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    for (const char* item : {"mnuREQueryComments", "mnuREQueryTC", "mnuREPaymentsReceivePayments",
                             "mnuREPaymentsVoidReceipt", "mnuREQueryReceipts"}) {
      main.findChild<QAction*>(item)->trigger();
      QCoreApplication::processEvents();
    }
    ASSERT_EQ(main.workArea()->subWindowList().size(), 5);

    u.run(main);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qApp->removeEventFilter(&watch);

    auto last = std::find_if(prompts.seen.begin(), prompts.seen.end(),
                             [&](const auto& s) { return s.text.startsWith(QString::fromLatin1(u.finished)); });
    ASSERT_NE(last, prompts.seen.end()) << prompts.texts().join(" | ").toStdString();
    EXPECT_LE(last->titleSets, 1);
    EXPECT_LE(last->areaWork, 10);
    EXPECT_TRUE(main.workArea()->subWindowList().isEmpty());
    for (const char* name : {"frmREComments", "frmREQueryTC", "frmREReceivePayment", "frmREVoidReceipt",
                             "frmREQueryReceipts", "frmBackupData", "frmRestoreData", "frmVerifyData"})
      EXPECT_EQ(ExistingTaskWindow(QString::fromLatin1(name)), nullptr) << name;
    if (main.isVisible()) {
      EXPECT_TRUE(district.db().isOpen());
      EXPECT_EQ(main.windowTitle(), FullCaption(district.db()));
      prompts.answer(MsgAnswer::No);
      main.close();
    }
    EXPECT_FALSE(district.db().isOpen());
  }
}

// A data utility closes the task windows as the user's close does: a window
// holding an unfinished entry asks first. Kept, the utility stops there with
// nothing done (the file as it was, the connection open, the window and its
// entry as they were); let go, the utility goes on.
TEST(UtilitiesUnderTaskWindows, AWindowKeptWithItsEntryStopsTheUtility) {
  struct Case {
    const char* window;
    const char* button;
    const char* kept;  // said after the window was kept
    const char* done;  // said when the utility went on
  };
  const Case cases[] = {
      {"frmBackupData", "cmdBackup", "A window was kept open with its unfinished entry. No backup was made.",
       "Your data has been backed up successfully!"},
      {"frmRestoreData", "cmdRestore", "File Not Restored", "Your data has been restored successfully!"},
      {"frmVerifyData", "cmdVerify",
       "Data Integrity Check DID NOT Complete Succesfully!\n\nA window was kept open with its unfinished entry. The "
       "file "
       "was not compacted.",
       "Data Integrity Check Completed Succesfully!"},
  };
  const QString question = QStringLiteral("Discard the entry for bill 1?");
  for (const Case& c : cases)
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
      SCOPED_TRACE(std::string(c.window) + (answer == MsgAnswer::No ? ", kept" : ", let go"));
      StartedProgram program;
      ASSERT_TRUE(program.start());
      auto& [district, prompts, main] = program;
      const DatabaseLocation file = LocateDatabaseFile();
      ASSERT_TRUE(WriteCheckedCopy(file.path(), file.folder + file.defaultBackupName(), CopyKind::Snapshot, nullptr));
      if (QString::fromLatin1(c.window) == QLatin1String("frmBackupData"))
        QFile::remove(file.folder + file.defaultBackupName());
      QPointer<QWidget> pay = ShowTaskWindow(QStringLiteral("frmREReceivePayment"));
      ASSERT_NE(pay, nullptr);
      auto* bill = pay->findChild<QLineEdit*>("txtBillNo");
      bill->setFocus();
      QTest::keyClicks(bill, "1");
      QTest::keyClick(bill, Qt::Key_Tab);
      auto* payor = pay->findChild<QLineEdit*>("txtPayor");
      QTest::keyClicks(payor, "BOB PAYOR");
      const QString before = DataDump(district.db());

      QWidget* utility = ShowTaskWindow(QString::fromLatin1(c.window));
      ASSERT_NE(utility, nullptr);
      QCoreApplication::processEvents();
      prompts.clear();
      prompts.answerTo(question, answer);  // every other question Yes: restore this file
      utility->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

      const QStringList texts = prompts.texts();
      EXPECT_EQ(texts.count(question), 1) << texts.join(" | ").toStdString();
      if (answer == MsgAnswer::No) {
        EXPECT_TRUE(pay && pay->isVisible());
        EXPECT_EQ(payor->text().toStdString(), "BOB PAYOR");
        EXPECT_TRUE(district.db().isOpen());
        EXPECT_TRUE(DataDump(district.db()) == before) << "the file was changed";
        EXPECT_EQ(texts.last().toStdString(), *c.kept ? c.kept : question.toStdString());
        if (QString::fromLatin1(c.window) == QLatin1String("frmBackupData")) {
          EXPECT_FALSE(QFile::exists(file.folder + file.defaultBackupName()));
        }
      } else {
        EXPECT_TRUE(pay.isNull());
        EXPECT_TRUE(texts.join('\n').contains(QString::fromLatin1(c.done))) << texts.join(" | ").toStdString();
      }
      prompts.answerTo(question, MsgAnswer::Yes).answer(MsgAnswer::No);  // no back-up
      main.close();
    }
}
