#include <gtest/gtest.h>

#include "db/Db.h"
#include "db/Receipts.h"
#include "distribution/Distribution.h"
#include "state_reports/Act169Figures.h"
#include "support/BillChanges.h"
#include "reports/BalanceFigures.h"
#include "reports/BalancePage.h"
#include "state_reports/Act169LevyPage.h"
#include "support/District.h"
#include "support/ReceiptBuilder.h"

namespace {

Money Cents(qint64 c) { return Money::fromCents(c); }
QDate D(int month, int day) { return QDate(2019, month, day); }
QDate MonthEnd(int month) { return D(month, 1).addMonths(1).addDays(-1); }
Act169Figures Month(Db& db, int month) { return ComputeAct169Figures(db, D(month, 1), MonthEnd(month)); }

Act169Stage Stage(std::initializer_list<std::pair<Item, qint64>> amounts) {
  Act169Stage s;
  for (const auto& [item, cents] : amounts) s[item] = Cents(cents);
  return s;
}

// ------------------------------------------------------------------ booking

TEST(Act169Booking, EachBodyIsAnIncreaseAReductionADeletionOrNothing) {
  struct Case {
    const char* what;
    Act169Stage p, l;
    Act169Stage increases, reductions, deletions;
  };
  const Case cases[] = {
      {"rise, one item down",
       Stage({{Item::County, 10000}, {Item::Library, 2000}}),
       Stage({{Item::County, 14000}, {Item::Library, 1000}}),
       Stage({{Item::County, 4000}, {Item::Library, -1000}}),
       {},
       {}},
      {"fall", Stage({{Item::County, 10000}}), Stage({{Item::County, 8000}}), {}, Stage({{Item::County, -2000}}), {}},
      {"fall to zero",
       Stage({{Item::County, 10000}, {Item::CountyDebt, 500}}),
       Stage({}),
       {},
       {},
       Stage({{Item::County, -10000}, {Item::CountyDebt, -500}})},
      {"equal total, items moved",
       Stage({{Item::County, 10000}, {Item::Library, 500}}),
       Stage({{Item::County, 10500}}),
       {},
       {},
       {}},
      {"from an exonerated bill", Stage({}), Stage({{Item::County, 5000}}), Stage({{Item::County, 5000}}), {}, {}},
      {"zero stays zero", Stage({}), Stage({}), {}, {}, {}},
  };
  for (const Case& c : cases) {
    Act169Figures f;
    BookBodyAdjustment(f, Body::County, c.p, c.l);
    EXPECT_EQ(f.IncreasesInMonth, c.increases) << c.what;
    EXPECT_EQ(f.ReductionsInMonth, c.reductions) << c.what;
    EXPECT_EQ(f.DeletionsInMonth, c.deletions) << c.what;
  }
  // Only the body's own items are booked.
  Act169Figures f;
  BookBodyAdjustment(f, Body::School, Stage({{Item::County, 100}, {Item::School, 100}}),
                     Stage({{Item::County, 900}, {Item::School, 300}}));
  EXPECT_EQ(f.IncreasesInMonth, Stage({{Item::School, 200}}));
}

// ------------------------------------------------------------------ fixture

// A receipt of a bill paying the bodies named by their letters at discount,
// with an overage and a refund, as posting writes it.
QString Pay(Db& db, const QString& billNo, const QDate& day, const QString& bodies, qint64 overage = 0,
            qint64 refund = 0) {
  const Row bill = *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {billNo});
  const qint64 sequence = db.scalar("SELECT ReceiptNum FROM TCReceiptNum").toLongLong();
  db.exec("UPDATE TCReceiptNum SET ReceiptNum = ReceiptNum + 1");
  const QString recnum = day.toString("yyyyMMdd") + QString("%1").arg(sequence, 4, 10, QChar('0'));
  auto flag = [&](Body b) { return bodies.contains(QChar(BodyLetter(b))) ? "D" : " "; };
  ReceiptBuilder receipt(recnum);
  receipt.bill(bill.text("Control"), billNo)
      .set("Name", bill.text("Name"))
      .received(IsoDate(day))
      .set("Overage", overage)
      .set("Refund", refund)
      .set("Payor", bill.text("Name"))
      .set("Checknum", "1001")
      .flags(flag(Body::County), flag(Body::Municipal), flag(Body::School))
      .set("CDisbNum", kUndistributedKey)
      .set("TDisbNum", kUndistributedKey)
      .set("SDisbNum", kUndistributedKey);
  for (const TaxItem& item : kTaxItems) {
    if (!bodies.contains(QChar(BodyLetter(item.body)))) continue;
    receipt.set(item.face, bill.money(item.face).toVariant())
        .set(item.discount, (bill.money(item.discount) - bill.money(item.face)).toVariant());
  }
  receipt.insert(db);
  return recnum;
}

