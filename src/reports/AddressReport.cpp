/*
 * Reads address changes from the database and prints them as a fixed-pitch landscape report, each
 * change beside the bill's earlier name and address. ScanAddressChanges builds the query from the
 * selection and turns each row into an entry. It fills the before side only at the head of each
 * run of rows for one control, and clears it for an added bill's first change. AnyAddressChanges
 * tests the same conditions without reading rows. AddressReportPages prints headings through
 * LineReport and keeps each entry whole on a page. DrawAddressReport feeds it a list already read,
 * while DrawAddressChanges prints rows as the scan delivers them.
 */
#include "reports/AddressReport.h"

#include <cmath>

#include "db/Office.h"
#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/LineReport.h"
#include "core/PublicFunctions.h"

namespace {

// The rule that frames the headings and separates entries.
const QString kRule = QString(103, QChar('-'));
QString Blanks(int n) { return QString(n, QChar(' ')); }

// Columns of the selection, read back by position.
enum Col {
  // These positions must follow the SELECT list in ScanAddressChanges exactly; a column added to
  // one and not the other shifts every read after it.
  aControl,
  aBillNo,
  aAddrID,
  aName,
  aCoOwner,
  aAddr1,
  aAddr2,
  aCity,
  aState,
  aZip,
  aZip2,
  aMap3,
  aMap4,
  aMap5,
  aADate,
  aReason,
  // The m columns come from the joined TCMaster row; under the LEFT JOIN they read as null when no
  // master row matches.
  mControl,
  mMap3,
  mMap4,
  mMap5,
  mMapRef,
  mName,
  mCoOwner,
  mAddr1,
  mAddr2,
  mCity,
  mState,
  mZip,
  mZip2,
  // The last expression of the SELECT list: whether the control also appears in TCAdds.
  dAdded
};

// Every order ends on a.AddrID, so rows that tie on the main key come out in change-number order.
QString OrderBy(AddressOrder order) {
  switch (order) {
    case AddressOrder::MapRef: return QStringLiteral("m.MapRef, a.AddrID");
    case AddressOrder::Control: return QStringLiteral("a.Control, a.AddrID");
    case AddressOrder::Map: return QStringLiteral("a.Map3, a.Map4, a.Map5, a.AddrID");
    case AddressOrder::Name: return QStringLiteral("a.Name, a.AddrID");
    // BillNo is also the fallback after the switch for any value outside the listed cases.
    case AddressOrder::BillNo: break;
  }
  return QStringLiteral("a.BillNo, a.AddrID");
}

}  // namespace

QString AddressOrderTitle(AddressOrder order) {
  switch (order) {
    case AddressOrder::MapRef: return QStringLiteral("Map Ref. Number Order");
    case AddressOrder::Control: return QStringLiteral("Control Nummber Order");
    case AddressOrder::Map: return QStringLiteral("Map Number Order");
    case AddressOrder::Name: return QStringLiteral("Name Order");
    case AddressOrder::BillNo: break;
  }
  return QStringLiteral("Bill Nummber Order");
}

QString AddressCityLine(const QString& city, const QString& state, const QString& zip, const QString& zip2) {
  // For example, "Springfield " with PA and 17601 gives "Springfield, PA.  17601", padded or cut
  // to 50 characters.
  QString line = FixedLeft(city.trimmed() + QStringLiteral(", ") + state + QStringLiteral(".  ") + zip, 50);
  // A blank second ZIP adds nothing. Otherwise the padded line is trimmed first so the hyphen
  // follows the ZIP directly, and the result is padded to 50 again.
  if (!zip2.trimmed().isEmpty()) line = FixedLeft(line.trimmed() + QStringLiteral("-") + zip2, 50);
  return line;
}

namespace {

// The tables and the conditions of a selection. Only the Map Ref order needs
// the bill to sort by; the others keep a change whose bill is missing and list
// it with a blank before column.
QString FromWhere(const AddressSelection& selection) {
  const QString join = selection.order == AddressOrder::MapRef ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN");
  return QStringLiteral("FROM TCAddress a ") + join +
         QStringLiteral(" TCMaster m ON m.Control = a.Control WHERE a.ADate >= ? AND a.ADate <= ?") +
         (selection.reportableOnly ? QStringLiteral(" AND a.Reportable = '1'") : QString());
}

// Bound in the order of the two placeholders in FromWhere: start, then end.
QVariantList Range(const AddressSelection& selection) { return {IsoDate(selection.start), IsoDate(selection.end)}; }

}  // namespace

