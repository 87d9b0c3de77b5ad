#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "StartedProgram.h"
#include "payments/frmREReceivePayment.h"
#include "platform/PrintJobs.h"
#include "platform/Prompter.h"
#include "platform/Surface.h"
#include "shell/TaskWindows.h"
#include "support/Bells.h"
#include "support/KeyScript.h"
#include "support/RealBoxes.h"

// A clerk typing blind at a steady pace goes on typing after a question has
// come up. The program's real boxes drop such a run of keys, each with the
// bell, and take a deliberate answer at once: the keys carry the time stamps a
// window system gives them and are handed on as the program takes them.

namespace {

// Keys pressed one after the other: the first `after` ms after the last key of
// the stroke before (or at the start), each next one `pace` ms after the one
// before it.
struct Stroke {
  const char* keys;
  int after;
  int pace;
};

// A deliberate pause: the clerk has read what is on the screen.
constexpr int kRead = 1000;

struct RunCase {
  const char* what;
  const char* window;
  const char* start;  // the control the keys start in
  const char* setUp;  // typed there first, with the program's own key stamps
  std::vector<Stroke> keys;
  const char* leftUp;        // the box still up after the keys ("" when none)
  const char* value;         // what an input box left up shows
  int bells;                 // the keys the boxes did not take
  std::vector<Stroke> then;  // typed to finish, from the moment the box left up is seen
  const char* state;         // the window's state at the end
  bool writes;               // whether the file was written
  int receiptPages;
};

const char* const kPayRefund =
    "This Account has already been paid in full. You cannot receive a payment on this account. Do you want to create "
    "a refund?";
const char* const kAdjustRefund =
    "This account has already been paid in full. Do you want to continue and create a "
    "refund?";
const char* const kCopies = "Enter the number of receipts to print:";

QString BoxText(QDialog* box) {
  if (auto* m = qobject_cast<QMessageBox*>(box)) return m->text();
  if (auto* i = qobject_cast<QInputDialog*>(box)) return i->labelText();
  return box->windowTitle();
}

QString LineText(QWidget* w, const char* box) {
  auto* b = w->findChild<QLineEdit*>(QString::fromLatin1(box));
  return b ? b->text().trimmed() : QStringLiteral("<no %1>").arg(QString::fromLatin1(box));
}

QString Opens(QWidget* w, const char* box) {
  auto* b = w->findChild<QWidget*>(QString::fromLatin1(box));
  return b && b->isEnabled() ? QStringLiteral("open") : QStringLiteral("shut");
}

// The state a row's window is left in.
QString WindowState(QWidget* w) {
  if (!w) return QStringLiteral("<closed>");
  if (auto* pay = qobject_cast<frmREReceivePayment*>(w))
    return QStringLiteral("bill '%1', payor %2, %3")
        .arg(LineText(w, "txtBillNo"), Opens(w, "txtPayor"), pay->refundMode() ? "refund" : "no refund");
  return QStringLiteral("bill '%1', land %2").arg(LineText(w, "txtBillNo"), Opens(w, "txtAssLand"));
}

// Queues the strokes' keys, the first stroke's `after` ms from now.
void Type(KeysTypedAhead& keys, const std::vector<Stroke>& strokes) {
  quint64 stamp = KeysTypedAhead::Now();
  for (const Stroke& s : strokes) {
    stamp += quint64(s.after);
    keys.type(QString::fromLatin1(s.keys), stamp, s.pace);
    stamp += quint64(s.pace) * quint64(ParseKeyScript(QString::fromLatin1(s.keys)).size() - 1);
  }
}

class QuestionKeyRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.start());
    setPrintJobFactory([this](PrinterRole, const QString&) -> std::unique_ptr<Surface> {
      struct Counting : RecordingSurface {
        int* out = nullptr;
        void finish() override { *out += pages; }
      };
      auto s = std::make_unique<Counting>();
      s->out = &receiptPages;
      return s;
    });
  }
  void TearDown() override {
    setPrintJobFactory(nullptr);
    CloseTaskWindowsExcept();
    SettleEvents();
  }
  StartedProgram program;
  int receiptPages = 0;
};

}  // namespace

