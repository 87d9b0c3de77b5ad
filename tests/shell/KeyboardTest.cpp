#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <map>
#include <set>

#include "shell/MainMenu.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/RealBoxes.h"
#include "support/ScriptedPrompter.h"

namespace {

// The windows that name a default button (Enter) or a cancel button (Esc);
// every other window names no default button, and Esc presses its Exit.
struct Declared {
  const char* window;
  const char* defaultButton;
  const char* cancelButton;
};
const Declared kDeclared[] = {
    {"frmREReceivePayment", "cmdAccept", ""},
    {"frmREQueryTC", "cmdSearch", ""},
    {"frmREQueryIndividual", "cmdSearch", ""},
    {"frmREQueryReceipts", "cmdSearch", ""},
    {"frmREDistributeReceipts", "cmdDistribute", "cmdCancel"},
    {"frmREDistributeReceiptsReversal", "cmdDistribute", "cmdCancel"},
    {"frmREDistributeRefunds", "", "cmdCancel"},
    {"frmREPrintDistributionCounty", "cmdPrintPreview", "cmdExit"},
    {"frmREPrintDistributionSchool", "cmdPrintPreview", "cmdExit"},
    {"frmREPrintDistributionTwp", "cmdPrint", "cmdExit"},
    {"frmREPrintDistributionRefunds", "cmdPrintPreview", "cmdExit"},
    {"frmREPrintAddressReport", "cmdPrintPreview", "cmdExit"},
    {"frmREPrintAdjustmentReport", "cmdPrintPreview", "cmdExit"},
    {"frmREPrintTaxBillsCT", "cmdOK", "cmdCancel"},
    {"frmREPrintTaxBillsSC", "cmdOK", "cmdCancel"},
    {"frmREPrintSecondNoticesCT", "cmdOK", "cmdCancel"},
    {"frmREPrintSecondNoticesSC", "cmdOK", "cmdCancel"},
    {"frmREPrintReturnsProof", "cmdPrintPreview", "cmdExit"},
    {"frmREPrintLeftForCollectionReport", "cmdPrintPreview", "cmdExit"},
    {"frmREPrintIneligibleAct1Report", "cmdPrintPreview", "cmdExit"},
};

// Windows that close at once on the test district (nothing to print yet).
const char* const kClosesOnOpening[] = {"frmREPrintDistributionCounty", "frmREPrintDistributionSchool",
                                        "frmREPrintDistributionTwp"};

bool Usable(QWidget* window, QWidget* w) { return w->isEnabled() && w->isVisibleTo(window); }

using WindowSupport::AccessLetter;

// Counts the presses of every button of a window. The buttons' own work is cut
// off first, so a press shows where a key went and changes nothing else.
class Presses {
 public:
  explicit Presses(QWidget* window) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      b->disconnect();
      QObject::connect(b, &QAbstractButton::clicked, &context_, [this, b] { pressed_ << b->objectName(); });
    }
  }
  std::string take() { return std::exchange(pressed_, {}).join(' ').toStdString(); }

 private:
  QObject context_;
  QStringList pressed_;
};

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    for (QAction* a : main.menuBar()->findChildren<QAction*>())
      QObject::connect(a, &QAction::triggered, [this, a] { menuCommands << a->objectName(); });
  }
  void TearDown() override {
    CloseTaskWindowsExcept();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Closes a menu a key opened; true when one was open.
  static bool CloseMenu() {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup) popup->close();
    return popup != nullptr;
  }

  void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    menuCommands.clear();
    QTest::keyClick(target, Qt::Key(key), mods);
    QCoreApplication::processEvents();
  }

  // The checks on one shown task window.
  void CheckKeys(QWidget* w) {
    const QString name = w->objectName();
    SCOPED_TRACE(name.toStdString());
    FocusTaskWindow(w);
    if (w->isWindow()) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    const Declared* declared = nullptr;
    for (const Declared& d : kDeclared)
      if (name == QLatin1String(d.window)) declared = &d;
    auto* defaultButton =
        declared && *declared->defaultButton ? w->findChild<QPushButton*>(declared->defaultButton) : nullptr;
    // Esc: the named cancel button, else the window's Exit (or Cancel, or
    // Close) button.
    QPushButton* cancelButton = nullptr;
    if (declared && *declared->cancelButton) cancelButton = w->findChild<QPushButton*>(declared->cancelButton);
    for (const char* exit : {"cmdExit", "cmdCancel", "cmdClose"})
      if (!cancelButton) cancelButton = w->findChild<QPushButton*>(exit);
    EXPECT_EQ(WindowSupport::DefaultButton(w), defaultButton);
    EXPECT_EQ(WindowSupport::CancelButton(w), cancelButton);
    Presses presses(w);

    // The first entry field in tab order.
    QLineEdit* field = nullptr;
    for (QWidget* c = w->nextInFocusChain(); c && c != w && !field; c = c->nextInFocusChain())
      if (auto* e = qobject_cast<QLineEdit*>(c);
          e && Usable(w, e) && !e->isReadOnly() && (e->focusPolicy() & Qt::TabFocus))
        field = e;
    auto focusField = [&]() -> QWidget* {
      if (field) field->setFocus();
      QWidget* focus = QApplication::focusWidget();
      return w->isAncestorOf(focus) ? focus : nullptr;
    };
    auto only = [&](QPushButton* b) { return b && Usable(w, b) ? b->objectName().toStdString() : std::string(); };

    if (field && focusField() == field) {
      Key(field, Qt::Key_Return);
      // A key box that looks its number up moves on instead.
      EXPECT_EQ(presses.take(), WindowSupport::MarkedToMoveOn(field) ? std::string() : only(defaultButton))
          << "Enter in " << field->objectName().toStdString();
    }
    // (A window without one closes on Esc, as its close box closes it.)
    if (QWidget* from = cancelButton ? focusField() : nullptr) {
      Key(from, Qt::Key_Escape);
      EXPECT_EQ(presses.take(), only(cancelButton)) << "Esc";
    }
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
      if (!Usable(w, b)) continue;
      b->setFocus();
      if (QApplication::focusWidget() != b) continue;  // a box's check kept the focus
      Key(b, Qt::Key_Return);
      EXPECT_EQ(presses.take(), b->objectName().toStdString()) << "Enter on " << b->objectName().toStdString();
    }

    // Each access key that a single control of the window has, a button,
    // presses that button.
    std::map<QChar, QList<QWidget*>> byLetter;
    for (QWidget* c : w->findChildren<QWidget*>()) {
      QString caption;
      if (auto* b = qobject_cast<QAbstractButton*>(c)) caption = b->text();
      if (auto* g = qobject_cast<QGroupBox*>(c)) caption = g->title();
      if (auto* l = qobject_cast<QLabel*>(c); l && l->buddy()) caption = l->text();
      if (const QChar l = AccessLetter(caption); !l.isNull() && Usable(w, c)) byLetter[l] << c;
    }
    for (const auto& [letter, buttons] : byLetter) {
      if (buttons.size() != 1 || !qobject_cast<QAbstractButton*>(buttons.first()) || !Usable(w, buttons.first()))
        continue;
      QWidget* from = focusField();
      if (!from) break;
      Key(from, letter.unicode(), Qt::AltModifier);
      EXPECT_EQ(presses.take(), buttons.first()->objectName().toStdString()) << "Alt+" << QString(letter).toStdString();
      EXPECT_FALSE(CloseMenu()) << "Alt+" << QString(letter).toStdString();
      EXPECT_EQ(menuCommands.join(' ').toStdString(), "") << "Alt+" << QString(letter).toStdString();
    }
    // A menu letter no control of the window claims opens that menu.
    if (!w->isWindow()) {
      for (QAction* top : main.menuBar()->actions()) {
        const QChar letter = AccessLetter(top->text());
        if (letter.isNull() || !top->menu() || byLetter.contains(letter)) continue;
        QWidget* from = focusField();
        if (!from) break;
        Key(from, letter.unicode(), Qt::AltModifier);
        EXPECT_TRUE(CloseMenu()) << "Alt+" << QString(letter).toStdString() << " opens "
                                 << top->objectName().toStdString();
        EXPECT_EQ(presses.take(), "");
        break;
      }
    }
  }

  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main{district.db()};
  QStringList menuCommands;
};

}  // namespace