// The void of a receipt: its copy with every amount negated, not yet distributed.
void Void(Db& db, const QString& recnum, const QDate& day) {
  RecordVoid(db, *ReceiptByNumber(db, recnum), day, QStringLiteral("WRONG BILL"), day);
}

void Distribute(Db& db, Body body, int number, const QDate& day, const QDate& deposit) {
  DistributeBody(db, {body, number, day, deposit}, ReadDistributionVersion(db, body));
}

// Each body's remittances add up to what its figures say it was paid.
void ExpectRemittancesFoot(const Act169Figures& f) {
  for (Body body : kBodies) {
    Money remitted;
    for (const auto& r : f.remittances(body)) remitted += r.Amount + r.VoidAmount;
    Money collected = f.OverpaymentsInMonth[body];
    for (const auto& t : kTaxItems)
      if (t.body == body)
        collected += f.FaceCollectedInMonth[t.item] + f.PenaltiesInMonth[t.item] + f.DiscountsInMonth[t.item];
    EXPECT_EQ(remitted, collected) << BodyLetter(body);
  }
}

class Act169FiguresTest : public ::testing::Test {
 protected:
  // The district's two receipts (bill 27 at discount on 4/15, bill 123's
  // first school installment on 8/20) and a year of changes and collections:
  //  April  county, municipal and school distribution 1 (deposited 4/16)
  //  May    bill 1 lowered then raised; bill A0001 added (5/20) and adjusted;
  //         bill 145 adjusted (5/10); bill 12 paid its county share, bill 2
  //         its municipal (with an overage and a refund) and school shares,
  //         distributed (deposited 5/31)
  //  June   both receipts voided: distributions 3 carry only the voids
  void SetUp() override {
    Distribute(db, Body::County, 1, D(4, 16), D(4, 16));
    Distribute(db, Body::Municipal, 1, D(4, 16), D(4, 16));
    Distribute(db, Body::School, 1, D(4, 16), D(4, 16));
    RecordChange(db, "    1", 1, D(5, 1), "A", "APPEAL", {{"County", 20000}});
    RecordChange(db, "    1", 2, D(5, 31), "A", "REVIEW", {{"County", 30000}});
    RecordChange(db, "A0001", 1, D(5, 25), "A", "CORRECTION", {{"School", 100000}});
    const QString county = Pay(db, "   12", D(5, 2), "C");
    const QString others = Pay(db, "    2", D(5, 2), "TS", 150, 200);
    for (Body b : kBodies) Distribute(db, b, 2, D(5, 30), D(5, 31));
    Void(db, county, D(6, 5));
    Void(db, others, D(6, 5));
    for (Body b : kBodies) Distribute(db, b, 3, D(6, 10), D(6, 10));
  }
  TestDistrict district;
  Db& db = district.db();
};

