/*
 * Pins the order and wording of the settings checks for the county, school and township millage
 * windows, and how typed numbers are read. WalkChecks fills every box of a layout with text that
 * is neither a date nor a number. It then calls CheckSettings repeatedly, and after each expected
 * failure repairs only the named box or ticks the named option, so each step proves which check
 * comes next. Other tests show that CheckSettings writes back into the screen it is given: blank
 * number boxes become "0" even when a later box fails. SettingsNumberValue is tested on its own
 * against the three NumberKind readings.
 */
#include <gtest/gtest.h>

#include "settings/MillageSettings.h"

namespace {

// One step of Accept's checks: the failure expected next, and what the user
// then puts right (an option to select, or the box the focus went to).
struct Step {
  // Text CheckSettings must report as the failure's message; it is also handed to SCOPED_TRACE, so
  // a failing assertion names the step it belongs to.
  const char* message;
  // One of kRates, kDates or kFrame. WalkChecks also uses it to choose the repair: a date when the
  // title is kDates, the text "1" otherwise.
  const char* title;
  const char* focus;   // "" when the focus stays
  const char* select;  // option to select before the next try ("" for none)
};

// Expected failure titles, one per kind of check; each is compared with the failure's title as
// text, so the wording must match exactly.
const char* kRates = "Enter Millage Rates";
const char* kDates = "Enter Millage Dates";
const char* kFrame = "Enter Billing Time Frame";

// Starts from a screen where every box holds "x" and no option or check box is
// set, then walks through the checks: each must fail with the step's message,
// title and focus, in order, until the screen passes.
void WalkChecks(const SettingsLayout& layout, const std::vector<Step>& steps) {
  SettingsScreen screen;
  // Filling every box matters: a calendar's dates are checked only once one of its boxes holds
  // text, and "x" fails both as a date and as a number, so no check can pass before its own step
  // repairs it.
  for (const QString& box : layout.textBoxes()) screen.texts[box] = "x";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.message);
    CheckedSettings checked = CheckSettings(layout, screen);
    // ASSERT rather than EXPECT: every later step assumes this one failed, so the walk stops at
    // the first check that passes too early.
    ASSERT_TRUE(checked.failure);
    EXPECT_EQ(checked.failure->message, step.message);
    EXPECT_EQ(checked.failure->title, step.title);
    EXPECT_EQ(checked.failure->focus, step.focus);
    // A failed check leaves no values behind to save.
    EXPECT_TRUE(checked.values.empty());
    // A time-frame step has no box to fix; ticking its option lets the next call get past that
    // check.
    if (*step.select) screen.ticked[step.select] = true;
    // Only the named box is repaired. For example, the step with kDates and txtMailDate puts
    // "3/1/2019" in that box, and a rate step such as txtCMR gets "1", which the number checks
    // accept.
    if (*step.focus) screen.texts[step.focus] = QString(step.title) == kDates ? "3/1/2019" : "1";
  }
  // Once every step is repaired the screen must pass, so a check left out of the list fails the
  // test here.
  EXPECT_FALSE(CheckSettings(layout, screen).failure);
}

}  // namespace

// The county window has no time frame and no dates: its eight rates are checked in this order, and
// each must be repaired before the next is reached.
TEST(SettingsChecks, CountyWindowChecksItsNumbersInOrder) {
  WalkChecks(CountyMillageLayout(), {{"County Real Estate Millage Rate must be numeric.", kRates, "txtCMR", ""},
                                     {"County Special Millage Rate must be numeric.", kRates, "txtC1MR", ""},
                                     {"County Real Estate Discount Rate must be numeric.", kRates, "txtCD", ""},
                                     {"County Real Estate Penalty Rate must be numeric.", kRates, "txtCP", ""},
                                     {"County Occupation Rate must be numeric.", kRates, "txtCMO", ""},
                                     {"County Per Capita Rate must be numeric", kRates, "txtCPC", ""},
                                     {"County Per Capita Discount Rate must be numeric", kRates, "txtPCCD", ""},
                                     {"County Per Capita Penalty Rate must be numeric", kRates, "txtPCCP", ""}});
}

