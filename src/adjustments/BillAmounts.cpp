/*
 * Works out a bill's tax amounts, either from its assessment and the office's rates or from face
 * amounts as typed. The results go into ScreenAmounts (faces, exclusion face, installments,
 * totals) and HeldAmounts (the discounted and penalized amount per item, the exclusion's discount
 * and penalty, installment penalties, the school total). Both compute paths set each item's held
 * amounts, then the school total and its three installments, then the totals and the township
 * takeover of special taxes. BillRatesFromRows and ReadBillRates gather the rates from the county
 * and office mill rows and up to three special-tax rows. Money is kept in whole cents; rate
 * arithmetic is done in Decimal and converted back.
 */
#include "adjustments/BillAmounts.h"

#include <cmath>

#include "db/Db.h"
#include "db/Office.h"
#include "printing/FixedText.h"

namespace {

constexpr int kCounty = int(Item::County), kLibrary = int(Item::Library), kCountyDebt = int(Item::CountyDebt),
              kTwp = int(Item::Twp), kSpecial1 = int(Item::Special1), kSchool = int(Item::School),
              kSchoolDebt = int(Item::SchoolDebt);

Money Cent() { return Money::fromCents(1); }

// Largest whole number of cents not above cents / divisor: the share cut
// down to the cent, done in whole cents.
Money FloorPart(Money amount, int divisor) {
  std::int64_t c = amount.cents();
  std::int64_t q = c / divisor;
  if (c % divisor != 0 && c < 0) --q;
  return Money::fromCents(q);
}

// The held values are the discounted and penalized amounts, not the discount and penalty
// themselves.
void SetDiscountPenalty(HeldAmounts& held, int item, Money face, int discount, int penalty) {
  held.discount[size_t(item)] = DiscountAmount(face, discount);
  held.penalty[size_t(item)] = PenaltyAmount(face, penalty);
}

void ClearDiscountPenalty(HeldAmounts& held, int item) {
  held.discount[size_t(item)] = Money();
  held.penalty[size_t(item)] = Money();
}

// The special taxes of an office "350" carry neither discount nor penalty: the
// township item takes theirs over. Running it twice changes nothing more.
void MoveSpecialsOntoTownship(const BillRates& rates, const ScreenAmounts& screen, HeldAmounts& held) {
  if (!rates.specialsOnTownship) return;
  for (int i = 0; i < 3; ++i) {
    size_t s = size_t(kSpecial1 + i);
    Money face = screen.face[s];
    // The township's discounted amount drops by each special's discount, and its penalized amount
    // rises by each special's penalty. The special's held values are then set to its face, so a
    // second run adds face - face = 0. For example, a 10.00 special held at 9.80 and 11.00 lowers
    // the township discount amount by 0.20 and raises its penalty amount by 1.00.
    held.discount[size_t(kTwp)] -= face - held.discount[s];
    held.penalty[size_t(kTwp)] += held.penalty[s] - face;
    held.discount[s] = face;
    held.penalty[s] = face;
  }
}

void SchoolInstallments(const BillRates& rates, const InstallmentBasis& basis, ScreenAmounts& screen,
                        HeldAmounts& held) {
  screen.payment = SplitInstallments(held.schoolTotal, basis);
  held.penPayment = InstallmentPenalties(screen.payment, rates.schoolPenalty);
}

}  // namespace

// std::nearbyint in the default rounding mode rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int WholePercent(const Decimal& rate) { return int(std::nearbyint(rate.toDouble())); }

// Face = mills × assessment / 1000, carried to 12 places before conversion. For example, 25 mills
// on 10,000 gives 250.00.
Money FaceFromMills(const Decimal& mills, qint64 base) {
  return (mills * Decimal::fromInt(base)).dividedBy(Decimal::fromInt(1000), 12).toMoney();
}

// Face = assessment × market ratio × mills / (STEB ratio × 1000). For example, 10,000 × 0.5 × 20 /
// (0.25 × 1000) gives 400.00. Callers pass a STEB ratio only when it is above zero.
Money FaceFromRatio(const Decimal& mills, qint64 base, const Decimal& steb, const Decimal& market) {
  return (Decimal::fromInt(base) * market * mills).dividedBy(steb * Decimal::fromInt(1000), 12).toMoney();
}

// The percentage part is carried to 4 places and taken off the face: 100.00 at 2 gives 98.00.
Money DiscountAmount(Money face, int percent) {
  Decimal f = Decimal::fromMoney(face);
  Decimal c = (f * Decimal::fromInt(percent)).dividedBy(Decimal::fromInt(100), 4);
  return (f - c).toMoney();
}

