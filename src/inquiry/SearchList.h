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
  // A few further rows merged into the order (the address-change rows of the
  // master list): a statement giving each one's ExtraId (first column), sort
  // keys and criteria fields, rows equal in all but the id counting once; and
  // a statement giving its whole row by that id (one "?").
  QString extraKeys;
  QString extraRow;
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
// sort keys, going on from a row already read, so a list over a 100,000-bill
// duplicate opens, finds and pages at once. The further rows are held in
// memory by their keys and merged into the order; on equal keys the table's
// row comes first.
class SearchList {
 public:
  SearchList(Db& db, ListSource source);

  int count() const { return masterCount_ + int(extra_.size()); }
  // The row at an index (0 <= index < count()).
  Row at(int index);
  // The index of the first row in list order that meets the criterion, or
  // count() when none does.
  int findFirst(const Criterion& criterion);
  // Reads the rows again (same source and order); the position is kept as a
  // number and is for the caller to set again.
  void requery();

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

  static int compareText(const QString& a, const QString& b, bool noCase);

 private:
  // How many table rows and further rows stand before an index of the list.
  struct Split {
    int master = 0;
    int extra = 0;
    // When known, the keys the next table row starts at (inclusive) or
    // follows (exclusive): it is then sought through the index, not counted to.
    QStringList masterFrom;
    bool inclusive = false;
  };
  struct Extra {
    QVariant id;
    QStringList values;  // in the order of extraColumns_
    QStringList keys;    // folded as the engine compares them
  };

  QStringList keysOf(const Row& row) const;
  QString extraText(const Extra& x, const QString& field) const;
  int compareKeys(const QStringList& a, const QStringList& b) const;
  QString keyList() const;
  QString filter(const QString& extra = QString()) const;
  int masterCountUpTo(const QStringList& key, bool inclusive);
  int extraPosition(int j);
  Split splitAt(int index);
  Rows masterRows(int offset, int limit);
  Rows masterRowsFrom(const QStringList& key, bool inclusive, int limit);
  QString keyTest(const char* op) const;
  Row extraRow(int j);
  void readForward(int index, Split s);
  void readBackward(int index, Split s);

  Db& db_;
  ListSource src_;
  std::vector<Extra> extra_;
  QStringList extraColumns_;
  int masterCount_ = 0;
  int position_ = -1;
  std::map<int, Row> cache_;
  std::map<int, Split> splits_;
  std::map<int, int> extraPositionMemo_;
  static constexpr int kPage = 40;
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
