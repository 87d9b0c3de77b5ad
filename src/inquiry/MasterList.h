#pragma once
#include <QString>
#include <memory>
#include <optional>

#include "inquiry/SearchList.h"

// The four ways the bill inquiries search the duplicate.
enum class BillSearch { Name, Bill, Control, Map };

// What the user typed into the criteria boxes, untrimmed.
struct BillCriteria {
  QString name, billNo, control, map3, map4, map5;
};

// A bill number as typed into a search or look-up box, in the form BillNo is
// stored: a number right-aligned in five characters, any other text in upper case.
QString StoredBillNo(const QString& typed);

// The select list of a row of the master list over TCMaster m joined with the
// table (alias) the name and map come from ("m" itself, or "a" for TCAddress).
QString MasterRowColumns(const QString& from);

// The master list of the taxpayer inquiry: every bill under its first-issued
// name and map number, and again under each different name and map number of
// its address changes, always with the first-issued bill's amounts and flags,
// sorted for the search type.
std::unique_ptr<SearchList> OpenMasterList(Db& db, BillSearch type);
// The find criterion of a search.
Criterion MasterCriterion(BillSearch type, const BillCriteria& typed);
// The message that refuses a search whose value is empty (all three map parts
// for a map search), with its title; none when there is a value to search.
struct MissingCriterion {
  QString text, title;
};
std::optional<MissingCriterion> CriterionMissing(BillSearch type, const BillCriteria& typed);
// Puts the list on the first row at or after the typed value: the find, then
// the move on while the row's key is still below the typed key (character
// order), at most to the last row. Nothing found: the last row.
void PositionMasterList(SearchList& list, BillSearch type, const BillCriteria& typed);

// The bills of TCMaster from the typed value onward in the order of the search
// type (the individual-taxpayer inquiry), positioned on the first.
std::unique_ptr<SearchList> OpenBillsFrom(Db& db, BillSearch type, const BillCriteria& typed);