// 100.00 at 10 gives 110.00.
Money PenaltyAmount(Money face, int percent) {
  Decimal f = Decimal::fromMoney(face);
  Decimal c = (f * Decimal::fromInt(percent)).dividedBy(Decimal::fromInt(100), 4);
  return (f + c).toMoney();
}

// A pay flag that is not blank marks that installment as already paid. With only the first paid,
// its amount is kept and the rest is halved, floored to the cent. With the first two paid, both
// are kept and the third takes the remainder. A new bill, or any other mix of flags, is split in
// thirds.
std::array<Money, 3> SplitInstallments(Money schoolTotal, const InstallmentBasis& basis) {
  std::array<Money, 3> p;
  const bool f1 = !basis.pay1Flag.trimmed().isEmpty();
  const bool f2 = !basis.pay2Flag.trimmed().isEmpty();
  const bool f3 = !basis.pay3Flag.trimmed().isEmpty();
  if (!basis.newBill && f1 && !f2 && !f3) {
    p[0] = basis.payment1;
    p[1] = p[2] = FloorPart(schoolTotal - basis.payment1, 2);
  } else if (!basis.newBill && f1 && f2 && !f3) {
    p[0] = basis.payment1;
    p[1] = basis.payment2;
    p[2] = schoolTotal - basis.payment1 - basis.payment2;
  } else {
    p[0] = p[1] = p[2] = FloorPart(schoolTotal, 3);
  }
  // Each installment, in order, gains at most one cent while the sum is short. For example, 100.00
  // splits as 33.33 × 3 = 99.99, and the first installment becomes 33.34.
  for (Money& installment : p)
    if (p[0] + p[1] + p[2] < schoolTotal) installment += Cent();
  return p;
}

// The first installment never carries a penalty. A second installment of 33.00 at 10 is held as
// 36.30.
std::array<Money, 3> InstallmentPenalties(const std::array<Money, 3>& payment, int schoolPenalty) {
  return {Money(), PenaltyAmount(payment[1], schoolPenalty), PenaltyAmount(payment[2], schoolPenalty)};
}

void ComputeTotals(ScreenAmounts& s) {
  s.countyTotal = s.face[size_t(kCounty)] + s.face[size_t(kLibrary)] + s.face[size_t(kCountyDebt)];
  s.twpTotal = Money();
  // The township total sums the four items from Twp on, so Special1 to Special3 must follow Twp in
  // Item.
  for (int i = kTwp; i < kTwp + 4; ++i) s.twpTotal += s.face[size_t(i)];
  s.schoolTotal = s.face[size_t(kSchool)] + s.face[size_t(kSchoolDebt)];
  s.grandTotal = s.countyTotal + s.twpTotal + s.schoolTotal;
}

