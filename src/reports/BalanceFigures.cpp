#include "reports/BalanceFigures.h"

#include "core/PayFlag.h"
#include "db/Db.h"
#include "db/Office.h"
#include "distribution/Distribution.h"
#include "printing/FixedText.h"

FigureSet& CollectionFigures::set(ReceiptTable table, PayLevel level) {
  FigureSet* sets[4][3] = {{&ReceiptFaceRS, &ReceiptDiscountRS, &ReceiptPenaltyRS},
                           {&VoidFaceRS, &VoidDiscountRS, &VoidPenaltyRS},
                           {&DistFaceRS, &DistDiscountRS, &DistPenaltyRS},
                           {&VoidDistFaceRS, &VoidDistDiscountRS, &VoidDistPenaltyRS}};
  return *sets[int(table)][int(level)];
}

const FigureSet& CollectionFigures::set(ReceiptTable table, PayLevel level) const {
  return const_cast<CollectionFigures*>(this)->set(table, level);
}

std::array<InstallmentSet, 3>& InstallmentFigures::sets(ReceiptTable table, PayLevel level) {
  const bool penalty = level == PayLevel::Penalty;
  switch (table) {
    case ReceiptTable::Receipt: return penalty ? ReceiptPayPenaltyRS : ReceiptPayFaceRS;
    case ReceiptTable::Void: return penalty ? VoidPayPenaltyRS : VoidPayFaceRS;
    case ReceiptTable::Dist: return penalty ? DistPayPenaltyRS : DistPayFaceRS;
    case ReceiptTable::VoidDist: break;
  }
  return penalty ? VoidDistPayPenaltyRS : VoidDistPayFaceRS;
}

const std::array<InstallmentSet, 3>& InstallmentFigures::sets(ReceiptTable table, PayLevel level) const {
  return const_cast<InstallmentFigures*>(this)->sets(table, level);
}

const CollectionFigures& BalanceFigures::collection(Body b) const { return collections[size_t(BodyIndex(b))]; }
CollectionFigures& BalanceFigures::collection(Body b) { return collections[size_t(BodyIndex(b))]; }

bool NamePresent(const QString& fixedName) {
  for (QChar c : fixedName)
    if (c != ' ') return true;
  return false;
}

