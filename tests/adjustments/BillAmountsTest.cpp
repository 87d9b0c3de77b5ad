#include <gtest/gtest.h>

#include "adjustments/BillAmounts.h"
#include "db/ItemRows.h"
#include "db/Office.h"
#include "support/District.h"

namespace {

Money M(const char* text) { return *Money::parse(text); }
Decimal D(const char* text) { return *Decimal::parse(text); }

// Rates with a different percent pair for each source, so a wrong source shows.
BillRates DistinctRates() {
  BillRates r;
  r.countyMills = D("5");
  r.countyDebtMills = D("1");
  r.countyDiscount = 2;
  r.countyPenalty = 10;
  r.libraryMills = D("0.5");
  r.twpMills = D("2");
  r.twpDiscount = 4;
  r.twpPenalty = 5;
  r.schoolMills = D("20");
  r.schoolDebtMills = D("1.5");
  r.schoolDiscount = 1;
  r.schoolPenalty = 8;
  r.schoolFormula = "N";
  r.schoolDebtFormula = "N";
  r.specialName = {"HYDRANT   ", "          ", "          "};
  r.specialMills = {D("0.25"), D("0"), D("0")};
  return r;
}

}  // namespace

TEST(BillAmounts, FaceDiscountAndPenaltyRules) {
  struct Case {
    const char* face;
    int discount, penalty;
    const char *atDiscount, *atPenalty;
  } cases[] = {
      {"156.25", 2, 10, "153.13", "171.88"},                                        // 156.25 - 3.125, 156.25 + 15.625
      {"123.45", 2, 10, "120.98", "135.80"},                                        // 135.795 rounds up
      {"1234.56", 2, 10, "1209.87", "1358.02"}, {"10.25", 2, 5, "10.05", "10.76"},  // 10.045 rounds up
      {"0.05", 2, 10, "0.05", "0.06"},          {"0", 2, 10, "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    EXPECT_EQ(DiscountAmount(M(c.face), c.discount), M(c.atDiscount));
    EXPECT_EQ(PenaltyAmount(M(c.face), c.penalty), M(c.atPenalty));
  }
  EXPECT_EQ(FaceFromMills(D("6.25"), 25000), M("156.25"));
  EXPECT_EQ(FaceFromMills(D("16.5"), 50500), M("833.25"));  // the fixture's bill 1
  EXPECT_EQ(FaceFromMills(D("0.3"), 15), M("0.00"));        // 0.0045
  EXPECT_EQ(FaceFromMills(D("1"), 5), M("0.01"));           // 0.005 is a half: up
  // The ratio formula: ((base / steb) x market) x mills / 1000.
  EXPECT_EQ(FaceFromRatio(D("20"), 10000, D("0.5"), D("0.25")), M("100.00"));
  EXPECT_EQ(FaceFromRatio(D("16.5"), 33333, D("0.3"), D("1")), M("1833.32"));  // 1833.315 half up
}

TEST(BillAmounts, InstallmentThirdsInWholeCents) {
  auto existing = [](const char* f1, const char* f2, const char* f3, const char* p1, const char* p2) {
    InstallmentBasis b;
    b.newBill = false;
    b.pay1Flag = f1;
    b.pay2Flag = f2;
    b.pay3Flag = f3;
    b.payment1 = M(p1);
    b.payment2 = M(p2);
    return b;
  };
  struct Case {
    const char* name;
    InstallmentBasis basis;
    const char* total;
    std::array<const char*, 3> expected;
  } cases[] = {
      {"new 100.00", {}, "100.00", {"33.34", "33.33", "33.33"}},
      {"new 100.01", {}, "100.01", {"33.34", "33.34", "33.33"}},
      {"new 50.00", {}, "50.00", {"16.67", "16.67", "16.66"}},
      {"new 0.02", {}, "0.02", {"0.01", "0.01", "0"}},
      {"new 0.29", {}, "0.29", {"0.10", "0.10", "0.09"}},
      {"new zero", {}, "0", {"0", "0", "0"}},
      {"none paid", existing(" ", " ", " ", "10", "10"), "100.00", {"33.34", "33.33", "33.33"}},
      // The paid first installment is kept; an odd cent left goes to it by the cent rule.
      {"first paid, odd rest", existing("F", " ", " ", "33.34", "0"), "90.01", {"33.35", "28.33", "28.33"}},
      {"first paid 33.33", existing("F", "", "", "33.33", "0"), "90.00", {"33.34", "28.33", "28.33"}},
      // An even remainder is halved exactly: no cent moves onto the paid installment.
      {"first paid, even rest", existing("P", " ", " ", "1.00", "0"), "1.58", {"1.00", "0.29", "0.29"}},
      {"first two paid", existing("F", "P", " ", "30.00", "30.00"), "50.00", {"30.00", "30.00", "-10.00"}},
      {"second without first", existing(" ", "F", " ", "30", "30"), "90.00", {"30.00", "30.00", "30.00"}},
      {"all three paid", existing("F", "F", "F", "30", "30"), "100.00", {"33.34", "33.33", "33.33"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = SplitInstallments(M(c.total), c.basis);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[size_t(i)], M(c.expected[size_t(i)])) << "installment " << i + 1;
  }
  // The Calculate button: thirds of the school total and their penalties at SP.
  HeldAmounts held;
  auto p = CalculateInstallments(M("100.01"), 10, held);
  EXPECT_EQ(p, (std::array<Money, 3>{M("33.34"), M("33.34"), M("33.33")}));
  EXPECT_EQ(held.penPayment, (std::array<Money, 3>{Money(), M("36.67"), M("36.66")}));
}

TEST(BillAmounts, EachItemTakesItsBodysPercents) {
  BillRates r = DistinctRates();
  AssessmentInput in;
  in.land = 10000;
  in.improvements = 30000;  // total 40,000
  ScreenAmounts screen;
  HeldAmounts held;
  ComputeAmountsFromAssessment(r, in, InstallmentBasis{}, screen, held);
  struct Case {
    Item item;
    const char *face, *discount, *penalty;
  } cases[] = {
      {Item::County, "200.00", "196.00", "220.00"},   // county 2 / 10
      {Item::Library, "20.00", "19.60", "22.00"},     // library: the county's percents
      {Item::CountyDebt, "40.00", "39.20", "44.00"},  // county 2 / 10
      {Item::Twp, "80.00", "76.80", "84.00"},         // township 4 / 5
      {Item::Special1, "10.00", "9.60", "10.50"},     // special tax: township percents
      {Item::Special2, "0", "0", "0"},                // no name: no tax
      {Item::School, "800.00", "792.00", "864.00"},   // school 1 / 8
      {Item::SchoolDebt, "60.00", "59.40", "64.80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ItemInfo(c.item).face);
    EXPECT_EQ(screen[c.item], M(c.face));
    EXPECT_EQ(held.discount[size_t(c.item)], M(c.discount));
    EXPECT_EQ(held.penalty[size_t(c.item)], M(c.penalty));
  }
  EXPECT_EQ(screen.countyTotal, M("260.00"));
  EXPECT_EQ(screen.twpTotal, M("90.00"));
  EXPECT_EQ(screen.schoolTotal, M("860.00"));
  EXPECT_EQ(screen.grandTotal, M("1210.00"));
  EXPECT_EQ(held.schoolTotal, M("860.00"));
  EXPECT_EQ(screen.payment, (std::array<Money, 3>{M("286.67"), M("286.67"), M("286.66")}));
  EXPECT_EQ(held.penPayment, (std::array<Money, 3>{Money(), M("309.60"), M("309.59")}));  // at school SP 8

  // The same faces typed on screen give the same amounts.
  HeldAmounts fromFace;
  ScreenAmounts typed = screen;
  ComputeAmountsFromFace(r, InstallmentBasis{}, typed, fromFace);
  EXPECT_EQ(fromFace, held);
  EXPECT_EQ(typed, screen);
}

TEST(BillAmounts, Act1ExclusionComesOffTheSchoolFace) {
  BillRates r = DistinctRates();
  r.schoolMills = D("20.5");
  r.schoolDiscount = 2;
  AssessmentInput in;
  in.land = 40000;
  in.hsExclusion = 15000;
  in.homestead = true;
  ScreenAmounts screen;
  HeldAmounts held;
  ComputeAmountsFromAssessment(r, in, InstallmentBasis{}, screen, held);
  EXPECT_EQ(screen.excFace, M("307.50"));
  EXPECT_EQ(held.excDiscount, M("301.35"));
  EXPECT_EQ(screen[Item::School], M("512.50"));                 // 820 less the exclusion
  EXPECT_EQ(held.discount[size_t(Item::School)], M("803.60"));  // from the face before it

  // Exclusions never exceed the assessment.
  AssessmentInput capped;
  capped.land = 25000;
  capped.hsExclusion = 30000;
  capped.fsExclusion = 1000;
  capped.homestead = true;
  ComputeAmountsFromAssessment(r, capped, InstallmentBasis{}, screen, held);
  EXPECT_EQ(capped.hsExclusion, 25000);
  EXPECT_EQ(capped.fsExclusion, 0);

  // Without the homestead tick the exclusion is cleared and the face is whole.
  AssessmentInput none = in;
  none.homestead = false;
  ComputeAmountsFromAssessment(r, none, InstallmentBasis{}, screen, held);
  EXPECT_EQ(none.hsExclusion, 0);
  EXPECT_EQ(screen.excFace, Money());
  EXPECT_EQ(held.excDiscount, Money());
  EXPECT_EQ(screen[Item::School], M("820.00"));
}

TEST(BillAmounts, SchoolFormulasAndZeroMillages) {
  BillRates r = DistinctRates();
  // Ratio formula ("Y") for the school; school debt with an empty formula is ratio too.
  r.schoolFormula = "Y";
  r.schoolStebRatio = D("0.5");
  r.schoolMarketRatio = D("0.25");
  r.schoolDebtFormula = "";
  r.schoolDebtStebRatio = D("0");
  AssessmentInput in;
  in.land = 10000;
  ScreenAmounts screen;
  screen[Item::SchoolDebt] = M("99.00");
  HeldAmounts held;
  ComputeAmountsFromAssessment(r, in, InstallmentBasis{}, screen, held);
  EXPECT_EQ(screen[Item::School], M("100.00"));  // ((10000 / 0.5) x 0.25) x 20 / 1000
  EXPECT_EQ(screen[Item::SchoolDebt], Money());  // steb ratio 0: no tax

  // A zero library millage leaves the library face alone but takes no discount;
  // a body not ticked keeps its boxes and held amounts.
  r.libraryMills = Decimal();
  screen[Item::Library] = M("7.00");
  held.discount[size_t(Item::Twp)] = M("1.23");
  screen[Item::Twp] = M("4.56");
  in.twp = false;
  ComputeAmountsFromAssessment(r, in, InstallmentBasis{}, screen, held);
  EXPECT_EQ(screen[Item::Library], M("7.00"));
  EXPECT_EQ(held.discount[size_t(Item::Library)], Money());
  EXPECT_EQ(screen.countyTotal, screen[Item::County] + M("7.00") + screen[Item::CountyDebt]);
  EXPECT_EQ(screen[Item::Twp], M("4.56"));
  EXPECT_EQ(held.discount[size_t(Item::Twp)], M("1.23"));

  // From typed faces: "N" with no school millage takes no school discount, "Y" does.
  r.schoolFormula = "N";
  r.schoolMills = Decimal();
  ScreenAmounts typed;
  typed[Item::School] = M("100.00");
  ComputeAmountsFromFace(r, InstallmentBasis{}, typed, held);
  EXPECT_EQ(held.discount[size_t(Item::School)], Money());
  r.schoolFormula = "Y";
  ComputeAmountsFromFace(r, InstallmentBasis{}, typed, held);
  EXPECT_EQ(held.discount[size_t(Item::School)], M("99.00"));
}

TEST(BillAmounts, ASpecialTaxFollowsItsParcelNotTheAssessment) {
  BillRates r = DistinctRates();
  r.specialName = {"HYDRANT   ", "ST LIGHT  ", "          "};
  r.specialMills = {D("0.25"), D("0.5"), D("0")};
  std::array<Money, kItemCount> withoutSpecials{}, withHydrant{};
  withoutSpecials[size_t(Item::County)] = withHydrant[size_t(Item::County)] = M("150.00");
  withHydrant[size_t(Item::Special1)] = M("7.50");
  ScreenAmounts zeroBoxes, typedLight;
  typedLight[Item::Special2] = M("3.00");
  struct Case {
    const char* what;
    std::optional<std::array<Money, kItemCount>> current;
    ScreenAmounts screen;
    std::array<bool, 3> held;
  } cases[] = {
      {"a bill outside both districts", withoutSpecials, zeroBoxes, {true, true, true}},
      {"a bill carrying the hydrant tax", withHydrant, zeroBoxes, {false, true, true}},
      {"a street-light face typed by the collector", withoutSpecials, typedLight, {true, false, true}},
      {"an added bill", std::nullopt, zeroBoxes, {false, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpecialsHeldAtZero(c.current, c.screen), c.held) << c.what;

  // Held specials are 0 with neither discount nor penalty; the others follow
  // the assessment, and so do the bodies' other items.
  AssessmentInput in;
  in.land = 40000;
  in.specialHeldAtZero = {false, true, true};
  ScreenAmounts screen;
  screen[Item::Special2] = M("9.99");  // whatever the box held
  HeldAmounts held;
  held.discount[size_t(Item::Special2)] = M("9.59");
  ComputeAmountsFromAssessment(r, in, InstallmentBasis{}, screen, held);
  EXPECT_EQ(screen[Item::Special1], M("10.00"));
  EXPECT_EQ(screen[Item::Special2], Money());
  EXPECT_EQ(held.discount[size_t(Item::Special2)], Money());
  EXPECT_EQ(held.penalty[size_t(Item::Special2)], Money());
  EXPECT_EQ(screen[Item::Twp], M("80.00"));
  EXPECT_EQ(screen.twpTotal, M("90.00"));
}

TEST(BillAmounts, Office350MovesSpecialTaxPercentsOntoTownship) {
  BillRates r = DistinctRates();
  r.twpDiscount = 2;
  r.twpPenalty = 10;
  r.specialsOnTownship = true;
  ScreenAmounts screen;
  screen[Item::Twp] = M("510.20");  // 500.00 at discount, 561.22 with penalty
  screen[Item::Special1] = M("100.00");
  HeldAmounts held;
  ComputeAmountsFromFace(r, InstallmentBasis{}, screen, held);
  EXPECT_EQ(held.discount[size_t(Item::Twp)], DiscountAmount(M("510.20"), 2) - M("2.00"));
  EXPECT_EQ(held.penalty[size_t(Item::Twp)], PenaltyAmount(M("510.20"), 10) + M("10.00"));
  EXPECT_EQ(held.discount[size_t(Item::Special1)], M("100.00"));
  EXPECT_EQ(held.penalty[size_t(Item::Special1)], M("100.00"));
  // A second run over the same boxes changes nothing.
  HeldAmounts again = held;
  ComputeAmountsFromFace(r, InstallmentBasis{}, screen, again);
  EXPECT_EQ(again, held);
}

TEST(BillAmounts, RatesOfTheTestDistrictReproduceItsBills) {
  TestDistrict district;
  auto rates = ReadBillRates(district.db());
  ASSERT_TRUE(rates);
  EXPECT_EQ(rates->specialName[0].trimmed(), "HYDRANT");  // TaxKey order
  EXPECT_FALSE(rates->specialsOnTownship);
  // Bill '   12' with its specials, recomputed from its assessment.
  AssessmentInput in;
  in.land = 9500;
  in.improvements = 20500;
  ScreenAmounts screen;
  HeldAmounts held;
  ComputeAmountsFromAssessment(*rates, in, InstallmentBasis{}, screen, held);
  auto bill = district.db().queryOne("SELECT * FROM TCMaster WHERE BillNo = '   12'");
  ASSERT_TRUE(bill);
  ItemAmounts stored = ItemAmountsOf(*bill);
  for (const auto& t : kTaxItems) {
    SCOPED_TRACE(t.face);
    EXPECT_EQ(screen[t.item], stored[t.item].face);
    EXPECT_EQ(held.discount[size_t(t.item)], stored[t.item].discount);
    EXPECT_EQ(held.penalty[size_t(t.item)], stored[t.item].penalty);
  }
  EXPECT_EQ(screen.payment[0], bill->money("Payment1"));
  EXPECT_EQ(held.penPayment[2], bill->money("PenPayment3"));
}
