#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

// The type each column of the schema had in the office's original database
// file. The SQLite declarations of schema.sql cannot say it: a 16-bit Integer
// and a 32-bit Long are both INTEGER there. Whatever treats a column by its
// original type (the verification's null filling) asks here.
enum class OriginalType {
  Text,     // text, flags included
  Integer,  // 16-bit whole number
  Long,     // 32-bit whole number
  Money,    // fixed-point amount (Currency)
  Double,   // double-precision number
  Number,   // a numeric column whose exact type came with the county's data file
  Date,
};

// One table's columns of one original type, names separated by blanks; a
// money entry `withItems` also holds the 27 item columns (db/Items).
struct OriginalColumns {
  const char* table;
  OriginalType type;
  const char* columns;
  bool withItems = false;
};

// Every column of the schema, table by table.
std::span<const OriginalColumns> OriginalColumnTable();
// The names an entry stands for.
QStringList OriginalColumnNames(const OriginalColumns& entry);

// The original type of a schema column; names compare without regard to case.
// nullopt for a table or column the schema does not have.
std::optional<OriginalType> OriginalColumnType(const QString& table, const QString& column);
