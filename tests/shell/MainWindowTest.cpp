/*
 * Checks the tax collector's main window from outside: the menu bar it builds against the stored
 * menu table, how menu commands open task windows in the work area, start-up and shut-down against
 * a test district's database, and the wait message. Walk flattens the built menus into Item rows,
 * so a single comparison covers order, nesting, captions and visibility. The shut-down test reruns
 * this same test binary as a child process filtered to ProgramEndedChild, which otherwise skips
 * itself, and judges it by its exit status and output. ScriptedPrompter records each message box's
 * text, title, buttons and icon and supplies queued answers.
 */
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "shell/MainMenu.h"
#include "shell/Program.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"
#include "shell/frmLogo.h"
#include "shell/frmMessage.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/RealBoxes.h"
#include "support/ScriptedPrompter.h"
#include "support/VirtualDisplay.h"

namespace {

// The menu as the user finds it: level, name, caption and stored state
// ("hidden", "disabled", "separator"), walking the built menus in order.
struct Item {
  // Depth in the menu tree: 1 for a menu-bar entry, one more for each submenu below it.
  int level;
  // state joins its flags with spaces, separator before hidden, so a hidden separator reads
  // "separator hidden" and a plain visible item has an empty state.
  QString name, caption, state;
  bool operator==(const Item&) const = default;
};

// Depth-first and pre-order: each action is recorded before its submenu's actions, so a submenu's
// items follow their parent directly, as the expected table lists them. When all is not null, it
// receives the QAction pointers in the same order, so later checks can pair them with
// MainMenuEntries by index.
void Walk(const QList<QAction*>& actions, int level, std::vector<Item>& out, std::vector<QAction*>* all) {
  for (QAction* a : actions) {
    QStringList state;
    if (a->isSeparator()) state << "separator";
    if (!a->isVisible()) state << "hidden";
    // A separator is recorded with the caption "-" whatever text it holds, which keeps the
    // expected rows independent of separator text.
    out.push_back({level, a->objectName(), a->isSeparator() ? "-" : a->text(), state.join(' ')});
    if (all) all->push_back(a);
    if (a->menu()) Walk(a->menu()->actions(), level + 1, out, all);
  }
}

// Compared as a whole string against the recorded prompt, so it must match the shut-down question
// character for character.
const char* const kBackupQuestion =
    "It is recommended that you back up your data to avoid any accidentalal data loss. Would you like to "
    "backup your data now?";

}  // namespace

