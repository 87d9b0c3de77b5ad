/*
 * Builds and runs the single query that walks the selected bills, each joined to its last
 * adjustment and, on request, its last address. Every row becomes a WalkedBill passed to a
 * callback. The column lists fix the SELECT order, and a Cursor reads the values back in that same
 * order. Those lists, WalkBills, readOwner and readAmounts must therefore change together, or
 * every later field is read from the wrong column. The query is forward-only, and the walk stops
 * as soon as the callback returns false.
 */
#include "returns/CurrentBills.h"

#include <QSqlError>
#include <QSqlQuery>

#include "db/Db.h"

namespace {

// The columns read, in the order the reader takes them.
const QStringList kMasterColumns = {
    QStringLiteral("District"),  QStringLiteral("Ward"),     QStringLiteral("Control"),  QStringLiteral("BillNo"),
    QStringLiteral("Map3"),      QStringLiteral("Map4"),     QStringLiteral("Map5"),     QStringLiteral("Name"),
    QStringLiteral("Desc1"),     QStringLiteral("Desc2"),    QStringLiteral("HFFlag"),   QStringLiteral("AdjFlag"),
    QStringLiteral("CAddrFlag"), QStringLiteral("CPayFlag"), QStringLiteral("TPayFlag"), QStringLiteral("SPayFlag"),
    QStringLiteral("Pay1Flag"),  QStringLiteral("Pay2Flag"), QStringLiteral("Pay3Flag")};
// Name comes first: the master select drops it with mid(1), because kMasterColumns already holds
// it and readOwner is then given that name.
const QStringList kOwnerColumns = {QStringLiteral("Name"),    QStringLiteral("CoOwner"), QStringLiteral("Addr1"),
                                   QStringLiteral("Addr2"),   QStringLiteral("City"),    QStringLiteral("State"),
                                   QStringLiteral("ZipCode"), QStringLiteral("ZipCode2")};
// readAmounts takes face, discount and penalty for each item of kTaxItems from the ItemColumns
// part, so ItemColumns must list them in that order.
QStringList amountColumns() {
  QStringList c = {QStringLiteral("Control"), QStringLiteral("Assland"), QStringLiteral("AssImpr"),
                   QStringLiteral("AssTotal")};
  c << ItemColumns();
  for (const char* p : {"Payment1", "Payment2", "Payment3", "PenPayment1", "PenPayment2", "PenPayment3"})
    c << QString::fromLatin1(p);
  return c;
}

// For example ("m", {"Name", "City"}) gives "m.Name, m.City".
QString columnsOf(const QString& alias, const QStringList& columns) {
  QStringList c;
  for (const QString& name : columns) c << alias + QLatin1Char('.') + name;
  return c.join(QStringLiteral(", "));
}

// Null, empty and all-space values count as blank; for example ' ' trims to ''.
QString blank(const QString& column) { return QStringLiteral("trim(ifnull(m.%1, '')) = ''").arg(column); }

// Full payments means any of the county, municipal or school flags is blank. Installments needs
// SPayFlag to be exactly 'I' (BINARY makes the match case-sensitive) with any installment flag
// blank. Returns joins both with OR.
QString selectionFilter(BillSelection selection) {
  const QString full =
      QStringLiteral("(%1 OR %2 OR %3)")
          .arg(blank(QStringLiteral("CPayFlag")), blank(QStringLiteral("TPayFlag")), blank(QStringLiteral("SPayFlag")));
  const QString installments =
      QStringLiteral("(m.SPayFlag = 'I' COLLATE BINARY AND (%1 OR %2 OR %3))")
          .arg(blank(QStringLiteral("Pay1Flag")), blank(QStringLiteral("Pay2Flag")), blank(QStringLiteral("Pay3Flag")));
  switch (selection) {
    case BillSelection::FullPayments: return full;
    case BillSelection::Installments: return installments;
    case BillSelection::Returns: break;
  }
  return full + QStringLiteral(" OR ") + installments;
}

// Reads the columns of a query in order.
class Cursor {
 public:
  // Keeps a reference to the query, so a Cursor must not outlive it; one Cursor is made for each
  // row so reading starts at column 0.
  explicit Cursor(const QSqlQuery& q) : q_(q) {}
  QVariant next() { return q_.value(i_++); }
  QString text() {
    const QVariant v = next();
    // A null column reads as an empty string.
    return v.isNull() ? QString() : v.toString();
  }
  Money money() { return Money::fromVariant(next()); }
  qint64 integer() { return next().toLongLong(); }

 private:
  const QSqlQuery& q_;
  int i_ = 0;
};

// The owner columns; the master row's name is read with its other columns.
BillOwner readOwner(Cursor& c, const QString* name = nullptr) {
  BillOwner o;
  // When the name is given, no column is consumed for it.
  o.name = name ? *name : c.text();
  o.coOwner = c.text();
  o.addr1 = c.text();
  o.addr2 = c.text();
  o.city = c.text();
  o.state = c.text();
  o.zipCode = c.text();
  o.zipCode2 = c.text();
  return o;
}

BillAmountsRow readAmounts(Cursor& c) {
  BillAmountsRow a;
  a.control = c.text();
  a.assLand = c.integer();
  a.assImpr = c.integer();
  a.assTotal = c.integer();
  for (const auto& t : kTaxItems) {
    auto& x = a.items[t.item];
    x.face = c.money();
    x.discount = c.money();
    x.penalty = c.money();
  }
  for (Money& m : a.payment) m = c.money();
  for (Money& m : a.penPayment) m = c.money();
  return a;
}

}  // namespace

