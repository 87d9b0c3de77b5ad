#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

// Texts read in a failure message.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Chooses a menu command as the user does and lets the window settle.
void Choose(frmTaxCollector& main, const char* item) {
  auto* action = main.findChild<QAction*>(QString::fromLatin1(item));
  ASSERT_NE(action, nullptr) << item;
  ASSERT_TRUE(action->isEnabled()) << item;
  action->trigger();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QString BoxText(const char* window, const char* box) {
  QWidget* w = ExistingTaskWindow(QString::fromLatin1(window));
  if (!w) return QStringLiteral("<no window>");
  auto* b = w->findChild<QLineEdit*>(QString::fromLatin1(box));
  return b ? b->text() : QStringLiteral("<no box>");
}

struct Opened {
  const char* menu;
  const char* window;
  const char* box;  // where the typing must land
};

}  // namespace

// A window chosen from the menu while another task window is open takes the
// typing in its first box, on its first opening and when brought back.
TEST(Focus, MenuWindowTakesTypingInItsFirstBoxWhileAnotherIsOpen) {
  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main(district.db());
  main.show();
  QApplication::setActiveWindow(&main);
  const Opened windows[] = {
      {"mnuREQueryTC", "frmREQueryTC", "txtName"},
      {"mnuREQueryReceipts", "frmREQueryReceipts", "txtRecnum"},
      {"mnuREQueryIndividual", "frmREQueryIndividual", "txtName"},
      {"mnuREPaymentsVoidReceipt", "frmREVoidReceipt", "txtRecnum"},
      {"mnuREPaymentsReprintReceipt", "frmREReprintReceipt", "txtRecnum"},
      {"mnuUtilitiesMillagesCounty", "frmMaintainMillagesCounty", "txtCMR"},
      {"mnuUtilitiesMillagesSchool", "frmMaintainMillagesSchool", "txtSMR"},
      {"mnuUtilitiesMillagesTwp", "frmMaintainMillagesTownship", "txtTMR"},
  };
  // The typing lands in the box and replaces what it held (the millage boxes
  // hold values, the other boxes what was typed the first time).
  auto typeAndCheck = [](const Opened& o, const QString& typed) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), QString::fromLatin1(o.box));
    QTest::keyClicks(focus, typed);
    EXPECT_EQ(BoxText(o.window, o.box).toStdString(), typed.toStdString());
  };
  Choose(main, "mnuREQueryComments");
  for (const Opened& o : windows) {
    SCOPED_TRACE(o.window);
    Choose(main, o.menu);
    typeAndCheck(o, QStringLiteral("7"));
  }
  // Brought back from the menu while another window is in front.
  for (const Opened& o : windows) {
    SCOPED_TRACE(o.window);
    Choose(main, "mnuREQueryComments");
    Choose(main, o.menu);
    typeAndCheck(o, QStringLiteral("8"));
  }
  // The transfer windows (reached by no visible item) put it on their first tick box.
  for (const char* name : {"frmRETransferDistributionEMail", "frmRETransferDistributionDesktop"}) {
    SCOPED_TRACE(name);
    Choose(main, "mnuREQueryComments");
    ShowTaskWindow(QString::fromLatin1(name));
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("chkCounty"));
  }
  EXPECT_EQ(prompts.texts(), QStringList());
}

// Receive Payment brought back with a bill on screen takes typing in the payor
// box, never in its locked bill box; Comments opened and left from the menu
// says nothing about an empty bill box.
TEST(Focus, ReceivePaymentBroughtBackTakesTypingInThePayorBox) {
  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main(district.db());
  main.show();
  QApplication::setActiveWindow(&main);
  Choose(main, "mnuREPaymentsReceivePayments");
  QWidget* pay = ExistingTaskWindow(QStringLiteral("frmREReceivePayment"));
  ASSERT_NE(pay, nullptr);
  auto* bill = pay->findChild<QLineEdit*>(QStringLiteral("txtBillNo"));
  ASSERT_EQ(QApplication::focusWidget(), bill);
  QTest::keyClicks(bill, QStringLiteral("1"));
  QTest::keyClick(bill, Qt::Key_Tab);
  auto* payor = pay->findChild<QLineEdit*>(QStringLiteral("txtPayor"));
  ASSERT_EQ(QApplication::focusWidget(), payor);

  Choose(main, "mnuREQueryComments");
  Choose(main, "mnuREQueryTC");
  Choose(main, "mnuREPaymentsReceivePayments");
  EXPECT_EQ(QApplication::focusWidget(), payor);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("SMITH"));
  EXPECT_EQ(payor->text(), QStringLiteral("SMITH"));
  EXPECT_EQ(bill->text(), QStringLiteral("    1"));
  EXPECT_EQ(prompts.texts(), QStringList());
}

