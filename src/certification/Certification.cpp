/*
 * Holds the data side of tax certification. It reads the office's settings and special-tax names,
 * looks up a bill with its unvoided receipt sums and the next certification number, and checks the
 * typed entry in a fixed order, returning only the first refusal. RecordCertification writes the
 * certification, and the check when money was paid, in one transaction. It re-checks the bill and
 * the number there, because both were read earlier. The record starts as not printed until
 * MarkCertificationPrinted clears that mark. Company names and addresses are kept in TCCompany,
 * where saving updates an existing name or inserts a new one.
 */
#include "certification/Certification.h"
#include "db/ItemRows.h"

#include <limits>

#include "db/Receipts.h"
#include "platform/Clock.h"
#include "core/PublicFunctions.h"

namespace {

const QString kEnterCertNo = QStringLiteral("Enter Certification Number");

QString CertificationOnFileText(qint64 certNo) {
  return QStringLiteral(
             "Certification # %1 is already on file. Enter another number, or tick Reprint to print it again.")
      .arg(certNo);
}

// A text column takes an empty box as the empty text, never as a null.
QVariant Text(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }

// Digits only, at most 18 of them, above zero.
std::optional<qint64> PositiveWholeNumber(const QString& text) {
  // The limit of 18 characters keeps every accepted value below the 64-bit maximum, so toLongLong
  // cannot overflow.
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 18) return std::nullopt;
  // Checking above '9' refuses the digits of other scripts that isDigit accepts, leaving only 0 to
  // 9. Leading zeros pass, so "007" gives 7.
  for (QChar c : t)
    if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
  const qint64 n = t.toLongLong();
  // All zeros, as in "0" or "000", is refused here.
  if (n <= 0) return std::nullopt;
  return n;
}

}  // namespace

std::optional<CertificationOffice> ReadCertificationOffice(Db& db) {
  auto rows = ReadOfficeRows(db);
  if (!rows) return std::nullopt;
  // With no office rows the whole read fails. Otherwise the special-tax names start empty.
  CertificationOffice office{rows->key, rows->millfile, rows->twpboro, {}};
  // Slot 0 holds the county's special tax from the county Millfile row; it stays empty when there
  // is no such row.
  if (auto county = CountyMillfile(db))
    office.specialTaxNames[0] = ProperCase(county->text(QStringLiteral("S1TaxName")));
  size_t i = 0;
  for (const Row& tax : OfficeSpecialTaxes(db)) {
    // The count goes up before it is used, so the office's first three special taxes fill slots 1
    // to 3 and a fourth ends the loop.
    if (++i > 3) break;
    office.specialTaxNames[i] = ProperCase(tax.text(QStringLiteral("Desc1")));
  }
  return office;
}

BillReceiptSums ReadBillReceiptSums(Db& db, const QString& billNo, const QString& control) {
  const auto row = UnvoidedReceiptSums(db, billNo, control);
  BillReceiptSums t;
  // With no unvoided receipt row, every sum keeps its default value.
  if (!row) return t;
  t.items = ItemAmountsOf(*row);
  // Installment i reads Payment(i+1) and PenPayment(i+1), so index 0 holds Payment1 and
  // PenPayment1.
  for (size_t i = 0; i < 3; ++i) {
    t.installmentFace[i] = row->money(QStringLiteral("Payment%1").arg(i + 1));
    t.installmentPenalty[i] = row->money(QStringLiteral("PenPayment%1").arg(i + 1));
  }
  return t;
}

QString CertificationBillNumber(const QString& typed) { return FormatRightAligned(typed, QStringLiteral("####0")); }

CertificationLookUp LookUpCertificationBill(Db& db, const QString& billNo) {
  CertificationLookUp result;
  BillLookUp found = ReadBillHistory(db, billNo);
  result.status = found.status;
  // For any status but Found, only the status is returned.
  if (found.status != BillLookUpStatus::Found) return result;
  result.bill = std::move(found.bill);
  // The receipts are summed by the bill number and control of the master row that was found.
  result.paid = ReadBillReceiptSums(db, result.bill.master.text(QStringLiteral("BillNo")),
                                    result.bill.master.text(QStringLiteral("Control")));
  // The suggested number and today's date are read at lookup time. RecordCertification checks the
  // number again, because another record may take it in the meantime.
  result.nextCertNo = NextCertificationNumber(db);
  result.today = Clock::today();
  return result;
}

QString NextCertificationNumber(Db& db) {
  // Takes the highest CertNo read as a whole number and adds one; for example, a highest of 41
  // gives "42".
  const QVariant highest = db.scalar(QStringLiteral("SELECT max(CAST(CertNo AS INTEGER)) FROM TCCertification"));
  if (highest.isNull()) return QStringLiteral("1");
  const qint64 n = highest.toLongLong();
  // An empty table, a negative highest number or one at the top of the 64-bit range falls back to
  // "1".
  if (n >= std::numeric_limits<qint64>::max() - 1 || n < 0) return QStringLiteral("1");
  return QString::number(n + 1);
}

