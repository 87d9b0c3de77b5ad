#include "inquiry/MasterList.h"

#include "db/Items.h"
#include "shell/PublicFunctions.h"

namespace {

// The three sums of the list and the bill's flags, from the TCMaster row m.
QString AmountsAndFlags() {
  QStringList discount, face, penalty;
  for (const TaxItem& t : kTaxItems) {
    discount << QStringLiteral("m.") + t.discount;
    face << QStringLiteral("m.") + t.face;
    penalty << QStringLiteral("m.") + t.penalty;
  }
  return QStringLiteral("%1 AS Discount, %2 AS Face, %3 AS Penalty, m.CPayFlag, m.TPayFlag, m.SPayFlag, "
                        "m.Pay1Flag, m.Pay2Flag, m.Pay3Flag, m.AdjFlag, m.CAddrFlag, m.HFFlag")
      .arg(discount.join('+'), face.join('+'), penalty.join('+'));
}

std::vector<SortKey> MasterKeys(BillSearch type) {
  switch (type) {
    case BillSearch::Name:
      return {{"m.Name", "Name"}, {"m.BillNo", "BillNo"}};
    case BillSearch::Bill:
      return {{"m.BillNo", "BillNo"}};
    case BillSearch::Control:
      return {{"m.Control", "Control"}};
    case BillSearch::Map:
      return {{"m.Map3", "Map3"}, {"m.Map4", "Map4"}, {"m.Map5", "Map5"}, {"m.Name", "Name"}, {"m.BillNo", "BillNo"}};
  }
  return {};
}

// The typed key and the row's key compared by the move-on rule.
QString TypedKey(BillSearch type, const BillCriteria& t) {
  switch (type) {
    case BillSearch::Name: return t.name.toUpper();
    case BillSearch::Bill: return t.billNo;
    case BillSearch::Control: return t.control;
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
  if (typed.trimmed().isEmpty()) return typed;
  if (IsNumericText(typed)) return FormatRightAligned(typed, QStringLiteral("####0"));
  return typed.toUpper();
}

std::unique_ptr<SearchList> OpenMasterList(Db& db, BillSearch type) {
  const QString columns = QStringLiteral("%1.Control, %1.BillNo, %1.Name, %1.Map3, %1.Map4, %1.Map5, %2, "
                                         "%1.Map3 || %1.Map4 || %1.Map5 AS Map, upper(%1.Name) AS UName");
  ListSource s;
  s.columns = columns.arg("m", AmountsAndFlags());
  s.from = QStringLiteral("TCMaster m");
  s.rowid = QStringLiteral("m.rowid");
  s.keys = MasterKeys(type);
  // An address change listed once per different name and map; one that
  // repeats the first-issued name and map is the bill's own row.
  const QString changed = QStringLiteral(
      "FROM TCAddress a JOIN TCMaster m ON m.BillNo = a.BillNo WHERE NOT (a.Control = m.Control "
      "AND a.Name = m.Name AND a.Map3 = m.Map3 AND a.Map4 = m.Map4 AND a.Map5 = m.Map5)");
  s.extraKeys = QStringLiteral("SELECT a.rowid AS ExtraId, a.Control, a.BillNo, a.Name, a.Map3, a.Map4, a.Map5, "
                               "a.Map3 || a.Map4 || a.Map5 AS Map %1")
                    .arg(changed);
  s.extraRow = QStringLiteral("SELECT %1 FROM TCAddress a JOIN TCMaster m ON m.BillNo = a.BillNo WHERE a.rowid = ?")
                   .arg(columns.arg("a", AmountsAndFlags()));
  return std::make_unique<SearchList>(db, std::move(s));
}

Criterion MasterCriterion(BillSearch type, const BillCriteria& t) {
  switch (type) {
    case BillSearch::Name: return {"m.Name", "Name", true, t.name.toUpper()};
    case BillSearch::Bill: return {"m.BillNo", "BillNo", true, t.billNo};
    case BillSearch::Control: return {"m.Control", "Control", true, t.control};
    case BillSearch::Map: return {"m.Map3 || m.Map4 || m.Map5", "Map", true, t.map3 + t.map4 + t.map5};
  }
  return {};
}

void PositionMasterList(SearchList& list, BillSearch type, const BillCriteria& typed) {
  int found = list.findFirst(MasterCriterion(type, typed));
  if (found >= list.count()) {
    list.setPosition(list.count() - 1);
    return;
  }
  const QString key = TypedKey(type, typed);
  while (found < list.count() - 1 && RowKey(type, list.at(found)).compare(key) < 0) ++found;
  list.setPosition(found);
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
      s.keys = {{"m.Map3", "Map3"}, {"m.Map4", "Map4"}, {"m.Map5", "Map5"}, {"m.BillNo", "BillNo"}};
      s.where = QStringLiteral("(m.Map3 || m.Map4 || m.Map5) >= ? COLLATE NOCASE");
      s.whereParams = {t.map3 + t.map4 + t.map5};
      break;
  }
  auto list = std::make_unique<SearchList>(db, std::move(s));
  list->setPosition(list->count() > 0 ? 0 : -1);
  return list;
}
