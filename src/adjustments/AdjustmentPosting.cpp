/*
 * Turns a BillEntry into database rows. The Add helpers build an ordered list of column/value
 * pairs that is shared by the TCAdjust and TCMaster inserts, and Insert turns that list into a
 * parameterized INSERT. PostAdjustment and PostAddedBill build all their columns first. Then they
 * open a transaction, check that the bill or counter still stands as the window read it, and only
 * then update and insert. Leaving by an exception before commit() skips the commit. The file also
 * parses box texts into amounts and whole numbers, checks the 32-bit assessment range, and does
 * small lookups for the window.
 */
#include "adjustments/AdjustmentPosting.h"

#include <limits>
#include <utility>
#include <vector>

#include "core/Dates.h"
#include "db/Db.h"
#include "core/PublicFunctions.h"

namespace {

using Columns = std::vector<std::pair<QString, QVariant>>;

// Text columns are never null: an empty box is written as an empty text.
void Add(Columns& c, const char* column, QVariant value) {
  // A null QString would be bound as SQL NULL, so it is replaced with an empty text; Add(c,
  // "Trailer", QString()) writes "". Values of other types pass through unchanged.
  if (value.typeId() == QMetaType::QString && value.toString().isNull()) value = QStringLiteral("");
  c.emplace_back(QString::fromLatin1(column), std::move(value));
}

QVariant M(Money m) { return m.toVariant(); }

// Owner, address and property description, in the order both bill tables keep them.
void AddDescription(Columns& c, const BillEntry& e) {
  Add(c, "Name", e.name);
  // Map joins the three parts with no separator: "12" + "034" + "5" gives "120345".
  Add(c, "Map", e.map3 + e.map4 + e.map5);
  Add(c, "Map3", e.map3);
  Add(c, "Map4", e.map4);
  Add(c, "Map5", e.map5);
  Add(c, "CoOwner", e.coOwner);
  Add(c, "Addr1", e.addr1);
  Add(c, "Addr2", e.addr2);
  Add(c, "City", e.city);
  Add(c, "State", e.state);
  Add(c, "ZipCode", e.zipCode);
  Add(c, "ZipCode2", e.zipCode2);
  Add(c, "Desc1", e.desc1);
  Add(c, "Desc2", e.desc2);
  Add(c, "Desc3", e.desc3);
  Add(c, "Acreage", e.acreage);
  Add(c, "LandUse", e.landUse);
  Add(c, "LDesc", e.landUseDescription);
  Add(c, "Trailer", QString());
  Add(c, "Assland", e.assLand);
  Add(c, "AssImpr", e.assImpr);
  // AssTotal is derived rather than typed; AssessmentsFit checks that this sum also fits 32 bits.
  Add(c, "AssTotal", e.assLand + e.assImpr);
}

void AddAmounts(Columns& c, const BillEntry& e) {
  // kTaxItems supplies each item's face, discount and penalty column names, and its item field
  // indexes the amount arrays.
  for (const auto& t : kTaxItems) {
    size_t i = size_t(t.item);
    Add(c, t.face, M(e.amounts.face[i]));
    Add(c, t.discount, M(e.held.discount[i]));
    Add(c, t.penalty, M(e.held.penalty[i]));
  }
  const char* payments[] = {"Payment1", "Payment2", "Payment3"};
  const char* penalties[] = {"PenPayment1", "PenPayment2", "PenPayment3"};
  for (size_t i = 0; i < 3; ++i) Add(c, payments[i], M(e.amounts.payment[i]));
  // PenPayment1 receives held.penPayment[0], which InstallmentPenalties always sets to zero.
  for (size_t i = 0; i < 3; ++i) Add(c, penalties[i], M(e.held.penPayment[i]));
}

void AddExclusion(Columns& c, const BillEntry& e) {
  Add(c, "HomesteadFlag", e.homesteadFlag);
  Add(c, "FarmsteadFlag", e.farmsteadFlag);
  Add(c, "HSExclusion", e.hsExclusion);
  Add(c, "FSExclusion", e.fsExclusion);
  Add(c, "ExcFace", M(e.amounts.excFace));
  Add(c, "DExcFace", M(e.held.excDiscount));
  Add(c, "PExcFace", M(e.held.excPenalty));
}

// The table and column names are pasted into the SQL text, and only the values are bound. The
// names, the "?" marks and the values are appended in one loop, so they stay in step.
void Insert(Db& db, const QString& table, const Columns& c) {
  QStringList names, marks;
  QVariantList values;
  for (const auto& [name, value] : c) {
    names << name;
    marks << QStringLiteral("?");
    values << value;
  }
  db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", ")), values);
}

