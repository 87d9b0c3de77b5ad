/*
 * Looks up a bill's address history, checks each field of a new address, and posts the change.
 * LookUpAddressHistory finds the TCMaster row by bill number or control, records its version, and,
 * when CAddrFlag is 'A', loads its TCAddress rows to set the next AddrID. CheckNewAddress runs
 * CheckAddressField over the fields in a fixed order and stops at the first refusal.
 * PostAddressChange takes the version and AddrID from the look-up and, in one transaction, checks
 * the bill against that version, sets the flag and inserts the new row.
 */
#include "address/AddressChange.h"

#include "core/PublicFunctions.h"

AddressLookUp LookUpAddressHistory(Db& db, AddressKey key, const QString& value, AddressHistory* history) {
  const QString column = key == AddressKey::BillNo ? QStringLiteral("BillNo") : QStringLiteral("Control");
  auto master = db.queryOne(QStringLiteral("SELECT * FROM TCMaster WHERE %1 = ?").arg(column), {value});
  // With no matching bill, the history is left as it was.
  if (!master) return AddressLookUp::NotOnFile;
  AddressHistory h;
  h.master = *master;
  h.version = ReadBillVersion(db, h.master);
  if (master->text(QStringLiteral("CAddrFlag")) == QStringLiteral("A")) {
    h.changes = db.query(QStringLiteral("SELECT * FROM TCAddress WHERE BillNo = ? ORDER BY BillNo, AddrID"),
                         {master->text(QStringLiteral("BillNo"))});
    // The flag says changes exist but none were found; the history is still filled so the caller
    // has the bill and its version.
    if (h.changes.empty()) {
      if (history) *history = std::move(h);
      return AddressLookUp::ChangesMissing;
    }
    // The rows are ordered by AddrID within the one bill, so the last holds the largest: a last
    // AddrID of 3 gives 4.
    h.nextAddrId = int(h.changes.back().integer(QStringLiteral("AddrID"))) + 1;
  }
  if (history) *history = std::move(h);
  return AddressLookUp::Found;
}