void ScanAddressChanges(Db& db, const AddressSelection& selection,
                        const std::function<void(const AddressChangeEntry&)>& take) {
  // The trailing IN subquery becomes dAdded; its place at the end of the list is what the Col
  // positions depend on.
  const QString sql =
      QStringLiteral(
          "SELECT a.Control, a.BillNo, a.AddrID, a.Name, a.CoOwner, a.Addr1, a.Addr2, a.City, a.State, a.ZipCode, "
          "a.ZipCode2, a.Map3, a.Map4, a.Map5, a.ADate, a.Reason, "
          "m.Control, m.Map3, m.Map4, m.Map5, m.MapRef, m.Name, m.CoOwner, m.Addr1, m.Addr2, m.City, m.State, "
          "m.ZipCode, m.ZipCode2, a.Control IN (SELECT Control FROM TCAdds) ") +
      FromWhere(selection) + QStringLiteral(" ORDER BY ") + OrderBy(selection.order);
  // These persist across rows, so the before side prints once per run of consecutive rows with one
  // control. An order that separates a control's rows, such as Name, prints it again at each new
  // run.
  QString lastControl;
  bool first = true;
  db.scan(sql, Range(selection), [&](const QSqlQuery& row) {
    auto text = [&row](int i) { return row.value(i).toString(); };  // a null reads as empty
    AddressChangeEntry e;
    e.control = text(aControl);
    e.billNo = text(aBillNo);
    e.map3 = text(aMap3);
    e.map4 = text(aMap4);
    e.map5 = text(aMap5);
    // The change number printed as "Change #" in the entry's first line.
    e.addrId = row.value(aAddrID).toLongLong();
    e.name = text(aName);
    e.coOwner = text(aCoOwner);
    e.addr1 = text(aAddr1);
    e.addr2 = text(aAddr2);
    e.afterCity = AddressCityLine(text(aCity), text(aState), text(aZip), text(aZip2));
    e.changeDate = DateFromIso(row.value(aADate));
    e.reason = text(aReason);
    // The duplicate's name and address at the head of each run of one bill's entries.
    const bool onDuplicate = !row.value(mControl).isNull();
    // A row with no master data leaves every before field empty, so its left column prints blank.
    if ((first || e.control != lastControl) && onDuplicate) {
      e.beforeControl = QStringLiteral("Control #: ") + text(mControl);
      e.beforeMap = QStringLiteral("Map #: ") + text(mMap3) + QStringLiteral("-") + text(mMap4) + QStringLiteral("-") +
                    text(mMap5);
      e.beforeMapRef = QStringLiteral("Map Ref #: ") + text(mMapRef);
      e.beforeName = text(mName);
      e.beforeCoOwner = text(mCoOwner);
      e.beforeAddr1 = text(mAddr1);
      e.beforeAddr2 = text(mAddr2);
      e.beforeCity = AddressCityLine(text(mCity), text(mState), text(mZip), text(mZip2));
    }
    first = false;
    lastControl = e.control;
    // An added bill had no name and address before its first change.
    if (row.value(dAdded).toBool() && e.addrId == 1) {
      // Only change number 1 is cleared, and only the name and address; the control, map and map
      // ref lines of the run head stay.
      e.beforeName.clear();
      e.beforeCoOwner.clear();
      e.beforeAddr1.clear();
      e.beforeAddr2.clear();
      e.beforeCity.clear();
    }
    // Each entry is handed on as it is read, so a caller can print before the query finishes.
    take(e);
  });
}

std::vector<AddressChangeEntry> ReadAddressChanges(Db& db, const AddressSelection& selection) {
  std::vector<AddressChangeEntry> entries;
  // Keeps every entry in memory, in query order.
  ScanAddressChanges(db, selection, [&](const AddressChangeEntry& e) { entries.push_back(e); });
  return entries;
}

bool AnyAddressChanges(Db& db, const AddressSelection& selection) {
  // Uses the same FROM and WHERE as the scan, so it is true exactly when the scan would yield at
  // least one entry.
  return db
      .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 ") + FromWhere(selection) + QStringLiteral(")"), Range(selection))
      .toBool();
}

AddressReportHeader ReadAddressReportHeader(Db& db, const AddressSelection& selection, const QDate& runDate) {
  AddressReportHeader h;
  h.runDate = runDate;
  h.selection = selection;
  // Without an office key, district and ward keep their default values in the header.
  if (const auto key = ReadOfficeKey(db)) {
    h.district = key->district;
    h.ward = key->ward;
  }
  const auto twpboro = OfficeTwpboro(db);
  // Padded or cut to 30 characters so the rest of the second heading line keeps its columns; empty
  // when no TwpBoro record is found.
  h.municipalityName = FixedLeft(twpboro ? twpboro->text(QStringLiteral("TwpBoro")) : QString(), 30);
  return h;
}

