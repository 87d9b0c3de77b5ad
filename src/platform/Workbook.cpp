#include "platform/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

struct Workbook::Cell {
  enum class Kind { Empty, Text, Number, Money } kind = Kind::Empty;
  QString text;
  qint64 number = 0;
};

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

namespace {

template <class Rows>
auto& cellAt(Rows& rows, std::vector<int>& widths, int row, int column, int width) {
  if (int(rows.size()) <= row) rows.resize(size_t(row) + 1);
  auto& r = rows[size_t(row)];
  if (int(r.size()) <= column) r.resize(size_t(column) + 1);
  if (int(widths.size()) <= column) widths.resize(size_t(column) + 1, 0);
  widths[size_t(column)] = std::max(widths[size_t(column)], width);
  return r[size_t(column)];
}

}  // namespace

void Workbook::text(int row, int column, const QString& value) {
  auto& c = cellAt(rows_, widths_, row, column, int(value.size()));
  c.kind = Cell::Kind::Text;
  c.text = value;
}

void Workbook::number(int row, int column, qint64 value) {
  auto& c = cellAt(rows_, widths_, row, column, int(QString::number(value).size()));
  c.kind = Cell::Kind::Number;
  c.number = value;
}

void Workbook::money(int row, int column, Money value) {
  // "$0.00" shows a dollar sign before the two-decimal text.
  auto& c = cellAt(rows_, widths_, row, column, int(value.toPlain().size()) + 1);
  c.kind = Cell::Kind::Money;
  c.number = value.cents();
}

int Workbook::rows() const { return int(rows_.size()); }
int Workbook::columns() const { return int(widths_.size()); }

double Workbook::columnWidth(int column) const {
  // A little room beside the text, as a fitted column has.
  return column < int(widths_.size()) ? widths_[size_t(column)] + 1.0 : 0.0;
}

QString Workbook::save(const QString& path) const {
  const QFileInfo target(path);
  const QString temporary = target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".part"));
  const QByteArray temporaryName = QFile::encodeName(temporary);
  auto discard = [&](const QString& reason) {
    QFile::remove(temporary);
    return reason;
  };

  lxw_workbook_options options{};
  // Rows go to the file as they are written (text as inline strings), so a
  // sheet of 100,000 rows costs neither the time nor the memory of a table.
  options.constant_memory = LXW_TRUE;
  const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
  options.tmpdir = const_cast<char*>(tmpdir.constData());
  lxw_workbook* book = workbook_new_opt(temporaryName.constData(), &options);
  if (!book) return discard(QStringLiteral("The spreadsheet could not be started."));
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* textFormat = workbook_add_format(book);
  format_set_num_format(textFormat, "@");
  lxw_format* numberFormat = workbook_add_format(book);
  format_set_num_format(numberFormat, "0");
  lxw_format* moneyFormat = workbook_add_format(book);
  format_set_num_format(moneyFormat, "$0.00");

  lxw_error error = LXW_NO_ERROR;
  auto keep = [&](lxw_error e) {
    if (error == LXW_NO_ERROR) error = e;
  };
  for (size_t c = 0; c < widths_.size(); ++c)
    keep(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columnWidth(int(c)), nullptr));
  for (size_t r = 0; r < rows_.size(); ++r) {
    for (size_t c = 0; c < rows_[r].size(); ++c) {
      const Cell& cell = rows_[r][c];
      switch (cell.kind) {
        case Cell::Kind::Empty: break;
        case Cell::Kind::Text:
          keep(worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.text.toUtf8().constData(), textFormat));
          break;
        case Cell::Kind::Number:
          keep(worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), double(cell.number), numberFormat));
          break;
        case Cell::Kind::Money:
          keep(worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), double(cell.number) / 100.0, moneyFormat));
          break;
      }
    }
  }
  const lxw_error closed = workbook_close(book);  // writes the file and frees the workbook
  keep(closed);
  if (error != LXW_NO_ERROR) return discard(QString::fromUtf8(lxw_strerror(error)));
  // On the disk before it takes the place of an earlier file.
  if (const int fd = ::open(temporaryName.constData(), O_RDONLY); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0)
    return discard(QStringLiteral("The file could not be put in place: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
  return QString();
}
