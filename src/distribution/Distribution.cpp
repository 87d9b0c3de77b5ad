/*
 * Carries out distributions of a body and the numbering of refund distributions in the database.
 * DistributeBody opens one Transaction, checks the window's view with RequireDistributionAsRead,
 * then runs DistributeTable twice, first for receipts and then for voids. Each pass selects the
 * pending rows, has RowMaker turn each into a distribution row bound to a Prepared insert, and
 * stamps the source with the key. The tbl_DisbDates row is written last, then the transaction
 * commits. ReverseDistribution removes the same things by key, and refund keys are derived from
 * the highest TCRefund.DisbNum and guarded by counting refunds filed under a key.
 */
#include "distribution/Distribution.h"

#include <stdexcept>
#include <string>

#include <QSqlError>
#include <QSqlQuery>

#include "core/PayFlag.h"
#include "db/Office.h"
#include "db/Receipts.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"

namespace {

// Flag text written into each pay-flag column that is not the distributed body's own, and into the
// installment flags of non-school rows.
const QString kBlankFlag = PayFlag(PayFlag::None).text();

// False when the settings row is missing or the named rate is zero, so an absent row never marks a
// body as collected for.
bool RateSet(const std::optional<Row>& row, const char* column) {
  return row && !row->decimal(QString::fromLatin1(column)).isZero();
}

// The insert of one distribution row of a body. School rows also carry the
// installment amounts; the other bodies' rows leave them at 0.
QString DistributionInsert(const QString& table, Body body) {
  // This order is the order RowMaker::values appends values: CTS, identity columns, three per
  // kTaxItems entry, flags, the three DisbNum columns, school installments, then overage and
  // refund. Changing one side alone shifts values into the wrong columns.
  QStringList columns = {QStringLiteral("CTS"),   QStringLiteral("Control"), QStringLiteral("BillNo"),
                         QStringLiteral("AdjNo"), QStringLiteral("Recnum"),  QStringLiteral("Name"),
                         QStringLiteral("Map3"),  QStringLiteral("Map4"),    QStringLiteral("Map5")};
  columns << ItemColumns();
  columns << QStringLiteral("CPayFlag") << QStringLiteral("TPayFlag") << QStringLiteral("SPayFlag")
          << QStringLiteral("Pay1Flag") << QStringLiteral("Pay2Flag") << QStringLiteral("Pay3Flag")
          << QStringLiteral("CDisbNum") << QStringLiteral("TDisbNum") << QStringLiteral("SDisbNum");
  if (body == Body::School)
    columns << QStringLiteral("Payment1") << QStringLiteral("Payment2") << QStringLiteral("Payment3")
            << QStringLiteral("PenPayment1") << QStringLiteral("PenPayment2") << QStringLiteral("PenPayment3");
  columns << QStringLiteral("Overage") << QStringLiteral("Refund");
  QStringList marks;
  // One positional placeholder per column, so each run binds exactly as many values as there are
  // columns.
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", "));
}

// One statement prepared once and run for many rows.
class Prepared {
 public:
  // Preparing in the constructor makes a bad statement throw before any row is written.
  Prepared(Db& db, const QString& sql) : sql_(sql), query_(db.handle()) {
    if (!query_.prepare(sql)) ThrowDbError(query_.lastError(), sql);
  }
  // Values bind by 0-based position, in placeholder order.
  void run(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) query_.bindValue(i, values[i]);
    if (!query_.exec()) ThrowDbError(query_.lastError(), sql_);
  }

 private:
  QString sql_;
  QSqlQuery query_;
};

