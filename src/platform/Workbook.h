#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "db/Money.h"

// A spreadsheet file of one sheet, written with libxlsxwriter (Office Open
// XML, .xlsx). Cells are set row by row; nothing reaches the disk until
// save(), which writes a temporary file beside the target and renames it over
// the target, so an earlier file stays whole until the new one is complete.
//
//   Workbook book;
//   book.text(0, 0, "District");          // rows and columns count from 0
//   book.money(1, 16, Money::fromCents(12345));
//   QString error = book.save(folder + "/RETURNS-ALL-25-2019.xlsx");
//
// Text cells have the format "@", whole numbers "0", money "$0.00" (the cents
// become the cell's number here and only here). Each column is as wide as its
// longest text (money counted as its two-decimal text), as a spreadsheet
// program's "fit to contents" would make it.
class Workbook {
 public:
  Workbook();
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  void text(int row, int column, const QString& value);
  void number(int row, int column, qint64 value);
  void money(int row, int column, Money value);

  int rows() const;
  int columns() const;
  // The width a column gets, in characters.
  double columnWidth(int column) const;

  // Writes the workbook to `path`. Returns "" on success, else the reason;
  // after a failure no temporary file stays and a file already at `path` is
  // untouched.
  QString save(const QString& path) const;

 private:
  struct Cell;
  std::vector<std::vector<Cell>> rows_;
  std::vector<int> widths_;  // longest text per column
};
