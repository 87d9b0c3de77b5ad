#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <stdexcept>
#include <vector>

#include "core/Items.h"
#include "core/Money.h"

class Db;

// The figures of the monthly Act 169 report, for all three taxing bodies at
// once: the duplicate as billed, what was added, adjusted and paid over before
// the month, and the month's additions, increases, reductions, deletions,
// collections and remittances. The report's pages only print them.

// Nine amounts, one per taxing item (db/Items.h).
struct Act169Stage {
  std::array<Money, kItemCount> amounts{};
  Money& operator[](Item i) { return amounts[size_t(i)]; }
  Money operator[](Item i) const { return amounts[size_t(i)]; }
  // The sum of the body's items.
  Money body(Body b) const;
  bool operator==(const Act169Stage&) const = default;
};

// One amount per taxing body.
struct Act169BodyAmounts {
  Money County, Municipal, School;
  Money& operator[](Body b) { return b == Body::County ? County : b == Body::Municipal ? Municipal : School; }
  Money operator[](Body b) const { return b == Body::County ? County : b == Body::Municipal ? Municipal : School; }
  bool operator==(const Act169BodyAmounts&) const = default;
};

// One distribution of the month paid over to a body.
struct Act169Remittance {
  int DisbNum = 0;
  QDate DisbDate;
  Money Amount;      // collections less voids; the school's voids stand apart
  Money VoidAmount;  // school only: the distribution's voids (zero or negative)
  bool operator==(const Act169Remittance&) const = default;
};

struct Act169Figures {
  Act169Stage DuplicateAsBilled;  // taxable bills of the duplicate, not added ones
  qint64 DuplicateBillCount = 0;
  Act169Stage AdditionsBeforeMonth;
  Act169Stage AdjustmentsBeforeMonth;
  Act169Stage DistributedBeforeMonth;
  // What the exonerations before the month took off the bills: each bill as it
  // stood at the month's start against its last adjustment before it (the
  // bill as billed when it has none). Line 1 carries the levy net of it.
  Act169Stage ExonerationsBeforeMonth;
  Act169Stage AdditionsInMonth;
  Act169Stage IncreasesInMonth;
  Act169Stage ReductionsInMonth;
  Act169Stage DeletionsInMonth;
  // What the exonerations (AdjFlag 'X') dated in the month took off their
  // bills: the bill just before the exoneration less the bill after it. An
  // exoneration between two adjustments of the same month is already inside
  // their increase, reduction or deletion and is not counted again.
  Act169Stage ExonerationsInMonth;
  Act169Stage FaceCollectedInMonth;
  Act169Stage PenaltiesInMonth;
  Act169Stage DiscountsInMonth;
  Act169BodyAmounts OverpaymentsInMonth;
  std::vector<Act169Remittance> CountyRemittances;
  std::vector<Act169Remittance> MunicipalRemittances;
  std::vector<Act169Remittance> SchoolRemittances;
  int SchoolVoidCount = 0;  // school remittances whose distribution has voids

  const std::vector<Act169Remittance>& remittances(Body b) const {
    return b == Body::County ? CountyRemittances : b == Body::Municipal ? MunicipalRemittances : SchoolRemittances;
  }
  bool operator==(const Act169Figures&) const = default;
};

// The office row the figures cannot do without is missing; what() names it.
class Act169FiguresError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The office whose municipal overpayments leave refunds out.
inline const QString kRefundsNotOverpaidDistrict = QStringLiteral("16");

// Every figure of the month [first, last]. Throws Act169FiguresError when the
// office's tbl_District row or the tax year of the distribution keys is
// missing, and DbError when a query fails.
Act169Figures ComputeAct169Figures(Db& db, const QDate& first, const QDate& last);

// The levy collectable of each item at the month's start (line 1: billed,
// added and adjusted before the month, less exonerated and distributed) and at
// its end (line 7: plus the month's additions, increases, reductions and
// deletions, less its face collections and exonerations).
Act169Stage LevyAtMonthStart(const Act169Figures& figures);
Act169Stage LevyAtMonthEnd(const Act169Figures& figures);

// How the month's adjustments of one bill count for one body: P is the bill
// before its first adjustment of the month, L after its last one. A body whose
// total became zero is a deletion of what it was (-P), one whose total rose
// an increase and one whose total fell a reduction, of L - P item by item;
// an unchanged total books nothing.
void BookBodyAdjustment(Act169Figures& figures, Body body, const Act169Stage& p, const Act169Stage& l);
