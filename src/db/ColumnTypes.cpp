/*
 * A hand-kept table of the original type of each schema column, grouped by table and type with
 * names separated by blanks, plus look-ups into it. OriginalColumnNames expands one entry into its
 * column names, putting the item columns first for entries marked withItems. OriginalColumnType
 * builds a hash once, on its first call, from every entry's lower-cased "table.column" to its
 * type, so look-ups ignore case. A table spans several entries, one for each type it has.
 */
#include "db/ColumnTypes.h"

#include <QHash>

#include "core/Items.h"

namespace {

using T = OriginalType;
// Marks the Money entry of each table that also carries the item columns. Those columns then take
// that entry's type. In the entries shown, no table is marked more than once, and only Money
// entries are marked.
constexpr bool kWithItems = true;  // the table has the 27 item columns too (money)

// Kept beside schema.sql: a column added there is added here with its type.
constexpr OriginalColumns kColumns[] = {
    {"TCMaster", T::Text,
     "District Ward Control BillNo Name Map Map3 Map4 Map5 CoOwner Addr1 Addr2 City State "
     "ZipCode ZipCode2 Desc1 Desc2 Desc3 Acreage LandUse LDesc Trailer DeedBook DeedPage "
     "AdjFlag CPayFlag TPayFlag SPayFlag Pay1Flag Pay2Flag Pay3Flag CAddrFlag BankFlag "
     "SecondNotice Exempt TaxYear MapRef Lot1 HFFlag Defaulted MortgageCoID HomesteadFlag "
     "FarmsteadFlag"},
    {"TCMaster", T::Long, "Assland AssImpr AssTotal HSExclusion FSExclusion"},
    {"TCMaster", T::Number, "MVLand MVImpr"},
    {"TCMaster", T::Money, "Payment1 Payment2 Payment3 PenPayment1 PenPayment2 PenPayment3 ExcFace DExcFace PExcFace",
     kWithItems},
    {"TCAdjust", T::Text,
     "Control BillNo Name Map Map3 Map4 Map5 CoOwner Addr1 Addr2 City State ZipCode ZipCode2 "
     "Desc1 Desc2 Desc3 Acreage LandUse LDesc Trailer DeedBook DeedPage Reason AdjFlag MapRef "
     "Lot1 HFFlag HomesteadFlag FarmsteadFlag"},
    {"TCAdjust", T::Integer, "AdjNo"},
    {"TCAdjust", T::Long, "Assland AssImpr AssTotal HSExclusion FSExclusion"},
    {"TCAdjust", T::Money, "Payment1 Payment2 Payment3 PenPayment1 PenPayment2 PenPayment3 ExcFace DExcFace PExcFace",
     kWithItems},
    {"TCAdjust", T::Date, "AdjDate"},
    {"TCAdds", T::Text, "Control BillNo Reason"},
    {"TCAdds", T::Date, "AdjDate"},
    {"TCBillNum", T::Long, "BillNum"},
    {"TCAddress", T::Text,
     "Control BillNo Name Map3 Map4 Map5 CoOwner Addr1 Addr2 City State ZipCode ZipCode2 "
     "Reason Reportable USPS"},
    {"TCAddress", T::Integer, "AddrID"},
    {"TCAddress", T::Date, "ADate"},
    {"TCReceipt", T::Text,
     "Control BillNo Recnum Name Map3 Map4 Map5 Payor PAddr1 PAddr2 PCity PState PZipCode "
     "PZipCode2 Checknum CPayFlag TPayFlag SPayFlag CDisbNum TDisbNum SDisbNum Pay1Flag "
     "Pay2Flag Pay3Flag"},
    {"TCReceipt", T::Integer, "AdjNo"},
    {"TCReceipt", T::Date, "RDate VDate"},
    {"TCReceipt", T::Money, "Overage Refund Payment1 Payment2 Payment3 PenPayment1 PenPayment2 PenPayment3",
     kWithItems},
    {"TCReceiptNum", T::Long, "ReceiptNum"},
    {"TCVoidReceipt", T::Text,
     "Control BillNo Recnum Name Map3 Map4 Map5 Payor PAddr1 PAddr2 PCity PState PZipCode "
     "PZipCode2 Checknum CPayFlag TPayFlag SPayFlag Pay1Flag Pay2Flag Pay3Flag RCDisbNum "
     "RTDisbNum RSDisbNum Reason CDisbNum TDisbNum SDisbNum"},
    {"TCVoidReceipt", T::Integer, "AdjNo"},
    {"TCVoidReceipt", T::Date, "RDate VDate SysDate"},
    {"TCVoidReceipt", T::Money, "Payment1 Payment2 Payment3 PenPayment1 PenPayment2 PenPayment3 Overage Refund",
     kWithItems},
    {"TCDistribution", T::Text,
     "CTS Control BillNo Recnum Name Map3 Map4 Map5 CPayFlag TPayFlag SPayFlag Pay1Flag "
     "Pay2Flag Pay3Flag CDisbNum TDisbNum SDisbNum"},
    {"TCDistribution", T::Integer, "AdjNo"},
    {"TCDistribution", T::Money, "Payment1 Payment2 Payment3 PenPayment1 PenPayment2 PenPayment3 Overage Refund",
     kWithItems},
    {"TCVoidDistribution", T::Text,
     "CTS Control BillNo Recnum Name Map3 Map4 Map5 CPayFlag TPayFlag SPayFlag Pay1Flag "
     "Pay2Flag Pay3Flag CDisbNum TDisbNum SDisbNum"},
    {"TCVoidDistribution", T::Integer, "AdjNo"},
    {"TCVoidDistribution", T::Money, "Payment1 Payment2 Payment3 PenPayment1 PenPayment2 PenPayment3 Overage Refund",
     kWithItems},
    {"tbl_DisbDates", T::Integer, "Disbnum"},
    {"tbl_DisbDates", T::Date, "DisbDate DepositDate"},
    {"tbl_DisbDates", T::Text, "CTS DisbType"},
    {"tbl_DisbDates", T::Number, "IntNo"},
    {"TCRefund", T::Text,
     "Control BillNo RecNum Map3 Map4 Map5 Name Addr1 Addr2 City State ZipCode ZipCode2 Desc1 "
     "DisbNum"},
    {"TCRefund", T::Integer, "AdjNo RecNumID"},
    {"TCRefund", T::Money, "Refund"},
    {"TCRefund", T::Date, "RDate"},
    {"TCRefundPaid", T::Text,
     "Control BillNo RecNum Map3 Map4 Map5 Name Addr1 Addr2 City State ZipCode ZipCode2 Desc1 "
     "DisbNum DFP"},
    {"TCRefundPaid", T::Integer, "AdjNo RecNumID"},
    {"TCRefundPaid", T::Money, "Refund", kWithItems},
    {"TCRefundPaid", T::Date, "RDate"},
    {"Millfile", T::Text,
     "District Ward TaxYear S1TaxName SchoolFormula School1Formula Line1 Line2 Line3 Line4 "
     "Line5 Line6 Line7 TCPhone LateLine1 LateLine2 LateLine3 LateLine4 LateLine5 LateLine6 "
     "LateLine7 LateTCPhone PLine1 PLine2 LatePLine1 LatePLine2 Line1A Line2A Line3A Line4A "
     "Line5A BillCounty BillTwp BillSchool Payment1Penalty SCTaxYear"},
    {"Millfile", T::Double, "SMR S1MR TMR LMR"},
    {"Millfile", T::Integer, "SD SP PrintEscrow LatePrintEscrow"},
    {"Millfile", T::Number,
     "SMO SPC PCSD PCSP TD TP TMO TPC PCTD PCTP SchoolStebRatio SchoolMarketRatio "
     "School1StebRatio School1MarketRatio HSExclusion FSExclusion"},
    {"Millfile", T::Date,
     "MailDate DiscDate FaceDate1 FaceDate2 PenDate LastDate TaxDate Payment1Date Payment2Date "
     "Payment3Date LateMailDate LateDiscDate LateFaceDate1 LateFaceDate2 LatePenDate "
     "LateLastDate LateTaxDate LatePayment1Date LatePayment2Date LatePayment3Date"},
    {"Millfile", T::Money, "Tolerance CertFee"},
    {"Spectax", T::Text, "District Ward TaxKey Desc1"},
    {"Spectax", T::Double, "Mill"},
    {"tbl_District", T::Text, "District Ward"},
    {"tbl_District", T::Number, "IntNo"},
    {"tbl_Twpboro", T::Text, "District Ward TwpBoro BTFlag SchoolName CollectionAgency"},
    {"tbl_Twpboro", T::Number, "SchoolID"},
    {"tbl_County", T::Text,
     "County Addr1 Addr2 City State ZipCode CollectionName CollectionAddr1 CollectionCity "
     "CollectionState CollectionZipCode CollectionZipCode2 CollectionPhone"},
    {"tbl_States", T::Text, "State"},
    {"tbl_LandUse", T::Text, "LandUse Desc1"},
    {"tbl_Printers", T::Text, "PrinterType DeviceName"},
    {"TCComments", T::Text, "Control BillNo DateCreated Name Comments"},
    {"TCCertification", T::Text, "District Ward Control BillNo SCBillNo Map Name CertNo CheckNo Company NotPrinted"},
    {"TCCertification", T::Money, "AmountDue AmountPaid"},
    {"TCCertification", T::Date, "CertDate"},
    {"TCTaxCertChecks", T::Text, "CertNo CheckNo Company CheckStatus"},
    {"TCTaxCertChecks", T::Date, "CertDate"},
    {"TCTaxCertChecks", T::Money, "Amount"},
    {"TCCompany", T::Text, "Name Addr1 Addr2 City State ZipCode Phone Fax EMail"},
    {"PCReceipt", T::Text, "BillNo Recnum Payor CheckNum CPayFlag TPayFlag SPayFlag"},
    {"PCReceipt", T::Date, "RDate"},
    {"PCReceipt", T::Money,
     "CPerCapita DCPerCapita PCPerCapita COccupation DCOccupation PCOccupation TPerCapita "
     "DTPerCapita PTPerCapita TOccupation DTOccupation PTOccupation SPerCapita DSPerCapita "
     "PSPerCapita SOccupation DSOccupation PSOccupation"},
};

// Example: ("TCMaster", "BillNo") and ("tcmaster", "BILLNO") both give "tcmaster.billno".
QString Key(const QString& table, const QString& column) {
  return table.toLower() + QLatin1Char('.') + column.toLower();
}

}  // namespace

