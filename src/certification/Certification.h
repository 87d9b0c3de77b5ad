#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "adjustments/BillHistory.h"
#include "db/BillVersion.h"
#include "db/Db.h"
#include "core/Items.h"
#include "core/Money.h"
#include "db/Office.h"
#include "platform/Prompter.h"

// Tax certifications: a title company asks what a parcel owes; the office
// looks the bill up, takes the search fee, prints the certificate and records
// it with its fee check. The work of the certification window, without the
// window.

// The office rows a certification reads: its settings row, its municipality
// and the names of the county special tax (0) and of the municipal special
// taxes (1 to 3, in TaxKey order), proper-cased.
struct CertificationOffice {
  OfficeKey key;
  Row millfile;  // the office's Millfile row
  Row twpboro;   // the office's tbl_Twpboro row
  std::array<QString, 4> specialTaxNames;
  Money fee() const { return millfile.money(QStringLiteral("CertFee")); }
};
// nullopt when the office's district, settings or municipality row is missing.
std::optional<CertificationOffice> ReadCertificationOffice(Db& db);

// Sums over a bill's receipts that were not voided: per item the face paid and
// the discount and penalty differences; per school installment the face and
// penalty parts. A bill without receipts sums to zero.
struct BillReceiptSums {
  ItemAmounts items;
  std::array<Money, 3> installmentFace{};
  std::array<Money, 3> installmentPenalty{};
};
BillReceiptSums ReadBillReceiptSums(Db& db, const QString& billNo, const QString& control);

// The bill number as the look-up seeks it: a number right-aligned in five
// characters ("12" -> "   12"), any other text as typed.
QString CertificationBillNumber(const QString& typed);

// What the look-up finds for a bill number: the bill with its history, its
// receipt sums, the certification number offered and the day's date.
struct CertificationLookUp {
  BillLookUpStatus status = BillLookUpStatus::NotOnFile;
  BillHistory bill;
  BillReceiptSums paid;
  QString nextCertNo;
  QDate today;
  bool found() const { return status == BillLookUpStatus::Found; }
};
CertificationLookUp LookUpCertificationBill(Db& db, const QString& billNo);

// One more than the highest certification number on file; "1" for none.
QString NextCertificationNumber(Db& db);
bool CertificationOnFile(Db& db, qint64 certNo);

// The certification boxes as typed. The checks rewrite the two amount boxes as
// the window shows them afterwards. `billNo` is the bill on screen: a reprint
// prints only a certification on file for it.
struct CertificationEntry {
  QString certNo, certDate, amountDue, amountPaid, checkNo, company;
  bool reprint = false;
  QString billNo;
};
struct CheckedCertification {
  qint64 certNo = 0;
  QDate certDate;
  Money amountDue, amountPaid;
  QString checkNo, company;
};
struct CertificationRefusal {
  QString text, title;
  MsgIcon icon = MsgIcon::Exclamation;
  QString focus;  // the box the focus goes back to
};
// The checks of Print in their order. nullopt and `out` filled when the entry
// may print.
std::optional<CertificationRefusal> CheckCertificationEntry(Db& db, CertificationEntry& entry,
                                                            CheckedCertification* out);

// The certification and, when a fee was paid, its check: both rows or neither.
// Recording takes the number before the certificate prints, so a number once
// printed is always on file: the row is marked not printed (NotPrinted 'Y')
// until MarkCertificationPrinted. A certificate whose print failed or was cut
// off keeps its number; a reprint prints it and clears the mark.
// A bill changed at another desk since `seen` was read is refused
// (ChangedAtAnotherDesk): the certificate would state what it no longer owes;
// so is a number taken at another desk since the entry was checked.
struct CertificationRecord {
  OfficeKey office;
  QString control, billNo, map, name;
  CheckedCertification cert;
};
void RecordCertification(Db& db, const CertificationRecord& record, const BillVersion& seen);
void MarkCertificationPrinted(Db& db, qint64 certNo);
// Whether the certification on file is marked not printed.
bool CertificationNotPrinted(Db& db, qint64 certNo);

// The companies that request certifications, found by name (without regard
// to case).
struct CertifyingCompany {
  QString name, addr1, addr2, city, state, zipCode, phone, fax, email;
};
QStringList CompanyNames(Db& db);
std::optional<CertifyingCompany> FindCompany(Db& db, const QString& name);
// Inserts a company of a new name, or rewrites every column but the name of
// the company on file.
void SaveCompany(Db& db, const CertifyingCompany& company);