// The trailing spaces in the Utilities and Printers captions are part of the comparison.
TEST(MainMenu, WholeTreeInStoredOrderWithExactCaptions) {
  const std::vector<Item> expected = {
      {1, "mnuREPayments", "&Payments", ""},
      {2, "mnuREPaymentsReceivePayments", "&Receive Payment", ""},
      {2, "mnuREPaymentsAdjustTaxBill", "&Adjust Tax Bill", ""},
      {2, "mnuREPaymentsChangeAddress", "&Change Address", ""},
      {2, "mnuREPaymentsVoidReceipt", "&Void Receipt", ""},
      {2, "mnuREPaymentsDash1", "-", "separator"},
      {2, "mnuREPaymentsReprintReceipt", "Re&print Receipt", ""},
      {2, "mnuREPaymentsDash2", "-", "separator hidden"},
      {2, "mnuREPaymentsMortgageCompanies", "&Update From Mortgage Companies", "hidden"},
      {1, "mnuREQuery", "&Query", ""},
      {2, "mnuREQueryTC", "&Query Taxpayers", ""},
      {2, "mnuREQueryIndividual", "Query &Individual Taxpayer", ""},
      {2, "mnuREQueryReceipts", "Query &Receipts", ""},
      {2, "mnuREQueryDash1", "-", "separator"},
      {2, "mnuREQueryComments", "&Comments", ""},
      {1, "mnuREDistribution", "&Distribution", ""},
      {2, "mnuREDistributionDistributeReceipts", "&Distribute Receipts", ""},
      {2, "mnuREDistributionPrintCounty", "Print &County Distribution", ""},
      {2, "mnuREDistributionPrintTwp", "Print &Twp/Boro/City Distribution", ""},
      {2, "mnuREDistributionPrintSchool", "Print &School Distribution", ""},
      {2, "mnuREDistributionDash1", "-", "separator"},
      {2, "mnuREDistributionTransferEmail", "Transfer Distribution File - &Email", "hidden"},
      {2, "mnuREDistributionTransferDesktop", "Transfer Distribution File - Desk&top", "hidden"},
      {2, "mnuREDistributionDash2", "-", "separator hidden"},
      {2, "mnuREDistributionRefunds", "Distribute &Refunds", ""},
      {2, "mnuREDistributionPrintRefunds", "Print Distributed Re&funds", ""},
      {2, "mnuREDistributionDash3", "-", "separator"},
      {2, "mnuREDistributionReversal", "Re&verse Distribution", ""},
      {1, "mnuREReports", "&Reports", ""},
      {2, "mnuREReportsPrintReciepts", "Print &Receipts For Deposit", ""},
      {3, "mnuREReportsPrintReceiptsRecnum", "&Receipt Number Order", ""},
      {3, "mnuREReportsPrintReceiptsBill", "&Bill Number Order", ""},
      {3, "mnuREReportsPrintReceiptsDate", "&Date Credited Order", ""},
      {2, "mnuREReportsPrintVoidedReceipts", "Print &Voided Receipts", "hidden"},
      {2, "mnuREReportsDash1", "-", "separator"},
      {2, "mnuREReportsPrintRefunds", "Print Refunds", ""},
      {2, "mnuREReportsPrintPaidRefunds", "Print Refunds Of Paid Bills", ""},
      {2, "mnuREReportsDash2", "-", "separator"},
      {2, "mnuREReportsPrintAddressChanges", "Print &Address Changes", ""},
      {2, "mnuREReportsPrintAdjustments", "Print A&djustments", ""},
      {2, "mnuREReportsDash3", "-", "separator"},
      {2, "mnuREReportsPrintTaxBillsCT", "Print &C/T Tax Bill", ""},
      {2, "mnuREReportsPrintTaxBillsSC", "Print &SC Tax Bill", ""},
      {2, "mnuREReportsPrintSummaryReport", "Print &Summary Report", ""},
      {2, "mnuREReportsDash4", "-", "separator"},
      {2, "mnuREReportsPrintReturnsProof", "Print R&eturns Proof", ""},
      {2, "mnuREReportsPrintLeftForCollectionReport", "Print &Left For Collection Report", ""},
      {2, "mnuREReportsPrintIneligibleAct1Report", "Print &Ineligible Act 1 Report", ""},
      {2, "mnuREReportsDash5", "-", "separator"},
      {2, "mnuREReportsPrintSecondNoticesCT", "Print &Municipal Second Notices", ""},
      {2, "mnuREReportsPrintSecondNoticesSC", "Print School Second &Notices", ""},
      {1, "mnuLienCertification", "Lien Certification", ""},
      {1, "mnuAct169Report", "Act &169 Report", ""},
      {1, "mnuUtilities", "&Utilities     ", ""},
      {2, "mnuUtilitiesMillages", "Maintain &Millages", ""},
      {3, "mnuUtilitiesMillagesCounty", "&County", ""},
      {3, "mnuUtilitiesMillagesTwp", "&Twp/Boro/City", ""},
      {3, "mnuUtilitiesMillagesSchool", "&School", ""},
      {2, "mnuUtilitiesDash1", "-", "separator"},
      {2, "mnuUtilitiesZipAndEmail", "Zip and Email Data File To &Support", ""},
      {2, "mnuUtilitiesDash2", "-", "separator"},
      {2, "mnuUtilitiesCreateReturnsFile", "Create &Left For Collection File", ""},
      {2, "mnuUtilitiesDash3", "-", "separator"},
      {2, "mnuUtilitiesBackup", "&Backup Database", ""},
      {2, "mnuUtilitiesRestore", "&Restore Database", ""},
      {2, "mnuUtilitiesDash4", "-", "separator"},
      {2, "mnuUtilitiesVerifyData", "&Verify Data Integrity", ""},
      {1, "mnuPrinters", "Prin&ters     ", ""},
  };
  // No database and no load: the menus already exist once the window is constructed.
  frmTaxCollector main;
  std::vector<Item> built;
  std::vector<QAction*> actions;
  Walk(main.menuBar()->actions(), 1, built, &actions);
  // Checked before the loop so that indexing built can never run past its end.
  ASSERT_EQ(built.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(built[i].level, expected[i].level) << i;
    EXPECT_EQ(built[i].name, expected[i].name) << i;
    // The item's name in the failure message points straight at the wrong row.
    EXPECT_EQ(built[i].caption, expected[i].caption) << expected[i].name.toStdString();
    EXPECT_EQ(built[i].state, expected[i].state) << expected[i].name.toStdString();
  }
  // Available: every shown command whose window is part of the program (Qt
  // reports a hidden action unavailable); no item has a shortcut key.
  const auto entries = MainMenuEntries();
  // Pairing by index holds only while MainMenuEntries lists items in the same depth-first order in
  // which Walk visits the menus.
  ASSERT_EQ(entries.size(), actions.size());
  for (size_t i = 0; i < actions.size(); ++i) {
    const MenuEntry& e = entries[i];
    // An entry with an empty window name is enabled whenever it is visible; one naming a window
    // also needs that window registered. A hidden entry is expected to be disabled, whatever its
    // window.
    const bool expectEnabled = e.visible && (!*e.window || IsTaskWindowRegistered(e.window));
    EXPECT_EQ(actions[i]->isEnabled(), expectEnabled) << e.name;
    EXPECT_TRUE(actions[i]->shortcut().isEmpty()) << e.name;
  }
  EXPECT_TRUE(main.findChild<QAction*>("mnuPrinters")->isEnabled());
}

