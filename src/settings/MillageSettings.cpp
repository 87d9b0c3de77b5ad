/*
 * Describes each of the three millage windows as a table that ties each box to a Millfile column,
 * and runs one generic load, check and save over any such table. Each layout is built once, as a
 * function static. LoadSettings fills a SettingsScreen from the window's row and returns that
 * row's key. CheckSettings turns an edited screen into column and value pairs, or into the first
 * failure. SaveSettings writes those pairs in one UPDATE keyed by district, ward and tax year. The
 * calls go load, then check, then save with the key the load returned.
 */
#include "settings/MillageSettings.h"

#include "db/Office.h"

namespace {

using K = NumberKind;

// The seven boxes of a calendar and their messages, named by a box prefix
// ("txt" or "txtLate"), a column prefix ("" or "Late"), the prefix of the late
// twin each date is also written to (null for none) and a message prefix.
std::vector<DateBox> Calendar(const QString& boxPrefix, const QString& columnPrefix, const QString& twinPrefix,
                              const QString& messagePrefix) {
  // Each role gives a column suffix and a message word, in the same calendar order as
  // FigureBillingDateTexts. For example, Calendar("txtLate", "Late", QString(), "Late Billing ")
  // gives the box txtLateMailDate, the column LateMailDate, no twin, and the message "Late Billing
  // Mail Date Must Be A Valid Date".
  const QString roles[7][2] = {{"MailDate", "Mail Date"},        {"DiscDate", "Discount Date"},
                               {"FaceDate1", "First Face Date"}, {"FaceDate2", "Last Face Date"},
                               {"PenDate", "Penalty Date"},      {"LastDate", "Last Tax Date"},
                               {"TaxDate", "Tax Claim Date"}};
  std::vector<DateBox> boxes;
  for (const auto& r : roles)
    boxes.push_back({boxPrefix + r[0], columnPrefix + r[0], twinPrefix.isNull() ? QString() : twinPrefix + r[0],
                     messagePrefix + r[1] + " Must Be A Valid Date"});
  return boxes;
}

std::vector<TextBox> BillTexts(const QString& prefix) {
  std::vector<TextBox> texts;
  for (int i = 1; i <= 7; ++i) {
    // BillTexts("Late") gives txtLateLine1 through txtLateLine7 for the columns LateLine1 through
    // LateLine7, then txtLateTCPhone for LateTCPhone.
    const QString line = prefix + "Line" + QString::number(i);
    texts.push_back({"txt" + line, line});
  }
  texts.push_back({"txt" + prefix + "TCPhone", prefix + "TCPhone"});
  return texts;
}

// The rate boxes of one body as the municipal window shows them, never saved:
// p is "C" for the county row, "S" for the school's rates in the office row.
std::vector<ShownBox> ShownRates(const QString& p, SettingsRow row) {
  // Both rows are read through the S-named columns, and only the box names change with p. For
  // example, ShownRates("C", County) shows the county row's SMR in txtCMR. Only the tax name box
  // is read as text; the others are shown as rates.
  return {{"txt" + p + "MR", "SMR", row},
          {"txt" + p + "D", "SD", row},
          {"txt" + p + "P", "SP", row},
          {"txt" + p + "1MR", "S1MR", row},
          {"txt" + p + "1TaxName", "S1TaxName", row, true},
          {"txt" + p + "PC", "SPC", row},
          {"txtPC" + p + "D", "PCSD", row},
          {"txtPC" + p + "P", "PCSP", row},
          {"txt" + p + "MO", "SMO", row}};
}

const QString kEarlyDates = QStringLiteral("Early Billing ");
const QString kLateDates = QStringLiteral("Late Billing ");

}  // namespace

// Boxes are listed in a fixed order: numbers, then dates group by group, then texts, then shown
// boxes.
QStringList SettingsLayout::textBoxes() const {
  QStringList names;
  for (const auto& n : numbers) names << n.box;
  for (const auto& g : dateGroups)
    for (const auto& d : g) names << d.box;
  for (const auto& t : texts) names << t.box;
  for (const auto& s : shown) names << s.box;
  return names;
}

QStringList SettingsLayout::buttons() const {
  QStringList names;
  for (const auto& f : flags) names << f.box;
  for (const auto& t : timeFrames) names << t.early << t.late;
  return names;
}

