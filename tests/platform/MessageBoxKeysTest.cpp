#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QWindow>
#include <optional>
#include <utility>
#include <vector>

#include "platform/JournalQuestion.h"
#include "platform/Prompter.h"
#include "platform/WindowSystemTime.h"
#include "support/ActivationByHand.h"
#include "support/Bells.h"
#include "support/RealBoxes.h"
#include "support/VirtualDisplay.h"

namespace {

using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

const char* const kRefundQuestion = "This Account has already been paid in full. Do you want to create a refund?";

struct Shown {
  bool answeredByKeys = false;  // the box closed on the keys typed
  MsgAnswer answer = MsgAnswer::Cancel;
};

// Shows a real box through the program's prompter, types the letters into it
// and then presses the keys, each to the control that has the focus; a box the
// keys did not answer is then closed with Esc.
Shown TypeIntoBox(MsgButtons buttons, int defaultButton, const QString& letters, const Keys& keys) {
  Shown shown;
  WithRealBox(
      QStringLiteral("the refund question"),
      [&] {
        shown.answer = MsgBox(QString::fromLatin1(kRefundQuestion), buttons, MsgIcon::Question,
                              QStringLiteral("Adjust A Tax Bill"), defaultButton);
      },
      [&](QDialog* shownBox, int) {
        QPointer<QDialog> box(shownBox);
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
          if (!box || !box->isVisible()) return;
          QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : box.data();
          if (text.isEmpty())
            QTest::keyClick(at, key, modifiers);
          else
            QTest::keyClick(at, text.front().toLatin1(), modifiers);
        };
        for (QChar c : letters) press(Qt::Key_unknown, Qt::NoModifier, QString(c));
        for (const auto& [key, modifiers] : keys) press(key, modifiers, QString());
        shown.answeredByKeys = BoxAnswered(box);
        if (!shown.answeredByKeys) QTest::keyClick(box, Qt::Key_Escape);
      });
  return shown;
}

}  // namespace