// Only the sections ticked in in.county, in.twp and in.school are recomputed; the others keep
// their screen and held values. The clamped exclusions are written back into in.
void ComputeAmountsFromAssessment(const BillRates& r, AssessmentInput& in, const InstallmentBasis& basis,
                                  ScreenAmounts& screen, HeldAmounts& held) {
  const qint64 total = in.total();
  auto face = [&](int item, const Decimal& mills, int discount, int penalty) {
    screen.face[size_t(item)] = FaceFromMills(mills, total);
    SetDiscountPenalty(held, item, screen.face[size_t(item)], discount, penalty);
  };
  if (in.county) {
    face(kCounty, r.countyMills, r.countyDiscount, r.countyPenalty);
    // With a zero rate the face is left as it stands, and only its discount and penalty amounts
    // are cleared.
    if (!r.libraryMills.isZero())
      face(kLibrary, r.libraryMills, r.countyDiscount, r.countyPenalty);
    else
      ClearDiscountPenalty(held, kLibrary);
    if (!r.countyDebtMills.isZero())
      face(kCountyDebt, r.countyDebtMills, r.countyDiscount, r.countyPenalty);
    else
      ClearDiscountPenalty(held, kCountyDebt);
  }
  if (in.twp) {
    if (!r.twpMills.isZero())
      face(kTwp, r.twpMills, r.twpDiscount, r.twpPenalty);
    else
      ClearDiscountPenalty(held, kTwp);
    for (int i = 0; i < 3; ++i) {
      // A special held at zero stays at zero even when its rate is set.
      if (in.specialHeldAtZero[size_t(i)]) {
        screen.face[size_t(kSpecial1 + i)] = Money();
        ClearDiscountPenalty(held, kSpecial1 + i);
      } else if (r.specialNamed(i)) {
        face(kSpecial1 + i, r.specialMills[size_t(i)], r.twpDiscount, r.twpPenalty);
      } else {
        ClearDiscountPenalty(held, kSpecial1 + i);
      }
    }
  }
  if (in.school) {
    // School: plain millage, or the ratio formula.
    if (r.schoolPlain()) {
      if (!r.schoolMills.isZero())
        face(kSchool, r.schoolMills, r.schoolDiscount, r.schoolPenalty);
      else
        ClearDiscountPenalty(held, kSchool);
    } else {
      // A STEB ratio at or below zero gives a zero face instead of dividing by it.
      screen.face[size_t(kSchool)] = r.schoolStebRatio.sign() > 0
                                         ? FaceFromRatio(r.schoolMills, total, r.schoolStebRatio, r.schoolMarketRatio)
                                         : Money();
      SetDiscountPenalty(held, kSchool, screen.face[size_t(kSchool)], r.schoolDiscount, r.schoolPenalty);
    }
    // School debt: only "N" selects the plain rule.
    if (!r.schoolDebtFormulaNull && r.schoolDebtFormula == QLatin1String("N")) {
      if (!r.schoolDebtMills.isZero())
        face(kSchoolDebt, r.schoolDebtMills, r.schoolDiscount, r.schoolPenalty);
      else
        ClearDiscountPenalty(held, kSchoolDebt);
    } else {
      screen.face[size_t(kSchoolDebt)] =
          r.schoolDebtStebRatio.sign() > 0
              ? FaceFromRatio(r.schoolDebtMills, total, r.schoolDebtStebRatio, r.schoolDebtMarketRatio)
              : Money();
      SetDiscountPenalty(held, kSchoolDebt, screen.face[size_t(kSchoolDebt)], r.schoolDiscount, r.schoolPenalty);
    }
    // The Act 1 exclusion: the homestead and farmstead exclusions never exceed
    // the assessment, and their tax is taken off the school face.
    if (in.homestead) {
      // For an assessment of 50,000, a homestead exclusion of 60,000 becomes 50,000 and the
      // farmstead exclusion becomes 0. Homestead and farmstead of 30,000 each leave the farmstead
      // at 20,000.
      if (in.hsExclusion > total) in.hsExclusion = total;
      if (in.hsExclusion + in.fsExclusion > total) in.fsExclusion = total - in.hsExclusion;
      const qint64 base = in.hsExclusion + in.fsExclusion;
      bool withAmounts = true;
      // Under plain millage with zero mills, the exclusion's face, discount and penalty are all
      // zero. Under the ratio rule, a STEB ratio at or below zero gives a zero face, from which
      // zero amounts follow.
      if (r.schoolPlain()) {
        if (!r.schoolMills.isZero()) {
          screen.excFace = FaceFromMills(r.schoolMills, base);
        } else {
          screen.excFace = Money();
          held.excDiscount = held.excPenalty = Money();
          withAmounts = false;
        }
      } else {
        screen.excFace = r.schoolStebRatio.sign() > 0
                             ? FaceFromRatio(r.schoolMills, base, r.schoolStebRatio, r.schoolMarketRatio)
                             : Money();
      }
      if (withAmounts) {
        held.excDiscount = DiscountAmount(screen.excFace, r.schoolDiscount);
        held.excPenalty = PenaltyAmount(screen.excFace, r.schoolPenalty);
      }
    } else {
      // With no homestead, the exclusions themselves are zeroed in the caller's input.
      in.hsExclusion = in.fsExclusion = 0;
      screen.excFace = Money();
      held.excDiscount = held.excPenalty = Money();
    }
    // The school face is net of the exclusion; its discount and penalty amounts
    // stay those of the face before the exclusion.
    screen.face[size_t(kSchool)] -= screen.excFace;
    // The school total, which the installments split, includes the school debt face.
    held.schoolTotal = screen.face[size_t(kSchoolDebt)] + screen.face[size_t(kSchool)];
    SchoolInstallments(r, basis, screen, held);
  }
  ComputeTotals(screen);
  MoveSpecialsOntoTownship(r, screen, held);
}

// A special counts as held at zero only when both its face on file and its screen face are zero.
// When there are no faces on file, none is held.
std::array<bool, 3> SpecialsHeldAtZero(const std::optional<std::array<Money, kItemCount>>& currentFaces,
                                       const ScreenAmounts& screen) {
  std::array<bool, 3> held{};
  if (!currentFaces) return held;
  for (int i = 0; i < 3; ++i) {
    const size_t item = size_t(kSpecial1 + i);
    held[size_t(i)] = (*currentFaces)[item].isZero() && screen.face[item].isZero();
  }
  return held;
}

