#include "platform/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xlsxwriter.h>

#include "platform/PartFiles.h"

Workbook::Workbook(const QString& path) : path_(path) {
  const QFileInfo target(path);
  temporary_ = PartName(path, PartShown::Hidden);
  tmpdir_ = QFile::encodeName(QDir::tempPath());
  lxw_workbook_options options{};
  // Rows go to a temporary file as they are written (text as inline strings),
  // so a sheet of 100,000 rows costs neither the time nor the memory of a table.
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir_.data();
  // Named at the save, when its file is made.
  book_ = workbook_new_opt(QFile::encodeName(temporary_).constData(), &options);
  if (!book_) return;
  sheet_ = workbook_add_worksheet(book_, nullptr);
  textFormat_ = workbook_add_format(book_);
  format_set_num_format(textFormat_, "@");
  numberFormat_ = workbook_add_format(book_);
  format_set_num_format(numberFormat_, "0");
  moneyFormat_ = workbook_add_format(book_);
  format_set_num_format(moneyFormat_, "$0.00");
}

Workbook::~Workbook() {
  // Not saved: the rows written so far are dropped, and no file is made.
  // Freeing a workbook leaves its sheet's row file open, so it is closed here.
  if (!book_) return;
  if (sheet_ && sheet_->optimize_tmpfile) {
    std::fclose(sheet_->optimize_tmpfile);
    sheet_->optimize_tmpfile = nullptr;
  }
  lxw_workbook_free(book_);
}

void Workbook::wrote(int row, int column, int width, int error) {
  if (error_ == LXW_NO_ERROR) error_ = error;
  rows_ = std::max(rows_, row + 1);
  if (int(widths_.size()) <= column) widths_.resize(size_t(column) + 1, 0);
  widths_[size_t(column)] = std::max(widths_[size_t(column)], width);
}

void Workbook::text(int row, int column, const QString& value) {
  if (!sheet_) return;
  wrote(row, column, int(value.size()),
        worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(), textFormat_));
}

void Workbook::number(int row, int column, qint64 value) {
  if (!sheet_) return;
  char digits[24];
  const int width = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  wrote(row, column, width,
        worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), double(value), numberFormat_));
}

void Workbook::money(int row, int column, Money value) {
  if (!sheet_) return;
  // "$0.00" shows a dollar sign before the two-decimal text.
  wrote(row, column, int(value.toPlain().size()) + 1,
        worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), double(value.cents()) / 100.0, moneyFormat_));
}

double Workbook::columnWidth(int column) const {
  // A little room beside the text, as a fitted column has.
  return column < int(widths_.size()) ? widths_[size_t(column)] + 1.0 : 0.0;
}

QString Workbook::save() {
  if (!book_) return QStringLiteral("The spreadsheet could not be started.");
  lxw_error error = lxw_error(error_);
  auto keep = [&](lxw_error e) {
    if (error == LXW_NO_ERROR) error = e;
  };
  // The column widths go before the rows in the sheet's file, which is put
  // together only now, so the widths of every row can still be given.
  for (size_t c = 0; c < widths_.size(); ++c)
    keep(worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c), columnWidth(int(c)), nullptr));
  // The file is made here, new, and the library writes it through the open
  // file, never by its name.
  if (const QString refused = DistrictFileRefusal(path_); !refused.isEmpty()) return refused;
  OwnFile file(temporary_);
  if (!file.isOpen()) return file.failure();
  lxw_workbook* book = book_;
  book_ = nullptr;
  sheet_ = nullptr;
  std::free(book->filename);
  book->filename = ::strdup(QFile::encodeName(file.writerName()).constData());
  keep(workbook_close(book));  // writes the file and frees the workbook
  if (error != LXW_NO_ERROR) {
    file.discard();
    return QString::fromUtf8(lxw_strerror(error));
  }
  // On the disk before it takes the place of an earlier file.
  file.sync();
  if (!file.replace(path_)) return file.failure();
  return QString();
}
