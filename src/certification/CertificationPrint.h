#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "certification/Certification.h"

class Surface;

// Everything one certification page prints, gathered before the print job
// opens. The drawing routines read nothing else.
struct CertificationPage {
  // The office: its collector lines, municipality and district.
  QString line1, line2, line3, phone, district, twpBoro, btFlag;
  // The parcel: current owner, map number, "District-Ward-Control" and bill number.
  QString owner, map, controlLine, billNo;
  // The tax table.
  bool countyMunicipal = false;  // the office levies a municipal tax
  bool school = false;           // the office levies a school tax
  // The dates of a heading, from the calendar its body follows: the last days
  // of discount, of face and to pay.
  struct HeadingDates {
    QDate discDate, faceDate2, lastDate;
    bool operator==(const HeadingDates&) const = default;
  };
  HeadingDates countyDates, municipalDates, schoolDates;
  std::array<QDate, 3> installmentDates{};  // the school calendar's due dates
  QDate installmentLastDate;                // and its last day to pay
  bool payment1Penalty = false;
  QString taxYear, installmentYear;
  std::array<QString, 4> specialTaxNames;  // 0 the county debt (the county row's S1TaxName), 1-3 municipal
  QString schoolDebtName;
  ItemAmounts due;  // whole amounts due at discount, face and penalty
  std::array<Money, 3> installments{}, penaltyInstallments{};
  BillReceiptSums paid;
  QString countyPayFlag, municipalPayFlag, schoolPayFlag;
  std::array<QString, 3> installmentPayFlags;
  // The request.
  QString company, certNo;
  QDate certDate;
  Money amountDue, amountPaid;
  QString checkNo;
};

CertificationPage MakeCertificationPage(const CertificationOffice& office, const CertificationLookUp& bill,
                                        const CheckedCertification& cert);

// One printed line of the tax table: the year and label, the amounts due at
// discount, face and penalty (an empty text prints nothing), the level paid
// ("Discount", "Face", "Penalty" or empty) and the amount paid, "Unpaid" or
// empty.
struct CertificationTaxLine {
  QString label;
  QString discount, face, penalty;
  QString paidLevel, paidAmount;
  bool operator==(const CertificationTaxLine&) const = default;
};

// One item as the table takes it: the amounts due (face, discount, penalty as
// the bill holds them) and the receipt sums (face paid, discount and penalty
// differences).
struct CertificationItem {
  QString year, label;
  Money discount, face, penalty;
  Money paidFace, paidDiscount, paidPenalty;
  QString payLevel;
};
// The line of one item, or nullopt when it is left out: a face of zero leaves
// out every line but "County", "Township", "Borough", "City" and "School".
std::optional<CertificationTaxLine> CertificationTaxLineFor(const CertificationItem& item);

// The table's lines: the county and municipal part (County, Library, county debt, the
// municipality and its three special taxes), the school
// part (school and school debt, or the three installments), each line or its
// gap; the lines left out, and the empty lines that close the table so that the
// footer starts at one height whichever lines were left out.
struct CertificationTaxTable {
  std::vector<std::optional<CertificationTaxLine>> countyMunicipal;
  std::vector<std::optional<CertificationTaxLine>> school;
  bool installments = false;
  int skippedLineCount = 0;
  int closingEmptyLines = 3;
};
CertificationTaxTable BuildCertificationTaxTable(const CertificationPage& page);

// "by 4/30/19"; empty for no date.
QString CertificationDateText(const QDate& d);

// The three parts of a page, drawn from the print position down.
void PrintCertificationHeader(Surface& s, const CertificationPage& page);
void PrintCertificationTaxTable(Surface& s, const CertificationPage& page);
void PrintCertificationFooter(Surface& s, const CertificationPage& page);
// One copy: header, table, footer and a new page.
void PrintCertificationPage(Surface& s, const CertificationPage& page);