// Every window the menu opens, among others already open, follows one
// convention: Enter in an entry field presses its default button, Enter on a
// command button presses that button, Esc the cancel button, and its access
// keys press its own controls rather than open a menu.
TEST_F(KeyboardTest, EveryMenuWindowAmongOthersTakesEnterEscAndItsAccessKeys) {
  for (const char* other : {"mnuREQueryComments", "mnuREQueryTC", "mnuREPaymentsReceivePayments"})
    main.findChild<QAction*>(other)->trigger();
  menuCommands.clear();
  QSet<QString> checked;
  for (const MenuEntry& e : MainMenuEntries()) {
    const QString name = QString::fromLatin1(e.window);
    if (name.isEmpty() || !e.visible || checked.contains(name)) continue;
    checked << name;
    QAction* item = main.findChild<QAction*>(QString::fromLatin1(e.name));
    ASSERT_TRUE(item->isEnabled()) << e.name;
    if (e.opens == Opens::Modal) {
      QTimer::singleShot(0, &main, [&] {
        QWidget* w = ExistingTaskWindow(name);
        if (!w) {
          ADD_FAILURE() << e.name << " showed no window " << name.toStdString();
          CloseModalsLeftUp();
          return;
        }
        CheckKeys(w);
        w->close();
      });
      item->trigger();
    } else {
      item->trigger();
      QCoreApplication::processEvents();
      QWidget* w = ExistingTaskWindow(name);
      if (std::find(std::begin(kClosesOnOpening), std::end(kClosesOnOpening), name) != std::end(kClosesOnOpening)) {
        EXPECT_TRUE(!w || !w->isVisible()) << e.name;
        continue;
      }
      ASSERT_NE(w, nullptr) << e.name << " " << prompts.texts().join(" | ").toStdString();
      CheckKeys(w);
    }
    menuCommands.clear();
  }
  EXPECT_GE(checked.size(), 40);
}

