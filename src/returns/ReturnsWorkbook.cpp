/*
 * Writes the returns workbook, one row per returned bill with an unpaid amount in the chosen
 * selection. UnpaidValuesOf turns a bill into unpaid face and penalty per item and per
 * installment, following the same four clauses that decide whether a bill is listed. A single
 * static column table fixes the order of the captions and cells. Each column belongs to a group,
 * and the ReturnsType decides which groups appear, so ReturnsCaptions and ReturnsRow always match.
 * CreateReturnsFile names the file from the type, district and tax year, walks the bills and saves
 * only when no integrity stop occurred.
 */
#include "returns/ReturnsWorkbook.h"

#include <QDir>

#include "db/Db.h"
#include "db/Office.h"
#include "platform/Workbook.h"
#include "returns/ReturnedBills.h"

QString ReturnsTypeWord(ReturnsType type) {
  switch (type) {
    case ReturnsType::AllTaxes: return QStringLiteral("ALL");
    case ReturnsType::CountyTwp: return QStringLiteral("CMS");
    case ReturnsType::County: return QStringLiteral("COUNTY");
    case ReturnsType::Twp: return QStringLiteral("MUNI");
    case ReturnsType::School: break;
  }
  // ReturnsType::School, and any value not listed above, gives "SCHOOL".
  return QStringLiteral("SCHOOL");
}

UnpaidValues UnpaidValuesOf(const WalkedBill& b) {
  const BillAmountsRow& a = b.current();
  UnpaidValues v;
  // Copies face and penalty for every item of one taxing body from the current row. Library gets a
  // face but no penalty.
  auto take = [&](Body body) {
    for (const auto& item : kTaxItems) {
      if (item.body != body) continue;
      v.face[size_t(item.item)] = a.face(item.item);
      if (item.item != Item::Library) v.penalty[size_t(item.item)] = a.penalty(item.item);
    }
  };
  if (CountyReturned(b)) take(Body::County);
  if (MunicipalReturned(b)) take(Body::Municipal);
  const bool full = SchoolFullReturned(b);
  // School is examined when either clause holds. The full face and penalty are copied only when
  // the full-payment clause holds.
  if (full || InstallmentsReturned(b)) {
    if (full) take(Body::School);
    // Installments count only for a bill paid by installments that still has school or school-debt
    // face. Each open installment adds its payment and its penalty-period amount to the School
    // item as well as to its own slot. Example: payments of 100, 100 and 100 with only the first
    // installment closed give a School face of 200.
    if (PaidByInstallments(b) && a.face(Item::School) + a.face(Item::SchoolDebt) > Money()) {
      for (int n = 0; n < 3; ++n) {
        if (!InstallmentOpen(b, n)) continue;
        v.installmentFace[size_t(n)] = a.payment[size_t(n)];
        v.installmentPenalty[size_t(n)] = InstallmentPenalty(a, n);
        v.face[size_t(Item::School)] += a.payment[size_t(n)];
        v.penalty[size_t(Item::School)] += InstallmentPenalty(a, n);
      }
    }
  }
  return v;
}

