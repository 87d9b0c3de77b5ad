#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <iterator>
#include <optional>

#include "platform/Prompter.h"
#include "support/RealBoxes.h"
#include "support/ScriptedPrompter.h"

// A box a test puts no prompter in place for fails the test at once and gets
// the box's default answer (an input box is cancelled), rather than wait on a
// clerk: each test begins so, and is so again once a prompter it put in place
// (a ScriptedPrompter, the program's own dialogs) is gone.
TEST(UnexpectedBox, FailsTheTestAndIsGivenItsDefaultAnswer) {
  static const struct Case {
    MsgButtons buttons;
    int defaultButton;
    MsgAnswer answer;
  } cases[] = {
      {MsgButtons::Ok, 1, MsgAnswer::Ok},
      {MsgButtons::YesNo, 2, MsgAnswer::No},
      {MsgButtons::YesNoCancel, 3, MsgAnswer::Cancel},
      {MsgButtons::AbortRetryIgnore, 2, MsgAnswer::Retry},
      {MsgButtons::OkCancel, 9, MsgAnswer::Cancel},
  };
  ASSERT_NE(dynamic_cast<BoxesNobodyExpects*>(&prompter()), nullptr) << "the test began with the program's dialogs";
  // The statements below may name no local of the test.
  static size_t at;
  static MsgAnswer answered;
  for (at = 0; at < std::size(cases); ++at) {
    EXPECT_NONFATAL_FAILURE(
        answered = MsgBox(QStringLiteral("Restore the district file from this back-up?"), cases[at].buttons,
                          MsgIcon::Question, QStringLiteral("Restore Data"), cases[at].defaultButton),
        "Restore the district file from this back-up?");
    EXPECT_EQ(answered, cases[at].answer) << "case " << at;
  }
  static std::optional<QString> typed;
  typed = QStringLiteral("typed");
  EXPECT_NONFATAL_FAILURE(typed = prompter().input(QStringLiteral("Bill #:"), QStringLiteral("Find"), "1"), "Bill #:");
  EXPECT_FALSE(typed);
  for (const bool dialogs : {false, true}) {
    {
      const ScriptedPrompter prompts;
      std::optional<RealDialogs> real;
      if (dialogs) real.emplace();
    }
    EXPECT_NE(dynamic_cast<BoxesNobodyExpects*>(&prompter()), nullptr)
        << "after " << (dialogs ? "the program's own dialogs" : "a ScriptedPrompter");
  }
}
