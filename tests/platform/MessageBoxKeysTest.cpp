#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Prompter.h"

namespace {

using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

struct Shown {
  bool answeredByKeys = false;  // the box closed on the keys typed
  MsgAnswer answer = MsgAnswer::Cancel;
};

// Shows a real box through the program's prompter, types the letters into it
// and then presses the keys, each to the control that has the focus; a box the
// keys did not answer is then closed with Esc.
Shown TypeIntoBox(MsgButtons buttons, int defaultButton, const QString& letters, const Keys& keys) {
  setPrompter(nullptr);
  Shown shown;
  QTimer::singleShot(0, [&] {
    QPointer<QWidget> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (!QTest::qWaitForWindowActive(box)) return;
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
    // A button the keys pressed is drawn down and clicks a moment later.
    shown.answeredByKeys = !box || !box->isVisible();
    for (QAbstractButton* b : box ? box->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
      shown.answeredByKeys = shown.answeredByKeys || b->isDown();
    if (!shown.answeredByKeys) QTest::keyClick(box, Qt::Key_Escape);
  });
  shown.answer = MsgBox(QStringLiteral("This Account has already been paid in full. Do you want to create a refund?"),
                        buttons, MsgIcon::Question, QStringLiteral("Adjust A Tax Bill"), defaultButton);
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
