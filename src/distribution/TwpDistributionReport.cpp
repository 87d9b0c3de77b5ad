/*
 * Builds and prints the municipal distribution report for one numbered distribution.
 * ReadTwpReportOffice and ReadTwpDistributionReportHead gather the office, the period and whether
 * each section had rows, throwing ReportDataError before any print job opens.
 * ReadTwpDistributionReport also holds the rows, while TwpStreamedRows reads them during drawing.
 * DrawTwpDistributionReport draws the regular section and then the voided one through a
 * LineReport, whose heading callback reads a shared `voided` flag, and it accumulates
 * DistributionTotals row by row. It ends with a grand-totals page and the fixed-pitch summary from
 * TwpSummaryLines. PrintTwpDistributionReport repeats the whole drawing once per copy, each copy
 * in its own print job.
 */
#include "distribution/TwpDistributionReport.h"

#include <cmath>

#include "core/Items.h"
#include "db/Office.h"
#include "distribution/Distribution.h"
#include "platform/PrintJobs.h"
#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/PlacedText.h"
#include "printing/LineReport.h"
#include "printing/SummaryLines.h"
#include "core/PublicFunctions.h"

namespace {

// Every amount in the detail, section-totals and grand-totals lines goes through this mask by way
// of Amount.
const QString kAmountMask = QStringLiteral("#,###,###.00");
// A detail line starts a new page within this distance of the page's bottom.
constexpr double kBottomMargin = 1000;
// Vertical space between a rule and the text next to it; the totals block reserves two of these
// when it is kept whole.
constexpr double kRuleGap = 25;
constexpr int kSlots = 4;  // the heading's special-tax column pairs

QString Amount(Money m) { return FormatMask(m, kAmountMask); }

// The right edges of the amount columns: face and discount/penalty of the
// municipality and of the four special-tax slots, W less these.
constexpr double kFaceRight[] = {9000, 7200, 5400, 3600, 1800};
// kFaceRight[i] and kDiffRight[i] form a pair: index 0 is the municipality and 1 to 4 are the
// special-tax slots. For example, slot 1's face column ends at W - 7200 and its Disc/Pen column at
// W - 6300, 900 twips further right.
constexpr double kDiffRight[] = {8100, 6300, 4500, 2700, 900};

SurfaceFont Arial(double size, bool bold) { return SurfaceFont{QStringLiteral("Arial"), size, bold}; }

// Changes only the size and weight; the surface keeps its current face name.
void SetFont(Surface& s, double size, bool bold) {
  s.setFontSize(size);
  s.setBold(bold);
}

}  // namespace

// Trailing blanks pad every result to 8 characters; any flag other than T or B, an empty one
// included, gives City.
QString MunicipalityWord(const QString& btFlag) {
  if (btFlag == QLatin1String("T")) return QStringLiteral("Township");
  if (btFlag == QLatin1String("B")) return QStringLiteral("Borough ");
  return QStringLiteral("City    ");
}

TwpReportOffice ReadTwpReportOffice(Db& db) {
  const OfficeKey key = ReportOfficeKey(db);
  if (!OfficeMillfile(db))
    throw ReportDataError(QStringLiteral("The settings of district %1 ward %2 are missing from Millfile. "
                                         "The report cannot be printed.")
                              .arg(key.district, key.ward));
  const Row twpboro = ReportTwpboro(db, key);
  TwpReportOffice office;
  office.district = key.district;
  office.ward = key.ward;
  // IntNo is kept as a QVariant so that TwpReportTitle can tell a null from zero.
  office.intNo = db.scalar(QStringLiteral("SELECT IntNo FROM tbl_District WHERE District = ? AND Ward = ?"),
                           {key.district, key.ward});
  office.twpBoroName = FixedLeft(twpboro.text(QStringLiteral("TwpBoro")), 30);
  office.municipalityWord = MunicipalityWord(twpboro.text(QStringLiteral("BTFlag")));
  // Every slot first gets the generic caption with its number (slot 3 gets SpecialTaxShort()
  // followed by " 3") and a 10-blank short name. A slot without a tax therefore still prints a
  // caption but is left out of the summary.
  for (int k = 0; k < kSlots; ++k) {
    office.specialTaxName[size_t(k)] = SpecialTaxShort() + QStringLiteral(" %1").arg(k + 1);
    office.specTaxShortName[size_t(k)] = QString(10, ' ');
  }
  // Special taxes in TaxKey order; the heading has room for four.
  const Rows specials = OfficeSpecialTaxes(db);
  // Specials past the fourth are dropped; with fewer than four, the remaining slots keep their
  // defaults.
  for (size_t k = 0; k < specials.size() && k < size_t(kSlots); ++k) {
    const QString name = specials[k].text(QStringLiteral("Desc1"));
    office.specialTaxName[k] = SpecialTaxShortName(name);
    office.specTaxShortName[k] = FixedRight(office.specialTaxName[k], kSpecialTaxNameLength);
  }
  return office;
}