// How a distribution row of a body is made from a receipt (or void) row: the
// position in the selected row of each value copied, looked up once.
class RowMaker {
 public:
  // Positions are looked up once from the first pending row's record, because every row of the
  // same query shares that layout. indexOf gives -1 for a column the query did not select.
  RowMaker(Body body, const Row& first, const QString& key) : body_(body), key_(key) {
    auto at = [&first](const QString& column) { return first.record().indexOf(column); };
    for (const char* c : {"Control", "BillNo", "AdjNo", "Recnum", "Name", "Map3", "Map4", "Map5"})
      identity_ << at(QString::fromLatin1(c));
    // Items of other bodies get -1, which values() turns into zero amounts, so a row carries only
    // this body's money.
    for (const TaxItem& item : kTaxItems)
      for (const char* c : {item.face, item.discount, item.penalty})
        items_ << (item.body == body ? at(QString::fromLatin1(c)) : -1);
    // Kept in kBodies order, the same order values() walks with b.
    for (Body b : kBodies) payFlags_ << at(PayFlagColumn(b));
    for (const char* c : {"Pay1Flag", "Pay2Flag", "Pay3Flag"}) installmentFlags_ << at(QString::fromLatin1(c));
    for (const char* c : {"Payment1", "Payment2", "Payment3", "PenPayment1", "PenPayment2", "PenPayment3"})
      installments_ << at(QString::fromLatin1(c));
    overage_ = at(QStringLiteral("Overage"));
    refund_ = at(QStringLiteral("Refund"));
  }

  // Produces the values in DistributionInsert's column order for the same body.
  QVariantList values(const Row& source) const {
    auto money = [&source](int i) { return Money::fromVariant(source.valueAt(i)).toVariant(); };
    auto text = [&source](int i) { return source.valueAt(i).toString(); };
    QVariantList v;
    v.reserve(60);
    // The CTS column gets the body's letter.
    v << QString(QChar(BodyLetter(body_)));
    for (int i : identity_) v << source.valueAt(i);
    for (int i : items_) v << (i >= 0 ? money(i) : Money().toVariant());
    // Overage and refund ride on the first body the receipt pays, in the
    // order county, municipality, school.
    bool carries = true;
    // Example: on a school row of a receipt whose county flag is set, overage and refund are zero.
    // The county row already carries them, since index 0 has no body before it and so always
    // carries.
    for (int b = 0; b < int(kBodies.size()); ++b) {
      const QString flag = text(payFlags_[b]);
      const bool own = kBodies[size_t(b)] == body_;
      v << (own ? flag : kBlankFlag);
      if (b < BodyIndex(body_) && PayFlag::fromText(flag).isSet()) carries = false;
    }
    // Only school rows carry installment flags. The other bodies' rows get the blank flag.
    for (int i : installmentFlags_) v << (body_ == Body::School ? text(i) : kBlankFlag);
    // The body's own DisbNum column gets the key and the other two get six blanks, so their shares
    // stay pending for their own distributions.
    for (Body b : kBodies) v << (b == body_ ? key_ : kUndistributedKey);
    if (body_ == Body::School)
      for (int i : installments_) v << money(i);
    v << (carries ? money(overage_) : Money().toVariant()) << (carries ? money(refund_) : Money().toVariant());
    return v;
  }

 private:
  Body body_;
  QString key_;
  QList<int> identity_, items_, payFlags_, installmentFlags_, installments_;
  int overage_ = -1, refund_ = -1;
};

// Copies each pending receipt (or void) into the distribution table and stamps it.
int DistributeTable(Db& db, const QString& distributionTable, Body body, const QString& key, const QString& cutOff,
                    bool isVoid, const DistributionProgress& progress) {
  // Which rows count as pending is decided by PendingDistributionSql, bound to the cut-off.
  const Rows pending = db.query(PendingDistributionSql(isVoid, body), {cutOff});
  // Returns before any statement is prepared, which also spares RowMaker an empty first row.
  if (pending.empty()) return 0;
  Prepared insert(db, DistributionInsert(distributionTable, body));
  Prepared stamp(db, DistributionStampSql(isVoid, body));
  // The first row only supplies column positions for all rows.
  const RowMaker maker(body, pending.front(), key);
  const int recnum = pending.front().record().indexOf(QStringLiteral("Recnum"));
  for (const Row& source : pending) {
    const QString number = source.valueAt(recnum).toString();
    // The callback is optional and hears of each row before its insert.
    if (progress) progress(number, isVoid);
    insert.run(maker.values(source));
    // Writing the key into the source row means a later run no longer finds it pending.
    stamp.run({key, number});
  }
  return int(pending.size());
}

}  // namespace