// A real box of the program is answered by Enter, Esc and Alt with the
// underlined letter of a button; letters and the space bar typed by a clerk
// who has not read it yet answer nothing.
TEST(MessageBoxKeys, OnlyEnterEscAndAltLettersAnswerABox) {
  struct Case {
    const char* what;
    MsgButtons buttons;
    int defaultButton;
    const char* letters;
    Keys keys;
    bool answeredByKeys;
    MsgAnswer answer;
  };
  const auto Alt = Qt::AltModifier;
  const auto None = Qt::NoModifier;
  const Case cases[] = {
      {"a name typed ahead answers no question", MsgButtons::YesNo, 1, "YATES", {}, false, MsgAnswer::No},
      {"nor does a name with a blank", MsgButtons::YesNo, 1, "Y N", {}, false, MsgAnswer::No},
      {"a bare N answers no Yes/No/Cancel question", MsgButtons::YesNoCancel, 1, "N", {}, false, MsgAnswer::Cancel},
      {"a letter leaves an OK message up", MsgButtons::Ok, 1, "X", {}, false, MsgAnswer::Ok},
      {"Alt+Y answers Yes", MsgButtons::YesNo, 2, "", {{Qt::Key_Y, Alt}}, true, MsgAnswer::Yes},
      {"Alt+N answers No", MsgButtons::YesNo, 1, "", {{Qt::Key_N, Alt}}, true, MsgAnswer::No},
      {"Enter after letters takes the default button",
       MsgButtons::YesNo,
       2,
       "YY",
       {{Qt::Key_Return, None}},
       true,
       MsgAnswer::No},
      {"Enter takes the first button when it is the default",
       MsgButtons::YesNo,
       1,
       "",
       {{Qt::Key_Return, None}},
       true,
       MsgAnswer::Yes},
      {"Esc answers No", MsgButtons::YesNo, 1, "", {{Qt::Key_Escape, None}}, true, MsgAnswer::No},
      {"Enter closes an OK message", MsgButtons::Ok, 1, "", {{Qt::Key_Return, None}}, true, MsgAnswer::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Shown shown = TypeIntoBox(c.buttons, c.defaultButton, QString::fromLatin1(c.letters), c.keys);
    EXPECT_EQ(shown.answeredByKeys, c.answeredByKeys);
    EXPECT_EQ(int(shown.answer), int(c.answer));
  }
}

// A question takes as its answer only a key pressed after it came up. The
// clerk types into a box whose Enter asks the question and goes on typing
// before it is on the screen; the window system hands those keys on once the
// box holds the keyboard. None of them answers it, Enter and Esc included, and
// an input box types none of them; the keys pressed a second after the box
// came up answer it.
TEST(MessageBoxKeys, KeysTypedBeforeABoxCameUpAnswerNothing) {
  struct Case {
    const char* what;
    bool inputBox;  // else a message box
    MsgButtons buttons;
    int defaultButton;
    const char* typedAhead;  // after the Enter that asks
    const char* after;       // pressed a second after the box came up
    const char* answer;
  };
  const Case cases[] = {
      {"an Enter typed ahead does not take the default Yes", false, MsgButtons::YesNo, 1, "{Enter}", "{Esc}", "No"},
      {"nor does a name and Enter", false, MsgButtons::YesNo, 1, "YATES{Enter}", "{Esc}", "No"},
      {"an Esc typed ahead does not answer No", false, MsgButtons::YesNo, 1, "{Esc}", "{Enter}", "Yes"},
      {"nor does the Enter of a No by default", false, MsgButtons::YesNo, 2, "{Enter}", "{Alt+Y}", "Yes"},
      {"Alt and a button's letter typed ahead answer nothing", false, MsgButtons::YesNo, 2, "{Alt+Y}", "{Esc}", "No"},
      {"a message stays up through an Enter typed ahead", false, MsgButtons::Ok, 1, "{Enter}{Enter}", "{Enter}", "Ok"},
      {"an input box types no key typed ahead and takes no Enter", true, MsgButtons::Ok, 1, "5{Enter}", "2{Enter}",
       "'2'"},
      {"nor an Esc", true, MsgButtons::Ok, 1, "{Esc}", "{Enter}", "'1'"},
  };
  QLineEdit typing;
  typing.show();
  QApplication::setActiveWindow(&typing);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&typing));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    typing.setFocus();
    QString answer;
    bool asked = false;
    auto ask = [&] {
      asked = true;
      if (c.inputBox) {
        const auto typed = prompter().input(QStringLiteral("Number of Copies:"), QStringLiteral("Copies"), "1");
        answer = typed ? QStringLiteral("'%1'").arg(*typed) : QStringLiteral("cancelled");
        return;
      }
      const MsgAnswer a = MsgBox(QString::fromLatin1(kRefundQuestion), c.buttons, MsgIcon::Question,
                                 QStringLiteral("Adjust A Tax Bill"), c.defaultButton);
      answer = a == MsgAnswer::Yes ? "Yes" : a == MsgAnswer::No ? "No" : a == MsgAnswer::Ok ? "Ok" : "other";
    };
    const QMetaObject::Connection enter = QObject::connect(&typing, &QLineEdit::returnPressed, ask);
    KeysTypedAhead keys;
    bool upAfterTypingAhead = false;
    WithRealBox(
        QString::fromLatin1(c.what),
        [&] {
          keys.type(QStringLiteral("89{Enter}") + QString::fromLatin1(c.typedAhead), KeysTypedAhead::Now());
          EXPECT_TRUE(
              QTest::qWaitFor([&] { return asked && !keys.waiting() && !QApplication::activeModalWidget(); }, 10000));
        },
        [&](QDialog* shown, int) {
          QPointer<QDialog> box(shown);
          EXPECT_TRUE(QTest::qWaitFor([&] { return !keys.waiting(); }, 5000));
          QTest::qWait(20);
          upAfterTypingAhead = !BoxAnswered(box);
          if (box && box->isVisible()) keys.type(QString::fromLatin1(c.after), KeysTypedAhead::Now() + 1000);
          EXPECT_TRUE(QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 5000))
              << "the key pressed after did not answer";
        });
    QObject::disconnect(enter);
    EXPECT_TRUE(upAfterTypingAhead);
    EXPECT_EQ(answer.toStdString(), c.answer);
    EXPECT_EQ(typing.text().toStdString(), "89");
    typing.clear();
  }
}

namespace {

// The stamp a key pressed now carries: on the X server's clock where the
// program runs on X11, else on the clock of the keys the test queues.
quint64 StampNow() {
  if (const auto now = WindowSystemTime()) return *now;
  return KeysTypedAhead::Now();
}

// Presses the key into the box now, stamped `stamp`, as the window system
// hands it on.
void Press(QDialog* box, Qt::Key key, quint64 stamp) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(type, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    event.setTimestamp(stamp);
    QCoreApplication::sendEvent(box->windowHandle(), &event);
  }
}

// Runs the tests of this program that `filter` names as a program of their
// own, with `env`; its exit code and output. A test that fails to finish in
// two minutes fails.
struct ChildRun {
  int exitCode = -1;
  QByteArray output;
};
ChildRun RunAlone(const QProcessEnvironment& env, const char* filter) {
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
  EXPECT_TRUE(child.waitForFinished(120000)) << filter << " did not finish";
  return {child.exitCode(), child.readAll()};
}