TEST_F(Act169FiguresTest, TheDuplicateAsBilledLeavesOutNonTaxableAndAddedBills) {
  const Act169Figures f = Month(db, 5);
  EXPECT_EQ(f.DuplicateBillCount, 9);
  const Money county =
      Money::fromVariant(db.scalar("SELECT sum(County) FROM TCMaster WHERE BillNo NOT IN ('X0001', 'A0001')"));
  EXPECT_EQ(f.DuplicateAsBilled[Item::County], county);
  // Bill A0001, added on 5/20, is an addition of May and before June.
  EXPECT_EQ(f.AdditionsInMonth[Item::County], Cents(33800));
  EXPECT_TRUE(f.AdditionsBeforeMonth[Item::County].isZero());
  EXPECT_EQ(Month(db, 6).AdditionsBeforeMonth[Item::School], Cents(107250));
  EXPECT_TRUE(Month(db, 6).AdditionsInMonth[Item::School].isZero());
  // Both ends of the month count, whole days.
  EXPECT_EQ(ComputeAct169Figures(db, D(5, 20), D(5, 20)).AdditionsInMonth[Item::County], Cents(33800));
  EXPECT_TRUE(ComputeAct169Figures(db, D(5, 21), D(5, 31)).AdditionsInMonth[Item::County].isZero());
}

TEST_F(Act169FiguresTest, AdjustmentsOfTheMonthAndBefore) {
  const Act169Figures may = Month(db, 5);
  // Bill 145: its March adjustment is before May (against the bill as billed).
  EXPECT_EQ(may.AdjustmentsBeforeMonth[Item::County], Cents(18720 - 20800));
  // In May: bill 145 falls (adjustment 2 against adjustment 1), bill 1 went
  // down and back up past where it was (one increase), bill A0001's school
  // rose against its TCMaster row.
  EXPECT_EQ(may.IncreasesInMonth[Item::County], Cents(30000 - 26260));
  EXPECT_EQ(may.ReductionsInMonth[Item::County], Cents(17680 - 18720));
  EXPECT_TRUE(may.IncreasesInMonth[Item::School].isZero());
  EXPECT_EQ(may.ReductionsInMonth[Item::School], Cents((56100 - 59400) + (100000 - 107250)));
  EXPECT_EQ(may.DeletionsInMonth, Act169Stage());
  // In June everything of May is before the month.
  const Act169Figures june = Month(db, 6);
  EXPECT_EQ(june.AdjustmentsBeforeMonth[Item::County], Cents((17680 - 20800) + (30000 - 26260)));
  EXPECT_EQ(june.IncreasesInMonth, Act169Stage());
  // An adjustment on the month's first and on its last day counts.
  EXPECT_EQ(ComputeAct169Figures(db, D(5, 31), D(5, 31)).IncreasesInMonth[Item::County], Cents(30000 - 20000));
  EXPECT_EQ(ComputeAct169Figures(db, D(5, 1), D(5, 1)).ReductionsInMonth[Item::County], Cents(20000 - 26260));
}

TEST_F(Act169FiguresTest, AnExonerationIsTheStateBeforeButNeverAnAdjustment) {
  RecordChange(db, "    3", 1, D(7, 2), "X", "EXEMPT", NoTax());
  RecordChange(db, "    3", 2, D(7, 20), "A", "REINSTATED", {{"County", 5000}});
  const Act169Figures july = Month(db, 7);
  EXPECT_EQ(july.IncreasesInMonth, Stage({{Item::County, 5000}}));
  EXPECT_EQ(july.DeletionsInMonth, Act169Stage());
  EXPECT_EQ(Month(db, 8).AdjustmentsBeforeMonth[Item::County], Cents((17680 - 20800) + (30000 - 26260) + 5000 - 33800));
  // A school deleted in the month: minus what it was before.
  RecordChange(db, "   12", 1, D(7, 9), "A", "SCHOOL EXEMPT", {{"School", 0}, {"Sch1Face", 0}});
  EXPECT_EQ(Month(db, 7).DeletionsInMonth, Stage({{Item::School, -49500}, {Item::SchoolDebt, -2850}}));
}