TEST(MainMenu, ACommandShowsItsWindowOnceAndAgainAfterItClosed) {
  TestDistrict district;
  frmTaxCollector main;
  main.show();
  QAction* printers = main.findChild<QAction*>("mnuPrinters");
  // A second trigger must reuse the open window: the same pointer comes back and the work area
  // still holds one sub-window.
  printers->trigger();
  QWidget* first = ExistingTaskWindow("frmSelectPrinter");
  ASSERT_NE(first, nullptr);
  printers->trigger();
  EXPECT_EQ(ExistingTaskWindow("frmSelectPrinter"), first);
  ASSERT_EQ(main.workArea()->subWindowList().size(), 1);
  QMdiSubWindow* sub = main.workArea()->subWindowList().first();
  EXPECT_EQ(sub->widget(), first);
  EXPECT_TRUE(first->isVisible());
  // The sub-window has the window's outer size; the window what it leaves.
  EXPECT_EQ(sub->size(), QSize(320, 170));
  EXPECT_EQ(first->size(), sub->contentsRect().size());

  // QPointer clears itself when the widget is deleted, which shows that closing deleted the window
  // rather than hiding it.
  QPointer<QWidget> gone(first);
  sub->close();
  // Closing only posts the deletion; flushing DeferredDelete events carries it out before the
  // registry is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(ExistingTaskWindow("frmSelectPrinter"), nullptr);
  printers->trigger();
  EXPECT_NE(ExistingTaskWindow("frmSelectPrinter"), nullptr);
  EXPECT_EQ(main.workArea()->subWindowList().size(), 1);

  // Given again before the closed window's deletion has come round, the
  // command makes a new window; the closed one is not shown again only to be
  // deleted under the clerk.
  QPointer<QWidget> closing(ExistingTaskWindow("frmSelectPrinter"));
  // No flush after this close: the closed window still exists, yet ExistingTaskWindow must stop
  // returning it at once.
  main.workArea()->subWindowList().first()->close();
  ASSERT_FALSE(closing.isNull());
  EXPECT_EQ(ExistingTaskWindow("frmSelectPrinter"), nullptr);
  printers->trigger();
  QPointer<QWidget> again(ExistingTaskWindow("frmSelectPrinter"));
  EXPECT_NE(again, closing);
  // The old window's deletion runs only now, after the new window is already showing, and must
  // leave the new one untouched.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  ASSERT_FALSE(again.isNull());
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(main.workArea()->subWindowList().size(), 1);
}

