#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "db/Db.h"
#include "core/Money.h"

class Surface;

// The distributed refunds report: the refunds paid out in one refund
// distribution, one block of fixed-pitch lines each (payee, bill, receipt,
// amount, reason, date), then their number and total. One drawing routine
// serves the print job and the preview.

struct DistributedRefund {
  QString recnum;
  qint64 recnumId = 0;
  QString control, billNo;
  qint64 adjNo = 0;
  QString map3, map4, map5;
  QString name, addr1, addr2, city, state, zipCode, zipCode2;
  QString reason;  // Desc1
  Money refund;
  QDate refundDate;
};

struct RefundReportData {
  QString district, ward;
  QString municipality;  // 30 characters
  QString number;        // the box's text as two digits (as typed when it is no number)
  QString key;
  std::vector<DistributedRefund> refunds;  // in RecNum, RecNumID order
};

// The key of the refund distribution typed in the box: the tax year and the
// number as two digits ("1" and "01" give 201901, "0" the refunds not yet
// distributed); a text that is no number is kept as typed, so it selects
// nothing.
QString RefundReportKey(const QString& taxYear, const QString& typed);
// Reads the office's name and the refunds of the key (bound, never spliced).
// Throws ReportDataError when tbl_District or the office's tbl_Twpboro row is
// missing.
RefundReportData ReadRefundReport(Db& db, const QString& typed);

// The three heading lines (100 characters, a rule of 100 dashes).
QStringList RefundHeadingLines(const RefundReportData& data, const QDate& today, int page);
// The bill column: the bill number right-aligned in 5 and "-" with the
// adjustment number when there is one; 9 characters.
QString RefundBillText(const QString& billNo, qint64 adjNo);
// The seven lines of one refund. The payee's lines hold 50 characters before
// the captions at character 51; a longer line is cut to leave a blank before
// its caption.
QStringList RefundBlockLines(const DistributedRefund& refund);
// The empty line and the two total lines.
QStringList RefundTotalLines(qint64 count, Money total);

// Called for each refund as it is drawn (the window's progress boxes).
using RefundDrawn = std::function<void(const DistributedRefund&)>;
// Draws the report from the page in hand in Courier New 9 bold: a heading on
// every page (PageIsFull(s, 1000) before each block), the blocks, the totals.
void DrawRefundReport(Surface& s, const RefundReportData& data, const QDate& today, const RefundDrawn& drawn = {});
// Landscape letter.
void SetUpRefundReportPage(Surface& s);