namespace {

struct Message {
  const char* text;
  const char* title;
};

const Message kNameMissing{"Name Must Be Specified", "Enter Name"};
const Message kCityMissing{"City Must Be Specified", "Enter City"};
const Message kStateInvalid{"Invalid State", "Enter State"};
const Message kZipMissing{"Zip Code Must Be Specified", "Enter Zip Code"};
const Message kZipNotNumeric{"Zip Code Must Be Numeric", "Enter Zip Code"};
const Message kZipInvalid{"Invalid Zip Code", "Enter Zip Code"};
const Message kZip2NotNumeric{"Zip Code Extension Must Be Numeric", "Enter Zip Code Extension"};
const Message kZip2Invalid{"Invalid Zip Code Extension", "Enter Zip Code Extension"};
const Message kReasonMissing{"Reason must be specified", "Enter Reason"};

FieldRefusal Refuse(AddressField f, const Message& m, bool empties = false) {
  return {f, QString::fromLatin1(m.text), QString::fromLatin1(m.title), empties};
}

// Each of the first `count` positions holds a digit (a position past the end fails).
bool DigitsAt(const QString& text, int count) {
  // "123" with a count of 5 fails here before any digit is read.
  if (text.size() < count) return false;
  for (int i = 0; i < count; ++i)
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

std::optional<FieldRefusal> CheckAddressField(AddressField field, const QString& text, const QStringList& states) {
  const bool blank = text.trimmed().isEmpty();
  switch (field) {
    case AddressField::Name:
      if (blank) return Refuse(field, kNameMissing);
      break;
    case AddressField::City:
      if (blank) return Refuse(field, kCityMissing);
      break;
    case AddressField::State:
      // Letter for letter, case and all; the empty text passes.
      if (!text.isEmpty() && !states.contains(text, Qt::CaseSensitive)) return Refuse(field, kStateInvalid, true);
      break;
    case AddressField::ZipCode:
      if (blank) return Refuse(field, kZipMissing);
      // The order picks the message: "12a45" fails as not numeric; "1234" is numeric but fails as
      // invalid. Only the first five characters are checked, so "123456" passes.
      if (!IsNumericText(text)) return Refuse(field, kZipNotNumeric);
      if (!DigitsAt(text, 5)) return Refuse(field, kZipInvalid);
      break;
    case AddressField::ZipCode2:
      // The extension may be blank; only text that is present is checked.
      if (blank) break;
      if (!IsNumericText(text)) return Refuse(field, kZip2NotNumeric);
      if (!DigitsAt(text, 4)) return Refuse(field, kZip2Invalid);
      break;
    case AddressField::Reason:
      if (blank) return Refuse(field, kReasonMissing);
      break;
  }
  return std::nullopt;
}

std::optional<FieldRefusal> CheckNewAddress(const NewAddress& a, const QStringList& states) {
  // The first refusal in this order is the one returned, so a missing name is reported before a
  // missing city. CoOwner, Addr1 and Addr2 are not checked.
  const std::pair<AddressField, const QString*> fields[] = {
      {AddressField::Name, &a.name},       {AddressField::City, &a.city},         {AddressField::State, &a.state},
      {AddressField::ZipCode, &a.zipCode}, {AddressField::ZipCode2, &a.zipCode2}, {AddressField::Reason, &a.reason},
  };
  for (const auto& [field, text] : fields)
    if (auto refusal = CheckAddressField(field, *text, states)) return refusal;
  return std::nullopt;
}

QString ReasonWithUsps(const QString& reason) {
  static const QString suffix = QStringLiteral(" USPS Address Change");
  // Trimmed again after the cut, so no second blank stands before the suffix.
  const QString kept = reason.trimmed().left(kReasonLength - suffix.size()).trimmed();
  // This trim matters only when nothing of the reason is kept: it drops the suffix's leading
  // blank, so a blank reason gives "USPS Address Change".
  return (kept + suffix).trimmed();
}

QStringList StateCodes(Db& db) {
  QStringList states;
  db.forEach(QStringLiteral("SELECT State FROM tbl_States"), {},
             [&](const Row& r) { states << r.text(QStringLiteral("State")); });
  return states;
}

void PostAddressChange(Db& db, const Row& master, int addrId, const NewAddress& a, const QDate& day,
                       const BillVersion& seen) {
  const QString billNo = master.text(QStringLiteral("BillNo"));
  auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  // Text columns take the empty text, never a null.
  auto text = [](const QString& t) { return QVariant(t.isNull() ? QStringLiteral("") : t); };
  Transaction tx(db);
  // The check against the version read comes inside the transaction and before any write, so the
  // check and the writes are committed together.
  RequireBillAsRead(db, seen);
  db.exec(QStringLiteral("UPDATE TCMaster SET CAddrFlag = 'A' WHERE BillNo = ?"), {billNo});
  // Map3 to Map5 are copied trimmed from the bill. Reportable is set whenever the USPS flag is
  // set, so a USPS change is always reportable.
  db.exec(QStringLiteral("INSERT INTO TCAddress (Control, BillNo, AddrID, Name, Map3, Map4, Map5, CoOwner, Addr1, "
                         "Addr2, City, State, ZipCode, ZipCode2, ADate, Reason, Reportable, USPS) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          {master.text(QStringLiteral("Control")), billNo, addrId, text(a.name),
           master.text(QStringLiteral("Map3")).trimmed(), master.text(QStringLiteral("Map4")).trimmed(),
           master.text(QStringLiteral("Map5")).trimmed(), text(a.coOwner), text(a.addr1), text(a.addr2), text(a.city),
           text(a.state), text(a.zipCode), text(a.zipCode2), DateValue(day), text(a.reason),
           flag(a.reportable || a.usps), flag(a.usps)});
  tx.commit();
}