ReportNumberCheck CheckTwpReportNumber(Db& db, const QString& typed) {
  ReportNumberCheck check;
  check.title = QStringLiteral("Enter Distribution Number");
  const QString twoDigits = TwoDigitNumber(typed);
  // A check returned here has only its title and message set; twoDigits is added when the number
  // is not on file, and number only on success.
  if (twoDigits.isEmpty()) {
    check.message = QStringLiteral("Distribution Number Must Be Numeric");
    return check;
  }
  bool ok = false;
  // If toLongLong fails, onFile is false, so the user sees the "has not yet been created" message
  // rather than the numeric one.
  const qint64 n = twoDigits.toLongLong(&ok);
  const bool onFile =
      ok && db.queryOne(QStringLiteral("SELECT 1 FROM tbl_DisbDates WHERE CTS = 'T' AND DisbType = 'RE' AND "
                                       "Disbnum = ?"),
                        {n});
  check.twoDigits = twoDigits;
  if (!onFile) {
    check.message = QStringLiteral("Distribution #") + twoDigits + QStringLiteral(" has not yet been created.");
    return check;
  }
  check.number = int(n);
  return check;
}

TwpReportData ReadTwpDistributionReportHead(Db& db, int number) {
  TwpReportData data;
  data.office = ReadTwpReportOffice(db);
  data.number = number;
  // For example, 5 becomes "05" for the heading and the error text.
  data.twoDigits = FormatRightAligned(number, QStringLiteral("00"));
  const QString year = DistributionTaxYear(db);
  data.key = DistributionKey(year, number);
  auto dateOf = [&db](int n) {
    return db.queryOne(QStringLiteral("SELECT DisbDate FROM tbl_DisbDates WHERE CTS = 'T' AND DisbType = 'RE' AND "
                                      "Disbnum = ?"),
                       {n});
  };
  const auto own = dateOf(number);
  if (!own)
    throw ReportDataError(QStringLiteral("Distribution #") + data.twoDigits +
                          QStringLiteral(" has not yet been created."));
  data.distributionDate = ShowDate(own->date(QStringLiteral("DisbDate")));
  // When distribution n - 1 is not on file (for instance when n is 1), the period starts at
  // "03/01/" followed by the tax year.
  const auto previous = dateOf(number - 1);
  data.periodStart = previous ? ShowDate(previous->date(QStringLiteral("DisbDate"))) : QStringLiteral("03/01/") + year;
  // Only whether each section had rows is read here; the rows come later from
  // ReadTwpDistributionReport or TwpStreamedRows.
  data.regular.hadRows = DistributionSectionHadRows(db, Body::Municipal, data.key, false, false);
  data.voided.hadRows = DistributionSectionHadRows(db, Body::Municipal, data.key, true, false);
  return data;
}

TwpReportData ReadTwpDistributionReport(Db& db, int number) {
  TwpReportData data = ReadTwpDistributionReportHead(db, number);
  // Replaces both head sections with sections read in full, which HeldRows later replays when
  // drawing.
  data.regular = ReadDistributionSection(db, Body::Municipal, data.key, false, false);
  data.voided = ReadDistributionSection(db, Body::Municipal, data.key, true, false);
  return data;
}

SectionRows TwpStreamedRows(Db& db, const TwpReportData& data) {
  // DrawTwpDistributionReport calls the result once per section, passing that section's voided
  // flag.
  return StreamedRows(db, Body::Municipal, data.key, false);
}

QString TwpReportTitle(bool voided, const TwpReportOffice& office) {
  QString title = voided ? QStringLiteral("Tax Collector Real Estate Voided Distribution Report - ")
                         : QStringLiteral("Tax Collector Real Estate Distribution Report - ");
  // Trimming drops the padding, so "Borough " reads "Borough" in the title.
  title += office.municipalityWord.trimmed();
  // A null interim number is not zero: the words print without a number.
  if (office.intNo.isNull())
    title += QStringLiteral(" Interim #");
  else if (office.intNo.toDouble() != 0)
    title += QStringLiteral(" Interim #") + office.intNo.toString();
  return title;
}

