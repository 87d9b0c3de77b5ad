/*
 * Table-driven tests of the two adjustment entry checks. Each case starts from an entry that
 * passes every check, applies one change and expects either no problem or exactly the stated
 * message, title, icon and field to focus. Cases that break several things at once pin down which
 * check runs first. The amounts check runs without a database, while the full entry check reads
 * the test district's file to decide whether a control number is already taken.
 */
#include <gtest/gtest.h>

#include <functional>

#include "adjustments/AdjustmentEntryChecks.h"
#include "support/District.h"

namespace {

// An adjustment every check passes: installments that foot to the school total,
// whole-number assessments and a reason.
AdjustTaxBillEntry Typed() {
  AdjustTaxBillEntry e;
  e.face.fill("$.00");
  // The installments sum to 10.00 + 10.00 + 10.01 = 30.01, which matches schoolTotal so the
  // footing check passes.
  e.payment = {"$10.00", "$10.00", "$10.01"};
  e.schoolTotal = "$30.01";
  e.assLand = "12000";
  e.assImpr = "3000";
  e.hsExclusion = e.fsExclusion = "0";
  e.reason = "REASSESSED";
  return e;
}

// A case whose message is nullptr expects no problem, and its title and field are then unused.
struct Case {
  const char* what;
  std::function<void(AdjustTaxBillEntry&)> change;
  const char* message;  // nullptr: nothing refused
  const char* title;
  MsgIcon icon;
  const char* field;
};

// SCOPED_TRACE tags every failure inside with the case description, since all cases share one
// loop.
void Check(const Case& c, const std::function<std::optional<AdjustTaxBillProblem>(const AdjustTaxBillEntry&)>& check) {
  SCOPED_TRACE(c.what);
  AdjustTaxBillEntry entry = Typed();
  c.change(entry);
  const auto problem = check(entry);
  if (!c.message) {
    // gtest evaluates the streamed message only on failure, which is exactly when the optional
    // holds a problem.
    EXPECT_FALSE(problem) << problem->message.toStdString();
    return;
  }
  // ASSERT stops here on a missing problem, so the comparison below never dereferences an empty
  // optional.
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, (AdjustTaxBillProblem{c.message, c.title, c.icon, c.field}));
}

const char* const kNegative =
    "Installment Amounts cannot be less than zero. If an installment payment has already been received, you may have "
    "to void that receipt first before adjusting this tax bill.";

}  // namespace

TEST(AdjustmentEntryChecks, AmountsBeforeTheRecomputation) {
  const Case cases[] = {
      {"county debt comes before library",
       [](AdjustTaxBillEntry& e) {
         // Both faces are bad, but county debt is reported, so its face is checked before the
         // library face.
         e.face[size_t(Item::Library)] = "y";
         e.face[size_t(Item::CountyDebt)] = "x";
       },
       "Amounts must be numeric", "Adjust Tax Bill", MsgIcon::None, "txtC1Face"},
      {"special tax 2 comes before school and the installments",
       [](AdjustTaxBillEntry& e) {
         e.face[size_t(Item::Special2)] = "abc";
         e.face[size_t(Item::School)] = "xyz";
         e.payment[0] = "?";
       },
       "Amounts must be numeric", "Adjust Tax Bill", MsgIcon::None, "txtSpecFace2"},
      {"installment no number", [](AdjustTaxBillEntry& e) { e.payment[1] = "x"; },
       "Installment Amounts must be numeric", "Adjust Tax Bill", MsgIcon::None, "txtPayment2"},
      {"installment below zero", [](AdjustTaxBillEntry& e) { e.payment[2] = "-0.01"; }, kNegative, "Adjust Tax Bill",
       MsgIcon::Exclamation, ""},
      {"the footing and the reason wait for the recomputation",
       [](AdjustTaxBillEntry& e) {
         // A mismatched school total and an empty reason both pass the amounts check, because
         // those checks belong to the full entry check.
         e.schoolTotal = "$1.00";
         e.reason.clear();
       },
       nullptr, nullptr, MsgIcon::None, nullptr},
  };
  for (const Case& c : cases) Check(c, CheckAdjustTaxBillAmounts);
}

TEST(AdjustmentEntryChecks, EntryAfterTheRecomputation) {
  TestDistrict district;
  const Case cases[] = {
      {"installment below zero before the reason",
       [](AdjustTaxBillEntry& e) {
         // A negative installment is still reported ahead of the missing reason in the full check.
         e.payment[1] = "-$5.00";
         e.reason.clear();
       },
       kNegative, "Adjust Tax Bill", MsgIcon::Exclamation, ""},
      {"installments short of the school total by a cent", [](AdjustTaxBillEntry& e) { e.schoolTotal = "$30.02"; },
       "Payment Amounts must equal Total School Amount.", "Enter Amounts", MsgIcon::Exclamation, "txtSchool"},
      {"blank reason", [](AdjustTaxBillEntry& e) { e.reason = "   "; }, "Reason must be specified", "Enter Reason",
       MsgIcon::Exclamation, "txtReason"},
      {"improvements no number before the farmstead",
       [](AdjustTaxBillEntry& e) {
         e.assImpr = "1x";
         e.fsExclusion = "";
       },
       "Assessed improvements must be numeric", "Adjust Tax Bill", MsgIcon::None, "txtAssImpr"},
      {"farmstead no number", [](AdjustTaxBillEntry& e) { e.fsExclusion = "abc"; },
       "Farmstead Exclusion must be numeric", "Adjust Tax Bill", MsgIcon::None, "txtFSExclusion"},
      {"assessed total beyond the file's whole numbers",
       [](AdjustTaxBillEntry& e) {
         // 2147483647 + 1 goes past the largest 32-bit signed value, and the message points at the
         // land field.
         e.assLand = "2147483647";
         e.assImpr = "1";
       },
       "Assessed values must not exceed 2,147,483,647", "Adjust Tax Bill", MsgIcon::None, "txtAssLand"},
      {"an adjustment needs no control number or name", [](AdjustTaxBillEntry& e) { e.control = e.name = ""; }, nullptr,
       nullptr, MsgIcon::None, nullptr},
      {"added bill without control number",
       [](AdjustTaxBillEntry& e) {
         // The control number is left as Typed() gives it, and that blank control is reported
         // before the blank name.
         e.adding = true;
         e.name = "";
       },
       "Control number must be specified", "Enter Control Number", MsgIcon::Exclamation, "txtControl"},
      {"added bill without name",
       [](AdjustTaxBillEntry& e) {
         e.adding = true;
         e.control = "000101";
         e.name = " ";
       },
       "Name must be specified", "Enter Name", MsgIcon::Exclamation, "txtName"},
      {"added bill with a control number on file",
       [](AdjustTaxBillEntry& e) {
         // Per this case, control number 000101 already exists in the test district's file, so
         // adding it is refused.
         e.adding = true;
         e.control = "000101";
         e.name = "NEW OWNER";
       },
       "Control number already exists in the file. Please enter a different control number.", "Enter Control Number",
       MsgIcon::Exclamation, "txtControl"},
      {"added bill with a new control number",
       [](AdjustTaxBillEntry& e) {
         e.adding = true;
         // 000960 is not on file, so an added bill with a name passes.
         e.control = "000960";
         e.name = "NEW OWNER";
       },
       nullptr, nullptr, MsgIcon::None, nullptr},
  };
  for (const Case& c : cases)
    Check(c, [&](const AdjustTaxBillEntry& e) { return CheckAdjustTaxBillEntry(district.db(), e); });
}