// What a child that could not try its case prints, as it skips.
constexpr char kTooSlow[] = "the machine was too slow";

}  // namespace

// The first box of a run, the one a start-up message is, comes before the
// program has seen any key: it takes no Enter typed before it came up nor one
// within the time to read it, and an Enter given after a pause answers it.
// Run as a program of its own, since a run's first box can be shown once; the
// parent test names the case.
TEST(FirstBoxOfARunChild, TakesOnlyAnEnterGivenAfterReadingIt) {
  const QByteArray typed = qgetenv("TAXCOLL_FIRST_BOX_CHILD");
  if (typed.isEmpty())
    GTEST_SKIP() << "runs only as the child of MessageBoxKeys.TheFirstBoxOfARunIsReadBeforeItIsAnswered";
  Bells bells;
  KeysTypedAhead keys;
  const quint64 asked = StampNow();
  if (typed == "before") keys.type(QStringLiteral("{Enter}"), asked - 50);
  bool upAfterTheFirstEnter = false;
  bool slow = false;
  MsgAnswer answer = MsgAnswer::Cancel;
  WithRealBox(
      QStringLiteral("the first box"),
      [&] {
        answer = MsgBox(QStringLiteral("The data integrity check was stopped."), MsgButtons::Ok, MsgIcon::Exclamation);
      },
      [&](QDialog* shown, int) {
        QPointer<QDialog> box(shown);
        if (typed == "within") {
          // Pressed now, and so within the time to read the box when that
          // time has not passed since it was asked.
          const quint64 now = StampNow();
          if (now - asked >= 250) {
            slow = true;
            return QTest::keyClick(box, Qt::Key_Escape);
          }
          Press(box, Qt::Key_Return, now);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !keys.waiting(); }, 5000));
        QTest::qWait(20);
        upAfterTheFirstEnter = !BoxAnswered(box);
        if (!box || !box->isVisible()) return;
        QTest::qWait(300);
        Press(box, Qt::Key_Return, StampNow() + 1000);
        EXPECT_TRUE(BoxAnswered(box)) << "the Enter given after a pause did not answer";
      });
  if (slow) GTEST_SKIP() << kTooSlow << " to press a key within the time to read";
  EXPECT_TRUE(upAfterTheFirstEnter);
  EXPECT_EQ(bells.rung(), 1);
  EXPECT_EQ(int(answer), int(MsgAnswer::Ok));
}

// On the offscreen platform the box counts the time to read it on the
// program's own clock; on X11 (where Xvfb is installed) it asks the server
// the time of the stamps.
TEST(MessageBoxKeys, TheFirstBoxOfARunIsReadBeforeItIsAnswered) {
  QStringList skipped;
  for (const char* platform : {"offscreen", "xcb"}) {
    VirtualDisplay display;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", platform);
    if (QByteArray(platform) == "xcb") {
      if (!VirtualDisplay::Available()) {
        skipped << "X11 (no Xvfb)";
        continue;
      }
      const QString name = display.start();
      ASSERT_FALSE(name.isEmpty());
      env.insert("DISPLAY", name);
    }
    for (const char* typed : {"before", "within"}) {
      SCOPED_TRACE(std::string(platform) + ", an Enter typed " + typed);
      env.insert("TAXCOLL_FIRST_BOX_CHILD", typed);
      const ChildRun run = RunAlone(env, "FirstBoxOfARunChild.*");
      EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
      if (run.output.contains(kTooSlow))
        skipped << QStringLiteral("%1, within (a slow machine)").arg(platform);
      else
        EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
    }
  }
  if (!skipped.isEmpty()) GTEST_SKIP() << "not tried here: " << skipped.join(", ").toStdString();
}

namespace {

// A close the window manager asks for (the box's close button, or Alt+F4), as
// it reaches the box: through the box's window, which hands the box a
// spontaneous close.
void CloseAsTheWindowManagerDoes(QDialog* box) {
  QCloseEvent close;
  QCoreApplication::sendEvent(box->windowHandle(), &close);
}

}  // namespace