QString WalkedBill::mapText() const { return map3 + QLatin1Char('-') + map4 + QLatin1Char('-') + map5; }

QString BillWalkSql(BillSelection selection, bool withAddresses, bool fromBill) {
  const QStringList amounts = amountColumns();
  // Row layout: master flags and text, owner columns without Name, master amounts, the
  // adjustment-matched flag, AdjNo, then the adjustment amounts.
  QString sql =
      QStringLiteral("SELECT %1, %2, %3, a.BillNo IS NOT NULL, a.AdjNo, %4")
          .arg(columnsOf(QStringLiteral("m"), kMasterColumns), columnsOf(QStringLiteral("m"), kOwnerColumns.mid(1)),
               columnsOf(QStringLiteral("m"), amounts), columnsOf(QStringLiteral("a"), amounts));
  if (withAddresses)
    sql += QStringLiteral(", d.BillNo IS NOT NULL, %1").arg(columnsOf(QStringLiteral("d"), kOwnerColumns));
  // The join matches only a bill flagged 'A', and only its highest AdjNo, so each bill still
  // yields one row; when it does not match, every a. column is null.
  sql += QStringLiteral(
      " FROM TCMaster m"
      " LEFT JOIN TCAdjust a ON m.AdjFlag = 'A' AND a.BillNo = m.BillNo"
      " AND a.AdjNo = (SELECT max(x.AdjNo) FROM TCAdjust x WHERE x.BillNo = m.BillNo)");
  if (withAddresses)
    sql += QStringLiteral(
        " LEFT JOIN TCAddress d ON m.CAddrFlag = 'A' AND d.BillNo = m.BillNo"
        " AND d.AddrID = (SELECT max(y.AddrID) FROM TCAddress y WHERE y.BillNo = m.BillNo)");
  // The filter is wrapped in parentheses so the bill-number bound applies to both halves of the
  // Returns OR.
  sql += QStringLiteral(" WHERE (%1)%2 ORDER BY m.BillNo")
             .arg(selectionFilter(selection), fromBill ? QStringLiteral(" AND m.BillNo >= ?") : QString());
  return sql;
}

void WalkBills(Db& db, BillSelection selection, bool withAddresses, const std::function<bool(const WalkedBill&)>& each,
               const std::optional<QString>& fromBillNo) {
  const QString sql = BillWalkSql(selection, withAddresses, fromBillNo.has_value());
  QSqlQuery q(db.handle());
  // Forward-only, so rows already read need not be kept while a large file is walked.
  q.setForwardOnly(true);
  bool done = false;
  if (fromBillNo) {
    done = q.prepare(sql);
    // The single positional "?" exists only when fromBillNo is given.
    q.addBindValue(*fromBillNo);
    done = done && q.exec();
  } else {
    done = q.exec(sql);
  }
  if (!done) ThrowDbError(q.lastError(), sql);
  while (q.next()) {
    Cursor c(q);
    WalkedBill b;
    b.district = c.text();
    b.ward = c.text();
    b.control = c.text();
    b.billNo = c.text();
    b.map3 = c.text();
    b.map4 = c.text();
    b.map5 = c.text();
    b.name = c.text();
    b.desc1 = c.text();
    b.desc2 = c.text();
    b.hfFlag = c.text();
    b.adjFlag = c.text();
    b.cAddrFlag = c.text();
    b.cPayFlag = c.text();
    b.tPayFlag = c.text();
    b.sPayFlag = c.text();
    for (QString& f : b.installmentFlags) f = c.text();
    b.masterOwner = readOwner(c, &b.name);
    b.masterAmounts = readAmounts(c);
    const bool hasAdjustment = c.next().toBool();
    const int adjNo = int(c.integer());
    // The adjustment columns are read even when nothing matched, so the cursor moves past them to
    // the address columns.
    BillAmountsRow adjustment = readAmounts(c);
    if (hasAdjustment) {
      // Only a matched adjustment gets its AdjNo; the master amounts keep 0.
      adjustment.adjNo = adjNo;
      b.lastAdjustment = std::move(adjustment);
    }
    if (withAddresses) {
      const bool hasAddress = c.next().toBool();
      BillOwner address = readOwner(c);
      if (hasAddress) b.lastAddress = std::move(address);
    }
    // Errors are checked after each row and after the loop; a callback that returns false ends the
    // walk before the final check.
    if (q.lastError().isValid()) ThrowDbError(q.lastError(), sql);
    if (!each(b)) return;
  }
  if (q.lastError().isValid()) ThrowDbError(q.lastError(), sql);
}
