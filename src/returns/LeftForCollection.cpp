/*
 * Computes the figures of the left-for-collection report. It reads the office rows, decides which
 * walked bills are listed, and splits each listed bill into tax lines of face and
 * penalty-above-face slots. It then adds those lines to the page, district and grand totals. Every
 * amount comes from the bill's current row: the last adjustment when the bill is flagged and has
 * one, otherwise the master row. The totals are built only from the lines LfcBillTaxLines returns,
 * so callers pass the same lines they print.
 */
#include "returns/LeftForCollection.h"

#include "db/Db.h"
#include "db/Office.h"
#include "printing/FixedText.h"

std::optional<LfcOffice> ReadLfcOffice(Db& db, QString* missing) {
  const auto rows = ReadOfficeRows(db, missing);
  // A failure in ReadOfficeRows passes through with *missing as that call left it.
  if (!rows) return std::nullopt;
  const auto county = db.queryOne(QStringLiteral("SELECT County FROM tbl_County LIMIT 1"));
  if (!county) {
    // missing may be null, in which case only nullopt reports the failure.
    if (missing) *missing = QStringLiteral("tbl_County");
    return std::nullopt;
  }

  LfcOffice o;
  o.district = rows->key.district;
  o.ward = rows->key.ward;
  o.twpBoro = rows->twpboro.text(QStringLiteral("TwpBoro"));
  o.btFlag = rows->twpboro.text(QStringLiteral("BTFlag"));
  o.line1 = rows->millfile.text(QStringLiteral("Line1"));
  o.taxYear = ReadTaxYear(db).trimmed();
  // The tax year from ReadTaxYear is preferred; the Millfile's TaxYear is used only when that one
  // is blank after trimming.
  if (o.taxYear.isEmpty()) o.taxYear = rows->millfile.text(QStringLiteral("TaxYear")).trimmed();
  o.county = county->text(QStringLiteral("County"));
  const Rows specials = OfficeSpecialTaxes(db);
  // At most three names are kept: extra special taxes are ignored, and fewer leave the remaining
  // names empty.
  for (size_t i = 0; i < specials.size() && i < o.specialTaxNames.size(); ++i)
    o.specialTaxNames[i] = SpecialTaxShortName(specials[i].text(QStringLiteral("Desc1")).trimmed());
  return o;
}

QString LfcMunicipalLabel(const QString& btFlag) {
  // Matched exactly, so "c" or " C" gets the township label.
  if (btFlag == QLatin1String("C")) return QStringLiteral("City R/E");
  if (btFlag == QLatin1String("B")) return QStringLiteral("Boro R/E");
  return QStringLiteral("Twp R/E");
}

QString LfcMunicipalWord(const QString& btFlag) {
  if (btFlag == QLatin1String("C")) return QStringLiteral("City");
  if (btFlag == QLatin1String("B")) return QStringLiteral("Borough");
  return QStringLiteral("Township");
}

namespace {

Money faces(const BillAmountsRow& a, std::initializer_list<Item> items) {
  Money m;
  for (Item i : items) m += a.face(i);
  return m;
}

Money installmentFaces(const BillAmountsRow& a) { return a.payment[0] + a.payment[1] + a.payment[2]; }

// Adds an item's face and penalty above face to a line's slots.
void addItem(LfcTaxLine& line, const BillAmountsRow& a, Item item, int faceSlot) {
  line.amounts[size_t(faceSlot)] += a.face(item);
  // The penalty slot holds penalty minus face: face 100.00 with penalty 110.00 adds 100.00 to
  // faceSlot and 10.00 to the slot after it.
  line.amounts[size_t(faceSlot + 1)] += a.penalty(item) - a.face(item);
}

}  // namespace

// A part counts only when its flag is blank and its faces add to more than zero. The installment
// term is tested only in the installment pass, but the other three terms apply in both passes.
bool IsListedForCollection(const WalkedBill& b, bool installmentPass) {
  const BillAmountsRow& a = b.current();
  if (Unpaid(b.cPayFlag) && faces(a, {Item::County, Item::CountyDebt}) > Money()) return true;
  if (Unpaid(b.tPayFlag) && faces(a, {Item::Twp, Item::Special1, Item::Special2, Item::Special3}) > Money())
    return true;
  if (Unpaid(b.sPayFlag) && faces(a, {Item::School, Item::SchoolDebt}) > Money()) return true;
  return installmentPass && PaidByInstallments(b) && installmentFaces(a) > Money();
}

Money LfcTaxLine::face() const {
  Money m;
  // Even slots are faces and odd slots are penalties, following the LfcSlot order.
  for (size_t i = 0; i < amounts.size(); i += 2) m += amounts[i];
  return m;
}

