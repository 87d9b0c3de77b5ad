#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "db/Db.h"

// Where a list's rows come from: one select of the rows, and optionally a
// second select merged into the same order. Every select names the sort keys'
// fields in its row; the keys must be backed by an index of each select's
// table (the rows are walked with the index, never sorted or counted to find a
// place).
struct ListSource {
  QString columns;   // select list of a row, e.g. "m.Control, m.BillNo, ..."
  QString from;      // "TCMaster m"; its first word is the table the rows come from
  QString rowid;     // "m.rowid"
  QStringList keys;  // fields of the row, in sort order
  QString where;     // optional filter (without WHERE), with bound values
  QVariantList whereParams;
  // Further rows merged into the order (the address-change rows of the master
  // list): the same row over other tables, with a filter that takes no values.
  // On equal keys the first select's row comes first.
  QString furtherColumns, furtherFrom, furtherRowid, furtherWhere;
};

// "field >= value", the test the inquiries use to find their starting row.
struct Criterion {
  QString field;  // a field of the row
  bool noCase = true;
  QString value;
};

// A sorted, read-only list of rows shown in an inquiry grid, with a current
// position like a record set: -1 before the first row, count() past the last.
//
// Rows are read a page at a time through the index of the sort keys, going on
// from a row already read, so a list over a 100,000-bill duplicate opens,
// finds and pages without reading or counting the table. Until the list has
// been read to its start (or end), the number of rows before the row found and
// the whole count are estimates; when a read reaches an end, or passes an end
// the estimate put too near, the list learns the true figure and moves its
// indexes: by pendingShift() rows at the top (the rows read keep their places
// relative to each other) and to the new count at the bottom.
class SearchList {
 public:
  SearchList(Db& db, ListSource source);

  // The number of rows, exact once both ends are known, otherwise an estimate.
  int count();
  // The index of the last row (the list is read or counted to its end), -1
  // for an empty list.
  int last();
  // The row at an index; nullopt when there is none (the estimate was high).
  // Reading may move the indexes (see pendingShift()); the row returned is
  // the one at the index as the indexes stand after the call.
  std::optional<Row> find(int index);
  // The row at an index (0 <= index < count()); DbError when there is none.
  Row at(int index);
  // The index of the first row in list order that meets the criterion, or
  // count() when none does (the list then stands on its end).
  int findFirst(const Criterion& criterion);
  // Reads the rows again (same source and order); the position is kept as a
  // number and is for the caller to set again.
  void requery();

  int position() const { return position_; }
  // Moves to an index (clamped to -1 and count()); the row is read, and an
  // index past the true end (before the true start) leaves the list past its
  // end (before its start). When the read moves the indexes, the list stands
  // on the row that was at the index given (position() tells where it is now).
  void setPosition(int p);
  bool atRow() const { return position_ >= 0 && position_ < count_; }
  bool pastEnd() const { return position_ >= count_; }
  bool beforeStart() const { return position_ < 0; }
  // The current row; nullopt before the first or past the last row.
  std::optional<Row> current();

  // Moves up to `rows` rows forward (or back for a negative count), stopping
  // past the end (before the start) when it is reached.
  void page(int rows);

  // How far the indexes have moved since the last takeShift() (rows added at
  // the top when positive, removed when negative).
  int pendingShift() const { return shift_; }
  int takeShift();
  // Bumped whenever the indexes or the count change.
  int generation() const { return generation_; }
  bool startKnown() const { return startKnown_; }
  bool endKnown() const { return endKnown_; }

 private:
  struct Cached {
    Row row;
    QVariantList key;  // the key fields, the select and the row id
  };

  QString statement(const std::function<QString(int arm, QVariantList& params)>& condition, const QString& tail,
                    QVariantList& params) const;
  QString keyCondition(int arm, const QVariantList& key, bool after, QVariantList& params) const;
  QString orderBy(bool forward) const;
  Rows readRows(const Cached* from, bool forward, int skip, int limit);
  int countBeyond(const Cached* from, bool forward);
  QVariantList keyOf(const Row& row) const;
  void place(const Rows& rows, int first, int step);
  void ensureRead();
  void startFresh();
  void moveIndexes(int by);
  void knowStart();
  void knowEnd();
  void settle();
  void readAround(int index);
  bool reach(int& index);
  void trimCache(int index);
  int estimateIndex(const QString& key);
  int estimateTotal();

  struct Shape {
    bool read = false;
    int total = 0;
    QString first, last;  // the first sort key of the first and the last row of the first select
  };

  Db& db_;
  ListSource src_;
  std::map<int, Cached> cache_;
  Shape shape_;
  bool read_ = false;
  bool startKnown_ = false;
  bool endKnown_ = false;
  int count_ = 0;
  int position_ = -1;
  int shift_ = 0;
  int generation_ = 0;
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
// while no list is bound. The grid is told of every move of the list's
// indexes (rows inserted or removed at the top and the bottom), so its
// current row stays on the same bill when an estimate is corrected.
class ListModel : public QAbstractTableModel {
 public:
  ListModel(std::vector<GridColumn> columns, QObject* parent = nullptr);
  void bind(SearchList* list);  // nullptr unbinds (no rows, columns kept)
  SearchList* list() const { return list_; }
  const std::vector<GridColumn>& columns() const { return columns_; }
  // The text a column shows in a row of the list, the column named by its caption.
  QString text(int row, const QString& caption) const;
  void refresh();
  // Tells the grid how the list's indexes and count have moved.
  void sync();
  // The list's index of a row of the grid.
  int listIndex(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;

 private:
  QString shownText(const Row& row, const GridColumn& c) const;
  void syncLater() const;
  std::vector<GridColumn> columns_;
  SearchList* list_ = nullptr;
  int shown_ = 0;  // rows the grid knows of
  mutable bool syncQueued_ = false;
};
