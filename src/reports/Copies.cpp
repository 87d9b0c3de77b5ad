#include "reports/Copies.h"

#include <cmath>

#include "db/Money.h"
#include "platform/Prompter.h"
#include "shell/Globals.h"
#include "shell/PublicFunctions.h"

std::optional<int> AskCopies(const CopiesQuestion& q) {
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
    plain.remove(QLatin1Char('$')).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    if (plain.startsWith(QLatin1Char('+'))) plain.remove(0, 1);
    const auto value = Decimal::parse(plain);
    // A fraction goes to the nearest whole number, a half to the even one; a
    // number too large for any count is out of range, never wrapped.
    const double whole = value ? std::nearbyint(value->toDouble()) : -1;
    if (whole < 0 || whole > 9) {
      MsgBox(q.outOfRange, MsgButtons::Ok, MsgIcon::Exclamation, q.outOfRangeTitle);
      continue;
    }
    return int(whole);
  }
}