// A close from the window manager that comes within the time to read a box
// (Alt+F4 meant for the main window, pressed as the start-up's message came
// up) does not answer it: it is dropped with the bell, as a key would be, and
// the box stays. One that comes after that time closes the box, answered as
// Esc answers it.
TEST(MessageBoxKeys, AWindowManagersCloseWithinTheTimeToReadLeavesTheBoxUp) {
  const struct Case {
    const char* what;
    bool inputBox;  // else a message box
    MsgButtons buttons;
    const char* answer;
  } cases[] = {
      {"an OK message", false, MsgButtons::Ok, "Ok"},
      {"a Yes/No question", false, MsgButtons::YesNo, "No"},
      {"an input box", true, MsgButtons::Ok, "cancelled"},
  };
  QStringList slow;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bells bells;
    QElapsedTimer asked;
    QString answer;
    bool stayed = false;
    WithRealBox(
        QString::fromLatin1(c.what),
        [&] {
          asked.start();
          if (c.inputBox) {
            const auto typed = prompter().input(QStringLiteral("Number of Copies:"), QStringLiteral("Copies"), "1");
            answer = typed ? QStringLiteral("'%1'").arg(*typed) : QStringLiteral("cancelled");
            return;
          }
          const MsgAnswer a = MsgBox(QStringLiteral("The data integrity check was stopped."), c.buttons,
                                     MsgIcon::Exclamation, QStringLiteral("Verify Data Integrity"));
          answer = a == MsgAnswer::Yes ? "Yes" : a == MsgAnswer::No ? "No" : a == MsgAnswer::Ok ? "Ok" : "other";
        },
        [&](QDialog* shown, int) {
          QPointer<QDialog> box(shown);
          // Closed now, and so within the time to read the box when that time
          // has not passed since it was asked.
          if (asked.hasExpired(250)) {
            slow << QString::fromLatin1(c.what);
            stayed = true;
            return QTest::keyClick(box, Qt::Key_Escape);
          }
          CloseAsTheWindowManagerDoes(box);
          stayed = box && box->isVisible();
          EXPECT_EQ(bells.rung(), 1);
          if (!stayed) return;
          QTest::qWait(300);
          CloseAsTheWindowManagerDoes(box);
          EXPECT_TRUE(BoxAnswered(box)) << "the close after the time to read did not close it";
        });
    EXPECT_TRUE(stayed) << "the box closed on the close within the time to read it";
    EXPECT_EQ(answer.toStdString(), c.answer);
    EXPECT_EQ(bells.rung(), slow.contains(QString::fromLatin1(c.what)) ? 0 : 1);  // the dropped close's alone
  }
  if (!slow.isEmpty())
    GTEST_SKIP() << "the machine was too slow to close a box within the time to read: "
                 << slow.join(", ").toStdString();
}

// Where Qt's activation of a window is the window system's own word (every
// platform but X11, whose server's word the child test below tries), a box
// deactivated (the clerk turned to another program) and activated again is
// read again from then: an Enter just after leaves it up with the bell, one
// after the time to read answers it.
TEST(MessageBoxKeys, ABoxActivatedAgainIsReadAgain) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    GTEST_SKIP() << "Qt's activation is not the window system's word on X11";
  Bells bells;
  bool slow = false;
  MsgAnswer answer = MsgAnswer::Cancel;
  WithRealBox(
      QStringLiteral("the restore's question"),
      [&] {
        answer = MsgBox(QStringLiteral("Restore the district file from this back-up?"), MsgButtons::YesNo,
                        MsgIcon::Question, QStringLiteral("Restore Data"));
      },
      [&](QDialog* shown, int) {
        QPointer<QDialog> box(shown);
        // Past the time to read it.
        QTest::qWait(400);
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(box);
        QElapsedTimer back;
        back.start();
        const quint64 now = StampNow();
        if (back.hasExpired(200)) {
          slow = true;
          return QTest::keyClick(box, Qt::Key_Escape);
        }
        Press(box, Qt::Key_Return, now);
        ASSERT_TRUE(box && box->isVisible()) << "answered within the time to read after it was activated again";
        EXPECT_EQ(bells.rung(), 1);
        // Past the time to read, and a pause after the dropped Enter.
        QTest::qWait(700);
        Press(box, Qt::Key_Return, StampNow());
        EXPECT_TRUE(BoxAnswered(box)) << "not answered after the time to read";
      });
  if (slow) GTEST_SKIP() << kTooSlow << " to press a key within the time to read";
  EXPECT_EQ(int(answer), int(MsgAnswer::Yes));
  EXPECT_EQ(bells.rung(), 1);
}

namespace {

// What becomes of a box's keyboard on an X server where the test plays the
// window manager's part. Qt asks for the box to be activated all the same,
// and counts it active at once.
enum class Keyboard {
  Late,   // given the box a second after it came on the screen
  Never,  // never given it: the keys reach the box through the window behind
  Back,   // given the box at once, taken to another program's window a moment after, and given back later
  Grab,   // given the box, then grabbed a moment by another program and let go, as a key binding does
  // given the box, then grabbed by another program, which takes the focus to
  // its own window and back to the box before it lets go, as a window
  // manager's Alt+Tab held down does
  BackWhileGrabbed,
};

}  // namespace