const SettingsLayout& CountyMillageLayout() {
  // Designated initializers have to follow the member order of SettingsLayout. The empty members
  // are written out so that the order stays visible.
  static const SettingsLayout layout{
      .row = SettingsRow::County,
      .heading = Heading::CountyName,
      .savedMessage = QStringLiteral("Record Changed"),
      .notSavedMessage = QStringLiteral("Record NOT Changed."),
      .calendarChoice = {},
      .timeFrames = {},
      .dateGroups = {},
      .numbers = {{"txtCMR", "SMR", K::Rate, "County Real Estate Millage Rate must be numeric."},
                  {"txtC1MR", "S1MR", K::Rate, "County Special Millage Rate must be numeric."},
                  {"txtCD", "SD", K::WholePercent, "County Real Estate Discount Rate must be numeric."},
                  {"txtCP", "SP", K::WholePercent, "County Real Estate Penalty Rate must be numeric."},
                  {"txtCMO", "SMO", K::Rate, "County Occupation Rate must be numeric."},
                  {"txtCPC", "SPC", K::Rate, "County Per Capita Rate must be numeric"},
                  {"txtPCCD", "PCSD", K::Rate, "County Per Capita Discount Rate must be numeric"},
                  {"txtPCCP", "PCSP", K::Rate, "County Per Capita Penalty Rate must be numeric"}},
      .texts = {{"txtC1TaxName", "S1TaxName"}},
      .flags = {},
      .shown = {},
      .calendars = {},
  };
  return layout;
}

const SettingsLayout& SchoolMillageLayout() {
  static const SettingsLayout layout{
      .row = SettingsRow::Office,
      .heading = Heading::SchoolName,
      .savedMessage = QStringLiteral("Record Updated"),
      .notSavedMessage = QStringLiteral("Record NOT Updated."),
      .calendarChoice = QStringLiteral("BillSchool"),
      .timeFrames = {{"optBillSchoolEarly", "optBillSchoolLate", "BillSchool",
                      "School Billing Time Frame must be selected.", true, false}},
      .dateGroups = {Calendar("txt", "", "Late", ""),
                     {{"txtPayment1Date", "Payment1Date", "LatePayment1Date", "Payment 1 Date Must Be A Valid Date"},
                      {"txtPayment2Date", "Payment2Date", "LatePayment2Date", "Payment 2 Date Must Be A Valid Date"},
                      {"txtPayment3Date", "Payment3Date", "LatePayment3Date", "Payment # Date Must Be A Valid Date"}}},
      .numbers = {{"txtSMR", "SMR", K::Rate, "School Real Estate Millage Rate must be numeric."},
                  {"txtS1MR", "S1MR", K::Rate, "School Special Millage Rate must be numeric."},
                  {"txtSD", "SD", K::WholePercent, "School Real Estate Discount Rate must be numeric."},
                  {"txtSP", "SP", K::WholePercent, "School Real Estate Penalty Rate must be numeric."},
                  {"txtSMO", "SMO", K::Rate, "School Occupation Rate must be numeric."},
                  {"txtSPC", "SPC", K::Rate, "School Per Capita Rate must be numeric"},
                  {"txtPCSD", "PCSD", K::Rate, "School Per Capita Discount Rate must be numeric"},
                  {"txtPCSP", "PCSP", K::Rate, "School Per Capita Penalty Rate must be numeric"},
                  {"txtStebRatio", "SchoolStebRatio", K::Rate, "Steb Ratio must be numeric"},
                  {"txtMarketRatio", "SchoolMarketRatio", K::Rate, "Market Ratio must be numeric"},
                  {"txtHSExclusion", "HSExclusion", K::Rate, "Homestead Exclusion must be numeric"},
                  {"txtFSExclusion", "FSExclusion", K::Rate, "Farmstead Exclusion must be numeric"}},
      .texts = {{"txtS1TaxName", "S1TaxName"}},
      .flags = {{"chkFormula", "SchoolFormula", "Y", "N"}},
      .shown = {},
      .calendars = {{"cmdCalcDates", 0}},
  };
  return layout;
}