namespace {

// A special tax's name as the headings hold it: ten characters, leading blanks
// kept; blanks when the name is empty once trimmed.
QString SpecialName(const QString& stored) {
  return NamePresent(stored) ? FixedLeft(SpecialTaxShortName(stored), kSpecialTaxNameLength)
                             : QString(kSpecialTaxNameLength, ' ');
}

QString OfficeText(const OfficeKey& k) { return QStringLiteral("district %1, ward %2").arg(k.district, k.ward); }

void ReadNames(Db& db, BalanceFigures& f) {
  const auto key = ReadOfficeKey(db);
  if (!key) throw BalanceFiguresError(QStringLiteral("The office's district and ward (tbl_District) are missing."));
  f.District = key->district;
  f.Ward = key->ward;
  const auto twpboro = OfficeTwpboro(db);
  if (!twpboro)
    throw BalanceFiguresError(
        QStringLiteral("The municipality row of %1 (tbl_Twpboro) is missing.").arg(OfficeText(*key)));
  f.MunicipalityName = FixedLeft(twpboro->text(QStringLiteral("TwpBoro")), 30);
  const QString type = twpboro->text(QStringLiteral("BTFlag"));
  const char* word = type == QLatin1String("T")   ? "TOWNSHIP"
                     : type == QLatin1String("B") ? "BOROUGH"
                     : type == QLatin1String("C") ? "CITY"
                                                  : "";
  f.MunicipalityWord = FixedLeft(QString::fromLatin1(word), 8);

  const auto county = CountyMillfile(db);
  if (!county)
    throw BalanceFiguresError(QStringLiteral("The county settings row (Millfile, district 00, ward 0) is missing."));
  f.CountySpecialName = SpecialName(county->text(QStringLiteral("S1TaxName")));
  const auto office = OfficeMillfile(db);
  if (!office)
    throw BalanceFiguresError(QStringLiteral("The settings row of %1 (Millfile) is missing.").arg(OfficeText(*key)));
  f.SchoolSpecialName = SpecialName(office->text(QStringLiteral("S1TaxName")));

  // Special taxes 1 to 3 are the office's Spectax rows in TaxKey order; a
  // fourth row names no item of a bill.
  const Rows specials = OfficeSpecialTaxes(db);
  for (size_t n = 0; n < f.MunicipalSpecialName.size(); ++n)
    f.MunicipalSpecialName[n] =
        SpecialName(n < specials.size() ? specials[n].text(QStringLiteral("Desc1")) : QString());
}

// Bills whose school tax is paid in full, as a sum over the bills.
const char* const kPaidSchoolSum =
    "sum(SPayFlag IN ('D', 'F', 'P') OR (SPayFlag = 'I' AND trim(ifnull(Pay1Flag, '')) <> '' AND "
    "trim(ifnull(Pay2Flag, '')) <> '' AND trim(ifnull(Pay3Flag, '')) <> ''))";

// The count and face sums of the bills `where` picks (all bills without it),
// and with `paidSchool` the number of them whose school tax is paid in full.
FigureSet DuplicateSums(Db& db, const QString& where, const QVariantList& values, qint64* paidSchool = nullptr) {
  QStringList sums;
  for (const TaxItem& t : kTaxItems) sums << QStringLiteral("sum(%1)").arg(QLatin1String(t.face));
  if (paidSchool) sums << QLatin1String(kPaidSchoolSum);
  FigureSet set;
  db.forEach(QStringLiteral("SELECT count(*), %1 FROM TCMaster %2").arg(sums.join(QStringLiteral(", ")), where), values,
             [&](const Row& r) {
               set.TBills = qint32(r.valueAt(0).toLongLong());
               for (int i = 0; i < kItemCount; ++i)
                 set.sums.items[size_t(i)].face = Money::fromVariant(r.valueAt(1 + i));
               if (paidSchool) *paidSchool = r.valueAt(1 + kItemCount).toLongLong();
             });
  return set;
}

// The duplicate by the class of the bill number's first character, in either
// case: the added bills ("A") and the non-taxable ones ("X") are read through
// the bill numbers' index, the taxable ones are the rest of one pass over every
// bill (a pass that keeps no sorted copy of the bills), which also counts the
// school's paid bills.
void ReadDuplicate(Db& db, BalanceFigures& f) {
  // Bill numbers compare without regard to case: "a..." lies between "A" and "B".
  const QString range = QStringLiteral("WHERE BillNo >= ? AND BillNo < ?");
  f.AddedRS = DuplicateSums(db, range, {QStringLiteral("A"), QStringLiteral("B")});
  f.NonTaxableRS = DuplicateSums(db, range, {QStringLiteral("X"), QStringLiteral("Y")});
  qint64 paid = 0;
  const FigureSet all = DuplicateSums(db, QString(), {}, &paid);
  f.PaidSchoolBills = qint32(paid);
  f.TaxableRS.TBills = all.TBills - f.AddedRS.TBills - f.NonTaxableRS.TBills;
  for (size_t i = 0; i < size_t(kItemCount); ++i)
    f.TaxableRS.sums.items[i].face =
        all.sums.items[i].face - f.AddedRS.sums.items[i].face - f.NonTaxableRS.sums.items[i].face;
}

// The adjustment and exoneration walks in one ordered pass of TCAdjust joined
// to TCMaster: each bill is judged by its last row, whatever its flag.
void WalkAdjustments(Db& db, BalanceFigures& f) {
  QStringList columns{QStringLiteral("a.BillNo"), QStringLiteral("m.BillNo")};
  for (const TaxItem& t : kTaxItems)
    columns << QStringLiteral("a.%1").arg(QLatin1String(t.face)) << QStringLiteral("m.%1").arg(QLatin1String(t.face));
  const QString sql = QStringLiteral(
                          "SELECT %1 FROM TCAdjust a LEFT JOIN TCMaster m ON m.BillNo = a.BillNo "
                          "ORDER BY a.BillNo, a.AdjNo")
                          .arg(columns.join(QStringLiteral(", ")));
  struct Bill {
    QString billNo;
    std::array<Money, kItemCount> last{}, master{};
  };
  std::optional<Bill> bill;
  auto judge = [&f](const Bill& b) {
    for (size_t i = 0; i < size_t(kItemCount); ++i) {
      f.AdjustmentDelta[i] += b.last[i] - b.master[i];
      if (!b.master[i].isZero() && b.last[i].isZero()) {
        ++f.ExonerationCount[i];
        f.ExonerationAmount[i] += b.master[i];
      }
    }
  };
  db.forEach(sql, {}, [&](const Row& r) {
    const QString billNo = r.valueAt(0).toString();
    if (r.valueAt(1).isNull())
      throw BalanceFiguresError(
          QStringLiteral("Bill %1 has adjustments (TCAdjust) but no row in the tax duplicate (TCMaster).")
              .arg(billNo.trimmed()));
    if (!bill || bill->billNo != billNo) {
      if (bill) judge(*bill);
      bill = Bill{billNo, {}, {}};
      for (size_t i = 0; i < size_t(kItemCount); ++i) bill->master[i] = Money::fromVariant(r.valueAt(3 + 2 * int(i)));
    }
    for (size_t i = 0; i < size_t(kItemCount); ++i) bill->last[i] = Money::fromVariant(r.valueAt(2 + 2 * int(i)));
    ++f.AdjustmentCount;
  });
  if (bill) judge(*bill);
}

// The face items of a body whose sum makes a row of zero value.
QString ZeroValueTest(Body body) {
  QStringList items;
  for (const TaxItem& t : kTaxItems)
    if (t.body == body) items << QLatin1String(t.face);
  return QStringLiteral("sum(%1 = 0)").arg(items.join(QLatin1Char('+')));
}

// The letter in either case, as the file's flag columns compare.
std::optional<PayLevel> LevelOf(const QString& flag) {
  switch (PayFlag::fromText(flag.toUpper()).kind()) {
    case PayFlag::Face: return PayLevel::Face;
    case PayFlag::Discount: return PayLevel::Discount;
    case PayFlag::Penalty: return PayLevel::Penalty;
    default: return std::nullopt;
  }
}

void Add(FigureSet& set, qint64 rows, const ItemAmounts& sums) {
  set.TBills = qint32(set.TBills + rows);
  for (size_t i = 0; i < size_t(kItemCount); ++i) {
    set.sums.items[i].face += sums.items[i].face;
    set.sums.items[i].discount += sums.items[i].discount;
    set.sums.items[i].penalty += sums.items[i].penalty;
  }
}

// The collection figures of one table for the three bodies and the school
// installments: one pass grouped by the pay flags of the row. Flags compare as
// the file's text columns do, without regard to case, and are never trimmed.
void ReadCollections(Db& db, ReceiptTable table, BalanceFigures& f) {
  static const QString flags = QStringLiteral("CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag");
  QStringList sums;
  for (const QString& c : ItemColumns()) sums << QStringLiteral("sum(%1)").arg(c);
  for (Body b : kBodies) sums << ZeroValueTest(b);
  for (const char* c : {"Payment1", "Payment2", "Payment3", "PenPayment1", "PenPayment2", "PenPayment3"})
    sums << QStringLiteral("sum(%1)").arg(QLatin1String(c));
  const QString sql = QStringLiteral("SELECT %1, count(*), %2 FROM %3 GROUP BY %1")
                          .arg(flags, sums.join(QStringLiteral(", ")), QLatin1String(ReceiptTableName(table)));
  db.forEach(sql, {}, [&](const Row& r) {
    int at = 0;
    std::array<QString, 6> flag;
    for (QString& fl : flag) fl = r.valueAt(at++).toString();
    const qint64 rows = r.valueAt(at++).toLongLong();
    ItemAmounts amounts;
    for (ItemAmount& x : amounts.items) {
      x.face = Money::fromVariant(r.valueAt(at++));
      x.discount = Money::fromVariant(r.valueAt(at++));
      x.penalty = Money::fromVariant(r.valueAt(at++));
    }
    std::array<qint64, 3> zero{};
    for (qint64& z : zero) z = r.valueAt(at++).toLongLong();
    std::array<Money, 6> payments;
    for (Money& m : payments) m = Money::fromVariant(r.valueAt(at++));

    for (size_t b = 0; b < kBodies.size(); ++b) {
      CollectionFigures& c = f.collections[b];
      if (auto level = LevelOf(flag[b])) Add(c.set(table, *level), rows, amounts);
      // Zero value: any pay flag of the body but a blank.
      if (flag[b].trimmed().isEmpty()) continue;
      if (table == ReceiptTable::Receipt) c.ZeroReceiptRS = qint32(c.ZeroReceiptRS + zero[b]);
      if (table == ReceiptTable::Void) c.ZeroVoidRS = qint32(c.ZeroVoidRS + zero[b]);
    }
    for (size_t n = 0; n < 3; ++n) {
      const auto level = LevelOf(flag[3 + n]);
      if (!level || *level == PayLevel::Discount) continue;
      InstallmentSet& s = f.installments.sets(table, *level)[n];
      s.TBills = qint32(s.TBills + rows);
      s.TSchool += payments[n];
      if (*level == PayLevel::Penalty) s.TPSchool += payments[3 + n];
    }
  });
}

}  // namespace

BalanceFigures ComputeBalanceFigures(Db& db) {
  BalanceFigures f;
  ReadNames(db, f);
  ReadDuplicate(db, f);
  WalkAdjustments(db, f);
  for (ReceiptTable t : kReceiptTables) ReadCollections(db, t, f);
  return f;
}