// A box's time to read runs from the moment it stands on the screen, and
// again each time the window system gives it the keyboard: a window manager
// may put a box up and activate it only later, and a clerk who turned to
// another program and back may not have seen it come back to the front. An
// Enter or a close within the time to read after either leaves the box up
// with the bell; one after it answers the box. A box the window system never
// gives the keyboard, to which the keys come through the window behind, takes
// them all the same once its time to read has passed: it is never left to the
// mouse alone. A keyboard grab that leaves the keyboard with the box (a menu,
// a window manager's key binding) does not make its time run again; one under
// which the keyboard was taken from the box and given back to it does, from
// the moment the grab ends and the keys reach the box again. Run on an
// X server where the test gives the windows the keyboard in the window
// manager's place, as a program of its own; the parent tests name the cases:
// TAXCOLL_BOX_KEYBOARD_CHILD is "keys" for the cases answered by keys, "closes"
// for those answered by the window manager's close.
//
// A key carries the server's stamp of the moment it was pressed, and a box
// judges it by that stamp however late it is handed on: the keys within the
// time to read are pressed 100 ms after the moment it began at the earliest
// (the test's look at the server's clock before it asked for that moment),
// whenever a loaded machine gets round to handing them on. A close carries no
// stamp and is judged as it comes: on a machine too slow to close the box that
// soon, the case is not tried.
TEST(BoxKeyboardChild, TakesNothingWithinTheTimeToReadAfterItCameOnTheScreenOrWasGivenTheKeyboard) {
  const QByteArray answers = qgetenv("TAXCOLL_BOX_KEYBOARD_CHILD");
  if (answers.isEmpty())
    GTEST_SKIP() << "runs only as the child of MessageBoxKeys.ABoxIsReadFromWhenItCameOnTheScreenAndEachTimeItWasGiven"
                    "TheKeyboard and MessageBoxKeys.AWindowManagersCloseIsHeldToTheSameTimeToRead";
  const struct Case {
    const char* what;
    Keyboard keyboard;
    bool inputBox;  // else the restore's question, Yes by default
    bool byClose;   // else by Enter
    const char* answer;
  } cases[] = {
      {"given back: the Enter of the restore's question", Keyboard::Back, false, false, "Yes"},
      {"given back: a close of an input box", Keyboard::Back, true, true, "cancelled"},
      {"grabbed a moment: the Enter of the restore's question", Keyboard::Grab, false, false, "Yes"},
      {"given back under a grab: the Enter of the restore's question", Keyboard::BackWhileGrabbed, false, false, "Yes"},
      {"given late: the Enter of a question's default Yes", Keyboard::Late, false, false, "Yes"},
      {"given late: a close of a question", Keyboard::Late, false, true, "No"},
      {"given late: the Enter of an input box", Keyboard::Late, true, false, "'1'"},
      {"given late: a close of an input box", Keyboard::Late, true, true, "cancelled"},
      {"never given: the Enter of a question's default Yes", Keyboard::Never, false, false, "Yes"},
      {"never given: a close of an input box", Keyboard::Never, true, true, "cancelled"},
  };
  const RealDialogs dialogs;
  // The window the boxes are opened from.
  QLineEdit window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  AnotherProgramsWindow another;
  ASSERT_TRUE(another.shown());
  QStringList slow;
  for (const Case& c : cases) {
    if (c.byClose != (answers == "closes")) continue;
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ActivateByHand(&window));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Bells bells;
    // Answers the box: a key pressed at `stamp` and handed on once that
    // moment has come (or later), or a close now.
    auto answer = [&](QDialog* box, quint64 stamp) {
      if (c.byClose) return CloseAsTheWindowManagerDoes(box);
      EXPECT_TRUE(QTest::qWaitFor([&] { return qint32(quint32(StampNow()) - quint32(stamp)) >= 0; }));
      Press(box, Qt::Key_Return, stamp);
    };
    bool tried = true;
    QString answered;
    const quint64 asked = StampNow();
    QTimer::singleShot(0, [&] {
      // Whatever happens here, the box does not stay up.
      const struct LeftUp {
        ~LeftUp() {
          if (!QApplication::activeModalWidget()) return;
          ADD_FAILURE() << "the box was left up";
          CloseModalsLeftUp();
        }
      } leftUp;
      QPointer<QDialog> box;
      ASSERT_TRUE(QTest::qWaitFor([&] {
        box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return box && box->windowHandle() && box->windowHandle()->isExposed() && QApplication::activeWindow() == box;
      })) << "no box came on the screen";
      int dropped = 0;
      // Answers the box within its time to read after `from`, the moment that
      // time began at the earliest: the answer is dropped, with the bell. A key
      // is stamped 100 ms after `from`; a close is given now, within the time
      // to read where less than that has passed since `from`. False where the
      // machine was too slow to close the box so soon.
      auto answerWithin = [&](quint64 from, const char* after) {
        if (c.byClose && qint32(quint32(StampNow()) - quint32(from)) >= 200) return false;
        answer(box, from + 100);
        EXPECT_TRUE(box && box->isVisible()) << "answered within the time to read after " << after;
        EXPECT_EQ(bells.rung(), ++dropped);
        return true;
      };
      if (c.keyboard == Keyboard::Late || c.keyboard == Keyboard::Never)
        if (!answerWithin(asked, "it came on the screen")) slow << QStringLiteral("%1, on the screen").arg(c.what);
      if (!box || !box->isVisible()) return;
      // The moment the keys reached the box again, where they did.
      std::optional<quint32> given;
      switch (c.keyboard) {
        case Keyboard::Never:
          // A second on the screen.
          QTest::qWait(1000);
          break;
        case Keyboard::Back:
          ASSERT_TRUE(ActivateByHand(box)) << "the box was not given the keyboard";
          QTest::qWait(20);
          ASSERT_TRUE(another.takeKeyboard(box)) << "the keyboard was not taken to another program";
          [[fallthrough]];
        case Keyboard::Late:
          // Longer on the screen than the time to read it, and more than a
          // pause after a dropped key.
          QTest::qWait(700);
          given = ActivateByHand(box);
          ASSERT_TRUE(given) << "the box was not given the keyboard";
          break;
        case Keyboard::BackWhileGrabbed:
          ASSERT_TRUE(ActivateByHand(box)) << "the box was not given the keyboard";
          // The grab held, after the box had the focus back, for longer than
          // the time to read it.
          given = another.giveBackWhileGrabbed(box, 400);
          ASSERT_TRUE(given) << "the keyboard was not given back to the box under a grab and let go; the box was told "
                             << another.lastRead();
          break;
        case Keyboard::Grab: {
          ASSERT_TRUE(ActivateByHand(box)) << "the box was not given the keyboard";
          // Past the time to read it.
          QTest::qWait(400);
          const std::optional<quint32> letGo = another.grabKeyboardAMoment(box);
          ASSERT_TRUE(letGo) << "the keyboard was not grabbed and let go";
          // Pressed within the time to read it after the grab, were that to
          // run again, and taken.
          answer(box, *letGo + 100);
          EXPECT_TRUE(BoxAnswered(box)) << "not answered after a grab that left the box the keyboard";
          EXPECT_TRUE(QTest::qWaitFor([&] { return !box || !box->isVisible(); }));
          EXPECT_EQ(bells.rung(), 0);
          return;
        }
      }
      if (given) {
        // Some time after, yet within the time to read it.
        QTest::qWait(100);
        if (!answerWithin(*given, c.keyboard == Keyboard::BackWhileGrabbed
                                      ? "the grab it was given the keyboard under ended"
                                      : "it was given the keyboard")) {
          slow << QString::fromLatin1(c.what);
          tried = false;
          return QTest::keyClick(box, Qt::Key_Escape);
        }
        // Past the time to read, and a pause after the dropped key.
        QTest::qWait(700);
      }
      answer(box, StampNow());
      EXPECT_TRUE(BoxAnswered(box)) << "not answered after the time to read";
      EXPECT_TRUE(QTest::qWaitFor([&] { return !box || !box->isVisible(); }));
      EXPECT_EQ(bells.rung(), dropped);
    });
    if (c.inputBox) {
      const auto typed = prompter().input(QStringLiteral("Number of Copies:"), QStringLiteral("Copies"), "1");
      answered = typed ? QStringLiteral("'%1'").arg(*typed) : QStringLiteral("cancelled");
    } else {
      const MsgAnswer a = MsgBox(QStringLiteral("Restore the district file from this back-up?"), MsgButtons::YesNo,
                                 MsgIcon::Question, QStringLiteral("Restore Data"));
      answered = a == MsgAnswer::Yes ? "Yes" : a == MsgAnswer::No ? "No" : "other";
    }
    if (tried) {
      EXPECT_EQ(answered.toStdString(), c.answer);
    }
  }
  if (!slow.isEmpty())
    GTEST_SKIP() << kTooSlow << " to answer within the time to read: " << slow.join(", ").toStdString();
}