bool Fits32(qint64 v) { return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max(); }

}  // namespace

std::optional<Money> ParseAmount(const QString& text) {
  if (!IsNumericText(text)) return std::nullopt;
  return Money::parse(text);
}

// Rounds the magnitude half to even, then puts the sign back. For example, 2.51 (251 cents: whole
// 2, rest 51) gives 3; 2.50 gives 2 because 2 is even; 3.50 gives 4; and -2.50 gives -2.
std::optional<qint64> ParseWholeNumber(const QString& text) {
  auto m = ParseAmount(text);
  if (!m) return std::nullopt;
  const std::int64_t cents = m->cents();
  const std::int64_t magnitude = cents < 0 ? -cents : cents;
  std::int64_t whole = magnitude / 100;
  const std::int64_t rest = magnitude % 100;
  if (rest > 50 || (rest == 50 && whole % 2 == 1)) ++whole;
  return cents < 0 ? -whole : whole;
}

// With the box unticked, all three flags are single blanks. With it ticked, hfFlag is "A", and "H"
// or "F" is set only when that exclusion is above zero.
void SetExclusionFlags(BillEntry& e, bool homesteadTicked) {
  e.hfFlag = homesteadTicked ? QStringLiteral("A") : QStringLiteral(" ");
  e.homesteadFlag = homesteadTicked && e.hsExclusion > 0 ? QStringLiteral("H") : QStringLiteral(" ");
  e.farmsteadFlag = homesteadTicked && e.fsExclusion > 0 ? QStringLiteral("F") : QStringLiteral(" ");
}

// The sums are taken in 64 bits before the range test. Land of 2,000,000,000 and improvements of
// 200,000,000 each fit, but their total of 2,200,000,000 is refused.
bool AssessmentsFit(const BillEntry& e) {
  return Fits32(e.assLand) && Fits32(e.assImpr) && Fits32(e.assLand + e.assImpr) && Fits32(e.hsExclusion) &&
         Fits32(e.fsExclusion) && Fits32(e.hsExclusion + e.fsExclusion);
}

// 7 gives "A0007" and 9999 gives "A9999"; 10000 and any negative number give nullopt.
std::optional<QString> AddedBillNumber(qint64 billNum) {
  if (billNum < 0 || billNum > 9999) return std::nullopt;
  return QStringLiteral("A") + QString::number(billNum).rightJustified(4, '0');
}

QString LandUseDescription(Db& db, const QString& landUse) {
  auto r = db.queryOne(QStringLiteral("SELECT Desc1 FROM tbl_LandUse WHERE LandUse = ?"), {landUse});
  // A code with no tbl_LandUse row gives an empty text, which is padded to 50 blanks. The true
  // argument cuts a longer description to 50 characters.
  return (r ? r->text(QStringLiteral("Desc1")) : QString()).leftJustified(50, ' ', true);
}

bool ControlNumberOnFile(Db& db, const QString& control) {
  return db.queryOne(QStringLiteral("SELECT Control FROM TCMaster WHERE Control = ?"), {control}).has_value();
}

// Only texts that are empty are changed. Texts that already hold blanks or other text are left as
// they are.
void BlankEmptyAddedBillTexts(BillEntry& e) {
  for (QString* text : {&e.map3, &e.map4, &e.map5, &e.name, &e.coOwner, &e.addr1, &e.addr2, &e.city, &e.state,
                        &e.zipCode, &e.zipCode2, &e.desc1, &e.desc2, &e.desc3, &e.deedBook, &e.deedPage, &e.landUse})
    if (text->isEmpty()) *text = QStringLiteral(" ");
  if (e.acreage.isEmpty()) e.acreage = QStringLiteral("0");
}