TEST_F(Act169FiguresTest, CollectionsAndRemittancesOfTheMonth) {
  const Row bill12 = *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = '   12'");
  const Row bill2 = *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = '    2'");
  const Act169Figures may = Month(db, 5);
  EXPECT_EQ(may.FaceCollectedInMonth[Item::County], bill12.money("County"));
  EXPECT_EQ(may.DiscountsInMonth[Item::County], bill12.money("DCounty") - bill12.money("County"));
  EXPECT_EQ(may.FaceCollectedInMonth[Item::School], bill2.money("School"));
  EXPECT_TRUE(may.PenaltiesInMonth.body(Body::School).isZero());
  // The overage and the refund ride on the first body the receipt paid.
  EXPECT_EQ(may.OverpaymentsInMonth, (Act169BodyAmounts{Cents(0), Cents(350), Cents(0)}));
  ASSERT_EQ(may.CountyRemittances.size(), 1u);
  EXPECT_EQ(may.CountyRemittances[0].DisbNum, 2);
  EXPECT_EQ(may.CountyRemittances[0].DisbDate, D(5, 30));
  ExpectRemittancesFoot(may);
  // April's distributions are before May.
  EXPECT_EQ(may.DistributedBeforeMonth[Item::County], Cents(31200));
  EXPECT_EQ(Month(db, 4).FaceCollectedInMonth[Item::County], Cents(31200));

  // June: distributions that carry only the void.
  const Act169Figures june = Month(db, 6);
  EXPECT_EQ(june.FaceCollectedInMonth[Item::County], -bill12.money("County"));
  ASSERT_EQ(june.CountyRemittances.size(), 1u);
  EXPECT_LT(june.CountyRemittances[0].Amount, Money());
  ASSERT_EQ(june.SchoolRemittances.size(), 1u);
  EXPECT_TRUE(june.SchoolRemittances[0].Amount.isZero());
  EXPECT_LT(june.SchoolRemittances[0].VoidAmount, Money());
  EXPECT_EQ(june.SchoolVoidCount, 1);
  EXPECT_EQ(may.SchoolVoidCount, 0);
  ExpectRemittancesFoot(june);
  // A month without distributions has no remittances.
  EXPECT_TRUE(Month(db, 7).CountyRemittances.empty());
  EXPECT_TRUE(Month(db, 7).FaceCollectedInMonth.body(Body::School).isZero());
}

TEST_F(Act169FiguresTest, TheOfficeOfDistrict16LeavesMunicipalRefundsOut) {
  db.exec("UPDATE tbl_District SET District = ?", {kRefundsNotOverpaidDistrict});
  const Act169Figures may = Month(db, 5);
  EXPECT_EQ(may.OverpaymentsInMonth, (Act169BodyAmounts{Cents(0), Cents(150), Cents(0)}));
  ExpectRemittancesFoot(may);
  db.exec("DELETE FROM tbl_District");
  EXPECT_THROW(Month(db, 5), Act169FiguresError);
}

// The nine faces of a bill as billed; `only` keeps the items of one body.
Act169Stage BillAsBilled(Db& db, const QString& billNo, std::optional<Body> only = std::nullopt) {
  const Row bill = *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = ?", {billNo});
  Act169Stage s;
  for (const auto& t : kTaxItems)
    if (!only || t.body == *only) s[t.item] = bill.money(t.face);
  return s;
}

Act169Stage Plus(Act169Stage a, const Act169Stage& b) {
  for (const auto& t : kTaxItems) a[t.item] += b[t.item];
  return a;
}

// "Current Duplicate Balance Yet To Be Collected" of an item's balance
// summary page, the School page with its installments as the report prints it.
Money BalanceYetToBeCollected(const BalanceFigures& figures, Item item) {
  const QStringList lines = BalancePageLines(figures, item, "PAGE", D(12, 31), 1,
                                             item == Item::School ? InstallmentLines::Folded : InstallmentLines::Apart);
  const QString line = lines.value(BalanceLine::Balance - 1);
  EXPECT_TRUE(line.startsWith("Current Duplicate Balance Yet To Be Collected")) << line.toStdString();
  const std::optional<Money> amount = Money::parse(line.split(' ', Qt::SkipEmptyParts).last());
  EXPECT_TRUE(amount) << line.toStdString();
  return amount.value_or(Money());
}