namespace {

// Runs the child above with its cases answered so (`answers`), on an X server
// of its own where the test activates the windows.
ChildRun RunBoxKeyboardChild(const char* answers) {
  VirtualDisplay display;
  const QString name = display.start();
  if (name.isEmpty()) return {};
  const ActivationLeftToTheTest activation(name);
  EXPECT_TRUE(activation.marked());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", name);
  env.insert("TAXCOLL_BOX_KEYBOARD_CHILD", answers);
  return RunAlone(env, "BoxKeyboardChild.*");
}

}  // namespace

// Every case answered by keys, the keyboard given back under a grab among
// them, is tried however loaded the machine is: a key is judged by its stamp.
TEST(MessageBoxKeys, ABoxIsReadFromWhenItCameOnTheScreenAndEachTimeItWasGivenTheKeyboard) {
  if (!VirtualDisplay::Available()) GTEST_SKIP() << "needs Xvfb, for an X server on which the test activates windows";
  const ChildRun run = RunBoxKeyboardChild("keys");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

// A close from the window manager is judged as it comes, having no stamp: on
// a machine too slow to close a box within its time to read, those cases are
// not tried.
TEST(MessageBoxKeys, AWindowManagersCloseIsHeldToTheSameTimeToRead) {
  if (!VirtualDisplay::Available()) GTEST_SKIP() << "needs Xvfb, for an X server on which the test activates windows";
  const ChildRun run = RunBoxKeyboardChild("closes");
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
  if (const qsizetype slow = run.output.indexOf(kTooSlow); slow >= 0)
    GTEST_SKIP() << run.output.mid(slow, run.output.indexOf('\n', slow) - slow).toStdString();
  EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
}

namespace {

// The box's button that bears `words` (its access key's "&" taken out).
QAbstractButton* ButtonOf(QDialog* box, const QString& words) {
  for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
    if (button->isVisible() && button->text().remove(QLatin1Char('&')) == words) return button;
  return nullptr;
}

// Clicks the box's button that bears `words` with the left mouse button, its
// press and release stamped `stamp`, as the window system hands them on:
// into the program's input, whence Qt hands them to the box's window and on
// to the control under the pointer (giving it the focus as it does).
void Click(QDialog* box, const QString& words, quint64 stamp) {
  QAbstractButton* button = ButtonOf(box, words);
  ASSERT_NE(button, nullptr) << "no button " << words.toStdString();
  QPointer<QWindow> window(box->windowHandle());
  const QPoint at = button->mapTo(box, button->rect().center());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    if (!window) return;
    qt_handleMouseEvent(window, at, box->mapToGlobal(at),
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                        Qt::NoModifier, int(quint32(stamp)));
  }
}

// The button an Enter answers a box as, where no button has the focus: its
// default (nullptr where it has none).
QAbstractButton* DefaultButtonOf(QDialog* box) {
  for (QPushButton* button : box->findChildren<QPushButton*>())
    if (button->isDefault()) return button;
  return nullptr;
}

}  // namespace