// The ini file written here defines only Marr-Taxcoll-2019, so a load for "SC" finds no data
// source and stops after one Ok message with no icon.
TEST(StartUp, DatabaseNotAvailableEndsWithoutTheBackupQuestion) {
  TestDistrict district;
  const QString ini = district.writeOdbcIni("Marr-Taxcoll-2019");
  ScriptedPrompter prompts;
  Db db(QStringLiteral("startup-test"));
  frmTaxCollector main(db);
  EXPECT_FALSE(main.MDIForm_Load("SC"));  // no data source Marr-Taxcoll-SC-2019
  EXPECT_EQ(prompts.texts(), QStringList{"Tax Collector Database Not Available\n\nNo data source named "
                                         "Marr-Taxcoll-SC-2019 in " +
                                         ini + "."});
  EXPECT_EQ(prompts.titles(), QStringList{"Marrowdale County Tax Collector System"});
  EXPECT_EQ(prompts.log[0].request.buttons, MsgButtons::Ok);
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::None);
  // After a failed load the window stays hidden and keeps the caption that names only the version.
  EXPECT_FALSE(main.connectionOpen());
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(main.windowTitle(), VersionCaption());
  main.close();  // shut-down ran already: still no question
  // Exactly one prompt in all: a close after a failed load adds no backup question.
  EXPECT_EQ(prompts.log.size(), 1u);
}

TEST(StartUp, ConnectsSetsTheCaptionAndAsksForABackupAtShutDown) {
  TestDistrict district;
  district.writeOdbcIni("Marr-Taxcoll-2019");
  ScriptedPrompter prompts;
  // One No is queued for the backup question asked at close, so no backup runs.
  prompts.answer(MsgAnswer::No);
  Db db(QStringLiteral("startup-test"));
  frmTaxCollector main(db);
  // Cleared so that the check below proves MDIForm_Load set the tax year itself.
  gTaxYear.clear();
  // With an all-blank code the load succeeds against Marr-Taxcoll-2019, whereas "SC" above needed
  // Marr-Taxcoll-SC-2019.
  ASSERT_TRUE(main.MDIForm_Load("  "));
  EXPECT_TRUE(prompts.log.empty());
  EXPECT_TRUE(db.isOpen());
  EXPECT_EQ(main.windowTitle(), "MOUNT PLEASANT TWP 25-0     2019 Marrowdale County Tax Collector     Version 19.0.6");
  EXPECT_EQ(gTaxYear, "2019");

  // The logo fills the work area and follows it when it changes.
  ASSERT_NE(main.logo(), nullptr);
  QWidget* area = main.workArea()->viewport();
  EXPECT_EQ(main.logo()->size(), area->size());
  EXPECT_EQ(main.logo()->imgLogoLarge->size(), area->size());
  // The small logo keeps a fixed 200x150, while the large one tracks the work area.
  EXPECT_EQ(main.logo()->imgLogo->size(), QSize(200, 150));
  const QSize before = area->size();
  main.showNormal();
  main.resize(900, 600);
  // Processing events lets the resize reach the viewport and the logo before the sizes are
  // compared.
  QCoreApplication::processEvents();
  // Guards against a trivial pass: the area must really have changed size.
  ASSERT_NE(area->size(), before);
  EXPECT_EQ(main.logo()->size(), area->size());
  EXPECT_EQ(main.logo()->imgLogoLarge->size(), area->size());
  // The pixmap itself is rescaled, not just the label that holds it.
  EXPECT_EQ(main.logo()->imgLogoLarge->pixmap().size(), area->size());

  // Shut-down asks the queued question, closes the database and removes the logo.
  main.close();
  EXPECT_EQ(prompts.texts(), QStringList{kBackupQuestion});
  EXPECT_EQ(prompts.titles(), QStringList{"Backup Data"});
  EXPECT_EQ(prompts.log[0].request.buttons, MsgButtons::YesNo);
  EXPECT_EQ(prompts.log[0].request.icon, MsgIcon::Question);
  EXPECT_FALSE(db.isOpen());
  EXPECT_EQ(main.logo(), nullptr);
}

