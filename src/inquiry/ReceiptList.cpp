/*
 * Opens the receipt list over TCReceipt, sorted by the keys for the search type. ReceiptCriterion
 * gives the find for a typed value. PositionReceiptList finds it, moves on by character order, and
 * reports when a whole typed map lands on a different map.
 */
#include "inquiry/ReceiptList.h"

#include "core/Dates.h"
#include "core/Items.h"
#include "db/Receipts.h"

QString PaddedMap(const QString& map3, const QString& map4, const QString& map5) {
  // Each part is padded or cut to 5, 3 and 5 characters, e.g. "12", "3", "4567890" gives "12   3
  // 45678".
  return map3.leftJustified(5, ' ', true) + map4.leftJustified(3, ' ', true) + map5.leftJustified(5, ' ', true);
}

std::unique_ptr<SearchList> OpenReceiptList(Db& db, ReceiptSearch type) {
  ListSource s;
  s.columns = ReceiptListingColumns();
  s.from = ReceiptTableName(ReceiptTable::Receipt);
  s.rowid = QStringLiteral("rowid");
  switch (type) {
    case ReceiptSearch::Recnum: s.keys = {"RecNum"}; break;
    case ReceiptSearch::Date: s.keys = {"RDate", "RecNum"}; break;
    case ReceiptSearch::Name: s.keys = {"Name", "Control", "RecNum"}; break;
    case ReceiptSearch::Control: s.keys = {"Control", "RecNum"}; break;
    case ReceiptSearch::Map: s.keys = {"Map3", "Map4", "Map5", "RecNum"}; break;
  }
  return std::make_unique<SearchList>(db, std::move(s));
}

Criterion ReceiptCriterion(ReceiptSearch type, const ReceiptCriteria& t) {
  switch (type) {
    case ReceiptSearch::Recnum: return {"RecNum", true, t.recnum};
    // The date is compared as ISO text, so text order follows date order, and the find is
    // case-sensitive.
    case ReceiptSearch::Date: return {"RDate", false, IsoDate(t.date)};
    case ReceiptSearch::Name: return {"Name", true, t.name.toUpper()};
    case ReceiptSearch::Control: return {"Control", true, t.control};
    case ReceiptSearch::Map: return {"Map", true, PaddedMap(t.map3, t.map4, t.map5)};
  }
  return {};
}

bool PositionReceiptList(SearchList& list, ReceiptSearch type, const ReceiptCriteria& t) {
  int found = list.findFirst(ReceiptCriterion(type, t));
  if (found >= list.count()) {
    list.setPosition(list.last());
    return false;
  }
  const QString typedMap = PaddedMap(t.map3, t.map4, t.map5);
  auto rowKey = [&](const Row& r) {
    switch (type) {
      case ReceiptSearch::Recnum: return r.text("RecNum");
      // Names move on by the upper-case UName column, matching the upper-cased typed name.
      case ReceiptSearch::Name: return r.text("UName");
      case ReceiptSearch::Control: return r.text("Control");
      default: return r.text("Map3") + r.text("Map4") + r.text("Map5");
    }
  };
  QString typedKey = type == ReceiptSearch::Recnum    ? t.recnum
                     : type == ReceiptSearch::Name    ? t.name.toUpper()
                     : type == ReceiptSearch::Control ? t.control
                                                      : typedMap;
  bool notExact = false;
  // From position 8 on lies the third field, so a typed third part counts as a whole map. It is
  // compared with the found row's three parts joined as stored.
  if (type == ReceiptSearch::Map && !typedMap.mid(8).trimmed().isEmpty()) {
    Row r = list.at(found);
    notExact = typedMap != r.text("Map3") + r.text("Map4") + r.text("Map5");
  }
  list.setPosition(found);
  // The date order keeps the found row, since rowKey has no date case.
  if (type != ReceiptSearch::Date) {
    while (list.atRow() && rowKey(*list.current()).compare(typedKey) < 0) list.page(1);
    if (list.pastEnd()) list.setPosition(list.last());  // at most to the last row
  }
  return notExact;
}