// An empty year read from the database falls back to the start-up gTaxYear.
QString DistributionTaxYear(Db& db) {
  const QString year = ReadTaxYear(db);
  return year.isEmpty() ? gTaxYear : year;
}

QString DistributionKey(const QString& taxYear, int number) {
  // Number 0 makes the tax year followed by "00", the key the refund functions treat as not yet
  // distributed.
  return FourCharacterYear(taxYear) + FormatMask(Decimal::fromInt(number), QStringLiteral("00"));
}

// Text IsNumericText rejects gives an empty result. Otherwise commas, dollar signs, spaces and one
// leading plus are stripped so Decimal::parse sees a bare number, e.g. "+5" becomes "5" and then
// "05".
QString TwoDigitNumber(const QString& text) {
  if (!IsNumericText(text)) return QString();
  QString t = text;
  t.remove(',').remove('$').remove(' ');
  if (t.startsWith('+')) t.remove(0, 1);
  const auto value = Decimal::parse(t);
  return value ? FormatMask(*value, QStringLiteral("00")) : QString();
}

// School, and any value outside the listed cases, leaves the switch and gets "School".
QString BodyWord(Body body) {
  switch (body) {
    case Body::County: return QStringLiteral("County");
    case Body::Municipal: return QStringLiteral("Twp/Boro/City");
    case Body::School: break;
  }
  return QStringLiteral("School");
}

BodySet DistributableBodies(Db& db) {
  const auto county = CountyMillfile(db);
  const auto office = OfficeMillfile(db);
  bool specialTax = false;
  const Rows specials = OfficeSpecialTaxes(db);
  // The bill has room for three special taxes; further rows play no part.
  for (size_t i = 0; i < specials.size() && i < 3; ++i)
    if (!specials[i].decimal(QStringLiteral("Mill")).isZero()) specialTax = true;
  // Starts with every body off; each is then set from the rates.
  BodySet set{};
  set[BodyIndex(Body::County)] = RateSet(county, "SMR") || RateSet(county, "S1MR") || RateSet(office, "LMR");
  set[BodyIndex(Body::Municipal)] = RateSet(office, "TMR") || specialTax;
  // A named school debt tax counts even while the school rate itself is zero.
  set[BodyIndex(Body::School)] =
      RateSet(office, "SMR") || (office && !office->text(QStringLiteral("S1TaxName")).trimmed().isEmpty());
  return set;
}

std::optional<DistributionDates> LastDistribution(Db& db, Body body) {
  const DistributionVersion last = ReadDistributionVersion(db, body);
  // A body with nothing on file gives nullopt.
  if (!last.any) return std::nullopt;
  return DistributionDates{last.number, last.disbDate, last.depositDate};
}