Money LfcTaxLine::penalty() const {
  Money m;
  for (size_t i = 1; i < amounts.size(); i += 2) m += amounts[i];
  return m;
}

std::vector<LfcTaxLine> LfcBillTaxLines(const WalkedBill& b, bool installmentPass, const LfcOffice& office,
                                        bool mergedMunicipal) {
  const BillAmountsRow& a = b.current();
  std::vector<LfcTaxLine> lines;
  // The returned reference is valid only until the next push_back, so each line is filled before
  // the next one is started.
  auto line = [&](const QString& label, LfcReturn body) -> LfcTaxLine& {
    lines.push_back({label, body, {}});
    return lines.back();
  };

  // The installment pass yields at most one school line and never county or municipal lines.
  if (installmentPass) {
    if (PaidByInstallments(b) && a.face(Item::School) > Money()) {
      LfcTaxLine& l = line(QStringLiteral("School R/E"), kInstallmentReturn);
      // The first installment's penalty is read from the second's column.
      const std::array<Money, 3> penalties = {a.penPayment[1], a.penPayment[1], a.penPayment[2]};
      for (int n = 0; n < 3; ++n) {
        // With installments 1 and 3 open at 50.00 each and penPayment[1] and [2] at 55.00, the
        // line gets face 100.00 and penalty 10.00. If no installment is open, the line remains
        // with zero amounts.
        if (!InstallmentOpen(b, n)) continue;
        l.amounts[kSchoolFace] += a.payment[size_t(n)];
        l.amounts[kSchoolPenalty] += penalties[size_t(n)] - a.payment[size_t(n)];
      }
    }
    return lines;
  }

  if (Unpaid(b.cPayFlag) && faces(a, {Item::County, Item::CountyDebt}) > Money()) {
    LfcTaxLine& l = line(QStringLiteral("County R/E"), kCountyReturn);
    addItem(l, a, Item::County, kCountyFace);
    addItem(l, a, Item::CountyDebt, kCountyDebtFace);
  }
  if (Unpaid(b.tPayFlag)) {
    const QString label = LfcMunicipalLabel(office.btFlag);
    // Merged: one municipal line carries Twp and all three specials. Otherwise each item with a
    // positive face gets its own line, and the specials are labelled with the office's short
    // names.
    if (mergedMunicipal) {
      if (faces(a, {Item::Twp, Item::Special1, Item::Special2, Item::Special3}) > Money()) {
        LfcTaxLine& l = line(label, kMunicipalReturn);
        addItem(l, a, Item::Twp, kTwpFace);
        addItem(l, a, Item::Special1, kSpecial1Face);
        addItem(l, a, Item::Special2, kSpecial2Face);
        addItem(l, a, Item::Special3, kSpecial3Face);
      }
    } else {
      if (a.face(Item::Twp) > Money()) addItem(line(label, kMunicipalReturn), a, Item::Twp, kTwpFace);
      const std::array<std::pair<Item, int>, 3> specials = {
          {{Item::Special1, kSpecial1Face}, {Item::Special2, kSpecial2Face}, {Item::Special3, kSpecial3Face}}};
      for (size_t k = 0; k < specials.size(); ++k)
        if (a.face(specials[k].first) > Money())
          addItem(line(office.specialTaxNames[k], kMunicipalReturn), a, specials[k].first, specials[k].second);
    }
  }
  if (Unpaid(b.sPayFlag) && faces(a, {Item::School, Item::SchoolDebt}) > Money()) {
    LfcTaxLine& l = line(QStringLiteral("School R/E"), kSchoolReturn);
    addItem(l, a, Item::School, kSchoolFace);
    addItem(l, a, Item::SchoolDebt, kSchoolDebtFace);
  }
  return lines;
}

// For example sum({kCountyFace, kCountyDebtFace}) adds the two county face slots.
Money LfcTotals::sum(std::initializer_list<int> which) const {
  Money m;
  for (int s : which) m += amounts[size_t(s)];
  return m;
}

void AddBillToTotals(LfcRunTotals& totals, const std::vector<LfcTaxLine>& lines) {
  // Each body is marked once per bill, so a bill with a municipal line and two special-tax lines
  // counts one municipal return.
  std::array<bool, 4> returned{};
  for (const LfcTaxLine& l : lines) returned[size_t(l.body)] = true;
  // The same bill, slots and returns go to all three levels; resetting page or district totals at
  // a break is up to the caller.
  for (LfcTotals* t : {&totals.page, &totals.district, &totals.grand}) {
    ++t->bills;
    for (const LfcTaxLine& l : lines)
      for (size_t i = 0; i < l.amounts.size(); ++i) t->amounts[i] += l.amounts[i];
    for (size_t r = 0; r < returned.size(); ++r)
      if (returned[r]) ++t->returns[r];
  }
}
