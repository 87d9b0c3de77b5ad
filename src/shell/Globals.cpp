/*
 * Defines the shared state declared in the header with its starting values: the connection object
 * is named "gConnection", the inquiry flags start false, one receipt copy is assumed, and the
 * refund amounts are value-initialized.
 */
#include "shell/Globals.h"

Db gConnection(QStringLiteral("gConnection"));
QString gTaxYear;
QString gFileToRestore;

bool gFromQuery = false;
bool gQueryTCOpen = false;
bool gQueryReceiptsOpen = false;
QString gCommentName;
QString gCommentControl;
QString gCommentBillNo;

QPointer<QWidget> gPreviewCaller;
Surface* gPreviewSurface = nullptr;
bool gBatchPrint = false;
QString gReceiptReportOrder;
int gReceiptCopies = 1;

std::array<Money, 27> gRefundAmounts{};
QString gRefundPayor;
QString gRefundRecNum;
Money gRefundTotal;

QString gPaymentInfoText;
