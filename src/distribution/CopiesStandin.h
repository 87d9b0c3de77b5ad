/*
 * Asks for a number of copies in an input box and keeps asking until the answer rounds to a whole
 * number from 0 to 9. A blank answer leads to a yes/no question, and confirming it shows a
 * not-printed notice and returns nullopt. Every raw answer is also left in gCopiesAnswer.
 */
#pragma once
// STANDIN until the shared copies question lands.
#include <QString>
#include <cmath>
#include <optional>

#include "db/Money.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"
#include "shell/PublicFunctions.h"

struct CopiesQuestion {
  QString prompt, title, defaultAnswer;
  QString cancelQuestion, cancelTitle;
  QString notPrinted, notPrintedTitle;
  QString notNumeric, notNumericTitle;
  QString outOfRange, outOfRangeTitle;
};

inline std::optional<int> AskCopies(const CopiesQuestion& q) {
  for (;;) {
    gCopiesAnswer = InputBox(q.prompt, q.title, q.defaultAnswer);
    if (gCopiesAnswer.trimmed().isEmpty()) {
      if (MsgBox(q.cancelQuestion, MsgButtons::YesNo, MsgIcon::Question, q.cancelTitle) == MsgAnswer::Yes) {
        MsgBox(q.notPrinted, MsgButtons::Ok, MsgIcon::Exclamation, q.notPrintedTitle);
        return std::nullopt;
      }
      continue;
    }
    if (!IsNumericText(gCopiesAnswer)) {
      MsgBox(q.notNumeric, MsgButtons::Ok, MsgIcon::Exclamation, q.notNumericTitle);
      continue;
    }
    QString plain = gCopiesAnswer;
    plain.remove(QChar('$')).remove(QChar(',')).remove(QChar(' '));
    if (plain.startsWith(QChar('+'))) plain.remove(0, 1);
    const auto value = Decimal::parse(plain);
    // A value that fails to parse becomes -1, so the range test rejects it. nearbyint rounds in
    // the default mode, so "9.4" gives 9 while "9.6" gives 10 and is refused.
    const double whole = value ? std::nearbyint(value->toDouble()) : -1;
    if (whole < 0 || whole > 9) {
      MsgBox(q.outOfRange, MsgButtons::Ok, MsgIcon::Exclamation, q.outOfRangeTitle);
      continue;
    }
    return int(whole);
  }
}