// School checks come in three groups: the billing time frame, then one calendar of ten dates, then
// eight rates followed by the two ratios and two exclusions.
TEST(SettingsChecks, SchoolWindowChecksTimeFrameDatesThenNumbers) {
  WalkChecks(SchoolMillageLayout(), {{"School Billing Time Frame must be selected.", kFrame, "", "optBillSchoolLate"},
                                     {"Mail Date Must Be A Valid Date", kDates, "txtMailDate", ""},
                                     {"Discount Date Must Be A Valid Date", kDates, "txtDiscDate", ""},
                                     {"First Face Date Must Be A Valid Date", kDates, "txtFaceDate1", ""},
                                     {"Last Face Date Must Be A Valid Date", kDates, "txtFaceDate2", ""},
                                     {"Penalty Date Must Be A Valid Date", kDates, "txtPenDate", ""},
                                     {"Last Tax Date Must Be A Valid Date", kDates, "txtLastDate", ""},
                                     {"Tax Claim Date Must Be A Valid Date", kDates, "txtTaxDate", ""},
                                     {"Payment 1 Date Must Be A Valid Date", kDates, "txtPayment1Date", ""},
                                     {"Payment 2 Date Must Be A Valid Date", kDates, "txtPayment2Date", ""},
                                     {"Payment # Date Must Be A Valid Date", kDates, "txtPayment3Date", ""},
                                     {"School Real Estate Millage Rate must be numeric.", kRates, "txtSMR", ""},
                                     {"School Special Millage Rate must be numeric.", kRates, "txtS1MR", ""},
                                     {"School Real Estate Discount Rate must be numeric.", kRates, "txtSD", ""},
                                     {"School Real Estate Penalty Rate must be numeric.", kRates, "txtSP", ""},
                                     {"School Occupation Rate must be numeric.", kRates, "txtSMO", ""},
                                     {"School Per Capita Rate must be numeric", kRates, "txtSPC", ""},
                                     {"School Per Capita Discount Rate must be numeric", kRates, "txtPCSD", ""},
                                     {"School Per Capita Penalty Rate must be numeric", kRates, "txtPCSP", ""},
                                     {"Steb Ratio must be numeric", kRates, "txtStebRatio", ""},
                                     {"Market Ratio must be numeric", kRates, "txtMarketRatio", ""},
                                     {"Homestead Exclusion must be numeric", kRates, "txtHSExclusion", ""},
                                     {"Farmstead Exclusion must be numeric", kRates, "txtFSExclusion", ""}});
}

