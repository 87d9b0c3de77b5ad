#pragma once
#include <QString>
#include <array>
#include <optional>

#include "core/Items.h"
#include "db/Db.h"
#include "platform/Prompter.h"

// The face boxes of Adjust Tax Bill, in item order.
inline constexpr std::array<const char*, kItemCount> kFaceBoxNames = {"txtCounty",    "txtLibrary",   "txtC1Face",
                                                                      "txtTwp",       "txtSpecFace1", "txtSpecFace2",
                                                                      "txtSpecFace3", "txtSchool",    "txtSch1Face"};

// The assessment boxes and the refusal of a text that is no whole number, in
// the order Accept checks them.
struct AssessmentBox {
  const char* name;
  const char* notNumeric;
};
inline constexpr std::array<AssessmentBox, 4> kAssessmentBoxes = {{
    {"txtAssLand", "Assessed land must be numeric"},
    {"txtAssImpr", "Assessed improvements must be numeric"},
    {"txtHSExclusion", "Homestead Exclusion must be numeric"},
    {"txtFSExclusion", "Farmstead Exclusion must be numeric"},
}};
inline constexpr const char* kAmountsNotNumericText = "Amounts must be numeric";

// What Adjust Tax Bill holds when Accept is pressed: the boxes' texts as they
// stand (blank assessment boxes already filled with "0").
struct AdjustTaxBillEntry {
  std::array<QString, kItemCount> face;  // item order, as kFaceBoxNames
  std::array<QString, 3> payment;        // txtPayment1-3
  QString schoolTotal;                   // txtSTotal
  QString assLand, assImpr, hsExclusion, fsExclusion;
  QString reason;
  bool adding = false;  // a new bill for the duplicate rather than an adjustment
  QString control, name;
};

// A refusal: the message, its title and sign (shown with OK), and the control
// the focus goes back to ("" when it stays where it is).
struct AdjustTaxBillProblem {
  QString message;
  QString title;
  MsgIcon icon = MsgIcon::None;
  QString field;
  bool operator==(const AdjustTaxBillProblem&) const = default;
};

// Accept's checks before the amounts are worked out again from the face boxes:
// every face box and installment box holds an amount (faces in the order county,
// county debt, library, municipal, special taxes, school, school debt) and no
// installment is below zero.
std::optional<AdjustTaxBillProblem> CheckAdjustTaxBillAmounts(const AdjustTaxBillEntry& entry);

// Accept's checks after that recomputation, in their order: no installment
// below zero, installments that foot to the school total, a reason, whole
// numbers in the assessment boxes that fit the file; for an added bill a control
// number not yet on file and a name.
std::optional<AdjustTaxBillProblem> CheckAdjustTaxBillEntry(Db& db, const AdjustTaxBillEntry& entry);