QStringList AddressHeadingLines(const AddressReportHeader& h, int page) {
  // The page number is right-aligned in four places. The final empty string leaves a blank line
  // between the headings and the first entry.
  return {
      QStringLiteral("Date: ") + ShowDate(h.runDate) + Blanks(17) +
          QStringLiteral("Tax Collector Real Estate Address Change Report") + Blanks(13) + QStringLiteral("Page: ") +
          FormatRightAligned(page, QStringLiteral("###0")),
      h.district + QStringLiteral("-") + h.ward + QStringLiteral(" ") + h.municipalityName +
          QStringLiteral(" Transactions From ") + h.selection.startText.trimmed() + QStringLiteral(" To ") +
          h.selection.endText.trimmed() + Blanks(4) + FixedRight(AddressOrderTitle(h.selection.order), 21),
      kRule,
      Blanks(4) + QStringLiteral("B E F O R E   C H A N G E") + Blanks(27) + QStringLiteral("A F T E R    C H A N G E"),
      kRule,
      QString()};
}

// After the 4-blank indent, the before side fills a 50-character column and the after side starts
// two blanks later, at column 57; the first line's 30 plus 22 blanks reach the same column.
QStringList AddressEntryLines(const AddressChangeEntry& e) {
  const QString in = Blanks(4);
  QStringList lines;
  lines << in + FixedLeft(e.beforeControl, 30) + Blanks(22) + QStringLiteral("Change #: ") + QString::number(e.addrId);
  lines << in + FixedLeft(e.beforeMap, 30);
  lines << in + FixedLeft(e.beforeMapRef, 50);
  lines << in + FixedLeft(e.beforeName, 50) + Blanks(2) + e.name;
  // An optional line is written when either side has text.
  auto optional = [&](const QString& before, const QString& after) {
    // A line with neither side set is dropped, so entries differ in height and each is measured
    // before it prints.
    if (!before.trimmed().isEmpty() || !after.trimmed().isEmpty())
      lines << in + FixedLeft(before, 50) + Blanks(2) + after;
  };
  optional(e.beforeCoOwner, e.coOwner);
  optional(e.beforeAddr1, e.addr1);
  optional(e.beforeAddr2, e.addr2);
  // The city line always prints, even when both sides are blank.
  lines << in + FixedLeft(e.beforeCity, 50) + Blanks(2) + FixedLeft(e.afterCity, 50);
  lines << QStringLiteral("    Change Date: ") + ShowDate(e.changeDate) + Blanks(29) + QStringLiteral("Reason: ") +
               e.reason;
  // The closing empty line adds no height to BlockHeight, which stops at the rule.
  lines << QString() << kRule << QString();
  return lines;
}

namespace {
// A new heading is due before an entry past the page height less this.
constexpr double kAddressBottomMargin = 2000;
}  // namespace

// A fixed-pitch font keeps the FixedLeft columns aligned on the page.
void SetUpAddressReportSurface(Surface& s) {
  SetUpLandscapeReport(s, {QStringLiteral("Courier New"), 9, true, false, false, false});
}

namespace {

// The report's pages, drawn an entry at a time.
class AddressReportPages {
 public:
  // The heading lambda holds h by reference, so the header must outlive this object; startPage
  // runs before any entry prints.
  AddressReportPages(Surface& s, const AddressReportHeader& h)
      : s_(s),
        report_(
            s, kAddressBottomMargin, [this, &h](int page) { PrintLines(s_, AddressHeadingLines(h, page)); },
            PageNumbering::RunOn) {
    report_.startPage();
  }
  void print(const AddressChangeEntry& e, const std::function<void(const AddressChangeEntry&)>& listing) {
    // An entry is never split: the test is made before it, and an entry taller
    // than the margin left goes whole to the next page.
    const QStringList lines = AddressEntryLines(e);
    // The height passed excludes the entry's trailing blank line.
    report_.keepWhole(BlockHeight(s_, lines));
    // The listing callback may be empty; when set, it sees each entry after the page test and
    // before its lines print.
    if (listing) listing(e);
    PrintLines(s_, lines);
  }

 private:
  Surface& s_;
  LineReport report_;
};

}  // namespace

void DrawAddressReport(Surface& s, const AddressReportHeader& h, const std::vector<AddressChangeEntry>& entries,
                       const std::function<void(const AddressChangeEntry&)>& listing) {
  AddressReportPages pages(s, h);
  for (const AddressChangeEntry& e : entries) pages.print(e, listing);
}

void DrawAddressChanges(Db& db, Surface& s, const AddressReportHeader& h,
                        const std::function<void(const AddressChangeEntry&)>& listing) {
  // The pages object lives across the whole scan, so page numbers run on from row to row.
  AddressReportPages pages(s, h);
  ScanAddressChanges(db, h.selection, [&](const AddressChangeEntry& e) { pages.print(e, listing); });
}