// The township window checks two time frames, its own and the county's, then the early calendar of
// seven dates, then the late calendar of seven, then ten numbers.
TEST(SettingsChecks, TownshipWindowChecksTimeFramesCalendarsThenNumbers) {
  WalkChecks(TownshipMillageLayout(),
             {{"Twp/Boro/City Billing Time Frame must be selected.", kFrame, "", "optBillTwpEarly"},
              {"County Billing Time Frame must be selected.", kFrame, "", "optBillCountyLate"},
              {"Early Billing Mail Date Must Be A Valid Date", kDates, "txtMailDate", ""},
              {"Early Billing Discount Date Must Be A Valid Date", kDates, "txtDiscDate", ""},
              {"Early Billing First Face Date Must Be A Valid Date", kDates, "txtFaceDate1", ""},
              {"Early Billing Last Face Date Must Be A Valid Date", kDates, "txtFaceDate2", ""},
              {"Early Billing Penalty Date Must Be A Valid Date", kDates, "txtPenDate", ""},
              {"Early Billing Last Tax Date Must Be A Valid Date", kDates, "txtLastDate", ""},
              {"Early Billing Tax Claim Date Must Be A Valid Date", kDates, "txtTaxDate", ""},
              {"Late Billing Mail Date Must Be A Valid Date", kDates, "txtLateMailDate", ""},
              {"Late Billing Discount Date Must Be A Valid Date", kDates, "txtLateDiscDate", ""},
              {"Late Billing First Face Date Must Be A Valid Date", kDates, "txtLateFaceDate1", ""},
              {"Late Billing Last Face Date Must Be A Valid Date", kDates, "txtLateFaceDate2", ""},
              {"Late Billing Penalty Date Must Be A Valid Date", kDates, "txtLatePenDate", ""},
              {"Late Billing Last Tax Date Must Be A Valid Date", kDates, "txtLateLastDate", ""},
              {"Late Billing Tax Claim Date Must Be A Valid Date", kDates, "txtLateTaxDate", ""},
              {"Twp/Boro/City Real Estate Millage Rate must be numeric.", kRates, "txtTMR", ""},
              {"Library Millage Rate must be numeric.", kRates, "txtLMR", ""},
              {"Twp/Boro/City Real Estate Discount Rate must be numeric.", kRates, "txtTD", ""},
              {"Twp/Boro/City Real Estate Penalty Rate must be numeric.", kRates, "txtTP", ""},
              {"Twp/Boro/City Occupation Rate must be numeric.", kRates, "txtTMO", ""},
              {"Twp/Boro/City Per Capita Rate must be numeric", kRates, "txtTPC", ""},
              {"Twp/Boro/City Per Capita Discount Rate must be numeric", kRates, "txtPCTD", ""},
              {"Twp/Boro/City Per Capita Penalty Rate must be numeric", kRates, "txtPCTP", ""},
              {"Overage/Underage Tolerance must be numeric", kRates, "txtTolerance", ""},
              {"Certification Fee must be numeric", kRates, "txtCertFee", ""}});
}

TEST(SettingsChecks, ACalendarIsCheckedOnlyWhenOneOfItsBoxesIsFilled) {
  const SettingsLayout& layout = TownshipMillageLayout();
  SettingsScreen screen;
  // Both time frames are set, so only the calendars and the numbers can decide the result.
  screen.ticked = {{"optBillTwpEarly", true}, {"optBillCountyEarly", true}};
  // Nothing typed at all: no date is checked, every number becomes 0.
  CheckedSettings checked = CheckSettings(layout, screen);
  // CheckSettings rewrites the empty number boxes in the screen it is given; txtTMR and txtCertFee
  // are the first and last numbers the township window checks.
  ASSERT_FALSE(checked.failure);
  EXPECT_EQ(screen.texts["txtTMR"], "0");
  EXPECT_EQ(screen.texts["txtCertFee"], "0");

  // A complete early calendar and a late one holding only its tax claim date.
  const char* early[] = {"txtMailDate", "txtDiscDate", "txtFaceDate1", "txtFaceDate2",
                         "txtPenDate",  "txtLastDate", "txtTaxDate"};
  for (const char* box : early) screen.texts[box] = "3/1/2019";
  // One filled box is enough to have the whole late calendar checked, and its boxes go in order,
  // so the empty late mail date fails first.
  screen.texts["txtLateTaxDate"] = "1/15/2020";
  checked = CheckSettings(layout, screen);
  ASSERT_TRUE(checked.failure);
  EXPECT_EQ(checked.failure->message, "Late Billing Mail Date Must Be A Valid Date");

  // Only the early mail date: the discount date is the first one missing.
  SettingsScreen school;
  school.ticked["optBillSchoolEarly"] = true;
  school.texts["txtMailDate"] = "3/1/2019";
  // Whitespace alone counts as not filled, so the discount date fails. It is reported ahead of the
  // empty face and later dates because the calendar is checked in order.
  school.texts["txtDiscDate"] = "  ";
  checked = CheckSettings(SchoolMillageLayout(), school);
  ASSERT_TRUE(checked.failure);
  EXPECT_EQ(checked.failure->message, "Discount Date Must Be A Valid Date");
  EXPECT_EQ(checked.failure->focus, "txtDiscDate");
}

