#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "StartedProgram.h"
#include "db/Db.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

const char* const kBackupQuestion =
    "It is recommended that you back up your data to avoid any accidentalal data loss. Would you like to "
    "backup your data now?";

// A posting that hands a refund on to a modal refund window.
struct Posting {
  const char* window;      // the task window that posts
  const char* refund;      // the refund window it shows modally
  const char* question;    // what the refund window asks when closed before the refund is applied
  const char* finished;    // the posting's last message, after the refund window has closed
  const char* refundRows;  // the refund table the refund window writes
  const char* posted;      // counts what the posting itself wrote
  int postedBefore;
  std::function<void(QWidget*)> post;  // fills the window and presses Accept
};

QLineEdit* Box(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name); }

void Type(QWidget* w, const char* name, const QString& text) {
  QLineEdit* box = Box(w, name);
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Tab);
}

const Posting kPostings[] = {
    {"frmREReceivePayment", "frmRERefund",
     "$5.00 of the refund has not been applied. Do you want to close without applying it?", "Payment Received",
     "TCRefund", "SELECT count(*) FROM TCReceipt", 2,
     [](QWidget* w) {
       // Five dollars over the amount due of bill 2: a refund.
       w->findChild<QCheckBox*>("chkPrintReceipt")->setChecked(false);
       Type(w, "txtBillNo", "2");
       const auto due = Money::parse(Box(w, "txtAmount")->text());
       ASSERT_TRUE(due.has_value());
       Type(w, "txtPayor", "O");
       Type(w, "txtChecknum", "C");
       Type(w, "txtAmount", FormatMask(*due + Money::fromCents(500), "0.00"));
       QTest::mouseClick(w->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);
     }},
    {"frmREAdjustTaxBill", "frmRERefundPaid",
     "The refund has not been applied. Do you want to close without applying it?", "Adjustment Recorded",
     "TCRefundPaid", "SELECT count(*) FROM TCAdjust WHERE BillNo = '   27'", 0,
     [](QWidget* w) {
       // The land of paid bill 27 lowered to nothing: a refund of what was paid.
       gFromQuery = true;
       QMetaObject::invokeMethod(w, "cmdClearScreen_Click");
       Box(w, "txtBillNo")->setText("   27");
       gFromQuery = false;
       Box(w, "txtAssLand")->setFocus();
       Box(w, "txtAssLand")->setText("0");
       QTest::keyClick(Box(w, "txtAssLand"), Qt::Key_Tab);
       Box(w, "txtReason")->setText("DEMOLISHED");
       QTest::mouseClick(w->findChild<QPushButton*>("cmdAccept"), Qt::LeftButton);
     }},
};

}  // namespace

// The main window closed while a posting waits for its refund window: the
// refund window is closed first, as a cancel that asks what its own close asks.
// Kept open, nothing happens. Let go, the posting finishes on live windows, the
// shut-down follows with its back-up question and the program's event loop
// ends. The posting stands whole; no refund row is written.
TEST(ModalShutDown, ClosingTheMainWindowDuringARefundCancelsItThenShutsDown) {
  for (const Posting& p : kPostings) {
    SCOPED_TRACE(p.window);
    StartedProgram program;
    ASSERT_TRUE(program.start());
    auto& [district, prompts, main] = program;

    bool keptOpen = false, postingWaited = false, postingFinished = false, timedOut = false;
    QPointer<QWidget> window;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* refund = ExistingTaskWindow(p.refund);
      if (!refund || !refund->isVisible()) return;
      poll.stop();
      prompts.answer(MsgAnswer::No);  // keep the refund window
      main.close();
      keptOpen = main.isVisible() && refund->isVisible() && ModalTaskWindowWaiting();
      prompts.answer(MsgAnswer::Yes).answer(MsgAnswer::Ok).answer(MsgAnswer::No);  // let it go; no back-up
      main.close();
      postingWaited = main.isVisible() && window && !postingFinished;
    });
    // The timers go with the main window: none is left to fire in a test
    // after this one.
    QTimer::singleShot(0, &main, [&] {
      window = ShowTaskWindow(p.window);
      ASSERT_NE(window, nullptr);
      poll.start();
      p.post(window);
      postingFinished = true;
    });
    QTimer::singleShot(30000, &main, [&] {
      timedOut = true;
      QApplication::exit(1);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(postingWaited);
    EXPECT_TRUE(postingFinished);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(district.db().isOpen());
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ExistingTaskWindow(p.refund), nullptr);
    const QStringList texts = prompts.texts();
    ASSERT_GE(texts.size(), 4);
    EXPECT_EQ(texts.mid(texts.size() - 4).join(" | ").toStdString(),
              QStringList({p.question, p.question, p.finished, kBackupQuestion}).join(" | ").toStdString());

    Db check(QStringLiteral("modal-shutdown-check"));
    ASSERT_TRUE(check.open(district.path()));
    EXPECT_EQ(check.scalar(p.posted).toInt(), p.postedBefore + 1);
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(p.refundRows)).toInt(), 0);
    check.close();
  }
}