namespace {

// A type that includes the county also includes CountyDebt, since that item is in the county
// group.
bool hasCounty(ReturnsType t) {
  return t == ReturnsType::AllTaxes || t == ReturnsType::CountyTwp || t == ReturnsType::County;
}
bool hasMunicipal(ReturnsType t) {
  return t == ReturnsType::AllTaxes || t == ReturnsType::CountyTwp || t == ReturnsType::Twp;
}
bool hasSchool(ReturnsType t) { return t == ReturnsType::AllTaxes || t == ReturnsType::School; }

// Sums the unpaid face of every item belonging to one body.
Money bodyFaces(const UnpaidValues& v, Body body) {
  Money m;
  for (const auto& item : kTaxItems)
    if (item.body == body) m += v.unpaidFace(item.item);
  return m;
}

enum class Group { Bill, County, Municipal, School };
bool present(Group g, ReturnsType t) {
  switch (g) {
    // The bill's own columns appear for every type.
    case Group::Bill: return true;
    case Group::County: return hasCounty(t);
    case Group::Municipal: return hasMunicipal(t);
    case Group::School: break;
  }
  return hasSchool(t);
}

struct Column {
  const char* caption;
  Group group;
  // Each column reads the walked bill, the unpaid values, or both.
  std::function<ReturnsCell(const WalkedBill&, const UnpaidValues&)> value;
};

ReturnsCell face(const UnpaidValues& v, Item i) { return v.unpaidFace(i); }
ReturnsCell penalty(const UnpaidValues& v, Item i) { return v.unpaidPenalty(i); }

const std::vector<Column>& columns() {
  using B = const WalkedBill&;
  using V = const UnpaidValues&;
  // Built once, on the first call. Its order is the workbook's left-to-right order.
  static const std::vector<Column> c = {
      {"District", Group::Bill, [](B b, V) { return ReturnsCell(b.district); }},
      {"Ward", Group::Bill, [](B b, V) { return ReturnsCell(b.ward); }},
      {"Control #", Group::Bill, [](B b, V) { return ReturnsCell(b.control); }},
      {"Bill #", Group::Bill, [](B b, V) { return ReturnsCell(b.billNo); }},
      {"Map #", Group::Bill, [](B b, V) { return ReturnsCell(b.mapText()); }},
      {"Name", Group::Bill, [](B b, V) { return ReturnsCell(b.owner().name); }},
      {"Address 1", Group::Bill, [](B b, V) { return ReturnsCell(b.owner().addr1); }},
      {"Address 2", Group::Bill, [](B b, V) { return ReturnsCell(b.owner().addr2); }},
      {"City", Group::Bill, [](B b, V) { return ReturnsCell(b.owner().city); }},
      {"State", Group::Bill, [](B b, V) { return ReturnsCell(b.owner().state); }},
      {"Zip Code", Group::Bill, [](B b, V) { return ReturnsCell(b.owner().zipCode); }},
      {"Zip + 4", Group::Bill, [](B b, V) { return ReturnsCell(b.owner().zipCode2); }},
      {"Description #1", Group::Bill, [](B b, V) { return ReturnsCell(b.desc1); }},
      {"Assessed Land", Group::Bill, [](B b, V) { return ReturnsCell(b.current().assLand); }},
      {"Assessed Bldg", Group::Bill, [](B b, V) { return ReturnsCell(b.current().assImpr); }},
      {"Assessed Total", Group::Bill, [](B b, V) { return ReturnsCell(b.current().assTotal); }},
      {"County Face", Group::County, [](B, V v) { return face(v, Item::County); }},
      {"County Penalty", Group::County, [](B, V v) { return penalty(v, Item::County); }},
      {"County Special Face", Group::County, [](B, V v) { return face(v, Item::CountyDebt); }},
      {"County Special Penalty", Group::County, [](B, V v) { return penalty(v, Item::CountyDebt); }},
      {"Twp/Boro/City Face", Group::Municipal, [](B, V v) { return face(v, Item::Twp); }},
      {"Twp/Boro/City Penalty", Group::Municipal, [](B, V v) { return penalty(v, Item::Twp); }},
      {"Special 1 Face", Group::Municipal, [](B, V v) { return face(v, Item::Special1); }},
      {"Special 1 Penalty", Group::Municipal, [](B, V v) { return penalty(v, Item::Special1); }},
      {"Special 2 Face", Group::Municipal, [](B, V v) { return face(v, Item::Special2); }},
      {"Special 2 Penalty", Group::Municipal, [](B, V v) { return penalty(v, Item::Special2); }},
      {"Special 3 Face", Group::Municipal, [](B, V v) { return face(v, Item::Special3); }},
      {"Special 3 Penalty", Group::Municipal, [](B, V v) { return penalty(v, Item::Special3); }},
      {"School Face", Group::School, [](B, V v) { return face(v, Item::School); }},
      {"School Penalty", Group::School, [](B, V v) { return penalty(v, Item::School); }},
      {"School Special Face", Group::School, [](B, V v) { return face(v, Item::SchoolDebt); }},
      {"School Special Penalty", Group::School, [](B, V v) { return penalty(v, Item::SchoolDebt); }},
      {"Face Payment 1", Group::School, [](B, V v) { return ReturnsCell(v.installmentFace[0]); }},
      {"Penalty Payment 1", Group::School, [](B, V v) { return ReturnsCell(v.installmentPenalty[0]); }},
      {"Face Payment 2", Group::School, [](B, V v) { return ReturnsCell(v.installmentFace[1]); }},
      {"Penalty Payment 2", Group::School, [](B, V v) { return ReturnsCell(v.installmentPenalty[1]); }},
      {"Face Payment 3", Group::School, [](B, V v) { return ReturnsCell(v.installmentFace[2]); }},
      {"Penalty Payment 3", Group::School, [](B, V v) { return ReturnsCell(v.installmentPenalty[2]); }},
      {"Homestead/Farmstead Accepted", Group::School, [](B b, V) { return ReturnsCell(b.hfFlag); }},
  };
  return c;
}

}  // namespace

