/*
 * Checks the Adjust Tax Bill window's box texts in two passes, and each pass returns only the
 * first refusal it meets, or nullopt. CheckAdjustTaxBillAmounts checks only that every face and
 * installment text is a number and that no installment is negative. CheckAdjustTaxBillEntry then
 * adds footing, reason and assessment-range checks, and for an added bill the control number and
 * name, the last of which reads the database. Each refusal names the box the focus goes back to,
 * so the order of the checks decides which box the user is sent to.
 */
#include "adjustments/AdjustmentEntryChecks.h"

#include "adjustments/AdjustmentPosting.h"

namespace {

const QString kTitle = QStringLiteral("Adjust Tax Bill");

// A text that does not parse counts as zero here, so the footing comparison below treats a
// non-numeric installment as 0.
Money Amount(const QString& text) { return ParseAmount(text).value_or(Money()); }

// The installments are scanned in the order txtPayment1 to txtPayment3. The refusal has an empty
// field, so the focus stays where it is, and the message does not say which installment was
// negative.
std::optional<AdjustTaxBillProblem> NegativeInstallment(const AdjustTaxBillEntry& entry) {
  for (const QString& text : entry.payment)
    if (Amount(text) < Money())
      return AdjustTaxBillProblem{
          QStringLiteral("Installment Amounts cannot be less than zero. If an installment payment has already been "
                         "received, you may have to void that receipt first before adjusting this tax bill."),
          kTitle, MsgIcon::Exclamation, QString()};
  return std::nullopt;
}

}  // namespace

std::optional<AdjustTaxBillProblem> CheckAdjustTaxBillAmounts(const AdjustTaxBillEntry& entry) {
  // The faces are checked in this sequence rather than in Item order, so when several boxes are
  // bad the focus goes to the first bad one in this list. The box name is still looked up by the
  // item's index into kFaceBoxNames.
  const Item order[] = {Item::County,   Item::CountyDebt, Item::Library, Item::Twp,       Item::Special1,
                        Item::Special2, Item::Special3,   Item::School,  Item::SchoolDebt};
  for (Item i : order)
    if (!ParseAmount(entry.face[size_t(i)]))
      return AdjustTaxBillProblem{QString::fromLatin1(kAmountsNotNumericText), kTitle, MsgIcon::None,
                                  QString::fromLatin1(kFaceBoxNames[size_t(i)])};
  // Installment boxes are named from the index: i = 1 gives "txtPayment2".
  for (size_t i = 0; i < entry.payment.size(); ++i)
    if (!ParseAmount(entry.payment[i]))
      return AdjustTaxBillProblem{QStringLiteral("Installment Amounts must be numeric"), kTitle, MsgIcon::None,
                                  QStringLiteral("txtPayment%1").arg(i + 1)};
  // The sign check runs only after every text has parsed, so a non-numeric box is reported ahead
  // of a negative one.
  return NegativeInstallment(entry);
}

std::optional<AdjustTaxBillProblem> CheckAdjustTaxBillEntry(Db& db, const AdjustTaxBillEntry& entry) {
  // Recomputing may itself leave an installment below zero (a lowered school
  // total under installments already paid).
  if (auto p = NegativeInstallment(entry)) return p;
  // The comparison is exact to the cent. A school total of 300.00 against installments of 100.00,
  // 100.00 and 99.99 is refused, and the focus goes to the school face box.
  if (Amount(entry.schoolTotal) != Amount(entry.payment[0]) + Amount(entry.payment[1]) + Amount(entry.payment[2]))
    return AdjustTaxBillProblem{QStringLiteral("Payment Amounts must equal Total School Amount."),
                                QStringLiteral("Enter Amounts"), MsgIcon::Exclamation,
                                QString::fromLatin1(kFaceBoxNames[size_t(Item::School)])};
  // A reason made only of blanks counts as empty.
  if (entry.reason.trimmed().isEmpty())
    return AdjustTaxBillProblem{QStringLiteral("Reason must be specified"), QStringLiteral("Enter Reason"),
                                MsgIcon::Exclamation, QStringLiteral("txtReason")};
  // Index i pairs each text with the same entry of kAssessmentBoxes, which supplies the box name
  // and the message for a text that is not a whole number.
  const std::array<const QString*, 4> texts = {&entry.assLand, &entry.assImpr, &entry.hsExclusion, &entry.fsExclusion};
  for (size_t i = 0; i < texts.size(); ++i)
    if (!ParseWholeNumber(*texts[i]))
      return AdjustTaxBillProblem{QString::fromLatin1(kAssessmentBoxes[i].notNumeric), kTitle, MsgIcon::None,
                                  QString::fromLatin1(kAssessmentBoxes[i].name)};
  // The loop above has already refused any text that does not parse, so each optional dereferenced
  // here holds a value. Only the four assessment fields are filled, and they are all that
  // AssessmentsFit reads.
  BillEntry values;
  values.assLand = *ParseWholeNumber(entry.assLand);
  values.assImpr = *ParseWholeNumber(entry.assImpr);
  values.hsExclusion = *ParseWholeNumber(entry.hsExclusion);
  values.fsExclusion = *ParseWholeNumber(entry.fsExclusion);
  // The focus goes to txtAssLand whichever value is out of range.
  if (!AssessmentsFit(values))
    return AdjustTaxBillProblem{QString::fromLatin1(kAssessmentTooLargeText), kTitle, MsgIcon::None,
                                QStringLiteral("txtAssLand")};
  // An adjustment stops here; the control number and name are checked only for an added bill.
  if (!entry.adding) return std::nullopt;
  const QString controlTitle = QStringLiteral("Enter Control Number");
  if (entry.control.trimmed().isEmpty())
    return AdjustTaxBillProblem{QStringLiteral("Control number must be specified"), controlTitle, MsgIcon::Exclamation,
                                QStringLiteral("txtControl")};
  if (entry.name.trimmed().isEmpty())
    return AdjustTaxBillProblem{QStringLiteral("Name must be specified"), QStringLiteral("Enter Name"),
                                MsgIcon::Exclamation, QStringLiteral("txtName")};
  // The database lookup comes last, so a blank control number or name is refused without a query.
  if (ControlNumberOnFile(db, entry.control))
    return AdjustTaxBillProblem{
        QStringLiteral("Control number already exists in the file. Please enter a different control number."),
        controlTitle, MsgIcon::Exclamation, QStringLiteral("txtControl")};
  return std::nullopt;
}
