#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Prompter.h"
#include "support/RealBoxes.h"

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
