#pragma once
#include <QChar>
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "db/Db.h"
#include "core/Items.h"
#include "core/Money.h"

// The one door to the receipt tables: TCReceipt (one row per receipt posted),
// TCVoidReceipt (one row per receipt voided, its amounts with the sign turned)
// and TCReceiptNum (the day's running receipt sequence). Windows, reports and
// postings read and write receipts only through these functions.

// The four tables of receipt-like rows: receipts, voids, and their copies
// made when they are distributed.
enum class ReceiptTable { Receipt, Void, Dist, VoidDist };
inline constexpr std::array<ReceiptTable, 4> kReceiptTables = {ReceiptTable::Receipt, ReceiptTable::Void,
                                                               ReceiptTable::Dist, ReceiptTable::VoidDist};
const char* ReceiptTableName(ReceiptTable t);  // "TCReceipt", "TCVoidReceipt", ...
// The voided tables hold their rows' amounts negated; their counts are subtracted.
inline bool IsVoidTable(ReceiptTable t) { return t == ReceiptTable::Void || t == ReceiptTable::VoidDist; }

// The columns Query Receipts lists of each receipt (RecNum, RDate, Map as the
// three map parts joined, Total of the 27 item columns, the pay flags, UName).
QString ReceiptListingColumns();

// A receipt as posting writes it. Text columns are stored as the empty text
// when left null; the distribution keys start undistributed (six blanks).
struct NewReceipt {
  QString control, billNo;
  int adjNo = 0;
  QString recnum;
  QString name, map3, map4, map5;
  QDate received;  // RDate
  ItemAmounts amounts;
  Money overage, refund;
  QString payor, pAddr1, pAddr2, pCity, pState, pZipCode, pZipCode2;
  QString checknum;
  QChar cPayFlag = ' ', tPayFlag = ' ', sPayFlag = ' ';
  std::array<QString, 3> disbNum{QStringLiteral("      "), QStringLiteral("      "), QStringLiteral("      ")};
  std::array<Money, 3> payment{};
  std::array<Money, 3> penPayment{};
  std::array<QChar, 3> payFlag{QChar(' '), QChar(' '), QChar(' ')};
};

// Writes one TCReceipt row.
void InsertReceipt(Db& db, const NewReceipt& r);

// The receipt sequence TCReceiptNum holds (0 when it holds none), and storing
// the next one.
qint64 ReceiptSequence(Db& db);
void StoreReceiptSequence(Db& db, qint64 next);

// The receipt numbered exactly as given.
std::optional<Row> ReceiptByNumber(Db& db, const QString& recnum);
// The TCVoidReceipt row of a receipt; none when it was not voided.
std::optional<Row> VoidOfReceipt(Db& db, const QString& recnum);
// Whether the receipt has a TCVoidReceipt row.
bool ReceiptVoided(Db& db, const QString& recnum);

// Records the void of `receipt`: its TCVoidReceipt copy (the amounts with the
// sign turned, its distribution keys kept in RCDisbNum..., the void's own keys
// undistributed, the void date and reason typed, SysDate today) and the
// receipt's VDate set to today.
void RecordVoid(Db& db, const Row& receipt, const QDate& voidDate, const QString& reason, const QDate& today);

// Every receipt of the bill, voided ones included, in receipt-number order.
Rows ReceiptsOfBill(Db& db, const QString& billNo);
// The receipts of the bill and control without a TCVoidReceipt row, in
// receipt-number order.
Rows UnvoidedReceiptsOfBill(Db& db, const QString& billNo, const QString& control);
// The sums over the bill's receipts with no VDate of the 27 item columns and
// Payment1..3, PenPayment1..3 (named as the columns).
std::optional<Row> UnvoidedReceiptSums(Db& db, const QString& billNo, const QString& control);
// Whether the bill has a receipt or a paid refund on file.
bool BillHasPaymentHistory(Db& db, const QString& billNo);

// Distribution. The receipts (voids) up to a cut-off that pay the body and do
// not carry its key yet, in receipt-number order: the statement, bound to the
// last receipt number (for voids the last SysDate day, ISO).
QString PendingDistributionSql(bool voids, Body body);
// Stamps the body's key on one receipt (void): bound to the key and Recnum.
QString DistributionStampSql(bool voids, Body body);
// Takes the body's distribution key off every receipt and void carrying it.
void ClearDistributionKey(Db& db, Body body, const QString& key);

// Whole-district walks, streamed row by row (nothing is gathered).
using EachReceiptRow = std::function<void(const Row&)>;
// Per bill with receipts (voided ones included): BillNo and C, T, S, 1 when one
// of its receipts pays the county, the municipality, the school.
void ForEachBillsPaidBodies(Db& db, const EachReceiptRow& each);
// Every county-paying receipt by bill and receipt number: BillNo, Recnum,
// HasBill (its bill is on file), BillFlag (the bill's CPayFlag) and Voided.
void ForEachCountyReceiptByBill(Db& db, const EachReceiptRow& each);
// The latest county-paying receipt of every bill with adjustment rows: BillNo,
// the three pay flags and the columns named.
void ForEachLastCountyReceiptOfAdjustedBills(Db& db, const QStringList& columns, const EachReceiptRow& each);
// Every receipt in receipt-number order.
void ForEachReceipt(Db& db, const EachReceiptRow& each);

// The late-payer pass: the installment bills (SPayFlag "I") in bill-number
// order, each joined to its standing receipts that paid the school, in Recnum
// order (a bill without one comes once, with the receipt columns null).
extern const char* const kLatePayerPassSql;

// The receipt report's statements over a range, for streaming: `columns` and
// `where` name the void as v and the receipt as r. The voids come with one more
// column, whether their receipt is on file.
QString VoidsInRangeSql(const QString& columns, const QString& where, const QString& order);
QString ReceiptsInRangeSql(const QString& columns, const QString& where, const QString& order);