const SettingsLayout& TownshipMillageLayout() {
  // The layout is built in a lambda because the late bill texts and the school's shown rates are
  // appended after the initializer. It is still built only once, on the first call.
  static const SettingsLayout layout = [] {
    SettingsLayout l{
        .row = SettingsRow::Office,
        .heading = Heading::TwpBoro,
        .savedMessage = QStringLiteral("Record Changed"),
        .notSavedMessage = QStringLiteral("Record NOT Changed."),
        .calendarChoice = {},
        .timeFrames = {{"optBillTwpEarly", "optBillTwpLate", "BillTwp",
                        "Twp/Boro/City Billing Time Frame must be selected."},
                       {"optBillCountyEarly", "optBillCountyLate", "BillCounty",
                        "County Billing Time Frame must be selected."},
                       {"optBillSchoolEarly", "optBillSchoolLate", "BillSchool", "", false, false}},
        .dateGroups = {Calendar("txt", "", QString(), kEarlyDates), Calendar("txtLate", "Late", QString(), kLateDates)},
        .numbers = {{"txtTMR", "TMR", K::Rate, "Twp/Boro/City Real Estate Millage Rate must be numeric."},
                    {"txtLMR", "LMR", K::Rate, "Library Millage Rate must be numeric."},
                    {"txtTD", "TD", K::WholePercent, "Twp/Boro/City Real Estate Discount Rate must be numeric."},
                    {"txtTP", "TP", K::WholePercent, "Twp/Boro/City Real Estate Penalty Rate must be numeric."},
                    {"txtTMO", "TMO", K::Rate, "Twp/Boro/City Occupation Rate must be numeric."},
                    {"txtTPC", "TPC", K::Rate, "Twp/Boro/City Per Capita Rate must be numeric"},
                    {"txtPCTD", "PCTD", K::Rate, "Twp/Boro/City Per Capita Discount Rate must be numeric"},
                    {"txtPCTP", "PCTP", K::Rate, "Twp/Boro/City Per Capita Penalty Rate must be numeric"},
                    {"txtTolerance", "Tolerance", K::Amount, "Overage/Underage Tolerance must be numeric"},
                    {"txtCertFee", "CertFee", K::Amount, "Certification Fee must be numeric"}},
        .texts = BillTexts(""),
        .flags = {{"chkPrintEscrow", "PrintEscrow", "1", "0"}, {"chkLatePrintEscrow", "LatePrintEscrow", "1", "0"}},
        .shown = ShownRates("C", SettingsRow::County),
        .calendars = {{"cmdCalcDatesEarly", 0}, {"cmdCalcDatesLate", 1}},
    };
    // Appending keeps the early bill texts first, so txtLine1 to txtTCPhone come before
    // txtLateLine1 to txtLateTCPhone.
    for (auto& t : BillTexts("Late")) l.texts.push_back(t);
    // The shown list ends with the school's rates, read from the office row after the county's.
    for (auto& s : ShownRates("S", SettingsRow::Office)) l.shown.push_back(s);
    return l;
  }();
  return layout;
}

LoadedSettings LoadSettings(Db& db, const SettingsLayout& layout) {
  LoadedSettings loaded;
  std::optional<Row> row;
  // The county row is read for every layout, because shown boxes of an office layout can take
  // their values from it.
  std::optional<Row> county = CountyMillfile(db);
  if (layout.row == SettingsRow::County) {
    row = county;
    // A missing row only sets the problem. The heading is still read before the early return
    // below.
    if (!row) loaded.problem = QStringLiteral("County Millage Information not available.");
  } else {
    row = OfficeMillfile(db);
    if (!row) loaded.problem = QStringLiteral("Millage Information not available for this District and Ward.");
  }

  switch (layout.heading) {
    case Heading::CountyName:
      // The first county row by rowid gives the heading.
      loaded.heading = db.scalar(QStringLiteral("SELECT County FROM tbl_County ORDER BY rowid LIMIT 1")).toString();
      break;
    case Heading::SchoolName:
    case Heading::TwpBoro:
      if (auto twp = OfficeTwpboro(db))
        loaded.heading = ShownText(*twp, layout.heading == Heading::SchoolName ? "SchoolName" : "TwpBoro");
      break;
  }
  // With no row, the key stays nullopt and the screen stays empty, apart from nothing at all being
  // filled.
  if (!row) return loaded;

  const Row& r = *row;
  loaded.key = SettingsKey{r.text("District"), r.text("Ward"), r.text("TaxYear")};
  SettingsScreen& s = loaded.screen;
  for (const auto& n : layout.numbers) s.texts[n.box] = ShownNumber(r, n.column, n.kind);
  for (const auto& t : layout.texts) s.texts[t.box] = ShownText(r, t.column);
  // When there is no calendarChoice, the early columns are always shown. Otherwise only "E" shows
  // them; "L", a blank or any other code shows the twins. For example, the school window with
  // BillSchool "L" shows LateMailDate in txtMailDate.
  const bool early = layout.calendarChoice.isEmpty() || ShownText(r, layout.calendarChoice) == "E";
  for (const auto& g : layout.dateGroups)
    for (const auto& d : g) s.texts[d.box] = ShownDate(r, early || d.twin.isEmpty() ? d.column : d.twin);
  for (const auto& f : layout.flags) s.ticked[f.box] = ShownText(r, f.column) == f.ticked;
  for (const auto& t : layout.timeFrames) {
    const QString code = ShownText(r, t.column);
    // Any other code leaves both option keys unset in ticked.
    if (code == "E" || code == "L") {
      s.ticked[t.early] = code == "E";
      s.ticked[t.late] = code == "L";
    }
  }
  for (const auto& b : layout.shown) {
    // County boxes read the county row, and the rest read the layout's own row. In the county
    // layout both are the same row.
    const std::optional<Row>& source = b.row == SettingsRow::County ? county : row;
    // A missing source row leaves the box out of the screen, rather than showing it empty.
    if (!source) continue;
    s.texts[b.box] = b.isText ? ShownText(*source, b.column) : ShownNumber(*source, b.column, NumberKind::Rate);
  }
  return loaded;
}

