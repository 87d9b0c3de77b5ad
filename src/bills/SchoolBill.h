#pragma once

class Surface;
struct TaxBillData;

// The school bill of one bill number: the face and the payment stubs on one
// sheet, the window-envelope address page on the next when asked for. The
// routines only draw; the bill's rows are read and checked before.

// The whole document. The typed margins move the origin for the run, so every
// position below is measured from them; the origin is put back at the end.
// Ends with a new page; the caller ends the document.
void PrintSchoolBill(Surface& s, const TaxBillData& d, bool addressPage, int leftMargin, int topMargin);

// The face of the bill from `offset` down (the run passes 0). Returns the Y
// where the face ends (its lowest line or box).
double PrintSchoolBillFace(Surface& s, const TaxBillData& d, double offset);
// The stubs for installments 3 and 2 (when the bill has installments) from
// `startY`, each after the lower column of the one before, and the
// full-payment stub 3440 below `startY`, or after stub 2 when that ends lower.
void PrintCouponStubs(Surface& s, double startY, const TaxBillData& d);
// The address page from `offset` down (the run passes 1000).
void PrintSchoolAddressPage(Surface& s, const TaxBillData& d, double offset);