// Checks run in order and return at the first problem: the date, its order against the previous
// date, the 99 limit, the number's form, its sequence, then the deposit date.
std::optional<EntryProblem> CheckDistributionEntry(Body body, DistributionEntry& e) {
  const QString word = BodyWord(body);
  const QString dateTitle = QStringLiteral("Enter Distribution Date");
  const QString numberTitle = QStringLiteral("Enter Distribution Number");

  const auto date = ParseTypedDate(e.date);
  if (!date)
    return EntryProblem{word + QStringLiteral(" Distribution Date Must Be A Valid Date"), dateTitle, EntryField::Date};
  // Rewritten at once, so a later failure still leaves the date in normal form.
  e.date = ShowDate(*date);
  if (!e.previousDate.trimmed().isEmpty()) {
    const auto previous = ParseTypedDate(e.previousDate);
    // An equal date passes. A previous date that does not parse is not compared.
    if (previous && *previous > *date)
      return EntryProblem{word + QStringLiteral(" Distribution Date Must Later Than Previous Distribution Date"),
                          dateTitle, EntryField::Date};
  }

  const QString invalidNumber = QStringLiteral("Invalid ") + word + QStringLiteral(" Distribution Number");
  // After 99 only a further run of 99 itself is possible: 100 has no key.
  if (e.previousNumber.trimmed().toInt() >= kLastDistributionNumber && TwoDigitNumber(e.number) != QStringLiteral("99"))
    return EntryProblem{LastNumberReachedMessage(word + QStringLiteral(" Distribution")), numberTitle,
                        EntryField::Number};
  const QString twoDigits = TwoDigitNumber(e.number);
  if (twoDigits.isEmpty()) return EntryProblem{invalidNumber, numberTitle, EntryField::Number};
  e.number = twoDigits;
  const int number = e.number.toInt();
  if (!e.previousNumber.trimmed().isEmpty()) {
    // Example: a previous 4 accepts 4, a rerun that adds what became due since, or 5; 3 and 6 are
    // refused. A previous box that is not a number reads as 0.
    const int previous = e.previousNumber.trimmed().toInt();
    if (number != previous && number != previous + 1)
      return EntryProblem{invalidNumber, numberTitle, EntryField::Number};
  } else if (number != 1) {
    // With no previous distribution only 1 is accepted.
    return EntryProblem{QStringLiteral("First ") + word + QStringLiteral(" Distribution Number Must Be 1"), numberTitle,
                        EntryField::Number};
  }

  const auto deposit = ParseTypedDate(e.depositDate);
  if (!deposit)
    return EntryProblem{word + QStringLiteral(" Deposit Date Must Be A Valid Date"),
                        QStringLiteral("Enter Deposit Date"), EntryField::DepositDate};
  e.depositDate = ShowDate(*deposit);
  return std::nullopt;
}

DistributionCount DistributeBody(Db& db, const DistributionOrder& order, const DistributionVersion& seen,
                                 const DistributionProgress& progress) {
  // A number without a two-digit key is never written.
  if (order.number < 1 || order.number > kLastDistributionNumber)
    throw std::out_of_range("Distribution number " + std::to_string(order.number) + " has no key.");
  const QString key = DistributionKey(DistributionTaxYear(db), order.number);
  // Every receipt number of the distribution day or earlier compares lower or equal.
  const QString lastReceipt = order.disbDate.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("9999");
  const QString letter = QString(QChar(BodyLetter(order.body)));

  // Everything below, the check of what the window saw included, runs in this transaction, which
  // commits only at the end.
  Transaction transaction(db);
  // The check comes before any row is read, so a refused distribution writes nothing.
  RequireDistributionAsRead(db, order.body, seen);
  DistributionCount count;
  // Receipts are cut off by the day as yyyyMMdd followed by 9999, compared with receipt numbers.
  // Voids are cut off by the ISO date.
  count.receipts = DistributeTable(db, QStringLiteral("TCDistribution"), order.body, key, lastReceipt, false, progress);
  count.voids = DistributeTable(db, QStringLiteral("TCVoidDistribution"), order.body, key, IsoDate(order.disbDate),
                                true, progress);
  if (count.empty()) return count;  // nothing written; the number stays free

  // Update first and insert only when no row matched, so rerunning a number already on file gives
  // it the new dates instead of a second row.
  const int updated = db.exec(QStringLiteral("UPDATE tbl_DisbDates SET DisbDate = ?, DepositDate = ? "
                                             "WHERE Disbnum = ? AND CTS = ? AND DisbType = 'RE'"),
                              {DateValue(order.disbDate), DateValue(order.depositDate), order.number, letter});
  if (updated == 0)
    db.exec(QStringLiteral("INSERT INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) "
                           "VALUES (?, ?, ?, ?, 'RE')"),
            {order.number, DateValue(order.disbDate), DateValue(order.depositDate), letter});
  // Rows, stamps and the date row all commit together.
  transaction.commit();
  return count;
}

void ReverseDistribution(Db& db, Body body, int number, const DistributionVersion& seen) {
  // The key uses the current tax year, so only this year's distribution of that number is removed.
  const QString key = DistributionKey(DistributionTaxYear(db), number);
  const QString column = DisbNumColumn(body);
  Transaction transaction(db);
  RequireDistributionAsRead(db, body, seen);
  // Both tables are cleared by the body's own DisbNum column, so the other bodies' rows stay.
  for (const char* table : {"TCDistribution", "TCVoidDistribution"})
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QString::fromLatin1(table), column), {key});
  ClearDistributionKey(db, body, key);
  // Deleting the date row makes the body's last distribution the highest number left on file.
  db.exec(QStringLiteral("DELETE FROM tbl_DisbDates WHERE Disbnum = ? AND CTS = ? AND DisbType = 'RE'"),
          {number, QString(QChar(BodyLetter(body)))});
  transaction.commit();
}

