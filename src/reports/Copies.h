#pragma once
#include <QString>
#include <optional>

// The question every print run asks before it prints: how many copies, 0 to 9.
// Each report gives its own texts.
struct CopiesQuestion {
  QString prompt;         // "Enter the number of distribution reports to print:"
  QString title;          // the input box's title
  QString defaultAnswer;  // shown again with every new question
  QString cancelQuestion, cancelTitle;        // asked on an empty answer or Cancel
  QString notPrinted, notPrintedTitle;        // told when the user confirms the cancel
  QString notNumeric, notNumericTitle;        // an answer that is no number
  QString outOfRange, outOfRangeTitle;        // a number outside 0 to 9
};

// Asks until the answer is a number from 0 to 9 (a fraction goes to the nearest
// whole number, a half to the even one) or the user confirms a cancel, who is
// then told the report was not printed (nullopt). The typed answer is kept in
// gCopiesAnswer.
std::optional<int> AskCopies(const CopiesQuestion& question);
