#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "db/Db.h"

class Surface;

// The change-of-address report: the name and address changes of a date range,
// each beside the bill's name and address on the duplicate, in one of five
// orders, on request only the changes reportable to assessment. 103 columns of
// Courier New 9 bold on a landscape page, printed or previewed.

enum class AddressOrder { MapRef, Control, Map, Name, BillNo };
// "Map Ref. Number Order", "Control Nummber Order", "Map Number Order",
// "Name Order", "Bill Nummber Order".
QString AddressOrderTitle(AddressOrder order);

// One change as the report lists it. The before column holds the bill's
// duplicate name and address at the head of each run of one bill's entries and
// is blank below it; an added bill's change 1 keeps only the three number
// lines.
struct AddressChangeEntry {
  // progress display
  QString control, billNo, map3, map4, map5;
  // before column
  QString beforeControl, beforeMap, beforeMapRef, beforeName, beforeCoOwner, beforeAddr1, beforeAddr2, beforeCity;
  // after column: the change as recorded
  qint64 addrId = 0;
  QString name, coOwner, addr1, addr2, afterCity;
  QDate changeDate;
  QString reason;
};

struct AddressSelection {
  QDate start, end;
  QString startText, endText;  // as the heading prints them
  AddressOrder order = AddressOrder::MapRef;
  bool reportableOnly = false;
};

// The changes of the range in the order, before and after filled, handed to
// `take` one at a time as they are read (nothing is kept between them). The
// Map Ref order lists only changes whose bill is on the duplicate (it sorts by
// the bill's MapRef); in the other orders a change whose bill is missing gets
// a blank before column.
void ScanAddressChanges(Db& db, const AddressSelection& selection,
                        const std::function<void(const AddressChangeEntry&)>& take);
// The same changes gathered in a list.
std::vector<AddressChangeEntry> ReadAddressChanges(Db& db, const AddressSelection& selection);
// Whether the selection lists any change at all.
bool AnyAddressChanges(Db& db, const AddressSelection& selection);

// The city line of a bill or a change: "CITY, ST.  12345", with "-" and the
// extension when there is one, in 50 characters.
QString AddressCityLine(const QString& city, const QString& state, const QString& zip, const QString& zip2);

struct AddressReportHeader {
  QDate runDate;
  QString district, ward;
  QString municipalityName;  // 30 characters
  AddressSelection selection;
};
AddressReportHeader ReadAddressReportHeader(Db& db, const AddressSelection& selection, const QDate& runDate);

// The six lines of a page heading (the last one empty).
QStringList AddressHeadingLines(const AddressReportHeader& h, int page);
// The 9 to 12 lines of one entry.
QStringList AddressEntryLines(const AddressChangeEntry& e);

// Letter, landscape, Courier New 9 bold.
void SetUpAddressReportSurface(Surface& s);
// The report from the surface's current page; a new heading starts a page when
// the print position has passed the page height less 2000 twips before an
// entry. `listing` is told each entry as it is listed.
void DrawAddressReport(Surface& s, const AddressReportHeader& h, const std::vector<AddressChangeEntry>& entries,
                       const std::function<void(const AddressChangeEntry&)>& listing = {});
// The same report of the header's selection, each change drawn as it is read
// and let go: the run holds one change, not the range's.
void DrawAddressChanges(Db& db, Surface& s, const AddressReportHeader& h,
                        const std::function<void(const AddressChangeEntry&)>& listing = {});
