#include "state_reports/Act169Figures.h"

#include "core/Dates.h"
#include "db/Db.h"
#include "db/Office.h"
#include "distribution/Distribution.h"

Money Act169Stage::body(Body b) const {
  Money sum;
  for (const auto& t : kTaxItems)
    if (t.body == b) sum += amounts[size_t(t.item)];
  return sum;
}

void BookBodyAdjustment(Act169Figures& f, Body body, const Act169Stage& p, const Act169Stage& l) {
  const Money before = p.body(body);
  const Money after = l.body(body);
  Act169Stage* stage = nullptr;
  if (after.isZero()) {
    for (const auto& t : kTaxItems)
      if (t.body == body) f.DeletionsInMonth[t.item] -= p[t.item];
    return;
  }
  if (after > before)
    stage = &f.IncreasesInMonth;
  else if (after < before)
    stage = &f.ReductionsInMonth;
  if (!stage) return;
  for (const auto& t : kTaxItems)
    if (t.body == body) (*stage)[t.item] += l[t.item] - p[t.item];
}

Act169Stage LevyAtMonthStart(const Act169Figures& f) {
  Act169Stage s;
  for (const auto& t : kTaxItems)
    s[t.item] = f.DuplicateAsBilled[t.item] + f.AdditionsBeforeMonth[t.item] + f.AdjustmentsBeforeMonth[t.item] -
                f.ExonerationsBeforeMonth[t.item] - f.DistributedBeforeMonth[t.item];
  return s;
}

Act169Stage LevyAtMonthEnd(const Act169Figures& f) {
  Act169Stage s = LevyAtMonthStart(f);
  for (const auto& t : kTaxItems)
    s[t.item] += f.AdditionsInMonth[t.item] + f.IncreasesInMonth[t.item] + f.ReductionsInMonth[t.item] +
                 f.DeletionsInMonth[t.item] - f.FaceCollectedInMonth[t.item] - f.ExonerationsInMonth[t.item];
  return s;
}

namespace {

// "sum(<expression>)" for each of the nine items in order, the item's column
// standing for every %1 of the expression.
QString ItemSumsOf(const QString& expression) {
  QStringList s;
  for (const auto& t : kTaxItems) s << QStringLiteral("sum(%1)").arg(QString(expression).arg(QLatin1String(t.face)));
  return s.join(QStringLiteral(", "));
}

// "sum(County), sum(Library), ..." with a table prefix.
QString ItemSums(const QString& prefix) { return ItemSumsOf(prefix + QStringLiteral("%1")); }

// The nine sums read from `first` on (a null sum of no rows is 0).
Act169Stage StageAt(const Row& row, int first) {
  Act169Stage s;
  for (int i = 0; i < kItemCount; ++i) s.amounts[size_t(i)] = Money::fromVariant(row.valueAt(first + i));
  return s;
}

// Added bills (TCMaster joined to TCAdds on Control and BillNo) whose TCAdds
// date lies in [from, to).
Act169Stage Additions(Db& db, const QString& from, const QString& to) {
  QString sql = QStringLiteral(
                    "SELECT %1 FROM TCMaster m JOIN TCAdds a ON m.Control = a.Control AND m.BillNo = a.BillNo"
                    " WHERE a.AdjDate < ?")
                    .arg(ItemSums(QStringLiteral("m.")));
  QVariantList params{to};
  if (!from.isEmpty()) {
    sql += QStringLiteral(" AND a.AdjDate >= ?");
    params << from;
  }
  return StageAt(*db.queryOne(sql, params), 0);
}

// The sums of one distribution's rows of a body, in TCDistribution or in
// TCVoidDistribution.
struct DistributionSums {
  qint64 count = 0;
  Act169Stage face, discount, penalty;
  Money overage, refund;
};

DistributionSums SumsOf(Db& db, const QString& table, Body body, const QString& key) {
  QStringList cols{QStringLiteral("count(*)")};
  std::vector<Item> items;
  for (const auto& t : kTaxItems) {
    if (t.body != body) continue;
    items.push_back(t.item);
    cols << QStringLiteral("sum(%1)").arg(QLatin1String(t.face))
         << QStringLiteral("sum(%1)").arg(QLatin1String(t.discount))
         << QStringLiteral("sum(%1)").arg(QLatin1String(t.penalty));
  }
  cols << QStringLiteral("sum(Overage)") << QStringLiteral("sum(Refund)");
  const Row r = *db.queryOne(
      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(cols.join(QStringLiteral(", ")), table, DisbNumColumn(body)),
      {key});
  DistributionSums s;
  s.count = r.valueAt(0).toLongLong();
  int i = 1;
  for (Item item : items) {
    s.face[item] = Money::fromVariant(r.valueAt(i++));
    s.discount[item] = Money::fromVariant(r.valueAt(i++));
    s.penalty[item] = Money::fromVariant(r.valueAt(i++));
  }
  s.overage = Money::fromVariant(r.valueAt(i++));
  s.refund = Money::fromVariant(r.valueAt(i));
  return s;
}

// Everything a distribution paid over: face, discounts, penalties and the
// overpayment (which leaves refunds out where the rule says so).
Money PaidOver(const DistributionSums& s, Body body, Money overpayment) {
  Money total = overpayment;
  for (const auto& t : kTaxItems)
    if (t.body == body) total += s.face[t.item] + s.discount[t.item] + s.penalty[t.item];
  return total;
}

struct DistributionRow {
  int number = 0;
  QDate disbDate;
  char cts = 0;
};

// The real-estate distributions deposited in [from, to) (from empty: all
// before `to`), in body and number order.
std::vector<DistributionRow> Distributions(Db& db, const QString& from, const QString& to) {
  QString sql =
      QStringLiteral("SELECT Disbnum, DisbDate, CTS FROM tbl_DisbDates WHERE DisbType = 'RE' AND DepositDate < ?");
  QVariantList params{to};
  if (!from.isEmpty()) {
    sql += QStringLiteral(" AND DepositDate >= ?");
    params << from;
  }
  std::vector<DistributionRow> rows;
  for (const Row& r : db.query(sql + QStringLiteral(" ORDER BY CTS, Disbnum"), params)) {
    const QString cts = r.text(QStringLiteral("CTS"));
    rows.push_back({int(r.integer(QStringLiteral("Disbnum"))), r.date(QStringLiteral("DisbDate")),
                    cts.size() == 1 ? cts.at(0).toLatin1() : char(0)});
  }
  return rows;
}

}  // namespace

