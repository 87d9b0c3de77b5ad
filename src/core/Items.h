#pragma once
#include <QString>
#include <QStringList>
#include <array>

#include "core/Money.h"

// How the program's captions and report headings shorten "special tax"
// (a settings row's caption, the heading of a municipal special tax that has
// no name of its own).
QString SpecialTaxShort();

// The three taxing bodies. Their letter begins each body's pay flag
// (CPayFlag, TPayFlag, SPayFlag) and distribution key (CDisbNum, ...).
enum class Body : char { County = 'C', Municipal = 'T', School = 'S' };
inline constexpr std::array<Body, 3> kBodies = {Body::County, Body::Municipal, Body::School};
inline char BodyLetter(Body b) { return char(b); }
QString PayFlagColumn(Body b);  // "CPayFlag", "TPayFlag", "SPayFlag"
QString DisbNumColumn(Body b);  // "CDisbNum", "TDisbNum", "SDisbNum"

// The nine taxing items of every bill, in the fixed order of the file.
enum class Item { County, Library, CountyDebt, Twp, Special1, Special2, Special3, School, SchoolDebt };
inline constexpr int kItemCount = 9;

struct TaxItem {
  Item item;
  const char* face;      // "County"
  const char* discount;  // "DCounty"
  const char* penalty;   // "PCounty"
  Body body;
};

inline constexpr std::array<TaxItem, kItemCount> kTaxItems = {{
    {Item::County, "County", "DCounty", "PCounty", Body::County},
    {Item::Library, "Library", "DLibrary", "PLibrary", Body::County},
    {Item::CountyDebt, "C1Face", "DC1Face", "PC1Face", Body::County},
    {Item::Twp, "Twp", "DTwp", "PTwp", Body::Municipal},
    {Item::Special1, "S1Face", "DS1Face", "PS1Face", Body::Municipal},
    {Item::Special2, "S2Face", "DS2Face", "PS2Face", Body::Municipal},
    {Item::Special3, "S3Face", "DS3Face", "PS3Face", Body::Municipal},
    {Item::School, "School", "DSchool", "PSchool", Body::School},
    {Item::SchoolDebt, "Sch1Face", "DSch1Face", "PSch1Face", Body::School},
}};

inline const TaxItem& ItemInfo(Item i) { return kTaxItems[size_t(i)]; }

// The 27 amount columns in the file's order: County, DCounty, PCounty, Library, ...
const QStringList& ItemColumns();
// "County, DCounty, PCounty, ..." with an optional table prefix ("m." -> "m.County").
QString ItemColumnList(const QString& prefix = QString());

// The three amounts of one item: face, and the discount and penalty columns
// (in bill tables the whole amount due at that level; in receipt tables the
// difference from face).
struct ItemAmount {
  Money face, discount, penalty;
  bool operator==(const ItemAmount&) const = default;
};

// The nine items' amounts of one row.
struct ItemAmounts {
  std::array<ItemAmount, kItemCount> items{};

  ItemAmount& operator[](Item i) { return items[size_t(i)]; }
  const ItemAmount& operator[](Item i) const { return items[size_t(i)]; }
  // Reads the 27 columns of a row (null -> 0).
  // The 27 values in column order, for binding after ItemColumns().
  QVariantList values() const;
  ItemAmounts negated() const;
  // The items of one body added up, level by level.
  ItemAmount bodyTotal(Body body) const;
  bool operator==(const ItemAmounts&) const = default;
};
