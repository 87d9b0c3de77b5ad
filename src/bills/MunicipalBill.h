#pragma once

class Surface;
struct TaxBillData;

// The township, borough or city bill of one bill number: two copies on one
// sheet around the tear line, after an optional mailing address page. The
// routines only draw; the bill's rows are read and checked before.

// The whole document: the address page on its own sheet when asked for, then
// the taxpayer's copy (Y 50), the tear line and the collector's copy (Y 7300)
// on the next. Ends with a new page; the caller ends the document.
void PrintMunicipalBill(Surface& s, const TaxBillData& d, bool addressPage);

// One copy of the bill from `offset` down; the caption says whose copy it is by
// where it lands on the page.
void PrintMunicipalBillCopy(Surface& s, const TaxBillData& d, double offset);
// The mailing address page (code line, return address, title, owner's address,
// stamp box), from Y 1000.
void PrintMunicipalAddressPage(Surface& s, const TaxBillData& d);
// ">>>> TEAR ALONG THIS LINE >>>><<<< TEAR ALONG THIS LINE <<<<" at Y 7620, centred.
void PrintTearLine(Surface& s);

inline const char* const kTearLineText =
    ">>>>>>>>>>>>>>>> TEAR ALONG THIS LINE >>>>>>>>>><<<<<<<<<< TEAR ALONG THIS LINE <<<<<<<<<<<<<<<<";