int NextAdjustmentNumber(Db& db, const QString& billNo) {
  // ifnull makes the first row number 1. For a bill with rows 1, 2 and 5 the result is 6.
  return db.scalar(QStringLiteral("SELECT ifnull(max(AdjNo), 0) + 1 FROM TCAdjust WHERE BillNo = ?"), {billNo}).toInt();
}

BillVersion PostAdjustment(Db& db, const BillEntry& e, const BillVersion& seen, int adjNo, const QDate& today) {
  Columns c;
  Add(c, "Control", e.control);
  Add(c, "BillNo", e.billNo);
  Add(c, "AdjNo", adjNo);
  AddDescription(c, e);
  Add(c, "DeedBook", e.deedBook);
  Add(c, "DeedPage", e.deedPage);
  AddAmounts(c, e);
  Add(c, "AdjDate", DateValue(today));
  Add(c, "Reason", e.reason);
  Add(c, "AdjFlag", QStringLiteral("A"));
  Add(c, "MapRef", QString());
  Add(c, "Lot1", QString());
  Add(c, "HFFlag", e.hfFlag);
  AddExclusion(c, e);

  // The check against seen and the adjNo count both run inside the transaction, so they see the
  // same state as the writes that follow.
  Transaction t(db);
  RequireBillAsRead(db, seen);
  // A row numbered adjNo or after was written at another desk since the look-up.
  if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM TCAdjust WHERE BillNo = ? AND AdjNo >= ?"), {e.billNo, adjNo})
          .toInt() > 0)
    throw ChangedAtAnotherDesk();
  // The master row is flagged before the TCAdjust row is inserted. Both writes commit together or
  // not at all.
  db.exec(QStringLiteral("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = ?"), {e.billNo});
  Insert(db, QStringLiteral("TCAdjust"), c);
  // The bill is read back before commit. If no row is found, a default BillVersion is returned.
  const auto posted = ReadBillVersion(db, e.billNo);
  t.commit();
  return posted.value_or(BillVersion{});
}

void PostAddedBill(Db& db, const BillEntry& e, qint64 billNum, const AddedBillOffice& office, const QDate& today) {
  Columns c;
  Add(c, "District", office.district);
  Add(c, "Ward", office.ward);
  Add(c, "Control", e.control);
  Add(c, "BillNo", e.billNo);
  AddDescription(c, e);
  // An added bill has no market values; both are written as 0.
  Add(c, "MVLand", 0);
  Add(c, "MVImpr", 0);
  Add(c, "DeedBook", e.deedBook);
  Add(c, "DeedPage", e.deedPage);
  AddAmounts(c, e);
  // An added bill starts with every status flag as a single blank.
  for (const char* flag : {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag",
                           "CAddrFlag", "BankFlag", "SecondNotice", "Exempt"})
    Add(c, flag, QStringLiteral(" "));
  Add(c, "TaxYear", office.taxYear);
  Add(c, "MapRef", QString());
  Add(c, "Lot1", QString());
  Add(c, "HFFlag", e.hfFlag);
  Add(c, "Defaulted", QString());
  Add(c, "MortgageCoID", QString());
  AddExclusion(c, e);

  Transaction t(db);
  // If TCBillNum has no row, the counter is null and only the bill-on-file test applies. If the
  // window read 12 and the counter now says 13, the bill is refused.
  const QVariant counter = db.scalar(QStringLiteral("SELECT BillNum FROM TCBillNum LIMIT 1"));
  if ((!counter.isNull() && counter.toLongLong() != billNum) || ReadBillVersion(db, e.billNo))
    throw ChangedAtAnotherDesk(kAddedBillNumberTakenText);
  // The counter moves to one past the number used: 12 becomes 13.
  db.exec(QStringLiteral("UPDATE TCBillNum SET BillNum = ?"), {billNum + 1});
  Insert(db, QStringLiteral("TCMaster"), c);
  // TCAdds records the added bill's control number, bill number, date and reason.
  Columns adds;
  Add(adds, "Control", e.control);
  Add(adds, "BillNo", e.billNo);
  Add(adds, "AdjDate", DateValue(today));
  Add(adds, "Reason", e.reason);
  Insert(db, QStringLiteral("TCAdds"), adds);
  t.commit();
}