// The faces are taken as typed. Only the held amounts, the school total, the installments and the
// totals are recomputed.
void ComputeAmountsFromFace(const BillRates& r, const InstallmentBasis& basis, ScreenAmounts& screen,
                            HeldAmounts& held) {
  auto amounts = [&](int item, bool condition, int discount, int penalty) {
    if (condition)
      SetDiscountPenalty(held, item, screen.face[size_t(item)], discount, penalty);
    else
      ClearDiscountPenalty(held, item);
  };
  // A null formula does not differ from "Y".
  auto differsFromY = [](const QString& formula, bool isNull) { return !isNull && formula != QLatin1String("Y"); };
  amounts(kCounty, true, r.countyDiscount, r.countyPenalty);
  amounts(kLibrary, !r.libraryMills.isZero(), r.countyDiscount, r.countyPenalty);
  amounts(kCountyDebt, !r.countyDebtMills.isZero(), r.countyDiscount, r.countyPenalty);
  amounts(kTwp, true, r.twpDiscount, r.twpPenalty);
  for (int i = 0; i < 3; ++i) amounts(kSpecial1 + i, r.specialNamed(i), r.twpDiscount, r.twpPenalty);
  // A formula of "N" with zero mills clears the school amounts. A null formula with zero mills
  // still computes them.
  amounts(kSchool, !(differsFromY(r.schoolFormula, r.schoolFormulaNull) && r.schoolMills.isZero()), r.schoolDiscount,
          r.schoolPenalty);
  amounts(kSchoolDebt, !(differsFromY(r.schoolDebtFormula, r.schoolDebtFormulaNull) && r.schoolDebtMills.isZero()),
          r.schoolDiscount, r.schoolPenalty);
  held.schoolTotal = screen.face[size_t(kSchool)] + screen.face[size_t(kSchoolDebt)];
  SchoolInstallments(r, basis, screen, held);
  MoveSpecialsOntoTownship(r, screen, held);
  ComputeTotals(screen);
}

std::array<Money, 3> CalculateInstallments(Money schoolTotal, int schoolPenalty, HeldAmounts& held) {
  // A default basis has blank pay flags, so the split is always in thirds plus leftover cents.
  std::array<Money, 3> p = SplitInstallments(schoolTotal, InstallmentBasis{});
  held.penPayment = InstallmentPenalties(p, schoolPenalty);
  return p;
}

// The discount and penalty percentages are rounded to whole numbers. Only the district-ward key
// "350" moves the specials onto the township.
BillRates BillRatesFromRows(const Row& county, const Row& office, const QString& districtWard,
                            const std::array<QString, 3>& specialName, const std::array<Decimal, 3>& specialMills) {
  BillRates r;
  r.countyMills = county.decimal("SMR");
  r.countyDebtMills = county.decimal("S1MR");
  r.countyDiscount = WholePercent(county.decimal("SD"));
  r.countyPenalty = WholePercent(county.decimal("SP"));
  r.libraryMills = office.decimal("LMR");
  r.twpMills = office.decimal("TMR");
  r.twpDiscount = WholePercent(office.decimal("TD"));
  r.twpPenalty = WholePercent(office.decimal("TP"));
  r.schoolMills = office.decimal("SMR");
  r.schoolDebtMills = office.decimal("S1MR");
  r.schoolDiscount = WholePercent(office.decimal("SD"));
  r.schoolPenalty = WholePercent(office.decimal("SP"));
  r.schoolFormula = office.text("SchoolFormula");
  r.schoolFormulaNull = office.isNull("SchoolFormula");
  r.schoolStebRatio = office.decimal("SchoolStebRatio");
  r.schoolMarketRatio = office.decimal("SchoolMarketRatio");
  r.schoolDebtFormula = office.text("School1Formula");
  r.schoolDebtFormulaNull = office.isNull("School1Formula");
  r.schoolDebtStebRatio = office.decimal("School1StebRatio");
  r.schoolDebtMarketRatio = office.decimal("School1MarketRatio");
  r.specialName = specialName;
  r.specialMills = specialMills;
  r.specialsOnTownship = districtWard == QLatin1String("350");
  return r;
}

// Returns nullopt when the office key, county row or office row is missing. Only the first three
// special-tax rows are used, and unused names stay as ten blanks.
std::optional<BillRates> ReadBillRates(Db& db) {
  auto key = ReadOfficeKey(db);
  auto county = CountyMillfile(db);
  auto office = OfficeMillfile(db);
  if (!key || !county || !office) return std::nullopt;
  std::array<QString, 3> names;
  std::array<Decimal, 3> mills;
  names.fill(QString(10, ' '));
  Rows specials = OfficeSpecialTaxes(db);
  for (size_t i = 0; i < specials.size() && i < 3; ++i) {
    names[i] = FixedLeft(SpecialTaxShortName(specials[i].text("Desc1")), kSpecialTaxNameLength);
    mills[i] = specials[i].decimal("Mill");
  }
  return BillRatesFromRows(*county, *office, key->key(), names, mills);
}
