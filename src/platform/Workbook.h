#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

#include "core/Money.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A spreadsheet file of one sheet, written with libxlsxwriter (Office Open
// XML, .xlsx) in its constant-memory mode: each row goes to a temporary file
// as soon as the next one begins, so a sheet of 100,000 rows costs the memory
// of one row. Rows are written in order (a row left behind cannot be written
// again; such a cell fails the save). The sheet is put together by save(),
// which writes a temporary file beside the target and renames it over the
// target, so an earlier file stays whole until the new one is complete; a
// workbook destroyed without save() leaves no file.
//
//   Workbook book(folder + "/RETURNS-ALL-25-2019.xlsx");
//   book.text(0, 0, "District");          // rows and columns count from 0
//   book.money(1, 16, Money::fromCents(12345));
//   QString error = book.save();
//
// Text cells have the format "@", whole numbers "0", money "$0.00" (the cents
// become the cell's number here and only here). Each column is as wide as its
// longest text (money counted as its two-decimal text), as a spreadsheet
// program's "fit to contents" would make it.
class Workbook {
 public:
  explicit Workbook(const QString& path);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  void text(int row, int column, const QString& value);
  void number(int row, int column, qint64 value);
  void money(int row, int column, Money value);

  int rows() const { return rows_; }
  int columns() const { return int(widths_.size()); }
  // The width a column gets, in characters.
  double columnWidth(int column) const;

  // Writes the workbook to its file, once. Returns "" on success, else the
  // reason; after a failure no temporary file stays and a file already at the
  // path is untouched.
  QString save();

 private:
  void wrote(int row, int column, int width, int error);

  QString path_, temporary_;
  QByteArray tmpdir_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format *textFormat_ = nullptr, *numberFormat_ = nullptr, *moneyFormat_ = nullptr;
  int error_ = 0;  // the first lxw_error met
  int rows_ = 0;
  std::vector<int> widths_;  // longest text per column
};