// The span covers the static array in its declared order and stays valid for the whole run.
std::span<const OriginalColumns> OriginalColumnTable() { return kColumns; }

QStringList OriginalColumnNames(const OriginalColumns& c) {
  // SkipEmptyParts drops the empty pieces a doubled blank would leave, so only real names come
  // back. Example: "RDate VDate" gives ["RDate", "VDate"].
  QStringList names = QString::fromLatin1(c.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Item columns go in front of the entry's own names. The TCRefundPaid Money entry, for instance,
  // gives the item columns followed by "Refund".
  if (c.withItems) names = ItemColumns() + names;
  return names;
}

std::optional<OriginalType> OriginalColumnType(const QString& table, const QString& column) {
  // A function-local static: built on the first call and reused after that, with C++ guaranteeing
  // the build runs only once even across threads.
  static const QHash<QString, OriginalType> types = [] {
    QHash<QString, OriginalType> h;
    // QHash::insert replaces an earlier value, so if a name were listed under two types for one
    // table, the entry later in kColumns would decide.
    for (const OriginalColumns& c : kColumns)
      for (const QString& name : OriginalColumnNames(c)) h.insert(Key(QString::fromLatin1(c.table), name), c.type);
    return h;
  }();
  // Both names are lower-cased through Key, the same as at build time, so ("TCMASTER", "billno")
  // finds the TCMaster Text entry.
  const auto it = types.constFind(Key(table, column));
  // Any table or column missing from kColumns, including one added to the schema but not added
  // here, gives nullopt.
  if (it == types.constEnd()) return std::nullopt;
  return *it;
}