TEST(SettingsChecks, BlankNumbersBecomeZeroEvenWhenALaterNumberFails) {
  SettingsScreen screen;
  // Both a run of spaces and an empty box count as blank; an absent box is blank as well.
  screen.texts["txtCMR"] = "   ";
  screen.texts["txtCD"] = "";
  screen.texts["txtPCCP"] = "abc";
  CheckedSettings checked = CheckSettings(CountyMillageLayout(), screen);
  ASSERT_TRUE(checked.failure);
  // Blank number boxes are set to "0" as the checks pass over them, so txtCMR and txtCD are
  // already rewritten when CheckSettings stops at txtPCCP; the failing box keeps its text as
  // typed.
  EXPECT_EQ(checked.failure->message, "County Per Capita Penalty Rate must be numeric");
  EXPECT_EQ(screen.texts["txtCMR"], "0");
  EXPECT_EQ(screen.texts["txtCD"], "0");
  EXPECT_EQ(screen.texts["txtPCCP"], "abc");
}

TEST(SettingsChecks, NumbersAreReadIntoTheirStoredForm) {
  struct Case {
    const char* typed;
    NumberKind kind;
    QVariant stored;  // invalid: refused
  };
  // Rate keeps fractions. WholePercent yields an integer, taking "10.0" but not "2.5". Amount
  // yields cents: "1.5" gives 150 and "$1,000" gives 100000. Surrounding spaces, commas and a
  // dollar sign are dropped, while an exponent, a second point or trailing words refuse the text.
  // In cents, 92233720368547758.08 is 9223372036854775808, one past the largest signed 64-bit
  // integer.
  const Case cases[] = {
      {"16.5", NumberKind::Rate, 16.5},
      {" 1,250.25 ", NumberKind::Rate, 1250.25},
      {"$5", NumberKind::Rate, 5.0},
      {"-0.5", NumberKind::Rate, -0.5},
      {".75", NumberKind::Rate, 0.75},
      {"1e3", NumberKind::Rate, QVariant()},
      {"1.2.3", NumberKind::Rate, QVariant()},
      {"12 mills", NumberKind::Rate, QVariant()},
      {"2", NumberKind::WholePercent, qlonglong(2)},
      {"10.0", NumberKind::WholePercent, qlonglong(10)},
      {"2.5", NumberKind::WholePercent, QVariant()},  // every reader takes a percent as whole
      {"1.5", NumberKind::Amount, qlonglong(150)},
      {"$1,000", NumberKind::Amount, qlonglong(100000)},
      {"abc", NumberKind::Amount, QVariant()},
      // Only the digits 0-9: Arabic-Indic and full-width digits are no number.
      {"\u0661\u0662", NumberKind::Rate, QVariant()},
      {"\uFF15", NumberKind::Amount, QVariant()},
      {"1\u0665.5", NumberKind::WholePercent, QVariant()},
      // Too large for an amount of money: refused, never saved to wrap later.
      {"100000000000000000000", NumberKind::Rate, QVariant()},
      {"92233720368547758.08", NumberKind::Rate, QVariant()},
      {"1234567890123456", NumberKind::Amount, QVariant()},
  };
  for (const Case& c : cases) {
    QVariant v = SettingsNumberValue(c.typed, c.kind);
    // Validity is compared first, so a text accepted when it should be refused, or the reverse, is
    // reported with the typed text.
    EXPECT_EQ(v.isValid(), c.stored.isValid()) << c.typed;
    if (c.stored.isValid()) {
      // Compared as strings, so 5.0 matches however the reader holds it, and an Amount's qlonglong
      // cents must match digit for digit.
      EXPECT_EQ(v.toString(), c.stored.toString()) << c.typed;
    }
  }
}