TEST_F(QuestionKeyRuns, ARunTypedIntoAQuestionAnswersNothingAndADeliberateKeyAnswersAtOnce) {
  const auto pay = [](int pace) { return std::vector<Stroke>{{"27{Enter}YATES{Enter}", 0, pace}}; };
  const char* const payment = "";
  const char* const adjust = "{Down}{Tab}";
  const char* const paid = "bill '', payor shut, no refund";
  const char* const refund = "bill '27', payor open, refund";
  // A payment of what is due, with a receipt to print.
  const char* const payBill1 = "1{Tab}{@txtPayor}SMITH ROBERT E{@txtChecknum}2231{@chkPrintReceipt}";
  const char* const payBill2 = "2{Tab}{@txtPayor}JONES MARY{@txtChecknum}2232{@chkPrintReceipt}";
  const char* const payBill3 = "3{Tab}{@txtPayor}BROWN ANN{@txtChecknum}2233{@chkPrintReceipt}";
  const Stroke esc{"{Esc}", kRead, 0};
  const RunCase rows[] = {
      {"a bill paid in full, its payor typed at 10 ms a key",
       "frmREReceivePayment",
       "txtBillNo",
       payment,
       pay(10),
       kPayRefund,
       "",
       6,
       {esc},
       paid,
       false,
       0},
      {"at 50 ms a key",
       "frmREReceivePayment",
       "txtBillNo",
       payment,
       pay(50),
       kPayRefund,
       "",
       6,
       {esc},
       paid,
       false,
       0},
      {"at 100 ms a key",
       "frmREReceivePayment",
       "txtBillNo",
       payment,
       pay(100),
       kPayRefund,
       "",
       6,
       {esc},
       paid,
       false,
       0},
      {"at 200 ms a key",
       "frmREReceivePayment",
       "txtBillNo",
       payment,
       pay(200),
       kPayRefund,
       "",
       6,
       {esc},
       paid,
       false,
       0},
      {"at 400 ms a key",
       "frmREReceivePayment",
       "txtBillNo",
       payment,
       pay(400),
       kPayRefund,
       "",
       6,
       {esc},
       paid,
       false,
       0},
      {"an Enter after the run, once the question is read, answers it",
       "frmREReceivePayment",
       "txtBillNo",
       payment,
       {{"27{Enter}YATES{Enter}", 0, 100}, {"{Enter}", kRead, 0}},
       "",
       "",
       6,
       {},
       refund,
       false,
       0},
      {"a deliberate Enter is taken on its first press",
       "frmREReceivePayment",
       "txtBillNo",
       payment,
       {{"27{Enter}", 0, 100}, {"{Enter}", 700, 0}},
       "",
       "",
       0,
       {},
       refund,
       false,
       0},
      {"Adjust: the land typed after Payment Information leaves the refund question up",
       "frmREAdjustTaxBill",
       "cboAction",
       adjust,
       {{"27{Enter}", 0, 100}, {"{Enter}20000{Enter}", kRead, 100}},
       kAdjustRefund,
       "",
       6,
       {esc},
       "bill '', land shut",
       false,
       0},
      {"at 400 ms a key",
       "frmREAdjustTaxBill",
       "cboAction",
       adjust,
       {{"27{Enter}", 0, 100}, {"{Enter}20000{Enter}", kRead, 400}},
       kAdjustRefund,
       "",
       6,
       {esc},
       "bill '', land shut",
       false,
       0},
      {"Adjust: a deliberate Enter answers the refund question",
       "frmREAdjustTaxBill",
       "cboAction",
       adjust,
       {{"27{Enter}", 0, 100}, {"{Enter}", kRead, 0}, {"{Enter}", kRead, 0}},
       "",
       "",
       0,
       {},
       "bill '27', land open",
       false,
       0},
      {"the copies typed as the copies prompt comes up are dropped with their Enter",
       "frmREReceivePayment",
       "txtBillNo",
       payBill1,
       {{"{Alt+A}", 0, 0}, {"{Enter}", kRead, 0}, {"2{Enter}", 150, 150}},
       kCopies,
       "1",
       2,
       {{"2{Enter}", kRead, 100}, {"{Enter}", kRead, 0}},
       "bill '', payor shut, no refund",
       true,
       2},
      {"the Enter that gives copies dropped is dropped however long after",
       "frmREReceivePayment",
       "txtBillNo",
       payBill3,
       {{"{Alt+A}", 0, 0}, {"{Enter}", kRead, 0}, {"2", 150, 0}, {"{Enter}", 750, 0}},
       kCopies,
       "1",
       2,
       {{"2{Enter}", kRead, 100}, {"{Enter}", kRead, 0}},
       "bill '', payor shut, no refund",
       true,
       2},
      {"the copies typed once the prompt is read are taken with their Enter",
       "frmREReceivePayment",
       "txtBillNo",
       payBill2,
       {{"{Alt+A}", 0, 0}, {"{Enter}", kRead, 0}, {"2{Enter}", kRead, 150}},
       "Payment Received",
       "",
       0,
       {{"{Enter}", kRead, 0}},
       "bill '', payor shut, no refund",
       true,
       2},
  };
  for (const RunCase& r : rows) {
    SCOPED_TRACE(r.what);
    receiptPages = 0;
    QPointer<QWidget> w = ShowTaskWindow(QString::fromLatin1(r.window));
    SettleEvents();
    ASSERT_NE(w, nullptr);
    QWidget* start = w->findChild<QWidget*>(QString::fromLatin1(r.start));
    ASSERT_NE(start, nullptr) << r.start;
    start->setFocus(Qt::OtherFocusReason);
    SettleEvents();
    TypeKeys(QString::fromLatin1(r.setUp), w);
    SettleEvents();
    const QString before = DataDump(program.district.db());
    Bells rung;

    KeysTypedAhead keys;
    QString leftUp, value;
    bool checked = false;
    unsigned long bells = 0;
    auto check = [&](QDialog* box) {
      checked = true;
      bells = static_cast<unsigned long>(rung.rung());
      if (!box) return;
      leftUp = BoxText(box);
      if (auto* input = qobject_cast<QInputDialog*>(box)) value = input->textValue();
      Type(keys, r.then);
    };
    // Once every key is taken, the box up is the one the keys left up; a box
    // still up after the keys that finish is closed, failing the case.
    const RealDialogs dialogs;
    QTimer look;
    QElapsedTimer idle;
    idle.start();
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (keys.waiting() || !box || !box->isVisible() || !box->isActiveWindow()) {
        idle.restart();
        return;
      }
      if (!checked) {
        check(box);
        idle.restart();
      } else if (idle.elapsed() > 3000) {
        ADD_FAILURE() << "left up: " << BoxText(box).toStdString();
        // A question left up is answered Yes: one that asks again is not
        // asked forever.
        auto* question = qobject_cast<QMessageBox*>(box);
        if (QAbstractButton* yes = question ? question->button(QMessageBox::Yes) : nullptr)
          yes->click();
        else
          box->reject();
        idle.restart();
      }
    });
    look.start(10);
    Type(keys, r.keys);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !keys.waiting() && !QApplication::activeModalWidget(); }, 20000));
    look.stop();
    SettleEvents();
    if (!checked) check(nullptr);
    EXPECT_EQ(leftUp.toStdString(), r.leftUp);
    EXPECT_EQ(value.toStdString(), r.value);
    EXPECT_EQ(bells, static_cast<unsigned long>(r.bells));
    EXPECT_EQ(WindowState(w).toStdString(), r.state);
    EXPECT_EQ(DataDump(program.district.db()) != before, r.writes);
    EXPECT_EQ(receiptPages, r.receiptPages);
    CloseTaskWindowsExcept();
    SettleEvents();
  }
}
