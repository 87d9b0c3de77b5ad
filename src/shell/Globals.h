#pragma once
#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>

#include "db/Db.h"
#include "core/Money.h"
#include "printing/PrintState.h"

class QWidget;
class Surface;

// The program's shared state. Start-up opens gConnection and sets gTaxYear;
// every window uses them for the whole run.
extern Db gConnection;
extern QString gTaxYear;  // exactly four characters
// The data file the start could not open because it holds nothing the
// program could use (left empty by a stopped restore, or one the engine
// cannot read): the restore window, opened by the start while gConnection is
// closed, restores into it. Empty otherwise.
extern QString gFileToRestore;

// Inquiry hand-off: a window filled by an inquiry window keeps its field checks
// quiet while gFromQuery is true.
extern bool gFromQuery;
extern bool gQueryTCOpen;
extern bool gQueryReceiptsOpen;
extern QString gCommentName;
extern QString gCommentControl;
extern QString gCommentBillNo;

// Printing and preview.
extern QPointer<QWidget> gPreviewCaller;  // the report window whose pages are previewed
extern Surface* gPreviewSurface;          // the preview's drawing surface while a report previews
extern bool gBatchPrint;                  // a report printed by another window: one copy, no questions
extern QString gReceiptReportOrder;       // "RECN", "BILL" or "DATE"
extern int gReceiptCopies;

// Refund hand-off from Receive Payment and adjustment.
extern std::array<Money, 27> gRefundAmounts;  // in the order of the refund columns
extern QString gRefundPayor;
extern QString gRefundRecNum;
extern Money gRefundTotal;

// Receive Payment: the payment-history text of the bill last looked up, and the
// last answer typed into the receipt-copies question.
extern QString gPaymentInfoText;
