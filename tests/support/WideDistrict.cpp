/*
 * Fills the district's printed texts with the widest text each column allows. WideText repeats
 * fixed pieces up to the length asked for and turns any trailing blank or joining mark into a
 * letter. Tables pairs each table with its text columns and their widths. WidenTexts writes one
 * bound UPDATE per table from that list, all inside one transaction.
 */
#include "support/WideDistrict.h"

#include <QStringList>

#include "db/Db.h"

QString WideText(int length) {
  static const QStringList kPieces = {QStringLiteral("WWWWWMWWWWW"), QStringLiteral(" & "),
                                      QStringLiteral("WWWWWWWWMWW"), QStringLiteral(", "),
                                      QStringLiteral("WWMWWWWWWWW"), QStringLiteral(" ")};
  QString text;
  // Whole pieces are appended until the text is at least `length` long; a length of zero or less
  // leaves it empty.
  for (qsizetype i = 0; text.size() < length; ++i) text += kPieces.at(i % kPieces.size());
  text.truncate(length);
  // A loose end becomes a letter, so the text keeps its length.
  for (qsizetype end = text.size() - 1; end >= 0; --end) {
    const QChar c = text.at(end);
    // Works back from the end and stops at the first other character. For length 13, "WWWWWMWWWWW
    // &" becomes "WWWWWMWWWWWWW": the '&' and then the blank before it each become 'W'.
    if (!c.isSpace() && c != QLatin1Char('&') && c != QLatin1Char(',') && c != QLatin1Char('-')) break;
    text[end] = QLatin1Char('W');
  }
  return text;
}

namespace {

// One table and the columns WidenTexts sets in each of its rows, each with the width of text it
// gets.
struct WideColumns {
  const char* table;
  QList<std::pair<const char*, int>> columns;
};

// A bill's owner and mailing address, as the bill tables and the address changes hold them.
const QList<std::pair<const char*, int>> kOwner = {
    {"Name", kNameWidth}, {"CoOwner", kNameWidth}, {"Addr1", kNameWidth}, {"Addr2", kNameWidth}, {"City", kCityWidth},
};
const QList<std::pair<const char*, int>> kProperty = {
    {"Desc1", kNameWidth}, {"Desc2", kNameWidth}, {"Desc3", kNameWidth}, {"LDesc", kNameWidth}};
// Receipts also get their check number made as wide as its box.
const QList<std::pair<const char*, int>> kPayor = {{"Name", kNameWidth},       {"Payor", kNameWidth},
                                                   {"PAddr1", kNameWidth},     {"PAddr2", kNameWidth},
                                                   {"PCity", kPayorCityWidth}, {"Checknum", kCheckNumberWidth}};
const QList<std::pair<const char*, int>> kPayee = {{"Name", kNameWidth},
                                                   {"Addr1", kNameWidth},
                                                   {"Addr2", kNameWidth},
                                                   {"City", kPayorCityWidth},
                                                   {"Desc1", kNameWidth}};

QList<WideColumns> Tables() {
  QList<std::pair<const char*, int>> lines;
  // Twenty-three line columns of the mill file, each set at the name width.
  static const char* const kLines[] = {"Line1",     "Line2",     "Line3",     "Line4",     "Line5",      "Line6",
                                       "Line7",     "LateLine1", "LateLine2", "LateLine3", "LateLine4",  "LateLine5",
                                       "LateLine6", "LateLine7", "PLine1",    "PLine2",    "LatePLine1", "LatePLine2",
                                       "Line1A",    "Line2A",    "Line3A",    "Line4A",    "Line5A"};
  for (const char* line : kLines) lines.append({line, kNameWidth});
  // The special-tax name takes a width of 10, which has no constant of its own.
  lines.append({"S1TaxName", 10});
  // Comments take four name widths, 200 characters.
  return {
      {"TCMaster", kOwner + kProperty},
      {"TCAdjust", kOwner + kProperty + QList<std::pair<const char*, int>>{{"Reason", kAdjustReasonWidth}}},
      {"TCAdds", {{"Reason", kAdjustReasonWidth}}},
      {"TCAddress", kOwner + QList<std::pair<const char*, int>>{{"Reason", kNameWidth}}},
      {"TCReceipt", kPayor},
      {"TCVoidReceipt", kPayor + QList<std::pair<const char*, int>>{{"Reason", kNameWidth}}},
      {"TCDistribution", {{"Name", kNameWidth}}},
      {"TCVoidDistribution", {{"Name", kNameWidth}}},
      {"TCRefund", kPayee},
      {"TCRefundPaid", kPayee},
      {"Millfile", lines},
      {"Spectax", {{"Desc1", kOpenTextWidth}}},
      {"tbl_Twpboro", {{"TwpBoro", kOpenTextWidth}, {"SchoolName", kOpenTextWidth}}},
      {"tbl_County",
       {{"County", kOpenTextWidth},
        {"Addr1", kNameWidth},
        {"Addr2", kNameWidth},
        {"City", kCityWidth},
        {"CollectionName", kOpenTextWidth},
        {"CollectionAddr1", kNameWidth},
        {"CollectionCity", kCityWidth}}},
      {"tbl_LandUse", {{"Desc1", kNameWidth}}},
      {"TCComments", {{"Name", kNameWidth}, {"Comments", 4 * kNameWidth}}},
      {"TCCertification", {{"Name", kNameWidth}, {"Company", kOpenTextWidth}}},
      {"TCTaxCertChecks", {{"Company", kOpenTextWidth}}},
      {"TCCompany", {{"Name", kOpenTextWidth}, {"Addr1", kNameWidth}, {"Addr2", kNameWidth}, {"City", kCityWidth}}},
  };
}

}  // namespace

void WidenTexts(Db& db) {
  // Every table's update lands under this one transaction, committed only after the last table.
  Transaction t(db);
  // A company is known by its name: one company, as wide as a name goes.
  db.exec(QStringLiteral("DELETE FROM TCCompany WHERE rowid <> (SELECT min(rowid) FROM TCCompany)"));
  for (const WideColumns& table : Tables()) {
    QStringList sets;
    QVariantList values;
    // Each column adds one "?" and one value, in the same order, so that the bound values match
    // their places; TCDistribution gives "UPDATE TCDistribution SET Name = ?" with a 50-character
    // text.
    for (const auto& [column, width] : table.columns) {
      sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
      values << WideText(width);
    }
    // With no WHERE clause, every row of the table gets the same texts.
    db.exec(QStringLiteral("UPDATE %1 SET %2").arg(QString::fromLatin1(table.table), sets.join(QStringLiteral(", "))),
            values);
  }
  t.commit();
}