bool CertificationOnFile(Db& db, qint64 certNo) {
  return db.scalar(QStringLiteral("SELECT count(*) FROM TCCertification WHERE CertNo = ?"), {QString::number(certNo)})
             .toLongLong() > 0;
}

// Checks run in the order of the boxes: date, amount due, amount paid, check number, company, then
// certification number. The entry is changed in place. A blank amount paid becomes "0", and both
// amounts are rewritten with the money mask, for example "1234.5" becomes "$1,234.50". The checked
// values go to out only when every check passes and out is not null.
std::optional<CertificationRefusal> CheckCertificationEntry(Db& db, CertificationEntry& e, CheckedCertification* out) {
  const QString money = QStringLiteral("$###,##0.00");
  const auto date = ParseTypedDate(e.certDate);
  if (!date)
    return CertificationRefusal{QStringLiteral("Certification date must be specified"),
                                QStringLiteral("Enter Certification Date"), MsgIcon::Exclamation,
                                QStringLiteral("txtCertDate")};
  if (e.amountDue.isEmpty())
    return CertificationRefusal{QStringLiteral("Amount due must be specified"), QStringLiteral("Enter Amount Due"),
                                MsgIcon::Exclamation, QStringLiteral("txtAmountDue")};
  const auto due = Money::parse(e.amountDue);
  if (!due)
    return CertificationRefusal{QStringLiteral("Amount due must be numeric"), QStringLiteral("Enter Amount Due"),
                                MsgIcon::Exclamation, QStringLiteral("txtAmountDue")};
  if (*due < Money())
    return CertificationRefusal{QStringLiteral("Amount due may not be negative"), QStringLiteral("Enter Amount Due"),
                                MsgIcon::Exclamation, QStringLiteral("txtAmountDue")};
  if (e.amountPaid.trimmed().isEmpty()) e.amountPaid = QStringLiteral("0");
  const auto paid = Money::parse(e.amountPaid);
  if (!paid)
    return CertificationRefusal{QStringLiteral("Amount paid must be numeric"), QStringLiteral("Enter Amount Paid"),
                                MsgIcon::Exclamation, QStringLiteral("txtAmountPaid")};
  if (*paid < Money())
    return CertificationRefusal{QStringLiteral("Amount paid may not be negative"), QStringLiteral("Enter Amount Paid"),
                                MsgIcon::Exclamation, QStringLiteral("txtAmountPaid")};
  e.amountDue = FormatMask(*due, money);
  e.amountPaid = FormatMask(*paid, money);
  const bool checkEntered = !e.checkNo.trimmed().isEmpty();
  // Paid money needs a check number, and a check number needs paid money. For example, paid 25
  // with no check number is refused, and paid 0 with check 1001 is refused.
  if (!paid->isZero() && !checkEntered)
    return CertificationRefusal{QStringLiteral("Check # or Cash must be specified"),
                                QStringLiteral("Enter Check Number"), MsgIcon::Exclamation,
                                QStringLiteral("txtCheckNo")};
  if (paid->isZero() && checkEntered)
    return CertificationRefusal{QStringLiteral("Amount Paid must be greater than zero"),
                                QStringLiteral("Enter Check Number"), MsgIcon::Exclamation,
                                QStringLiteral("txtAmountPaid")};
  // A missing company is the only refusal shown with the critical icon.
  if (e.company.isEmpty())
    return CertificationRefusal{QStringLiteral("Requested by (Company) must be specified"),
                                QStringLiteral("Enter Requested By"), MsgIcon::Critical, QStringLiteral("cboCompany")};
  // The certification number identifies the certificate on file.
  const auto certNo = PositiveWholeNumber(e.certNo);
  if (!certNo)
    return CertificationRefusal{QStringLiteral("Certification # must be a whole number greater than zero"),
                                kEnterCertNo, MsgIcon::Exclamation, QStringLiteral("txtCertNo")};
  // A new certification must take an unused number, while a reprint must name one that is already
  // on file.
  if (!e.reprint && CertificationOnFile(db, *certNo))
    return CertificationRefusal{CertificationOnFileText(*certNo), kEnterCertNo, MsgIcon::Exclamation,
                                QStringLiteral("txtCertNo")};
  // A reprint prints a number again only for the bill it was issued for.
  if (e.reprint) {
    const auto onFile =
        db.queryOne(QStringLiteral("SELECT BillNo FROM TCCertification WHERE CertNo = ?"), {QString::number(*certNo)});
    if (!onFile)
      return CertificationRefusal{
          QStringLiteral("Certification # %1 is not on file. Only a certification on file can be reprinted; clear "
                         "Reprint to issue a new one.")
              .arg(*certNo),
          kEnterCertNo, MsgIcon::Exclamation, QStringLiteral("txtCertNo")};
    // An empty bill number skips the bill comparison. The stored number is compared untrimmed and
    // is trimmed only for the message.
    if (!e.billNo.isEmpty() && onFile->text(QStringLiteral("BillNo")) != e.billNo)
      return CertificationRefusal{QStringLiteral("Certification # %1 on file is for bill %2, not for this bill.")
                                      .arg(*certNo)
                                      .arg(onFile->text(QStringLiteral("BillNo")).trimmed()),
                                  kEnterCertNo, MsgIcon::Exclamation, QStringLiteral("txtCertNo")};
  }
  if (out) *out = CheckedCertification{*certNo, *date, *due, *paid, e.checkNo, e.company};
  return std::nullopt;
}