// The program run as the office starts it, with Receive Payment holding a bill
// number typed but not looked up, then ended from outside its own quit:
// TAXCOLL_PROGRAM_END_CHILD says how. "quit": its event loop is ended;
// "exit": exit() is called from inside the loop, as the platform does when it
// gives up; "display": it runs on until its display goes away.
TEST(ProgramEndedChild, RunsUntilEndedFromOutside) {
  const QByteArray how = qgetenv("TAXCOLL_PROGRAM_END_CHILD");
  // In a normal run this test only skips; the shut-down test sets the variable for its child.
  if (how.isEmpty()) GTEST_SKIP() << "runs only as the child of ShutDown.AnEndFromOutsideEndsTheProgramCleanly";
  ScriptedPrompter prompts;
  // A zero-delay timer fires once RunProgram's event loop is running, so the window opens inside
  // the real program.
  QTimer::singleShot(0, [how] {
    QWidget* w = ShowTaskWindow("frmREReceivePayment");
    ASSERT_NE(w, nullptr);
    QLineEdit* box = w->findChild<QLineEdit*>("txtBillNo");
    box->setFocus();
    // Typing "2" without Tab leaves the bill number typed but not looked up.
    QTest::keyClicks(box, "2");
    // "quit" lets RunProgram return 0, and the test passes; "exit" never returns; any other value
    // prints the marker that the parent waits for before it ends the display.
    if (how == "quit") QApplication::exit(0);
    if (how == "exit") std::exit(3);
    std::printf("the program runs\n");
    std::fflush(stdout);
  });
  EXPECT_EQ(RunProgram(QString()), 0);
}

// However the program is ended from outside (its event loop ended, exit()
// called from inside the loop, its X display gone), the data connection is
// closed before Qt's list of connections goes, and the process exits with the
// code it was given, never by a signal. The display case needs Xvfb.
TEST(ShutDown, AnEndFromOutsideEndsTheProgramCleanly) {
  struct Case {
    const char* how;
    int code;
  } cases[] = {{"quit", 0}, {"exit", 3}, {"display", 1}};
  QStringList skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TestDistrict district;
    // Each case gets a fresh district, so the cases share no data.
    district.writeOdbcIni();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAXCOLL_PROGRAM_END_CHILD", c.how);
    VirtualDisplay display;  // taken away under the running program
    QString displayName;
    if (QByteArray(c.how) == "display") {
      if (!VirtualDisplay::Available()) {
        skipped << "the display's loss (no Xvfb)";
        continue;
      }
      displayName = display.start();
      ASSERT_FALSE(displayName.isEmpty());
      env.insert("DISPLAY", displayName);
      env.insert("QT_QPA_PLATFORM", "xcb");
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this test executable with only the child test selected and the environment built
    // above.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProgramEndedChild.*"});
    QByteArray output;
    if (!displayName.isEmpty()) {
      while (!output.contains("the program runs") && child.waitForReadyRead(60000)) output += child.readAll();
      ASSERT_TRUE(output.contains("the program runs")) << output.toStdString();
      display.end();
    }
    ASSERT_TRUE(child.waitForFinished(120000));
    output += child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), c.code) << output.toStdString();
    // For a zero exit, gtest's pass line shows that the child's test ran and passed, not merely
    // that the process returned 0.
    if (c.code == 0) {
      EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
  }
  // Reported after the other cases have run, so a missing Xvfb skips only the display case.
  if (!skipped.isEmpty()) GTEST_SKIP() << "not tried here: " << skipped.join(", ").toStdString();
}

