/*
 * Checks CheckPaymentEntry against a table of cases, each starting from the same fully typed entry
 * and changing a few boxes. A refused case must give the expected message, title and field. A
 * passing case must give 4/15/2019 as the date received and the expected tendered amount. In every
 * case, each box that passed before the refusal must come back rewritten, while boxes not reached
 * or left unchanged come back empty. The refusals are checked in order: taxing body, date, payor,
 * check number, amount.
 */
#include <gtest/gtest.h>

#include <functional>

#include "payments/PaymentEntryChecks.h"

namespace {

// A payment every check passes: county ticked, every box typed afresh.
PaymentEntry Typed() {
  PaymentEntry e;
  e.county = true;
  e.date = "4/15/2019";
  e.payor = "JOHN PAYOR";
  e.checknum = "101";
  e.amount = "100";
  // The trailing blanks are kept here so the "O" shorthand case can show the owner's name coming
  // back trimmed, as "SMITH JOHN".
  e.ownerName = "SMITH JOHN  ";
  return e;
}

}  // namespace

TEST(PaymentEntryChecks, RefusalsInOrderAndWhatThePassedBoxesBecome) {
  // One case is the change made to the typed entry, the refusal expected from it, and what the
  // boxes become.
  struct Case {
    const char* what;
    std::function<void(PaymentEntry&)> change;
    const char* message;  // nullptr: nothing refused
    const char* title;
    const char* field;
    // What the boxes that passed become (nullptr: not checked or not reached).
    const char* payor;
    const char* checknum;
    const char* amount;
    // This is compared only when message is nullptr; refused cases leave the tendered amount
    // unchecked.
    qint64 tenderedCents;
  } cases[] = {
      {"no taxing body, bad date",
       [](PaymentEntry& e) {
         // Both the taxing body and the date are wrong, yet only the taxing-body message comes
         // back, with an empty field, so that check runs first.
         e.county = false;
         e.date = "2/30/2019";
       },
       "County, Twp/Boro/City and/or School Payment must be checked", "Receive Payment", "", nullptr, nullptr, nullptr,
       0},
      {"bad date before a blank payor",
       [](PaymentEntry& e) {
         e.date = "2/30/2019";
         e.payor = "";
       },
       "Invalid Date Received", "Enter Date Received", "txtDate", nullptr, nullptr, nullptr, 0},
      {"a blank payor is checked though it did not change",
       [](PaymentEntry& e) {
         // The school alone satisfies the taxing-body check. The payor equals its last value and
         // is still refused for being blank, ahead of the blank check number.
         e.school = true;
         e.county = false;
         e.payor = e.lastPayor = "  ";
         e.checknum = "";
       },
       "Payor Must Be Specified", "Enter Payor", "txtPayor", nullptr, nullptr, nullptr, 0},
      {"blank check number; the payor passed", [](PaymentEntry& e) { e.checknum = " "; },
       "Check Number/Cash Must Be Specified", "Enter Check Number", "txtChecknum", "JOHN PAYOR", nullptr, nullptr, 0},
      {"amount no number", [](PaymentEntry& e) { e.amount = "12a"; }, "Invalid Payment Amount", "Enter Payment Amount",
       "txtAmount", "JOHN PAYOR", "101", nullptr, 0},
      {"amount zero", [](PaymentEntry& e) { e.amount = "$0.00"; }, "Payment Amount Must Be Greater Than Zero",
       "Enter Payment Amount", "txtAmount", "JOHN PAYOR", "101", nullptr, 0},
      {"an unchanged amount of zero is still refused", [](PaymentEntry& e) { e.amount = e.lastAmount = "$0.00"; },
       "Invalid Payment Amount", "Enter Payment Amount", "txtAmount", "JOHN PAYOR", "101", nullptr, 0},
      {"shorthands: O is the owner, C is cash",
       [](PaymentEntry& e) {
         // A lower-case "o" with a leading blank still means the owner, and "c " means cash. Then
         // "1234.5" is rewritten as "$1,234.50", which is 123450 cents tendered.
         e.payor = " o";
         e.checknum = "c ";
         e.amount = "1234.5";
       },
       nullptr, nullptr, nullptr, "SMITH JOHN", "CASH", "$1,234.50", 123450},
      {"boxes unchanged since they passed are taken as they stand",
       [](PaymentEntry& e) {
         // The payor differs from lastPayor only by a trailing blank and still comes back
         // unrewritten, as does everything else. The unchanged "$0.50" passes with 50 cents, while
         // an unchanged "$0.00" is refused.
         e.twp = true;
         e.county = false;
         e.payor = "JOHN PAYOR ";
         e.lastPayor = "JOHN PAYOR";
         e.checknum = e.lastCheckNum = "CHECK # 12";
         e.amount = e.lastAmount = "$0.50";
       },
       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh entry for each case keeps one case's changes out of the next.
    PaymentEntry entry = Typed();
    c.change(entry);
    const CheckedPayment checked = CheckPaymentEntry(entry);
    if (c.message) {
      ASSERT_TRUE(checked.problem);
      EXPECT_EQ(*checked.problem, (PaymentEntryProblem{c.message, c.title, c.field}));
    } else {
      EXPECT_FALSE(checked.problem);
      EXPECT_EQ(checked.received, QDate(2019, 4, 15));
      EXPECT_EQ(checked.tendered, Money::fromCents(c.tenderedCents));
    }
    // These run for refused cases too. In the amount refusals, payor and checknum already hold
    // "JOHN PAYOR" and "101" while amount stays empty.
    EXPECT_EQ(checked.payor, c.payor ? std::optional<QString>(c.payor) : std::nullopt);
    EXPECT_EQ(checked.checknum, c.checknum ? std::optional<QString>(c.checknum) : std::nullopt);
    EXPECT_EQ(checked.amount, c.amount ? std::optional<QString>(c.amount) : std::nullopt);
  }
}