Act169Figures ComputeAct169Figures(Db& db, const QDate& first, const QDate& last) {
  const auto office = ReadOfficeKey(db);
  if (!office) throw Act169FiguresError("The office's row of tbl_District is missing.");
  const QString taxYear = DistributionTaxYear(db);
  if (taxYear.trimmed().isEmpty())
    throw Act169FiguresError("The tax year is missing: the county's settings row of Millfile has none.");
  const bool refundsNotOverpaid = office->district == kRefundsNotOverpaidDistrict;
  // A month is [first day, next month's first day).
  const QString start = IsoDate(first);
  const QString next = IsoDate(last.addDays(1));
  Act169Figures f;

  // The duplicate as billed: every taxable bill that was not added.
  {
    const Row r = *db.queryOne(QStringLiteral("SELECT count(*), %1 FROM TCMaster m WHERE m.BillNo NOT LIKE 'X%'"
                                              " AND NOT EXISTS (SELECT 1 FROM TCAdds a WHERE a.BillNo = m.BillNo)")
                                   .arg(ItemSums(QStringLiteral("m."))));
    f.DuplicateBillCount = r.valueAt(0).toLongLong();
    f.DuplicateAsBilled = StageAt(r, 1);
  }
  f.AdditionsBeforeMonth = Additions(db, QString(), start);
  f.AdditionsInMonth = Additions(db, start, next);

  // Adjustments before the month: per bill, its last adjustment before the
  // month (exonerations aside) less the bill as billed.
  f.AdjustmentsBeforeMonth = StageAt(
      *db.queryOne(QStringLiteral("SELECT %1 FROM TCAdjust a JOIN TCMaster m ON m.BillNo = a.BillNo"
                                  " WHERE a.AdjNo = (SELECT max(b.AdjNo) FROM TCAdjust b WHERE b.BillNo = a.BillNo"
                                  " AND b.AdjFlag <> 'X' AND b.AdjDate < ?)")
                       .arg(ItemSumsOf(QStringLiteral("a.%1 - m.%1"))),
                   {start}),
      0);

  // Exonerations before the month: per bill with a row before it, its last
  // adjustment before the month (else the bill as billed) less its last row of
  // any kind before the month. It is zero unless an exoneration came last.
  f.ExonerationsBeforeMonth = StageAt(
      *db.queryOne(
          QStringLiteral("SELECT %1 FROM TCAdjust s JOIN TCMaster m ON m.BillNo = s.BillNo"
                         " LEFT JOIN TCAdjust n ON n.BillNo = s.BillNo AND n.AdjNo = (SELECT max(AdjNo) FROM TCAdjust"
                         " WHERE BillNo = s.BillNo AND AdjFlag <> 'X' AND AdjDate < ?)"
                         " WHERE s.AdjNo = (SELECT max(AdjNo) FROM TCAdjust WHERE BillNo = s.BillNo AND AdjDate < ?)")
              .arg(ItemSumsOf(QStringLiteral("ifnull(n.%1, m.%1) - s.%1"))),
          {start, start}),
      0);

  // Exonerations in the month: each one's bill just before it (its previous
  // row of any kind, else the bill as billed) less the bill after it, unless
  // adjustments of the month stand on both sides of it: the month's walk below
  // then spans it already.
  {
    const QString adjustmentOfTheMonth = QStringLiteral(
        "SELECT 1 FROM TCAdjust a WHERE a.BillNo = x.BillNo AND a.AdjFlag <> 'X' AND a.AdjDate >= ? AND a.AdjDate < ?");
    const Row r = *db.queryOne(
        QStringLiteral("SELECT %1 FROM TCAdjust x JOIN TCMaster m ON m.BillNo = x.BillNo"
                       " LEFT JOIN TCAdjust p ON p.BillNo = x.BillNo"
                       " AND p.AdjNo = (SELECT max(AdjNo) FROM TCAdjust WHERE BillNo = x.BillNo AND AdjNo < x.AdjNo)"
                       " WHERE x.AdjFlag = 'X' AND x.AdjDate >= ? AND x.AdjDate < ?"
                       " AND NOT (EXISTS (%2 AND a.AdjNo < x.AdjNo) AND EXISTS (%2 AND a.AdjNo > x.AdjNo))")
            .arg(ItemSumsOf(QStringLiteral("ifnull(p.%1, m.%1) - x.%1")), adjustmentOfTheMonth),
        {start, next, start, next, start, next});
    f.ExonerationsInMonth = StageAt(r, 0);
  }

  // Adjustments in the month: per bill, P (its row just below its first
  // adjustment of the month, any flag, else TCMaster) against L (its last
  // adjustment of the month).
  {
    QStringList cols{QStringLiteral("p.BillNo IS NOT NULL")};
    for (const auto& t : kTaxItems) cols << QStringLiteral("l.") + QLatin1String(t.face);
    for (const auto& t : kTaxItems) cols << QStringLiteral("p.") + QLatin1String(t.face);
    for (const auto& t : kTaxItems) cols << QStringLiteral("m.") + QLatin1String(t.face);
    const QString sql =
        QStringLiteral(
            "SELECT %1 FROM (SELECT BillNo, min(AdjNo) AS FirstNo, max(AdjNo) AS LastNo FROM TCAdjust"
            " WHERE AdjFlag <> 'X' AND AdjDate >= ? AND AdjDate < ? GROUP BY BillNo) g"
            " JOIN TCMaster m ON m.BillNo = g.BillNo"
            " JOIN TCAdjust l ON l.BillNo = g.BillNo AND l.AdjNo = g.LastNo"
            " LEFT JOIN TCAdjust p ON p.BillNo = g.BillNo"
            " AND p.AdjNo = (SELECT max(AdjNo) FROM TCAdjust WHERE BillNo = g.BillNo AND AdjNo < g.FirstNo)")
            .arg(cols.join(QStringLiteral(", ")));
    db.forEach(sql, {start, next}, [&f](const Row& r) {
      const Act169Stage l = StageAt(r, 1);
      const Act169Stage p = StageAt(r, r.valueAt(0).toBool() ? 1 + kItemCount : 1 + 2 * kItemCount);
      for (Body b : kBodies) BookBodyAdjustment(f, b, p, l);
    });
  }

  // Collections before the month: the face amounts of the distributions
  // deposited before it, voids included.
  for (const DistributionRow& d : Distributions(db, QString(), start)) {
    for (Body body : kBodies) {
      if (d.cts != BodyLetter(body)) continue;
      const QString key = DistributionKey(taxYear, d.number);
      for (const char* table : {"TCDistribution", "TCVoidDistribution"}) {
        const DistributionSums s = SumsOf(db, QLatin1String(table), body, key);
        if (s.count == 0) continue;
        for (const auto& t : kTaxItems)
          if (t.body == body) f.DistributedBeforeMonth[t.item] += s.face[t.item];
      }
    }
  }

  // Collections and remittances of the month.
  for (const DistributionRow& d : Distributions(db, start, next)) {
    for (Body body : kBodies) {
      if (d.cts != BodyLetter(body)) continue;
      const QString key = DistributionKey(taxYear, d.number);
      const DistributionSums paid = SumsOf(db, QStringLiteral("TCDistribution"), body, key);
      const DistributionSums voided = SumsOf(db, QStringLiteral("TCVoidDistribution"), body, key);
      if (paid.count == 0 && voided.count == 0) continue;
      Act169Remittance remittance{d.number, d.disbDate, Money(), Money()};
      for (const DistributionSums* s : {&paid, &voided}) {
        if (s->count == 0) continue;
        for (const auto& t : kTaxItems) {
          if (t.body != body) continue;
          f.FaceCollectedInMonth[t.item] += s->face[t.item];
          f.DiscountsInMonth[t.item] += s->discount[t.item];
          f.PenaltiesInMonth[t.item] += s->penalty[t.item];
        }
        const Money overpayment = s->overage + (body == Body::Municipal && refundsNotOverpaid ? Money() : s->refund);
        f.OverpaymentsInMonth[body] += overpayment;
        const Money total = PaidOver(*s, body, overpayment);
        if (body == Body::School && s == &voided)
          remittance.VoidAmount += total;
        else
          remittance.Amount += total;
      }
      if (body == Body::School && voided.count != 0) ++f.SchoolVoidCount;
      (body == Body::County      ? f.CountyRemittances
       : body == Body::Municipal ? f.MunicipalRemittances
                                 : f.SchoolRemittances)
          .push_back(remittance);
    }
  }
  return f;
}
