/*
 * Builds the bill-inquiry lists over TCMaster and places them on a typed value. OpenMasterList
 * gives a two-select list: each bill, plus each distinct address change from TCAddress, both
 * carrying the master row's amounts and flags through MasterRowColumns. OpenBillsFrom gives a
 * one-select list filtered from the typed value onward. A search is first checked with
 * CriterionMissing. PositionMasterList then runs SearchList::findFirst with MasterCriterion and
 * steps forward while RowKey sorts below TypedKey.
 */
#include "inquiry/MasterList.h"

#include "core/Items.h"
#include "core/PublicFunctions.h"

namespace {

// The three sums of the list and the bill's flags, from the TCMaster row m.
QString AmountsAndFlags() {
  // Each tax item adds its three columns to the three sums. With two items, the Discount
  // expression reads m.<d1>+m.<d2>.
  QStringList discount, face, penalty;
  for (const TaxItem& t : kTaxItems) {
    discount << QStringLiteral("m.") + t.discount;
    face << QStringLiteral("m.") + t.face;
    penalty << QStringLiteral("m.") + t.penalty;
  }
  // Every amount and flag column uses alias m, so the address-change select still shows the joined
  // TCMaster row's values, not the address row's.
  return QStringLiteral(
             "%1 AS Discount, %2 AS Face, %3 AS Penalty, m.CPayFlag, m.TPayFlag, m.SPayFlag, "
             "m.Pay1Flag, m.Pay2Flag, m.Pay3Flag, m.AdjFlag, m.CAddrFlag, m.HFFlag")
      .arg(discount.join('+'), face.join('+'), penalty.join('+'));
}

// The sort keys for each search type; trailing keys such as BillNo order equal names or maps.
// SearchList appends its own select number and row id after these.
QStringList MasterKeys(BillSearch type) {
  switch (type) {
    case BillSearch::Name: return {"Name", "BillNo"};
    case BillSearch::Bill: return {"BillNo"};
    case BillSearch::Control: return {"Control"};
    case BillSearch::Map: return {"Map3", "Map4", "Map5", "Name", "BillNo"};
  }
  return {};
}

// The typed key and the row's key compared by the move-on rule.
QString TypedKey(BillSearch type, const BillCriteria& t) {
  switch (type) {
    // Names are upper-cased on both sides, so the move-on ignores case; the other keys compare
    // exactly as typed and stored.
    case BillSearch::Name: return t.name.toUpper();
    case BillSearch::Bill: return t.billNo;
    case BillSearch::Control: return t.control;
    // The three parts are joined unpadded, matching RowKey and the SQL Map column, which also
    // joins Map3, Map4 and Map5 with ||.
    case BillSearch::Map: return t.map3 + t.map4 + t.map5;
  }
  return {};
}

QString RowKey(BillSearch type, const Row& r) {
  switch (type) {
    case BillSearch::Name: return r.text("Name").toUpper();
    case BillSearch::Bill: return r.text("BillNo");
    case BillSearch::Control: return r.text("Control");
    case BillSearch::Map: return r.text("Map3") + r.text("Map4") + r.text("Map5");
  }
  return {};
}

}  // namespace

QString StoredBillNo(const QString& typed) {
  // Blank input comes back unchanged, untrimmed. Numeric text goes through the "####0" mask, and
  // anything else is upper-cased, e.g. "a12b" becomes "A12B".
  if (typed.trimmed().isEmpty()) return typed;
  if (IsNumericText(typed)) return FormatRightAligned(typed, QStringLiteral("####0"));
  return typed.toUpper();
}

// Map gives the map criterion a single column to test with >=, and UName is an upper-case copy of
// the name. `from` chooses only where control, bill, name and map come from.
QString MasterRowColumns(const QString& from) {
  return QStringLiteral(
             "%1.Control, %1.BillNo, %1.Name, %1.Map3, %1.Map4, %1.Map5, %2, "
             "%1.Map3 || %1.Map4 || %1.Map5 AS Map, upper(%1.Name) AS UName")
      .arg(from, AmountsAndFlags());
}

