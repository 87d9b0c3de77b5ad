#pragma once
#include <QString>

class Db;

// The widest district a paper can meet: every text a paper prints (owners,
// co-owners, address and city lines, descriptions, reasons, payors, refund
// payees, company and contact names, the collector's lines, special-tax, body,
// municipality and county names) made as long as its entry box or its column
// allows, in the widest capitals ("W" and "M"), with " & " and "," inside so
// that a cut shows the column rule. Keys, codes, dates, ZIP codes, telephone
// numbers and amounts are left as they are.
//
//   GenerateDistrict(db, 200);
//   ... the history the papers need ...
//   WidenTexts(db);

// `length` characters of the widest capitals, words of eleven letters ("W" and
// one "M") joined by " & ", ", " and " ", never ending on a blank or a joining
// mark: "WWWWWMWWWWW & WWWWWWWWMWW, WWMWWWWWWWW WWWWWMWWWWW & ...".
QString WideText(int length);

// The widths the district's boxes allow (text columns without a box of their
// own take kOpenTextWidth).
inline constexpr int kNameWidth = 50;          // names, co-owners, payors, payees, address and description lines
inline constexpr int kCityWidth = 35;          // a bill's or a company's city
inline constexpr int kPayorCityWidth = 25;     // a payor's and a refund payee's city
inline constexpr int kAdjustReasonWidth = 30;  // the reason of an adjustment or an added bill
inline constexpr int kCheckNumberWidth = 80;   // a receipt's check number
inline constexpr int kOpenTextWidth = 50;      // municipality, school, county, company and special-tax names

// Rewrites every such text of every row of the district with bound updates,
// in one transaction.
void WidenTexts(Db& db);