TEST_F(Act169FiguresTest, ExonerationsComeOffInTheirMonthAndDecemberEndsOnTheBalanceSummary) {
  RecordChange(db, "    3", 1, D(7, 12), "X", "EXEMPT", NoTax());
  RecordChange(db, "  200", 1, D(10, 3), "X", "DEMOLISHED", NoTax());
  RecordChange(db, "  146", 1, D(10, 28), "X", "CHURCH", {{"School", 0}, {"Sch1Face", 0}});
  // Bill 2 in November: an exoneration between two adjustments lies inside
  // the month's change of the bill and is not taken off a second time.
  RecordChange(db, "    2", 1, D(11, 5), "A", "APPEAL", {{"County", 20000}});
  RecordChange(db, "    2", 2, D(11, 10), "X", "EXEMPT", NoTax());
  RecordChange(db, "    2", 3, D(11, 20), "A", "REINSTATED", {{"County", 15000}});
  // Bill 123's installment of 8/20 is paid over in September: by December
  // every receipt and void is distributed.
  for (Body b : kBodies) Distribute(db, b, 4, D(9, 3), D(9, 4));

  EXPECT_EQ(Month(db, 7).ExonerationsInMonth, BillAsBilled(db, "    3"));
  EXPECT_EQ(Month(db, 10).ExonerationsInMonth,
            Plus(BillAsBilled(db, "  200"), BillAsBilled(db, "  146", Body::School)));
  for (int month : {6, 8, 9, 11, 12}) EXPECT_EQ(Month(db, month).ExonerationsInMonth, Act169Stage()) << month;
  EXPECT_EQ(Month(db, 8).ExonerationsBeforeMonth, BillAsBilled(db, "    3"));
  EXPECT_EQ(Month(db, 12).ExonerationsBeforeMonth,
            Plus(Plus(BillAsBilled(db, "    3"), BillAsBilled(db, "  200")), BillAsBilled(db, "  146", Body::School)));

  // Line 5 of each body's levy page takes the month's exonerations off.
  const Act169Figures october = Month(db, 10);
  for (Body body : kBodies) {
    const auto lines = Act169LevyLines(body, october, "October");
    const Money shown = *lines[7].cells[0] + lines[7].cells[1].value_or(Money());
    EXPECT_EQ(shown, -october.ExonerationsInMonth.body(body)) << BodyLetter(body);
    EXPECT_EQ(*lines[9].cells[0] + lines[9].cells[1].value_or(Money()), LevyAtMonthEnd(october).body(body));
  }

  for (int month = 4; month <= 11; ++month)
    EXPECT_EQ(LevyAtMonthEnd(Month(db, month)), LevyAtMonthStart(Month(db, month + 1))) << month;

  // December's closing balance is what the balance summary has yet to collect.
  const BalanceFigures summary = ComputeBalanceFigures(db);
  const Act169Stage december = LevyAtMonthEnd(Month(db, 12));
  for (Body body : kBodies) {
    Money yetToCollect;
    for (const auto& t : kTaxItems)
      if (t.body == body) yetToCollect += BalanceYetToBeCollected(summary, t.item);
    EXPECT_EQ(december.body(body), yetToCollect) << BodyLetter(body);
  }
}

TEST_F(Act169FiguresTest, EachMonthEndsWhereTheNextBegins) {
  for (int month = 3; month <= 11; ++month) {
    const Act169Figures f = Month(db, month);
    EXPECT_EQ(LevyAtMonthEnd(f), LevyAtMonthStart(Month(db, month + 1))) << month;
    EXPECT_EQ(f, Month(db, month)) << "a second run gives the same figures";
  }
}

}  // namespace