QString TwpBillText(const QString& billNo, qint64 adjNo) {
  // Bill 12345 with adjNo 3 gives "12345-03"; an adjNo of 0 or less leaves the bill number alone.
  // FixedLeft then fits the text to 9 characters.
  const QString text = adjNo > 0 ? billNo + '-' + FormatRightAligned(adjNo, QStringLiteral("00")) : billNo;
  return FixedLeft(text, 9);
}

QString FitTwpName(const Surface& s, const QString& name, double amountRight, const QString& amountText) {
  // The name starts at x 3300 and must end 100 twips before the amount's left edge. For example,
  // an amount ending at 6000 and 800 wide leaves 6000 - 800 - 100 - 3300 = 1800 twips.
  const double limit = amountRight - s.textWidth(amountText) - 100;
  return FitToWidth(s, name.trimmed(), limit - 3300);
}

QStringList TwpSummaryLines(const TwpReportOffice& office, const DistributionTotals& t) {
  // This is the grand amount given to the fourth slot, which has no entry in t.grand.items.
  const ItemAmount zero{};
  // The municipality and the special-tax slots named in the district, with
  // their grand amounts (the fourth slot has no columns: zero).
  struct ItemLine {
    QString label;
    ItemAmount grand;
    size_t index;
  };
  // The index field points into a pay level's faces: 0 is the municipality and k + 1 is special
  // slot k.
  std::vector<ItemLine> items{{QString(8, ' ') + office.municipalityWord + QStringLiteral(": "), t.grand.items[0], 0}};
  // Only slots with a non-blank short name are listed, and each keeps its own index even when an
  // earlier slot is skipped.
  for (size_t k = 0; k < size_t(kSlots); ++k)
    if (!office.specTaxShortName[k].trimmed().isEmpty())
      items.push_back({QString(6, ' ') + office.specTaxShortName[k] + QStringLiteral(": "),
                       k < 3 ? t.grand.items[k + 1] : zero, k + 1});
  auto levelFace = [](const PayLevelFigures& level, size_t index) {
    // A pay level with fewer faces than the index shows zero for that line.
    return index < level.faces.size() ? level.faces[index] : Money();
  };
  ItemAmount all{};
  // The all-items totals sum every grand item, including any slot left off the listed lines.
  for (const ItemAmount& a : t.grand.items) {
    all.face += a.face;
    all.discount += a.discount;
    all.penalty += a.penalty;
  }
  auto sumFaces = [](const PayLevelFigures& level) {
    Money sum;
    for (Money m : level.faces) sum += m;
    return sum;
  };

  QStringList lines{QString(), QString(), QString()};
  lines << SummaryCountLine(QStringLiteral("Summary Totals:"), t.grand.count) << QString();
  // These columns line up only in a fixed-pitch face, which the caller switches to before
  // printing.
  lines << QString(22, ' ') + QStringLiteral("Discount         Face      Penalty        Total");
  lines << QString(22, ' ') + QStringLiteral("========         ====      =======        =====");
  for (const ItemLine& i : items)
    lines << SummaryLine(
        i.label, {i.grand.discount, i.grand.face, i.grand.penalty, i.grand.face + i.grand.discount + i.grand.penalty});
  lines << SummaryRule(4);
  const QString totalLabel = QStringLiteral("  ") +
                             FixedLeft(QStringLiteral("Total ") + office.municipalityWord.trimmed(), 14) +
                             QStringLiteral(": ");
  lines << SummaryLine(totalLabel, {all.discount, all.face, all.penalty, all.discount + all.face + all.penalty});
  lines << QString() << QString();

  lines << SummaryCountLine(QStringLiteral("Face Only:"), t.face.count) << QString();
  lines << SummaryHeading(QStringLiteral("Face")) << SummaryHeading(QStringLiteral("===="));
  for (const ItemLine& i : items) lines << SummaryLine(i.label, {levelFace(t.face, i.index)});
  lines << SummaryRule(1) << SummaryLine(SummaryLabel(QStringLiteral("Total Face:")), {sumFaces(t.face)});
  lines << QString() << QString();

  // Prints one pay level: for each listed item, the face at that level, the item's grand discount
  // or penalty (chosen by the member pointer diff) and their sum, then a total line built from all
  // items.
  auto levelBlock = [&](const QString& countLabel, const PayLevelFigures& level, const QString& heading,
                        const QString& underline, Money ItemAmount::*diff, Money allDiff, const QString& total) {
    lines << SummaryCountLine(countLabel, level.count) << QString();
    lines << SummaryHeading(heading) << SummaryHeading(underline);
    for (const ItemLine& i : items) {
      const Money face = levelFace(level, i.index);
      lines << SummaryLine(i.label, {face, i.grand.*diff, face + i.grand.*diff});
    }
    lines << SummaryRule(3) << SummaryLine(SummaryLabel(total), {sumFaces(level), allDiff, sumFaces(level) + allDiff});
  };
  levelBlock(QStringLiteral("Discount Only:"), t.discount, QStringLiteral("Face     Discount        Total"),
             QStringLiteral("====     ========        ====="), &ItemAmount::discount, all.discount,
             QStringLiteral("Total Discount:"));
  lines << QString() << QString();
  levelBlock(QStringLiteral("Penalty Only:"), t.penalty, QStringLiteral("Face      Penalty        Total"),
             QStringLiteral("====      =======        ====="), &ItemAmount::penalty, all.penalty,
             QStringLiteral("Total Penalty:"));
  return lines;
}