CheckedSettings CheckSettings(const SettingsLayout& layout, SettingsScreen& screen) {
  CheckedSettings checked;
  // The failure is returned with its values cleared, so a caller never gets partial values along
  // with a failure.
  auto fail = [&](const QString& message, const QString& title, const QString& focus) {
    checked.failure = CheckFailure{message, title, focus};
    checked.values.clear();
    return checked;
  };

  for (const auto& t : layout.timeFrames)
    if (!t.message.isEmpty() && !screen.ticked.value(t.early) && !screen.ticked.value(t.late))
      return fail(t.message, kTimeFrameTitle, QString());

  for (const auto& group : layout.dateGroups) {
    bool any = false;
    // A group whose boxes are all blanks is skipped. This lets an unused calendar pass.
    for (const auto& d : group) any = any || !screen.texts.value(d.box).trimmed().isEmpty();
    if (!any) continue;
    for (const auto& d : group)
      if (!ParseSettingsDate(screen.texts.value(d.box))) return fail(d.message, kDatesTitle, d.box);
  }

  for (const auto& n : layout.numbers)
    if (screen.texts.value(n.box).trimmed().isEmpty()) screen.texts[n.box] = QStringLiteral("0");
  for (const auto& n : layout.numbers) {
    QVariant v = SettingsNumberValue(screen.texts.value(n.box), n.kind);
    // The first number that fails stops the checks and puts the focus on its box, so later boxes
    // are not checked.
    if (!v.isValid()) return fail(n.message, kRatesTitle, n.box);
    checked.values.emplace_back(n.column, v);
  }

  for (const auto& t : layout.timeFrames)
    if (t.saved) checked.values.emplace_back(t.column, screen.ticked.value(t.early) ? "E" : "L");
  // Dates are collected from every group, including groups that were all blank and skipped by the
  // check.
  for (const auto& group : layout.dateGroups)
    for (const auto& d : group) {
      QVariant v = SettingsDateValue(screen.texts.value(d.box));
      checked.values.emplace_back(d.column, v);
      // The twin gets the same bound value as its early column.
      if (!d.twin.isEmpty()) checked.values.emplace_back(d.twin, v);
    }
  for (const auto& t : layout.texts) checked.values.emplace_back(t.column, screen.texts.value(t.box));
  for (const auto& f : layout.flags)
    checked.values.emplace_back(f.column, screen.ticked.value(f.box) ? f.ticked : f.unticked);
  return checked;
}

bool SaveSettings(Db& db, const CheckedSettings& checked, const SettingsKey& key) {
  QStringList sets;
  QVariantList params;
  // Each SET clause is paired with its parameter in order. Column names come from the layout and
  // are spliced into the SQL text; only the values are bound.
  for (const auto& [column, value] : checked.values) {
    sets << column + QStringLiteral(" = ?");
    params << value;
  }
  // The key is appended last, to match the three placeholders of the WHERE clause.
  params << key.district << key.ward << key.taxYear;
  Transaction t(db);
  int changed = db.exec(QStringLiteral("UPDATE Millfile SET %1 WHERE District = ? AND Ward = ? AND TaxYear = ?")
                            .arg(sets.join(QStringLiteral(", "))),
                        params);
  // When no row matched, the function returns before commit, so nothing is written.
  if (changed == 0) return false;
  t.commit();
  return true;
}