// Adds up only the bodies the type includes. For the County type, a bill whose only unpaid part is
// municipal sums to zero and gets no row.
Money SelectionSum(const UnpaidValues& v, ReturnsType type) {
  Money m;
  if (hasCounty(type)) m += bodyFaces(v, Body::County);
  if (hasMunicipal(type)) m += bodyFaces(v, Body::Municipal);
  if (hasSchool(type)) m += bodyFaces(v, Body::School);
  return m;
}

QStringList ReturnsCaptions(ReturnsType type) {
  QStringList captions;
  for (const Column& c : columns())
    if (present(c.group, type)) captions << QString::fromLatin1(c.caption);
  return captions;
}

std::vector<ReturnsCell> ReturnsRow(const WalkedBill& bill, const UnpaidValues& values, ReturnsType type) {
  std::vector<ReturnsCell> cells;
  for (const Column& c : columns())
    if (present(c.group, type)) cells.push_back(c.value(bill, values));
  return cells;
}

QString ReturnsFileName(ReturnsType type, const QString& district, const QString& taxYear) {
  // For example, the County type gives "RETURNS-COUNTY-<district>-<tax year>.xlsx"; the tax year
  // comes in trimmed.
  return QStringLiteral("RETURNS-") + ReturnsTypeWord(type) + QLatin1Char('-') + district + QLatin1Char('-') + taxYear +
         QStringLiteral(".xlsx");
}

ReturnsFileRun CreateReturnsFile(Db& db, ReturnsType type, const QString& desktop,
                                 const std::function<void(int)>& progress) {
  using End = ReturnsFileRun::End;
  ReturnsFileRun run;
  // An empty desktop path ends the run before the database is read.
  if (desktop.isEmpty()) {
    run.end = End::NoDesktop;
    return run;
  }
  const auto key = ReadOfficeKey(db);
  if (!key) {
    run.end = End::MissingOfficeRow;
    run.reason = QStringLiteral("tbl_District");
    return run;
  }
  run.path = QDir(desktop).filePath(ReturnsFileName(type, key->district, ReadTaxYear(db).trimmed()));

  // Each row goes to the file as the walk reads its bill; a stop or a failure
  // drops the workbook, and no file is made.
  Workbook book(run.path);
  const QStringList captions = ReturnsCaptions(type);
  // The captions fill row 0, so the first bill goes in row 1 because billRows is pre-incremented.
  for (int c = 0; c < captions.size(); ++c) book.text(0, c, captions[c]);
  WalkBills(db, BillSelection::Returns, true, [&](const WalkedBill& bill) {
    // billsRead counts every bill walked, including those not written, so progress advances on
    // every bill.
    ++run.billsRead;
    if (progress) progress(run.billsRead);
    // Missing address-change rows are checked first, so that stop wins when both sets of rows are
    // missing.
    if (bill.addressRowsMissing())
      run.stop = BillWalkStop::AddressChangeRowsMissing;
    else if (bill.adjustmentRowsMissing())
      run.stop = BillWalkStop::AdjustmentRowsMissing;
    if (run.stop != BillWalkStop::None) return false;
    if (!IsReturnedBill(bill)) return true;
    const UnpaidValues values = UnpaidValuesOf(bill);
    // A bill that is listed but has nothing unpaid in the selected bodies is skipped without using
    // a row.
    if (SelectionSum(values, type) <= Money()) return true;
    const int row = ++run.billRows;
    const auto cells = ReturnsRow(bill, values, type);
    // Each cell is written by its kind: text, whole number or money.
    for (size_t c = 0; c < cells.size(); ++c) {
      if (const auto* text = std::get_if<QString>(&cells[c]))
        book.text(row, int(c), *text);
      else if (const auto* number = std::get_if<qint64>(&cells[c]))
        book.number(row, int(c), *number);
      else
        book.money(row, int(c), std::get<Money>(cells[c]));
    }
    return true;
  });
  if (run.stop != BillWalkStop::None) {
    run.end = End::IntegrityStop;
    return run;
  }
  // save returns an error text; an empty text means the file was written.
  run.reason = book.save();
  run.end = run.reason.isEmpty() ? End::Created : End::WriteFailed;
  return run;
}