namespace {
// An empty widget registered as a task window lets the modal path be tried without a real form.
class ModalProbe : public QWidget {};
}  // namespace
REGISTER_TASK_WINDOW(ModalProbe)

TEST(MainMenu, ReceiptOrderIsSetBeforeTheWindowAndModalWindowsBlock) {
  for (const MenuEntry& e : MainMenuEntries()) {
    // Entries with an empty receipt order are skipped; each of the others must set the global
    // before opening the receipt report window.
    if (!*e.receiptOrder) continue;
    gReceiptReportOrder.clear();
    RunMenuCommand(e);
    EXPECT_EQ(gReceiptReportOrder, e.receiptOrder) << e.name;
    EXPECT_EQ(QString(e.window), "frmREPrintReceiptReport");
  }

  frmTaxCollector main;
  main.show();
  bool wasModal = false;
  // The timer fires inside ShowTaskWindowModal's own loop; if no window is found,
  // CloseModalsLeftUp keeps the test from hanging.
  QTimer::singleShot(0, &main, [&] {
    QWidget* w = ExistingTaskWindow("ModalProbe");
    if (!w) {
      ADD_FAILURE() << "no window ModalProbe stood open";
      CloseModalsLeftUp();
      return;
    }
    // Modal means a visible top-level window whose parent is the main window, not an MDI
    // sub-window.
    wasModal = w->isWindow() && w->isModal() && w->isVisible() && w->parentWidget() == &main;
    w->close();
  });
  ShowTaskWindowModal("ModalProbe");  // returns once the window closed
  EXPECT_TRUE(wasModal);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ExistingTaskWindow("ModalProbe"), nullptr);
  // A modal window never enters the work area.
  EXPECT_TRUE(main.workArea()->subWindowList().isEmpty());
}

TEST(WaitMessage, ShowsTheTaskTextThenTheStoredTextWhereItWas) {
  frmTaxCollector main;
  main.show();
  // The task text picks both the message and its spacing; the window title stays "Searching".
  ShowWaitMessage(kWaitSavingData);
  frmMessage* w = ExistingWaitMessage();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->lblMessage->text(), "   ***  Saving Data  ***   ***  Please Wait  ***");
  EXPECT_EQ(w->windowTitle(), "Searching");
  const QPoint placed = w->pos();
  HideWaitMessage();
  EXPECT_FALSE(w->isVisible());
  // The main window is moved so the next check can show that the message does not follow it.
  main.move(main.pos() + QPoint(100, 50));
  // With no argument, the stored "Searching" text is shown again.
  ShowWaitMessage();
  EXPECT_EQ(ExistingWaitMessage(), w);
  EXPECT_EQ(w->lblMessage->text(), "   ***  Searching  ***   ***  Please Wait  ***");
  // Shown again at its first position, not placed anew against the moved main window.
  EXPECT_EQ(w->pos(), placed);
  UnloadWaitMessage();
  EXPECT_EQ(ExistingWaitMessage(), nullptr);
  {
    // With End::Unload, the scoped message is unloaded, not just hidden, when it leaves scope.
    WaitMessage scoped(kWaitZipping, WaitMessage::End::Unload);
    EXPECT_EQ(ExistingWaitMessage()->lblMessage->text(), " ***  Zipping  File  *** ***  Please Wait  ***");
  }
  EXPECT_EQ(ExistingWaitMessage(), nullptr);
}
