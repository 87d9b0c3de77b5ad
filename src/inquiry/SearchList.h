#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "db/Db.h"

// One column of a list's sort order: the SQL expression over the table, the
// name of the same value in a row of the list, and whether the engine compares
// it without regard to case (a NOCASE column).
struct SortKey {
  QString sql;
  QString field;
  bool noCase = true;
};

// Where a list's rows come from. The sort keys must be backed by an index of
// the table (they are walked with the index, never sorted in memory) and must
// order the rows completely (the last key is unique).
struct ListSource {
  QString columns;  // select list of a row, e.g. "m.Control, m.BillNo, ..."
  QString from;     // "TCMaster m"
  QString rowid;    // "m.rowid"
  std::vector<SortKey> keys;
  QString where;    // optional filter (without WHERE), with bound values
  QVariantList whereParams;
};

// "field >= value", the test the inquiries use to find their starting row.
struct Criterion {
  QString sql;    // expression compared
  QString field;  // the same value in a row of the list
  bool noCase = true;
  QString value;
};

// A sorted, read-only list of rows shown in an inquiry grid, with a current
// position like a record set: -1 before the first row, count() past the last.
//
// The rows of the table are read a page at a time through the index of the
// sort keys, so a list over a 100,000-bill duplicate opens, finds and pages at
// once. A few further rows (the address-change rows of the master list) are
// held in memory and merged into the order; on equal keys the table's row comes
// first.
class SearchList {
 public:
  SearchList(Db& db, ListSource source, Rows extraRows = {});

  int count() const { return masterCount_ + int(extra_.size()); }
  // The row at an index (0 <= index < count()).
  Row at(int index);
  // The index of the first row in list order that meets the criterion, or
  // count() when none does.
  int findFirst(const Criterion& criterion);
  // Reads the rows again (same source and order); the position is kept as a
  // number and is for the caller to set again.
  void requery(Rows extraRows);

  int position() const { return position_; }
  void setPosition(int p) { position_ = std::clamp(p, -1, count()); }
  bool atRow() const { return position_ >= 0 && position_ < count(); }
  bool pastEnd() const { return position_ >= count(); }
  bool beforeStart() const { return position_ < 0; }
  // The current row; nullopt before the first or past the last row.
  std::optional<Row> current();

  // Moves up to `rows` rows forward (or back for a negative count), stopping
  // past the end (before the start) when it is reached.
  void page(int rows);

  // Compares two rows by the sort keys as the engine orders them.
  int compareKeys(const Row& a, const Row& b) const;
  static int compareText(const QString& a, const QString& b, bool noCase);

 private:
  QString keyList() const;
  QString filter(const QString& extra = QString()) const;
  int masterCountUpTo(const Row& key, bool inclusive);
  int extraBefore(int globalIndex);
  int extraPosition(int j);
  void loadPage(int first);

  Db& db_;
  ListSource src_;
  Rows extra_;
  int masterCount_ = 0;
  int position_ = -1;
  std::map<int, Row> cache_;
  std::map<int, int> extraPositionMemo_;
  static constexpr int kPage = 100;
};

// How a grid column shows its value.
enum class Shown { AsStored, Dollars, Date, Time };

struct GridColumn {
  QString caption;
  QString field;
  int widthTwips;
  Qt::Alignment align = Qt::AlignLeft;
  Shown shown = Shown::AsStored;
};

// The table model behind an inquiry grid: a fixed column layout that stays
// while no list is bound.
class ListModel : public QAbstractTableModel {
 public:
  ListModel(std::vector<GridColumn> columns, QObject* parent = nullptr);
  void bind(SearchList* list);  // nullptr unbinds (no rows, columns kept)
  SearchList* list() const { return list_; }
  const std::vector<GridColumn>& columns() const { return columns_; }
  // The text a column shows in a row, the column named by its caption.
  QString text(int row, const QString& caption) const;
  void refresh();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  QString shownText(const Row& row, const GridColumn& c) const;
  std::vector<GridColumn> columns_;
  SearchList* list_ = nullptr;
};