// A lone Alt or F10 opens the menu bar: the next letter opens that menu even
// where the window in front has a control with the letter.
TEST_F(KeyboardTest, AloneAltOrF10OpensTheMenuBarOverTheWindowsAccessKeys) {
  main.findChild<QAction*>("mnuREPaymentsReceivePayments")->trigger();
  QWidget* pay = ExistingTaskWindow("frmREReceivePayment");
  ASSERT_NE(pay, nullptr);
  auto* bill = pay->findChild<QLineEdit*>("txtBillNo");
  for (const auto& open :
       std::vector<std::function<void(QWidget*)>>{[](QWidget* at) { QTest::keyClick(at, Qt::Key_F10); },
                                                  [](QWidget* at) {
                                                    QTest::keyPress(at, Qt::Key_Alt, Qt::AltModifier);
                                                    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
                                                  }}) {
    bill->setFocus();
    open(bill);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);  // "&Reports", not "Clea&r Screen"
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), "mnuREReports");
    popup->close();
    EXPECT_TRUE(pay->findChild<QLineEdit*>("txtBillNo")->isEnabled());
    EXPECT_EQ(bill->text().trimmed(), "");
  }
}

// The task windows in the work area are stepped through from the keyboard as
// in any multiple-document program: Ctrl+F6 or Ctrl+Tab to the next, with
// Shift to the one before, and Ctrl+F4 closes the one in front.
TEST_F(KeyboardTest, CtrlF6StepsBetweenTaskWindowsAndCtrlF4ClosesTheOneInFront) {
  for (const char* item : {"mnuREQueryComments", "mnuREQueryTC", "mnuREPaymentsReceivePayments"})
    main.findChild<QAction*>(item)->trigger();
  QCoreApplication::processEvents();
  auto front = [&] {
    QMdiSubWindow* sub = main.workArea()->activeSubWindow();
    return sub && sub->widget() ? sub->widget()->objectName().toStdString() : std::string();
  };
  auto typingIn = [&] {
    QWidget* f = QApplication::focusWidget();
    return f && main.workArea()->activeSubWindow()->isAncestorOf(f);
  };
  ASSERT_EQ(front(), "frmREReceivePayment");
  std::set<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    Key(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
    seen.insert(front());
    EXPECT_TRUE(typingIn()) << front();
  }
  EXPECT_EQ(seen, (std::set<std::string>{"frmREComments", "frmREQueryTC", "frmREReceivePayment"}));
  EXPECT_EQ(front(), "frmREReceivePayment");
  Key(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier);
  const std::string next = front();
  Key(QApplication::focusWidget(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(front(), "frmREReceivePayment");
  Key(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(front(), next);

  Key(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ExistingTaskWindow(QString::fromStdString(next)), nullptr);
  EXPECT_EQ(main.workArea()->subWindowList().size(), 2);
  EXPECT_TRUE(typingIn());
  EXPECT_EQ(menuCommands.join(' ').toStdString(), "");
}

// With the menu bar opened from the keyboard, the letter of a command that
// stands on the bar itself runs it, as a menu's letter opens the menu.
TEST_F(KeyboardTest, TheLetterOfACommandOnTheMenuBarRunsIt) {
  main.findChild<QAction*>("mnuREPaymentsReceivePayments")->trigger();
  QWidget* pay = ExistingTaskWindow("frmREReceivePayment");
  ASSERT_NE(pay, nullptr);
  struct Case {
    bool f10;
    Qt::Key letter;
    const char* command;
  };
  for (const Case& c : {Case{true, Qt::Key_1, "mnuAct169Report"}, Case{false, Qt::Key_T, "mnuPrinters"}}) {
    SCOPED_TRACE(c.command);
    FocusTaskWindow(pay);
    QWidget* at = QApplication::focusWidget();
    ASSERT_TRUE(pay->isAncestorOf(at));
    if (c.f10) {
      QTest::keyClick(at, Qt::Key_F10);
    } else {
      QTest::keyPress(at, Qt::Key_Alt, Qt::AltModifier);
      QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    }
    ASSERT_EQ(QApplication::focusWidget(), main.menuBar());
    Key(main.menuBar(), c.letter);
    EXPECT_EQ(menuCommands.join(' ').toStdString(), c.command);
    EXPECT_NE(QApplication::focusWidget(), main.menuBar());
    EXPECT_FALSE(CloseMenu());
  }
}

// Tab moves on from the comment box and from a list as from any other box:
// the comment keeps no tab character, the list is left rather than walked
// cell by cell.
TEST_F(KeyboardTest, TabMovesOnFromAMultiLineBoxOrAList) {
  main.findChild<QAction*>("mnuREQueryComments")->trigger();
  QWidget* comments = ExistingTaskWindow("frmREComments");
  ASSERT_NE(comments, nullptr);
  auto* bill = comments->findChild<QLineEdit*>("txtBillNo");
  ASSERT_EQ(QApplication::focusWidget(), bill);
  QTest::keyClicks(bill, "1");
  QTest::keyClick(bill, Qt::Key_Tab);
  auto* contact = comments->findChild<QLineEdit*>("txtContact");
  ASSERT_EQ(QApplication::focusWidget(), contact);
  QTest::keyClicks(contact, "WIFE");
  QTest::keyClick(contact, Qt::Key_Tab);
  auto* comment = comments->findChild<QPlainTextEdit*>("txtComment");
  ASSERT_EQ(QApplication::focusWidget(), comment);
  QTest::keyClicks(comment, "CALLED");
  QTest::keyClick(comment, Qt::Key_Tab);
  EXPECT_EQ(comment->toPlainText(), "CALLED");
  EXPECT_NE(QApplication::focusWidget(), comment);
  EXPECT_TRUE(comments->isAncestorOf(QApplication::focusWidget()));

  main.findChild<QAction*>("mnuREQueryTC")->trigger();
  QWidget* query = ExistingTaskWindow("frmREQueryTC");
  ASSERT_NE(query, nullptr);
  QTest::keyClicks(QApplication::focusWidget(), "A");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // every bill from A on
  auto* grid = query->findChild<QAbstractItemView*>("dtgMasterList");
  ASSERT_NE(grid, nullptr);
  grid->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), grid);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), grid);
  EXPECT_TRUE(query->isAncestorOf(QApplication::focusWidget()));
  EXPECT_EQ(prompts.texts(), QStringList());
}
