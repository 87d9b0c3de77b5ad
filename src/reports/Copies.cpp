/*
 * Asks for a copy count and turns the typed answer into a whole number. CopiesNumber strips dollar
 * signs, commas, blanks and a leading plus, then parses and rounds. AskCopies shows the input box
 * again until that number lies from 0 to 9, or until a cancel is confirmed.
 */
#include "reports/Copies.h"

#include <cmath>

#include "db/Money.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"
#include "shell/PublicFunctions.h"

std::optional<double> CopiesNumber(const QString& answer) {
  if (!IsNumericText(answer)) return std::nullopt;
  QString plain = answer;
  plain.remove(QChar('$')).remove(QChar(',')).remove(QChar(' '));
  if (plain.startsWith(QChar('+'))) plain.remove(0, 1);
  const auto value = Decimal::parse(plain);
  if (!value) return std::nullopt;
  // A fraction goes to the nearest whole number, a half to the even one.
  return std::nearbyint(value->toDouble());
}

std::optional<int> AskCopies(const CopiesQuestion& q) {
  for (;;) {
    gCopiesAnswer = InputBox(q.prompt, q.title, q.defaultAnswer);
    // An all-blank answer asks whether to cancel; answering No asks for the number again.
    if (gCopiesAnswer.trimmed().isEmpty()) {
      if (MsgBox(q.cancelQuestion, MsgButtons::YesNo, MsgIcon::Question, q.cancelTitle) == MsgAnswer::Yes) {
        MsgBox(q.notPrinted, MsgButtons::Ok, MsgIcon::Exclamation, q.notPrintedTitle);
        return std::nullopt;
      }
      continue;
    }
    const auto whole = CopiesNumber(gCopiesAnswer);
    if (!whole) {
      MsgBox(q.notNumeric, MsgButtons::Ok, MsgIcon::Exclamation, q.notNumericTitle);
      continue;
    }
    // Rounding comes first, so "9.5" becomes 10 and is refused, while "8.5" becomes 8 and is
    // taken.
    if (*whole < 0 || *whole > 9) {
      MsgBox(q.outOfRange, MsgButtons::Ok, MsgIcon::Exclamation, q.outOfRangeTitle);
      continue;
    }
    return int(*whole);
  }
}