namespace {

// Asks, in a box of the program's own: an input box for a number of copies
// ("'1'" typed back, or "cancelled"), or a question with these buttons,
// labels and default; its answer in words ("Yes", "No", "Ok", "Cancel").
QString AskedInABox(bool inputBox, MsgButtons buttons, const QStringList& labels, int defaultButton) {
  if (inputBox) {
    const auto typed = prompter().input(QStringLiteral("Number of Copies:"), QStringLiteral("Copies"), "1");
    return typed ? QStringLiteral("'%1'").arg(*typed) : QStringLiteral("cancelled");
  }
  const MsgAnswer a = MsgBox(QStringLiteral("Take the change back?"), buttons, labels, MsgIcon::Question,
                             QStringLiteral("Marrowdale County Tax Collector"), defaultButton);
  return a == MsgAnswer::Yes      ? "Yes"
         : a == MsgAnswer::No     ? "No"
         : a == MsgAnswer::Ok     ? "Ok"
         : a == MsgAnswer::Cancel ? "Cancel"
                                  : "other";
}

}  // namespace

// A click of a box's button within the time to read it (the clerk clicking
// on in the window behind as the box came up under the pointer) answers
// nothing: it is dropped with the bell, as a key would be, and the box stays.
// A click after that time answers it, by the button clicked: a question's
// button that is not its default, a button of words of its own (the
// administrator's question at the start), the OK of a message, an input
// box's OK.
TEST(MessageBoxKeys, AClickWithinTheTimeToReadLeavesTheBoxUp) {
  const struct Case {
    const char* what;
    bool inputBox;  // else a message box
    MsgButtons buttons;
    QStringList labels;
    const char* clicked;
    const char* answer;
  } cases[] = {
      {"a question's No", false, MsgButtons::YesNo, {}, "No", "No"},
      {"an OK message", false, MsgButtons::Ok, {}, "OK", "Ok"},
      {"the administrator's Take the Change Back", false, MsgButtons::YesNoCancel, kJournalQuestionButtons,
       "Take the Change Back", "Yes"},
      {"the administrator's Leave Them", false, MsgButtons::YesNoCancel, kJournalQuestionButtons, "Leave Them",
       "Cancel"},
      {"an input box's OK", true, MsgButtons::Ok, {}, "OK", "'1'"},
  };
  QStringList slow;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bells bells;
    QElapsedTimer asked;
    QString answer;
    bool stayed = false;
    WithRealBox(
        QString::fromLatin1(c.what),
        [&] {
          asked.start();
          answer = AskedInABox(c.inputBox, c.buttons, c.labels, 1);
        },
        [&](QDialog* shown, int) {
          QPointer<QDialog> box(shown);
          // Clicked now, and so within the time to read the box when that
          // time has not passed since it was asked.
          const quint64 now = StampNow();
          if (asked.hasExpired(200)) {
            slow << QString::fromLatin1(c.what);
            stayed = true;
            return QTest::keyClick(box, Qt::Key_Escape);
          }
          Click(box, QString::fromLatin1(c.clicked), now);
          stayed = box && box->isVisible();
          EXPECT_EQ(bells.rung(), 1);
          if (!stayed) return;
          // Past the time to read it.
          QTest::qWait(300);
          Click(box, QString::fromLatin1(c.clicked), StampNow());
          EXPECT_TRUE(BoxAnswered(box)) << "the click after the time to read did not answer";
        });
    EXPECT_TRUE(stayed) << "the box was answered by the click within the time to read it";
    EXPECT_EQ(answer.toStdString(), c.answer);
    EXPECT_EQ(bells.rung(), slow.contains(QString::fromLatin1(c.what)) ? 0 : 1);  // the dropped click's alone
  }
  if (!slow.isEmpty())
    GTEST_SKIP() << kTooSlow << " to click a box within the time to read: " << slow.join(", ").toStdString();
}