std::unique_ptr<SearchList> OpenMasterList(Db& db, BillSearch type) {
  ListSource s;
  s.columns = MasterRowColumns("m");
  s.from = QStringLiteral("TCMaster m");
  s.rowid = QStringLiteral("m.rowid");
  s.keys = MasterKeys(type);
  // An address change listed once per different name and map: one that
  // repeats the first-issued name and map is the bill's own row, and one that
  // repeats an earlier change of the bill counts once.
  s.furtherColumns = MasterRowColumns("a");
  // The join on BillNo pairs each address change with its bill's master row, which the NOT
  // conditions below compare against.
  s.furtherFrom = QStringLiteral("TCAddress a JOIN TCMaster m ON m.BillNo = a.BillNo");
  s.furtherRowid = QStringLiteral("a.rowid");
  s.furtherWhere = QStringLiteral(
      "NOT (a.Control = m.Control AND a.Name = m.Name AND a.Map3 = m.Map3 AND a.Map4 = m.Map4 AND a.Map5 = m.Map5) "
      "AND NOT EXISTS (SELECT 1 FROM TCAddress e WHERE e.BillNo = a.BillNo AND e.AddrID < a.AddrID "
      "AND e.Control = a.Control AND e.Name = a.Name AND e.Map3 = a.Map3 AND e.Map4 = a.Map4 AND e.Map5 = a.Map5)");
  return std::make_unique<SearchList>(db, std::move(s));
}

std::optional<MissingCriterion> CriterionMissing(BillSearch type, const BillCriteria& t) {
  auto empty = [](const QString& s) { return s.trimmed().isEmpty(); };
  switch (type) {
    case BillSearch::Name:
      if (empty(t.name))
        return MissingCriterion{QStringLiteral("Name must be specified"), QStringLiteral("Enter Name")};
      break;
    case BillSearch::Control:
      if (empty(t.control))
        return MissingCriterion{QStringLiteral("Control number must be specified"),
                                QStringLiteral("Enter Control Number")};
      break;
    case BillSearch::Map:
      if (empty(t.map3) && empty(t.map4) && empty(t.map5))
        return MissingCriterion{QStringLiteral("Map number must be specified"), QStringLiteral("Enter Map Number")};
      break;
    case BillSearch::Bill:
      if (empty(t.billNo))
        return MissingCriterion{QStringLiteral("Bill number must be specified"), QStringLiteral("Enter Bill Number")};
      break;
  }
  return std::nullopt;
}

// The true member makes findFirst compare with COLLATE NOCASE. The map search tests the computed
// Map column rather than the three sort keys.
Criterion MasterCriterion(BillSearch type, const BillCriteria& t) {
  switch (type) {
    case BillSearch::Name: return {"Name", true, t.name.toUpper()};
    case BillSearch::Bill: return {"BillNo", true, t.billNo};
    case BillSearch::Control: return {"Control", true, t.control};
    case BillSearch::Map: return {"Map", true, t.map3 + t.map4 + t.map5};
  }
  return {};
}

void PositionMasterList(SearchList& list, BillSearch type, const BillCriteria& typed) {
  int found = list.findFirst(MasterCriterion(type, typed));
  // findFirst returns count() when no row is at or after the value, so the list is put on its last
  // row.
  if (found >= list.count()) {
    list.setPosition(list.last());
    return;
  }
  const QString key = TypedKey(type, typed);
  list.setPosition(found);
  while (list.atRow() && RowKey(type, *list.current()).compare(key) < 0) list.page(1);
  // Paging past the last row leaves the list past its end; this brings it back onto the last row.
  if (list.pastEnd()) list.setPosition(list.last());  // at most to the last row
}

std::unique_ptr<SearchList> OpenBillsFrom(Db& db, BillSearch type, const BillCriteria& t) {
  ListSource s;
  s.columns = QStringLiteral("m.*");
  s.from = QStringLiteral("TCMaster m");
  s.rowid = QStringLiteral("m.rowid");
  switch (type) {
    case BillSearch::Name:
      s.keys = MasterKeys(type);
      s.where = QStringLiteral("m.Name >= ?");
      s.whereParams = {t.name.toUpper()};
      break;
    case BillSearch::Bill:
      s.keys = MasterKeys(type);
      s.where = QStringLiteral("m.BillNo >= ?");
      s.whereParams = {t.billNo};
      break;
    case BillSearch::Control:
      s.keys = MasterKeys(type);
      s.where = QStringLiteral("m.Control >= ?");
      s.whereParams = {t.control};
      break;
    case BillSearch::Map:
      // Unlike MasterKeys, the map order here skips Name and breaks ties on BillNo alone.
      s.keys = {"Map3", "Map4", "Map5", "BillNo"};
      // Only the map filter ignores case. The name filter compares against the upper-cased typed
      // name, and bill and control compare as typed.
      s.where = QStringLiteral("(m.Map3 || m.Map4 || m.Map5) >= ? COLLATE NOCASE");
      s.whereParams = {t.map3 + t.map4 + t.map5};
      break;
  }
  auto list = std::make_unique<SearchList>(db, std::move(s));
  // The list starts on its first row, or before it (-1) when the filter leaves no rows.
  list->setPosition(list->count() > 0 ? 0 : -1);
  return list;
}