void SetUpTwpReportPage(Surface& s) {
  SetUpLandscapeReport(s, Arial(9, true));
  s.setDrawWidth(5);
}

DistributionTotals DrawTwpDistributionReport(Surface& s, const TwpReportData& data, const SectionRows& rows,
                                             const QDate& today, const ReportRowDrawn& drawn) {
  // Every amount column is placed back from the right edge, so the layout follows the page width.
  const double W = s.pageWidth();
  const TwpReportOffice& office = data.office;
  DistributionTotals totals;

  auto rule = [&] {
    s.setCurrentX(0);
    PrintWidthRule(s);
  };
  // The heading lambda reads this flag when a page starts, so section sets it before startPage and
  // it is reset before the grand-totals page.
  bool voided = false;  // the section whose pages are drawn
  LineReport report(s, kBottomMargin, [&](int page) {
    const QStringList titles = {TwpReportTitle(voided, office), QStringLiteral("Distribution #") + data.twoDigits +
                                                                    QStringLiteral(" from ") + data.periodStart +
                                                                    QStringLiteral(" To ") + data.distributionDate};
    SetFont(s, 9, false);
    // The municipality's name, beside the titles, ends a blank before the wider of them.
    SurfaceFont titleFont = s.font();
    titleFont.size = 12;
    titleFont.bold = true;
    // The titles are measured in 12-point bold before the surface switches to that font, and they
    // are centred on W / 2.
    const std::vector<double> titleStarts = CentredTitleStarts(s, titleFont, titles, W / 2);
    // The date, the name and the page number share the first heading line; Y is restored after
    // each so that they don't move down.
    const double saved = std::round(s.currentY());
    s.print(QStringLiteral("Date: ") + ShowDate(today));
    PrintBeforeTitles(s, 0, titleStarts, office.twpBoroName);
    s.print();
    s.setCurrentY(saved);
    PrintRightAligned(s, W, QStringLiteral("Page: ") + FormatRightAligned(page, QStringLiteral("###0")));
    s.setCurrentY(saved);
    SetFont(s, 12, true);
    for (qsizetype i = 0; i < titles.size(); ++i) {
      PrintAt(s, titleStarts[size_t(i)], titles[i]);
      s.print();
    }
    s.print();
    s.setFontSize(8);
    rule();
    s.setCurrentY(s.currentY() + kRuleGap);
    PrintAt(s, 100, QStringLiteral("Bill"));
    PrintAt(s, 900, QStringLiteral("Control"));
    PrintCentredOn(s, 2400, QStringLiteral("Map"));
    PrintRightAligned(s, W - kFaceRight[0], office.municipalityWord.trimmed());
    PrintRightAligned(s, W - kDiffRight[0], QStringLiteral("Disc/"));
    for (int k = 0; k < kSlots; ++k) {
      // A special tax's caption keeps a blank clear of the "Disc/" before it.
      const double room = ColumnRoom(s, W - kDiffRight[k], W - kFaceRight[k + 1]);
      PrintRightAligned(s, W - kFaceRight[k + 1], FitToWidth(s, office.specialTaxName[size_t(k)].trimmed(), room));
      PrintRightAligned(s, W - kDiffRight[k + 1], QStringLiteral("Disc/"));
    }
    PrintRightAligned(s, W, QStringLiteral("Total"));
    s.print();
    PrintAt(s, 100, QStringLiteral("Number"));
    PrintAt(s, 900, QStringLiteral("Number"));
    PrintCentredOn(s, 2400, QStringLiteral("Number"));
    PrintCentredOn(s, 4600, QStringLiteral("Name"));
    // k runs up to kSlots inclusive so that all five column pairs get "Face" and "Pen".
    for (int k = 0; k <= kSlots; ++k) {
      PrintRightAligned(s, W - kFaceRight[k], QStringLiteral("Face"));
      PrintRightAligned(s, W - kDiffRight[k], QStringLiteral("Pen"));
    }
    PrintRightAligned(s, W, QStringLiteral("Due"));
    s.print();
    s.setCurrentY(s.currentY() + kRuleGap);
    rule();
    s.print();
  });
  // The amounts of a line or of a totals line, right-aligned under the
  // columns: the municipality and the three special taxes, then the total.
  auto amounts = [&](const std::array<ItemAmount, 4>& items, Money total) {
    // Only four column pairs get amounts; the discount/penalty column shows discount plus penalty
    // combined.
    for (size_t i = 0; i < 4; ++i) {
      PrintRightAligned(s, W - kFaceRight[i], Amount(items[i].face));
      PrintRightAligned(s, W - kDiffRight[i], Amount(items[i].discount + items[i].penalty));
    }
    PrintRightAligned(s, W, Amount(total));
    s.print();
  };
  auto detail = [&](const DistributionReportRow& row) {
    s.setBold(false);
    PrintAt(s, 100, TwpBillText(row.billNo, row.adjNo));
    PrintAt(s, 900, row.control);
    PrintAt(s, 1800, row.map3 + '-' + row.map4 + '-' + row.map5);
    // The name is fitted against this row's own municipal face amount, so a wide amount shortens
    // the name.
    PrintAt(s, 3300, FitTwpName(s, row.name, W - kFaceRight[0], Amount(row.items[0].face)));
    amounts(row.items, row.totalDue());
  };
  auto totalsBlock = [&](const SectionFigures& f) {
    s.setBold(false);
    s.print();
    rule();
    s.setCurrentY(s.currentY() + kRuleGap);
    PrintAt(
        s, 1500,
        QStringLiteral("Number Of Transactions:  ") + FormatMask(Decimal::fromInt(f.count), QStringLiteral("###,##0")));
    amounts(f.items, f.total());
    s.setCurrentY(s.currentY() + kRuleGap);
    rule();
  };
  // Each section starts on a new page; an empty section prints only its centred notice, with no
  // totals block.
  auto section = [&](bool inVoided, bool hadRows, const QString& emptyText) {
    voided = inVoided;
    report.startPage();
    if (!hadRows) {
      PrintCentredOn(s, W / 2, emptyText);
      s.print();
      return;
    }
    rows(voided, [&](const DistributionReportRow& row) {
      // Asked before each line, so a page break and its heading can come before the line.
      report.keepWhole(0);
      // drawn is optional; when it is set, it hears of each row before that row is printed.
      if (drawn) drawn(row, voided);
      detail(row);
      totals.accumulate(Body::Municipal, row);
    });
    // The totals block (an empty line, the totals line between two rules) is
    // printed whole.
    report.keepWholeAtEnd(LinesHeight(s, 2) + 2 * kRuleGap);
    // totals.section holds only this section's rows because clearSection runs between the two
    // sections.
    totalsBlock(totals.section);
  };

  section(false, data.regular.hadRows, QStringLiteral("***  NO RECEIPTS FOUND  ***"));
  totals.clearSection();
  section(true, data.voided.hadRows, QStringLiteral("***  NO VOIDED RECEIPTS FOUND  ***"));

  // The grand-totals page is headed as a regular report, not a voided one.
  voided = false;
  report.startPage();
  totalsBlock(totals.grand);
  // Switches to a fixed-pitch face so that the summary's blank-padded columns line up, then
  // returns to Arial.
  s.setFontName(QStringLiteral("Courier New"));
  s.setBold(true);
  s.setCurrentX(0);
  PrintLines(s, TwpSummaryLines(office, totals));
  s.setFontName(QStringLiteral("Arial"));
  s.setBold(false);
  return totals;
}

DistributionTotals DrawTwpDistributionReport(Surface& s, const TwpReportData& data, const QDate& today,
                                             const ReportRowDrawn& drawn) {
  return DrawTwpDistributionReport(s, data, HeldRows(data.regular, data.voided), today, drawn);
}

bool PrintTwpDistributionReport(const TwpReportData& data, const SectionRows& rows, int copies, const QDate& today,
                                const QString& documentName, const ReportRowDrawn& drawn) {
  // With copies of zero or less, no job opens and the result is true.
  for (int copy = 1; copy <= copies; ++copy) {
    auto job = openPrintJob(PrinterRole::Letter, documentName);
    SetUpTwpReportPage(*job);
    DrawTwpDistributionReport(*job, data, rows, today, drawn);
    job->newPage();
    job->endDoc();
    if (!job->ok()) return false;  // said once; the next copies would fail the same way
  }
  return true;
}