// A click dropped within the time to read a box changes nothing: neither the
// control that has the focus nor the default button, which Qt would
// otherwise have moved to the button clicked as it handed it the press. An
// Enter after that time answers the box as its default: the administrator's
// Enter leaves the journal and the file as they are after a dropped click of
// "Take the Change Back"; a clerk's Enter at a question whose default is No
// answers No after a dropped click of Yes; an input box's Enter gives its
// value after a dropped click of Cancel.
TEST(MessageBoxKeys, AClickDroppedWithinTheTimeToReadLeavesTheFocusAndTheDefault) {
  const struct Case {
    const char* what;
    bool inputBox;  // else a message box
    MsgButtons buttons;
    QStringList labels;
    int defaultButton;
    const char* clicked;
    const char* answer;
  } cases[] = {
      {"the administrator's Take the Change Back", false, MsgButtons::YesNoCancel, kJournalQuestionButtons, 3,
       "Take the Change Back", "Cancel"},
      {"the administrator's Keep the Journal Aside", false, MsgButtons::YesNoCancel, kJournalQuestionButtons, 3,
       "Keep the Journal Aside", "Cancel"},
      {"a clerk's Yes of a question whose default is No", false, MsgButtons::YesNo, {}, 2, "Yes", "No"},
      {"an input box's Cancel", true, MsgButtons::Ok, {}, 1, "Cancel", "'1'"},
  };
  QStringList slow;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bells bells;
    QElapsedTimer asked;
    QString answer;
    bool tried = true;
    WithRealBox(
        QString::fromLatin1(c.what),
        [&] {
          asked.start();
          answer = AskedInABox(c.inputBox, c.buttons, c.labels, c.defaultButton);
        },
        [&](QDialog* shown, int) {
          QPointer<QDialog> box(shown);
          const QPointer<QWidget> focus = box->focusWidget();
          const QPointer<QAbstractButton> byDefault = DefaultButtonOf(box);
          ASSERT_TRUE(focus && byDefault);
          const quint64 now = StampNow();
          if (asked.hasExpired(200)) {
            slow << QString::fromLatin1(c.what);
            tried = false;
            return QTest::keyClick(box, Qt::Key_Escape);
          }
          Click(box, QString::fromLatin1(c.clicked), now);
          ASSERT_TRUE(box && box->isVisible()) << "the click within the time to read answered the box";
          EXPECT_EQ(bells.rung(), 1);
          EXPECT_EQ(box->focusWidget(), focus.data()) << "the dropped click moved the focus";
          EXPECT_EQ(DefaultButtonOf(box), byDefault.data()) << "the dropped click moved the default";
          // Past the time to read it.
          QTest::qWait(300);
          Press(box, Qt::Key_Return, StampNow());
          EXPECT_TRUE(BoxAnswered(box)) << "the Enter after the time to read did not answer";
        });
    if (tried) {
      EXPECT_EQ(answer.toStdString(), c.answer);
    }
  }
  if (!slow.isEmpty())
    GTEST_SKIP() << kTooSlow << " to click a box within the time to read: " << slow.join(", ").toStdString();
}
