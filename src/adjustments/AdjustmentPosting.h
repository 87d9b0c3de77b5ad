#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "adjustments/BillAmounts.h"
#include "db/BillVersion.h"

// A bill as the adjustment window posts it: description, assessment, exclusion
// and every amount. The texts are the boxes' texts; the amounts are the face
// boxes read as money and the held discount, penalty and installment amounts.
struct BillEntry {
  QString control, billNo;
  QString name, coOwner, addr1, addr2, city, state, zipCode, zipCode2;
  QString map3, map4, map5;
  QString desc1, desc2, desc3, deedBook, deedPage, landUse, acreage;
  QString landUseDescription;  // 50 characters, blank-padded
  qint64 assLand = 0, assImpr = 0, hsExclusion = 0, fsExclusion = 0;
  ScreenAmounts amounts;  // faces, exclusion amount, installments
  HeldAmounts held;       // discount and penalty amounts, penalty installments
  QString reason;
  QString hfFlag = QStringLiteral(" "), homesteadFlag = QStringLiteral(" "), farmsteadFlag = QStringLiteral(" ");
};

// The exclusion flags of a posted bill: "A", "H", "F" only while the
// Homestead/Farmstead box is ticked, and "H"/"F" only for an exclusion above zero.
void SetExclusionFlags(BillEntry& entry, bool homesteadTicked);

// An assessment box's text as a whole number: any number the amount boxes
// accept, a fraction going to the nearest whole number (a half to the even
// one). nullopt for an empty or non-numeric text.
std::optional<qint64> ParseWholeNumber(const QString& text);
// A box's text as an amount: "$1,234.50" or "1234.5"; nullopt when it is no number.
std::optional<Money> ParseAmount(const QString& text);

// Whether the assessment values fit the file's 32-bit whole numbers (land,
// improvements, their total and the two exclusions).
bool AssessmentsFit(const BillEntry& entry);
inline constexpr const char* kAssessmentTooLargeText = "Assessed values must not exceed 2,147,483,647";

// The bill number an added bill takes from the counter: "A" and four digits.
// nullopt when the counter has passed 9999 (or is negative).
std::optional<QString> AddedBillNumber(qint64 billNum);
inline constexpr const char* kAddedBillNumberTakenText =
    "This bill number was taken at another desk since you began adding the bill. The bill now has the next "
    "number; press Accept again to add it.";
inline constexpr const char* kAddedBillNumbersUsedUpText =
    "No more bills can be added: every added-bill number up to A9999 has been used.";

// The description of a land-use code, blank-padded (or cut) to 50 characters;
// 50 blanks for a code not on file.
QString LandUseDescription(Db& db, const QString& landUse);
// Whether a bill with this control number is on file.
bool ControlNumberOnFile(Db& db, const QString& control);
// An added bill stores a single blank for each empty text of its address and
// description, and "0" for an empty acreage.
void BlankEmptyAddedBillTexts(BillEntry& entry);

// The AdjNo the bill's next TCAdjust row takes: one past the highest of its
// rows on file, whatever its AdjFlag says (1 for a bill without rows).
int NextAdjustmentNumber(Db& db, const QString& billNo);

// Marks the bill adjusted and inserts its TCAdjust row numbered adjNo, in one
// transaction, and returns the bill as it then stands. `seen` is the bill as
// looked up and adjNo the NextAdjustmentNumber read with it: a bill paid,
// voided, adjusted or readdressed at another desk since is refused
// (ChangedAtAnotherDesk). Throws DbError (and writes nothing)
// when the file refuses.
BillVersion PostAdjustment(Db& db, const BillEntry& entry, const BillVersion& seen, int adjNo, const QDate& today);

// The office values an added bill carries.
struct AddedBillOffice {
  QString district, ward, taxYear;
};
// Advances the added-bill counter past billNum and inserts the bill's TCMaster
// and TCAdds rows, in one transaction. billNum is the counter as the window
// read it: a number taken at another desk since (the counter moved on, or the
// bill is on file) is refused with ChangedAtAnotherDesk (kAddedBillNumberTakenText). Throws DbError
// (and writes nothing) when the file refuses.
void PostAddedBill(Db& db, const BillEntry& entry, qint64 billNum, const AddedBillOffice& office, const QDate& today);
