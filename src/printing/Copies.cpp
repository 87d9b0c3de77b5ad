#include "printing/Copies.h"

#include <cmath>

#include "platform/Prompter.h"
#include "printing/PrintState.h"
#include "core/PublicFunctions.h"

std::optional<double> CopiesNumber(const QString& answer) {
  if (!IsNumericText(answer)) return std::nullopt;
  // A number too large to count with is a number out of range.
  const auto whole = NearestWholeNumber(answer);
  return whole ? double(*whole) : HUGE_VAL;
}

std::optional<int> AskCopies(const CopiesQuestion& q) {
  for (;;) {
    gCopiesAnswer = InputBox(q.prompt, q.title, q.defaultAnswer);
    // Only an answer of no characters (Cancel too) is empty: blanks are an answer that is not a number.
    if (gCopiesAnswer.isEmpty()) {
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
    if (*whole < 0 || *whole > 9) {
      MsgBox(q.outOfRange, MsgButtons::Ok, MsgIcon::Exclamation, q.outOfRangeTitle);
      continue;
    }
    return int(*whole);
  }
}