// A paid bill's refund, handed on from the adjustment window while Receive
// Payment is open too (opened before it or after it): once the refund window
// closes, the adjustment window is in front again with the focus in its
// action list, ready for the next bill.
class RefundFocus : public ::testing::TestWithParam<bool> {};

TEST_P(RefundFocus, TheAdjustmentWindowHasTheKeyboardBackAfterAPaidBillsRefund) {
  TestDistrict district;
  ScriptedPrompter prompts;  // every question answered with its first button
  frmTaxCollector main(district.db());
  main.show();
  QApplication::setActiveWindow(&main);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  const bool paymentFirst = GetParam();
  if (!paymentFirst) Choose(main, "mnuREPaymentsAdjustTaxBill");
  Choose(main, "mnuREPaymentsReceivePayments");
  Choose(main, "mnuREPaymentsAdjustTaxBill");
  QWidget* adjust = ExistingTaskWindow("frmREAdjustTaxBill");
  ASSERT_NE(adjust, nullptr);
  auto box = [&](const char* name) { return adjust->findChild<QLineEdit*>(name); };
  // No other task window comes forward at any moment on the way.
  QStringList cameForward;
  QObject::connect(main.workArea(), &QMdiArea::subWindowActivated, &main, [&](QMdiSubWindow* sub) {
    if (sub && sub->widget() && sub->widget() != adjust) cameForward << sub->widget()->objectName();
  });

  bool refundShown = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* refund = ExistingTaskWindow("frmRERefundPaid");
    if (!refund || !refund->isVisible()) return;
    poll.stop();
    refundShown = true;
    refund->close();  // "... close without applying it?" Yes
  });
  poll.start();
  // The land of paid bill 27 lowered to nothing: a refund of what was paid.
  gFromQuery = true;
  QMetaObject::invokeMethod(adjust, "cmdClearScreen_Click");
  box("txtBillNo")->setText("   27");
  gFromQuery = false;
  box("txtAssLand")->setFocus();
  box("txtAssLand")->setText("0");
  QTest::keyClick(box("txtAssLand"), Qt::Key_Tab);
  box("txtReason")->setText("DEMOLISHED");
  QTest::mouseClick(adjust->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);
  QCoreApplication::processEvents();

  EXPECT_TRUE(refundShown);
  EXPECT_TRUE(prompts.asked("Adjustment Recorded"));
  ASSERT_NE(main.workArea()->activeSubWindow(), nullptr);
  EXPECT_EQ(main.workArea()->activeSubWindow()->widget(), adjust);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "cboAction");
  // Once the refund window's frame is gone too, and after the main window
  // lost the keyboard to a message box and got it back.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QApplication::setActiveWindow(nullptr);
  QApplication::setActiveWindow(&main);
  QCoreApplication::processEvents();
  ASSERT_NE(main.workArea()->activeSubWindow(), nullptr);
  EXPECT_EQ(main.workArea()->activeSubWindow()->widget(), adjust);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "cboAction");
  EXPECT_EQ(cameForward.join(QLatin1Char(' ')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Focus, RefundFocus, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "PaymentOpenedFirst" : "AdjustmentOpenedFirst"; });

// A search that locks the criteria box holding the focus leaves the focus in
// the inquiry window, so the next Tab stays in it rather than wandering into
// the payment window behind.
TEST(Focus, ASearchThatLocksItsCriteriaKeepsTheFocusInTheWindow) {
  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main(district.db());
  main.show();
  QApplication::setActiveWindow(&main);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  Choose(main, "mnuREPaymentsReceivePayments");
  for (const char* query : {"frmREQueryIndividual", "frmREQueryTC"}) {
    SCOPED_TRACE(query);
    Choose(main, query == QLatin1String("frmREQueryTC") ? "mnuREQueryTC" : "mnuREQueryIndividual");
    QWidget* window = ExistingTaskWindow(query);
    ASSERT_NE(window, nullptr);
    auto* name = window->findChild<QLineEdit*>("txtName");
    ASSERT_EQ(QApplication::focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral("SMITH"));
    QTest::keyClick(name, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_FALSE(name->isEnabled());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(main.workArea()->activeSubWindow()->widget(), window);
  }
  EXPECT_EQ(prompts.texts(), QStringList());
}
