#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "db/BillVersion.h"
#include "db/Db.h"

// A bill's owner name and mailing address keep their history: the TCMaster row
// holds them as first issued, each change appends a TCAddress row, and the row
// with the highest AddrID is the current name and address everywhere.

// A bill and its address changes, as the address-change window steps through them.
struct AddressHistory {
  Row master;          // the TCMaster row
  Rows changes;        // its TCAddress rows in AddrID order
  int nextAddrId = 1;  // the AddrID the next change takes: the last one's plus 1
  BillVersion version;  // the bill as read, for the posting's check
};

enum class AddressKey { BillNo, Control };
enum class AddressLookUp { Found, NotOnFile, ChangesMissing };

// Looks a bill up by its bill number (as stored, right-aligned) or its control
// number (as typed). ChangesMissing: the bill is flagged as changed
// (CAddrFlag 'A') but has no TCAddress row.
AddressLookUp LookUpAddressHistory(Db& db, AddressKey key, const QString& value, AddressHistory* history);

// The new-address boxes of the window and the reason, flags and text as typed.
struct NewAddress {
  QString name, coOwner, addr1, addr2, city, state, zipCode, zipCode2, reason;
  bool reportable = false;
  bool usps = false;
};

// The checks of the new address, in the order of the screen.
enum class AddressField { Name, City, State, ZipCode, ZipCode2, Reason };

struct FieldRefusal {
  AddressField field;
  QString message;
  QString title;
  bool emptiesBox = false;  // an unknown state is emptied after its message
};

// The check of one box; `states` is the list of the state box (tbl_States).
std::optional<FieldRefusal> CheckAddressField(AddressField field, const QString& text, const QStringList& states);
// Every check of a change before it is posted, in screen order; the first refusal.
std::optional<FieldRefusal> CheckNewAddress(const NewAddress& address, const QStringList& states);

// The reason with " USPS Address Change" added, trimmed, and never longer than
// the reason's 50 characters: a long reason is cut to make room.
QString ReasonWithUsps(const QString& reason);
inline constexpr int kReasonLength = 50;

// The state codes of tbl_States in stored order.
QStringList StateCodes(Db& db);

// Records the change, all or nothing: CAddrFlag 'A' on the bill and the
// TCAddress row numbered `addrId` with the texts as typed, the map number of
// the bill (trimmed), the day, and Reportable ('1' also whenever USPS is '1').
// A bill changed at another desk since `seen` was read is refused
// (ChangedAtAnotherDesk).
void PostAddressChange(Db& db, const Row& master, int addrId, const NewAddress& address, const QDate& day,
                       const BillVersion& seen);
