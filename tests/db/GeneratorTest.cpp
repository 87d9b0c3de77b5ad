/*
 * Builds district files with GenerateDistrictFile from a bill count and a seed, then checks what
 * it wrote against rules worked out here. The first test recomputes every bill's item amounts,
 * exclusions and installments from its assessment and the rate table. The second ties receipts,
 * adjustments, added bills, address changes and both number counters to the bill flags and to the
 * counts the generator returns. The third compares whole table dumps across seeds.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "db/Db.h"
#include "core/Items.h"
#include "db/Office.h"
#include "support/Generator.h"

namespace {

// The rates of the test district, in thousandths of a mill, with the discount
// and penalty percents of each item's body.
struct ItemRate {
  Item item;
  // Mills times 1000: 5200 is 5.2 mills, which is 5.2 dollars on each thousand dollars of
  // assessment.
  qint64 thousandths;
  int discount, penalty;
};
// Special3's rate is 0, so its face, discount and penalty are expected to be 0 on every bill.
const ItemRate kRates[] = {
    {Item::County, 5200, 2, 10}, {Item::Library, 300, 2, 10},  {Item::CountyDebt, 450, 2, 10},
    {Item::Twp, 1750, 2, 5},     {Item::Special1, 250, 2, 5},  {Item::Special2, 500, 2, 5},
    {Item::Special3, 0, 2, 5},   {Item::School, 16500, 2, 10}, {Item::SchoolDebt, 950, 2, 10},
};

// Tax in cents on whole dollars of assessment, rounded half up.
qint64 Tax(qint64 assessment, qint64 thousandths) { return (assessment * thousandths + 5000) / 10000; }
// Cents plus a percent (negative for a discount), rounded half up.
qint64 WithPercent(qint64 cents, int percent) { return (cents * (100 + percent) + 50) / 100; }

// Members are destroyed in reverse order, so the open db closes before the temporary directory
// holding the file is removed.
struct Generated {
  QTemporaryDir dir;
  Db db;
  GeneratedDistrict made;
  explicit Generated(int bills, quint32 seed = 7) {
    const QString path = dir.filePath(QStringLiteral("district.db"));
    made = GenerateDistrictFile(path, bills, seed);
    if (!db.open(path)) throw std::runtime_error("generated file does not open");
  }
  qint64 count(const QString& sql) { return db.scalar(sql).toLongLong(); }
};

// A bill row (TCMaster or TCAdjust) whose amounts all follow from its
// assessment, its exclusions and the district's rates.
void ExpectAmountsFromRates(const Row& r, bool taxable) {
  SCOPED_TRACE(r.text(QStringLiteral("BillNo")).toStdString());
  auto cents = [&](const char* column) { return r.money(QString::fromLatin1(column)).cents(); };
  const qint64 assessment = r.integer(QStringLiteral("AssTotal"));
  // A nonzero S1Face marks a row with specials: Special1 and Special2 are then expected at their
  // rates, and otherwise both at 0.
  const bool specials = cents("S1Face") != 0;
  for (const ItemRate& rate : kRates) {
    const TaxItem& t = ItemInfo(rate.item);
    const bool special = rate.item == Item::Special1 || rate.item == Item::Special2;
    // Tax rounds half up: an assessment of 10000 at the County rate gives (10000 × 5200 + 5000) /
    // 10000 = 5200 cents. A non-taxable row expects 0 on every item.
    qint64 face = taxable && (specials || !special) ? Tax(assessment, rate.thousandths) : 0;
    if (rate.item == Item::School) {
      // The school rate applied to HSExclusion plus FSExclusion is the exclusion, which is taken
      // off the School face; its own discount and penalty use the school body's percents.
      const qint64 excluded =
          Tax(r.integer(QStringLiteral("HSExclusion")) + r.integer(QStringLiteral("FSExclusion")), rate.thousandths);
      EXPECT_EQ(cents("ExcFace"), excluded);
      EXPECT_EQ(cents("DExcFace"), WithPercent(excluded, -rate.discount));
      EXPECT_EQ(cents("PExcFace"), WithPercent(excluded, rate.penalty));
      face -= excluded;
    }
    EXPECT_EQ(cents(t.face), face) << t.face;
    // 5200 cents with a 2 percent discount gives (5200 × 98 + 50) / 100 = 5096, and with a 10
    // percent penalty gives (5200 × 110 + 50) / 100 = 5720.
    EXPECT_EQ(cents(t.discount), WithPercent(face, -rate.discount)) << t.discount;
    EXPECT_EQ(cents(t.penalty), WithPercent(face, rate.penalty)) << t.penalty;
  }
  // School plus Sch1Face splits in three, with the remainder going to the earlier installments:
  // 100 gives 34, 33, 33 and 101 gives 34, 34, 33, so the parts add back to any non-negative
  // total.
  const qint64 school = cents("School") + cents("Sch1Face");
  EXPECT_EQ(cents("Payment1"), (school + 2) / 3);
  EXPECT_EQ(cents("Payment2"), (school + 1) / 3);
  EXPECT_EQ(cents("Payment3"), school / 3);
  EXPECT_EQ(cents("PenPayment1"), 0);
  EXPECT_EQ(cents("PenPayment2"), WithPercent(cents("Payment2"), 10));
  EXPECT_EQ(cents("PenPayment3"), WithPercent(cents("Payment3"), 10));
}

TEST(GeneratorTest, AmountsFollowTheRatesOfTheDistrict) {
  Generated g(500);
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCMaster")), 500);
  EXPECT_EQ(ReadTaxYear(g.db), QStringLiteral("2019"));
  int withSpecials = 0, withExclusion = 0;
  g.db.forEach(QStringLiteral("SELECT * FROM TCMaster"), {}, [&](const Row& r) {
    ExpectAmountsFromRates(r, !r.text(QStringLiteral("BillNo")).startsWith('X'));
    // These counts show that the seed made bills with specials and bills with HFFlag A, so those
    // branches of the amount check actually run.
    withSpecials += r.money(QStringLiteral("S2Face")).isZero() ? 0 : 1;
    withExclusion += r.text(QStringLiteral("HFFlag")) == QLatin1String("A") ? 1 : 0;
  });
  // An exoneration row is the bill after the change: every amount is 0.
  g.db.forEach(QStringLiteral("SELECT * FROM TCAdjust"), {}, [&](const Row& r) {
    if (r.text(QStringLiteral("AdjFlag")) != QLatin1String("X")) return ExpectAmountsFromRates(r, true);
    for (const QString& c :
         ItemColumns() + QStringList{"Payment1", "Payment2", "Payment3", "PenPayment1", "PenPayment2", "PenPayment3",
                                     "ExcFace", "DExcFace", "PExcFace"})
      EXPECT_TRUE(r.money(c).isZero()) << c.toStdString();
  });
  EXPECT_GT(withSpecials, 0);
  EXPECT_GT(withExclusion, 0);
}

TEST(GeneratorTest, HistoryRowsAndCountersMatchTheBills) {
  Generated g(500);
  const GeneratedDistrict& m = g.made;
  ASSERT_GT(m.receipts, 0);
  // Any one zero count makes the product 0 and fails here, so every kind of history row checked
  // below has rows.
  ASSERT_GT(m.nonTaxable * m.added * m.adjusted * m.exonerated * m.addressChanged, 0);

  // Every paid bill has one receipt of what it owed at discount, for the bodies it paid.
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCMaster WHERE CPayFlag = 'D'")), m.receipts);
  QStringList wrong;
  for (const TaxItem& t : kTaxItems) {
    // School-body items count as paid only where the receipt's SPayFlag is D; other items count as
    // paid on every receipt.
    const QString paid = t.body == Body::School ? QStringLiteral("r.SPayFlag = 'D'") : QStringLiteral("1");
    // A row fails an item's condition unless, for a paid item, its face equals the bill's, its
    // discount column holds the bill's discount less its face (such as 5096 − 5200 = −104) and its
    // penalty is 0; an unpaid item must hold 0 throughout.
    wrong << QStringLiteral("r.%1 <> iif(%4, b.%1, 0) OR r.%2 <> iif(%4, b.%2 - b.%1, 0) OR r.%3 <> 0")
                 .arg(QString::fromLatin1(t.face), QString::fromLatin1(t.discount), QString::fromLatin1(t.penalty),
                      paid);
  }
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCReceipt r JOIN TCMaster b ON b.BillNo = r.BillNo "
                                   "WHERE b.CPayFlag = r.CPayFlag AND b.TPayFlag = r.TPayFlag "
                                   "AND b.SPayFlag = r.SPayFlag AND r.Name = b.Name")),
            m.receipts);
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCReceipt r JOIN TCMaster b ON b.BillNo = r.BillNo WHERE ") +
                    wrong.join(QStringLiteral(" OR "))),
            0);

  // Receipt numbers: the posting date and a sequence that runs with the dates.
  int sequence = 0;
  QString lastDate;
  // Recnum is the posting date with its dashes removed, followed by a four-digit sequence, so
  // substr from position 9 orders the receipts by sequence; sequence 7 ends in 0007.
  g.db.forEach(QStringLiteral("SELECT Recnum, RDate FROM TCReceipt ORDER BY substr(Recnum, 9)"), {}, [&](const Row& r) {
    const QString date = r.text(QStringLiteral("RDate"));
    EXPECT_EQ(r.text(QStringLiteral("Recnum")),
              QString(date).remove('-') + QStringLiteral("%1").arg(++sequence, 4, 10, QChar('0')));
    EXPECT_GE(date, lastDate);
    lastDate = date;
  });
  // Both counters hold the next number to give out, which is one past the count of receipts or
  // added bills made.
  EXPECT_EQ(g.count(QStringLiteral("SELECT ReceiptNum FROM TCReceiptNum")), m.receipts + 1);
  EXPECT_EQ(g.count(QStringLiteral("SELECT BillNum FROM TCBillNum")), m.added + 1);

  // Flags and child rows agree.
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCMaster WHERE BillNo LIKE 'X%'")), m.nonTaxable);
  // An added bill has a number beginning with A, an empty MapRef, and a TCAdds row with the same
  // number and Control.
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCMaster b JOIN TCAdds a ON a.BillNo = b.BillNo "
                                   "AND a.Control = b.Control WHERE b.BillNo LIKE 'A%' AND b.MapRef = ''")),
            m.added);
  // Adjusted and exonerated bills both carry AdjFlag A, and the next check requires exactly those
  // bills to have an adjustment numbered 1.
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCMaster WHERE AdjFlag = 'A'")), m.adjusted + m.exonerated);
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCMaster b WHERE (b.AdjFlag = 'A') <> "
                                   "EXISTS (SELECT 1 FROM TCAdjust j WHERE j.BillNo = b.BillNo AND j.AdjNo = 1)")),
            0);
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCMaster b JOIN TCAdjust j ON j.BillNo = b.BillNo "
                                   "WHERE j.AdjFlag = 'X' AND b.CPayFlag || b.TPayFlag || b.SPayFlag = 'XXX'")),
            m.exonerated);
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCMaster WHERE CAddrFlag = 'A'")), m.addressChanged);
  EXPECT_EQ(g.count(QStringLiteral("SELECT count(*) FROM TCMaster b WHERE (b.CAddrFlag = 'A') <> "
                                   "EXISTS (SELECT 1 FROM TCAddress a WHERE a.BillNo = b.BillNo AND a.AddrID = 1)")),
            0);
}

TEST(GeneratorTest, TheSameSeedGivesTheSameDistrict) {
  // Writes each row of the five tables, in rowid order, as its values joined by bars, so that two
  // files compare row for row.
  auto dump = [](Generated& g) {
    QStringList rows;
    for (const char* table : {"TCMaster", "TCAdjust", "TCAddress", "TCAdds", "TCReceipt"})
      g.db.forEach(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table)), {},
                   [&](const Row& r) {
                     QStringList values;
                     for (int i = 0; i < r.count(); ++i) values << r.valueAt(i).toString();
                     rows << values.join('|');
                   });
    return rows;
  };
  // Three files are made in separate directories; changing the seed from 11 to 12 must change at
  // least one row.
  Generated first(300, 11), again(300, 11), other(300, 12);
  const QStringList rows = dump(first);
  EXPECT_EQ(rows, dump(again));
  EXPECT_NE(rows, dump(other));
}

}  // namespace