QString NextRefundDistributionKey(Db& db) {
  const QString year = DistributionTaxYear(db);
  // max over DisbNum gives the highest key of any year, or null when TCRefund is empty.
  const QString highest = db.scalar(QStringLiteral("SELECT max(DisbNum) FROM TCRefund")).toString();
  // The number is the part after the tax year: 00 while nothing is distributed.
  const int last = highest.startsWith(year) ? highest.mid(year.size()).trimmed().toInt() : 0;
  // Example: with year Y and highest key Y followed by 07, last is 7 and the next key ends in 08.
  // A highest key of another year, or none, gives 0 and a key ending in 01. After 99 there is no
  // key, so the result is empty.
  if (last >= kLastDistributionNumber) return QString();
  return DistributionKey(year, last + 1);
}

QString LastNumberReachedMessage(const QString& what) {
  return what + QStringLiteral(" has reached the last distribution number, 99, for this tax year.");
}

// Waiting refunds are the ones carrying the key with number 0.
Rows UndistributedRefunds(Db& db) {
  return db.query(QStringLiteral("SELECT * FROM TCRefund WHERE DisbNum = ? ORDER BY RecNum, RecNumID"),
                  {DistributionKey(DistributionTaxYear(db), 0)});
}

// A fresh version: the next key, with nothing filed yet.
RefundDistributionVersion ReadRefundDistributionVersion(Db& db) { return {NextRefundDistributionKey(db), 0}; }

QString RefundDistributionTakenText(const QString& key) {
  // right(2) shows only the two-digit number of the key.
  return QStringLiteral(
             "Refund Distribution # %1 was taken at another desk since this window showed it. The window "
             "now shows the next number; press DISTRIBUTE REFUNDS again to distribute the refunds still "
             "waiting.")
      .arg(key.right(2));
}

// The empty-key check comes before the transaction opens, so an exhausted year writes nothing.
void StampRefund(Db& db, const QString& recnum, qint64 recnumId, RefundDistributionVersion& seen) {
  // A number without a two-digit key is never written.
  if (seen.key.isEmpty()) throw std::out_of_range("Refund distribution 99 is used: there is no next key.");
  Transaction transaction(db);
  // The number is this desk's while it holds exactly the refunds this desk
  // filed; before the first, while it is still the next number. Another desk
  // may have made (and finished) a distribution under it since.
  const int filed = db.scalar(QStringLiteral("SELECT count(*) FROM TCRefund WHERE DisbNum = ?"), {seen.key}).toInt();
  // Example: this desk filed 2 under its key but the count now reads 3, so another desk filed
  // there. With nothing filed yet, the key must also still be the next one; otherwise another desk
  // has made and finished a distribution under it.
  if (filed != seen.filed || (seen.filed == 0 && NextRefundDistributionKey(db) != seen.key))
    throw ChangedAtAnotherDesk(RefundDistributionTakenText(seen.key));
  // Only a refund still waiting: one distributed or removed at another desk
  // since the window read it keeps what that desk made of it.
  const int stamped =
      db.exec(QStringLiteral("UPDATE TCRefund SET DisbNum = ? WHERE RecNum = ? AND RecNumID = ? AND DisbNum = ?"),
              {seen.key, recnum, recnumId, DistributionKey(DistributionTaxYear(db), 0)});
  // The update matches only while DisbNum still holds the "00" key, so 0 rows updated means the
  // refund was distributed or removed at another desk.
  if (stamped == 0) throw ChangedAtAnotherDesk(kRefundChangedAtAnotherDesk);
  transaction.commit();
  // Counted only after the commit, so a refused or failed stamp leaves seen as it was.
  ++seen.filed;
}