void RecordCertification(Db& db, const CertificationRecord& r, const BillVersion& seen) {
  Transaction t(db);
  // The bill check and the number check both run inside the same transaction as the inserts.
  RequireBillAsRead(db, seen);
  // Another desk may have taken the number since the entry was checked.
  if (CertificationOnFile(db, r.cert.certNo)) throw ChangedAtAnotherDesk(CertificationOnFileText(r.cert.certNo));
  // SCBillNo is written as five spaces. NotPrinted starts as 'Y' until MarkCertificationPrinted
  // empties it.
  db.exec(
      QStringLiteral("INSERT INTO TCCertification (District, Ward, Control, BillNo, SCBillNo, Map, Name, CertNo, "
                     "CheckNo, AmountDue, AmountPaid, Company, CertDate, NotPrinted) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Y')"),
      {Text(r.office.district), Text(r.office.ward), Text(r.control), Text(r.billNo), QStringLiteral("     "),
       Text(r.map), Text(r.name), QString::number(r.cert.certNo), Text(r.cert.checkNo), r.cert.amountDue.toVariant(),
       r.cert.amountPaid.toVariant(), Text(r.cert.company), DateValue(r.cert.certDate)});
  // A check row, with status 'N', is added only when more than zero was paid, matching the rule
  // that paid money needs a check number.
  if (r.cert.amountPaid > Money())
    db.exec(QStringLiteral("INSERT INTO TCTaxCertChecks (CertNo, CertDate, CheckNo, Company, Amount, CheckStatus) "
                           "VALUES (?, ?, ?, ?, ?, 'N')"),
            {QString::number(r.cert.certNo), DateValue(r.cert.certDate), Text(r.cert.checkNo), Text(r.cert.company),
             r.cert.amountPaid.toVariant()});
  // Both inserts are committed together here; a throw before this line leaves commit uncalled.
  t.commit();
}

bool CertificationNotPrinted(Db& db, qint64 certNo) {
  // Any non-empty NotPrinted value counts as not yet printed.
  return db.scalar(QStringLiteral("SELECT count(*) FROM TCCertification WHERE CertNo = ? AND NotPrinted <> ''"),
                   {QString::number(certNo)})
             .toLongLong() > 0;
}

void MarkCertificationPrinted(Db& db, qint64 certNo) {
  // A certification already marked printed is not written again (a reprint on a read-only file).
  if (!CertificationNotPrinted(db, certNo)) return;
  db.exec(QStringLiteral("UPDATE TCCertification SET NotPrinted = '' WHERE CertNo = ?"), {QString::number(certNo)});
}

QStringList CompanyNames(Db& db) {
  QStringList names;
  // Names are returned sorted by Name, as the query orders them.
  for (const Row& r : db.query(QStringLiteral("SELECT Name FROM TCCompany ORDER BY Name"))) names << r.text("Name");
  return names;
}

std::optional<CertifyingCompany> FindCompany(Db& db, const QString& name) {
  auto r = db.queryOne(QStringLiteral("SELECT * FROM TCCompany WHERE Name = ?"), {name});
  if (!r) return std::nullopt;
  return CertifyingCompany{r->text("Name"),    r->text("Addr1"), r->text("Addr2"), r->text("City"), r->text("State"),
                           r->text("ZipCode"), r->text("Phone"), r->text("Fax"),   r->text("EMail")};
}

void SaveCompany(Db& db, const CertifyingCompany& c) {
  Transaction t(db);
  // Whether the name already exists decides between update and insert. The name itself is never
  // changed, only the fields stored with it.
  if (FindCompany(db, c.name))
    db.exec(QStringLiteral("UPDATE TCCompany SET Addr1 = ?, Addr2 = ?, City = ?, State = ?, ZipCode = ?, Phone = ?, "
                           "Fax = ?, EMail = ? WHERE Name = ?"),
            {Text(c.addr1), Text(c.addr2), Text(c.city), Text(c.state), Text(c.zipCode), Text(c.phone), Text(c.fax),
             Text(c.email), Text(c.name)});
  else
    db.exec(QStringLiteral("INSERT INTO TCCompany (Name, Addr1, Addr2, City, State, ZipCode, Phone, Fax, EMail) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Text(c.name), Text(c.addr1), Text(c.addr2), Text(c.city), Text(c.state), Text(c.zipCode), Text(c.phone),
             Text(c.fax), Text(c.email)});
  t.commit();
}
