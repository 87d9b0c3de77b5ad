#pragma once
#include <QString>
#include <optional>

// The question "how many copies?" that receipts, certifications and reports
// ask before they print. Each asks it in its own words; the rules are the same:
// the input box comes back until the answer is a number from 0 to 9 (a fraction
// goes to the nearest whole number, a half to the even one), and an empty
// answer (or Cancel) asks whether to give up printing; an answer of blanks is
// not empty but not a number.
struct CopiesQuestion {
  QString prompt;  // "Enter the number of receipts to print:"
  QString title;   // "Print Receipt"
  QString defaultAnswer = QStringLiteral("1");
  QString cancelQuestion;   // "Are you sure you want to cancel the printing of this receipt?"
  QString cancelTitle;      // "Cancel Print Receipt"
  QString notPrinted;       // "Receipt NOT printed."
  QString notPrintedTitle;  // "Print Receipt"
  QString notNumeric;       // "Number Of Receipts Must Be Numeric."
  QString notNumericTitle;  // "Print Receipt"
  QString outOfRange;       // "Invalid Number Of Receipts. Number must be between 0 and 9."
  QString outOfRangeTitle;  // "Print Receipt"
};

// Asks until the answer is a number of copies from 0 to 9 and returns it. The
// last answer typed is kept in gCopiesAnswer. When the user confirms the
// cancel question, the not-printed message is shown (exclamation icon) and the
// result is nullopt. Answering No to the cancel question asks again.
std::optional<int> AskCopies(const CopiesQuestion& question);

// The whole number a typed copies answer stands for (halves to even), or
// nullopt when the text is not a number.
std::optional<double> CopiesNumber(const QString& answer);
