#include "inquiry/SearchList.h"

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/Dates.h"
#include "core/PublicFunctions.h"

namespace {

// A text as a fraction between 0 and 1 by its first characters, the letters
// without regard to case, for placing a key between the first and the last.
double Ordinal(const QString& s, int from) {
  double v = 0, scale = 1;
  for (int i = from; i < from + 6; ++i) {
    scale /= 256;
    v += (i < s.size() ? std::min<int>(s[i].toUpper().unicode(), 255) : 0) * scale;
  }
  return v;
}

}  // namespace

SearchList::SearchList(Db& db, ListSource source) : db_(db), src_(std::move(source)) {}

// The selects of the list, each under its own condition, merged into one
// order by the tail. A select's row carries the select's number (ListArm_)
// and its row id (ListId_), which complete the order.
QString SearchList::statement(const std::function<QString(int, QVariantList&)>& condition, const QString& tail,
                              QVariantList& params) const {
  QStringList selects;
  const int arms = src_.furtherFrom.isEmpty() ? 1 : 2;
  for (int arm = 0; arm < arms; ++arm) {
    QString inner;
    if (arm == 0) {
      inner =
          QStringLiteral("SELECT %1, 0 AS ListArm_, %2 AS ListId_ FROM %3").arg(src_.columns, src_.rowid, src_.from);
      if (!src_.where.isEmpty()) inner += QStringLiteral(" WHERE ") + src_.where;
      params << src_.whereParams;
    } else {
      inner = QStringLiteral("SELECT %1, 1 AS ListArm_, %2 AS ListId_ FROM %3")
                  .arg(src_.furtherColumns, src_.furtherRowid, src_.furtherFrom);
      if (!src_.furtherWhere.isEmpty()) inner += QStringLiteral(" WHERE ") + src_.furtherWhere;
    }
    const QString test = condition ? condition(arm, params) : QString();
    selects << QStringLiteral("SELECT * FROM (%1)%2").arg(inner, test.isEmpty() ? QString() : " WHERE " + test);
  }
  return selects.join(QStringLiteral(" UNION ALL ")) + tail;
}

// The rows of a select that come after (before) the row of a key in list
// order. On equal keys the first select's rows come first, and within a
// select the row ids decide.
QString SearchList::keyCondition(int arm, const QVariantList& key, bool after, QVariantList& params) const {
  const int keyArm = key.value(src_.keys.size()).toInt();
  QStringList fields = src_.keys;
  QString op;
  if (arm == keyArm) {
    fields << QStringLiteral("ListId_");
    op = after ? QStringLiteral(">") : QStringLiteral("<");
  } else if (after) {
    op = arm > keyArm ? QStringLiteral(">=") : QStringLiteral(">");
  } else {
    op = arm < keyArm ? QStringLiteral("<=") : QStringLiteral("<");
  }
  QStringList marks;
  for (int i = 0; i < fields.size(); ++i) {
    marks << QStringLiteral("?");
    params << (i < src_.keys.size() ? key[i] : key.value(src_.keys.size() + 1));
  }
  return QStringLiteral("(%1) %2 (%3)").arg(fields.join(", "), op, marks.join(", "));
}

QString SearchList::orderBy(bool forward) const {
  QStringList terms = src_.keys;
  terms << QStringLiteral("ListArm_") << QStringLiteral("ListId_");
  if (!forward)
    for (QString& t : terms) t += QStringLiteral(" DESC");
  return QStringLiteral(" ORDER BY ") + terms.join(", ");
}

// Up to `limit` rows after (before) a row read, or from the start (end) of the
// list without one, the first `skip` of them passed over.
Rows SearchList::readRows(const Cached* from, bool forward, int skip, int limit) {
  QVariantList params;
  const QString sql =
      statement([&](int arm, QVariantList& p) { return from ? keyCondition(arm, from->key, forward, p) : QString(); },
                orderBy(forward) + QStringLiteral(" LIMIT ? OFFSET ?"), params);
  params << limit << skip;
  return db_.queryKept(sql, params);
}

// The number of rows after (before) a row read, or of the whole list without
// one: walks the index from that row to the end, and is taken only when the
// list reaches an end it cannot see.
int SearchList::countBeyond(const Cached* from, bool forward) {
  QVariantList params;
  const QString sql =
      statement([&](int arm, QVariantList& p) { return from ? keyCondition(arm, from->key, forward, p) : QString(); },
                QString(), params);
  return db_.scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(sql), params).toInt();
}

QVariantList SearchList::keyOf(const Row& row) const {
  QVariantList key;
  for (const QString& f : src_.keys) key << row.value(f);
  key << row.value(QStringLiteral("ListArm_")) << row.value(QStringLiteral("ListId_"));
  return key;
}

void SearchList::place(const Rows& rows, int first, int step) {
  for (size_t j = 0; j < rows.size(); ++j) cache_[first + int(j) * step] = {rows[j], keyOf(rows[j])};
}

// The first sort key of the first select's first and last rows and the size
// of its tables, read once per query, for the estimates.
int SearchList::estimateTotal() {
  if (!shape_.read) {
    QVariantList params;
    QString total = QStringLiteral("(SELECT coalesce(max(rowid), 0) FROM %1)").arg(src_.from.section(' ', 0, 0));
    if (!src_.furtherFrom.isEmpty())
      total += QStringLiteral(" + (SELECT coalesce(max(rowid), 0) FROM %1)").arg(src_.furtherFrom.section(' ', 0, 0));
    QString inner =
        QStringLiteral("SELECT %1, 0 AS ListArm_, %2 AS ListId_ FROM %3").arg(src_.columns, src_.rowid, src_.from);
    if (!src_.where.isEmpty()) inner += QStringLiteral(" WHERE ") + src_.where;
    const QString end = QStringLiteral("(SELECT %1 FROM (%2)%3 LIMIT 1)");
    const Rows rows = db_.queryKept(
        QStringLiteral("SELECT %1 AS Total, %2 AS First, %3 AS Last")
            .arg(total, end.arg(src_.keys[0], inner, orderBy(true)), end.arg(src_.keys[0], inner, orderBy(false))),
        src_.whereParams + src_.whereParams);
    const Row& row = rows.at(0);
    shape_ = {true, int(row.integer("Total")), row.text("First"), row.text("Last")};
  }
  return shape_.total;
}

// Where a row of the key stands in the list, estimated from where its first
// sort key stands between the first and the last row's.
int SearchList::estimateIndex(const QString& key) {
  const int total = estimateTotal();
  int common = 0;
  while (common < shape_.first.size() && common < shape_.last.size() &&
         shape_.first[common].toUpper() == shape_.last[common].toUpper())
    ++common;
  const double a = Ordinal(shape_.first, common), b = Ordinal(shape_.last, common);
  if (b <= a) return 0;
  const double f = std::clamp((Ordinal(key, common) - a) / (b - a), 0.0, 1.0);
  return int(f * std::max(0, total - 1));
}

void SearchList::startFresh() {
  cache_.clear();
  read_ = true;
  startKnown_ = endKnown_ = false;
  count_ = 0;
  shift_ = 0;
  ++generation_;
}

void SearchList::ensureRead() {
  if (read_) return;
  startFresh();
  const Rows rows = readRows(nullptr, true, 0, kPage);
  startKnown_ = true;
  place(rows, 0, 1);
  if (int(rows.size()) < kPage) {
    endKnown_ = true;
    count_ = int(rows.size());
  } else {
    count_ = std::max(estimateTotal(), kPage + 1);
  }
  settle();
  position_ = std::clamp(position_, -1, count_);
}

void SearchList::requery() {
  read_ = false;
  shape_ = {};
  cache_.clear();
}

// Every index moves by `by`: the rows read keep their places relative to each
// other, the current row stays on the same row.
void SearchList::moveIndexes(int by) {
  if (by == 0) return;
  std::map<int, Cached> moved;
  for (auto& [i, c] : cache_) moved.emplace(i + by, std::move(c));
  cache_ = std::move(moved);
  if (position_ >= count_)
    position_ = count_ + by;
  else if (position_ >= 0)
    position_ += by;
  count_ += by;
  shift_ += by;
  ++generation_;
}

// The first row read becomes exactly placed by counting the rows before it.
void SearchList::knowStart() {
  if (startKnown_ || cache_.empty()) return;
  auto lo = cache_.begin();
  moveIndexes(countBeyond(&lo->second, false) - lo->first);
  startKnown_ = true;
}

void SearchList::knowEnd() {
  if (endKnown_ || cache_.empty()) return;
  auto hi = std::prev(cache_.end());
  count_ = hi->first + 1 + countBeyond(&hi->second, true);
  endKnown_ = true;
  ++generation_;
}

// Rows read at an estimated end of the list: the page beyond them tells
// whether the end is there; a full page means the estimate was too near and
// the rows beyond are counted.
void SearchList::settle() {
  if (cache_.empty()) return;
  if (!startKnown_ && cache_.begin()->first <= 0) {
    auto lo = cache_.begin();
    const int at = lo->first;
    const Rows before = readRows(&lo->second, false, 0, kPage);
    if (int(before.size()) < kPage) {
      place(before, at - 1, -1);
      moveIndexes(int(before.size()) - at);
      startKnown_ = true;
    } else {
      knowStart();
    }
  }
  if (!endKnown_ && std::prev(cache_.end())->first >= count_ - 1) {
    auto hi = std::prev(cache_.end());
    const int at = hi->first;
    const Rows after = readRows(&hi->second, true, 0, kPage);
    if (int(after.size()) < kPage) {
      place(after, at + 1, 1);
      count_ = at + 1 + int(after.size());
      endKnown_ = true;
      ++generation_;
    } else {
      knowEnd();
    }
  }
}

// Reads the page of rows that holds an index, going on from the nearest row
// read (or from a known end).
void SearchList::readAround(int index) {
  int below = startKnown_ ? -1 : std::numeric_limits<int>::min();
  int above = endKnown_ ? count_ : std::numeric_limits<int>::max();
  if (auto it = cache_.lower_bound(index); it != cache_.end()) above = std::min(above, it->first);
  if (auto it = cache_.lower_bound(index); it != cache_.begin()) below = std::max(below, std::prev(it)->first);
  if (below == std::numeric_limits<int>::min() && above == std::numeric_limits<int>::max()) return;
  const bool forward = qint64(index) - below <= qint64(above) - index;
  if (forward) {
    const Cached* from = cache_.count(below) ? &cache_[below] : nullptr;
    const int skip = index - below - 1;
    const Rows rows = readRows(from, true, skip, kPage);
    place(rows, index, 1);
    if (int(rows.size()) < kPage) {
      if (rows.empty() && skip > 0 && from) {
        knowEnd();
      } else if (rows.empty() && skip > 0) {
        // Past the whole list from its start: the list is shorter than the index.
        count_ = countBeyond(nullptr, true);
        endKnown_ = true;
        ++generation_;
      } else {
        count_ = index + int(rows.size());
        endKnown_ = true;
        ++generation_;
      }
    }
  } else {
    const Cached* from = cache_.count(above) ? &cache_[above] : nullptr;
    const int skip = above - index - 1;
    const Rows rows = readRows(from, false, skip, kPage);
    place(rows, index, -1);
    if (int(rows.size()) < kPage) {
      if (rows.empty() && skip > 0 && from) {
        knowStart();
      } else if (rows.empty() && skip > 0) {
        // Past the whole list from its end: the list is shorter than the index.
        moveIndexes(countBeyond(nullptr, false) - count_);
        startKnown_ = true;
      } else {
        moveIndexes(-(index - int(rows.size()) + 1));
        startKnown_ = true;
      }
    }
  }
  settle();
}

// Keeps the rows read near an index (and at least the nearest one).
void SearchList::trimCache(int index) {
  if (cache_.size() <= size_t(12 * kPage) || cache_.count(index)) return;
  auto nearest = cache_.lower_bound(index);
  if (nearest == cache_.end()) --nearest;
  const int keep = nearest->first;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (std::abs(it->first - index) > 4 * kPage && it->first != keep)
      it = cache_.erase(it);
    else
      ++it;
  }
}

std::optional<Row> SearchList::find(int index) {
  ensureRead();
  trimCache(index);
  // A read that corrects an estimate moves the indexes; the index is then
  // read again where it now stands.
  for (int tries = 0; tries < 3 && index >= 0 && index < count_; ++tries) {
    if (auto it = cache_.find(index); it != cache_.end()) return it->second.row;
    readAround(index);
  }
  return std::nullopt;
}

Row SearchList::at(int index) {
  auto row = find(index);
  if (!row) throw DbError(QStringLiteral("row %1 of the list is gone").arg(index), QString());
  return *row;
}

int SearchList::count() {
  ensureRead();
  return count_;
}

int SearchList::last() {
  ensureRead();
  knowEnd();
  return count_ - 1;
}

int SearchList::takeShift() {
  const int s = shift_;
  shift_ = 0;
  return s;
}

int SearchList::findFirst(const Criterion& c) {
  startFresh();
  QVariantList params;
  const QString test =
      QStringLiteral("%1 >= ?%2").arg(c.field, c.noCase ? QStringLiteral(" COLLATE NOCASE") : QString());
  const QString sql = statement(
      [&](int, QVariantList& p) {
        p << c.value;
        return test;
      },
      orderBy(true) + QStringLiteral(" LIMIT ?"), params);
  params << kPage;
  const Rows rows = db_.queryKept(sql, params);
  if (rows.empty()) {
    // Nothing at or after the value: the list stands past its last row.
    const Rows tail = readRows(nullptr, false, 0, kPage);
    endKnown_ = true;
    if (int(tail.size()) < kPage) {
      startKnown_ = true;
      count_ = int(tail.size());
    } else {
      count_ = std::max(estimateTotal(), kPage);
    }
    place(tail, count_ - 1, -1);
    settle();
    return count_;
  }
  const int at = estimateIndex(rows[0].text(src_.keys[0]));
  place(rows, at, 1);
  if (int(rows.size()) < kPage) {
    endKnown_ = true;
    count_ = at + int(rows.size());
  } else {
    count_ = std::max(estimateTotal(), at + int(rows.size()) + 1);
  }
  const int before = shift_;
  settle();
  return at + shift_ - before;
}

// Reads until the row at an index is read or known not to be there. The index
// names a row as the indexes stood at the call, and follows it when a read
// moves them (so a step from the current row stays a step).
bool SearchList::reach(int& index) {
  for (int tries = 0; tries < 3; ++tries) {
    if (index < 0 || index >= count_) return false;
    if (cache_.count(index)) return true;
    const int before = shift_;
    trimCache(index);
    readAround(index);
    index += shift_ - before;
  }
  return index >= 0 && index < count_ && cache_.count(index);
}

void SearchList::setPosition(int p) {
  ensureRead();
  if (p < 0)
    position_ = -1;
  else if (p >= count_)
    position_ = count_;
  else if (reach(p))
    position_ = p;
  else
    position_ = p < 0 ? -1 : count_;
}

std::optional<Row> SearchList::current() {
  if (!atRow()) return std::nullopt;
  return find(position_);
}

void SearchList::page(int rows) {
  ensureRead();
  if (rows > 0) {
    if (position_ >= count_) return;
    if (position_ + rows >= count_) knowEnd();
    setPosition(std::min(position_ + rows, count_));
  } else {
    if (position_ < 0) return;
    if (position_ + rows < 0) knowStart();
    setPosition(std::max(position_ + rows, -1));
  }
}

// ---------------------------------------------------------------------------

ListModel::ListModel(std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void ListModel::bind(SearchList* list) {
  beginResetModel();
  list_ = list;
  shown_ = list_ ? list_->count() : 0;
  if (list_) list_->takeShift();
  endResetModel();
}

void ListModel::refresh() { bind(list_); }

// The list moved its indexes (an estimate corrected): rows are inserted or
// removed at the top, so the rows already shown keep their places, and at
// the bottom to the list's count.
void ListModel::sync() {
  syncQueued_ = false;
  if (!list_) return;
  const int shift = list_->takeShift();
  if (shift > 0) {
    beginInsertRows(QModelIndex(), 0, shift - 1);
    shown_ += shift;
    endInsertRows();
  } else if (shift < 0) {
    const int gone = std::min(-shift, shown_);
    if (gone > 0) {
      beginRemoveRows(QModelIndex(), 0, gone - 1);
      shown_ -= gone;
      endRemoveRows();
    }
  }
  const int n = list_->count();
  if (n > shown_) {
    beginInsertRows(QModelIndex(), shown_, n - 1);
    shown_ = n;
    endInsertRows();
  } else if (n < shown_) {
    beginRemoveRows(QModelIndex(), n, shown_ - 1);
    shown_ = n;
    endRemoveRows();
  }
}

// Reading rows for the grid may correct an estimate; the grid is told once
// it has finished drawing.
void ListModel::syncLater() const {
  if (syncQueued_) return;
  syncQueued_ = true;
  QTimer::singleShot(0, const_cast<ListModel*>(this), &ListModel::sync);
}

int ListModel::listIndex(int row) const { return list_ ? row + list_->pendingShift() : row; }

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() || !list_ ? 0 : shown_; }

int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QString ListModel::shownText(const Row& row, const GridColumn& c) const {
  switch (c.shown) {
    case Shown::AsStored: return row.text(c.field);
    case Shown::Dollars: return FormatMask(row.money(c.field), QStringLiteral("$#,##0.00"));
    case Shown::Date: {
      QDateTime dt = QDateTime::fromString(row.text(c.field).left(19).replace('/', '-'), "yyyy-MM-dd hh:mm:ss");
      if (dt.isValid()) return dt.toString(QStringLiteral("MM/dd/yyyy"));
      return ShowDate(row.value(c.field));
    }
    case Shown::Time: {
      QDateTime dt = QDateTime::fromString(row.text(c.field).left(19).replace('/', '-'), "yyyy-MM-dd hh:mm:ss");
      return dt.isValid() ? dt.toString(QStringLiteral("h:mm AP")) : QString();
    }
  }
  return QString();
}

QString ListModel::text(int row, const QString& caption) const {
  if (!list_) return QString();
  for (const GridColumn& c : columns_) {
    if (c.caption != caption) continue;
    auto r = list_->find(row);
    return r ? shownText(*r, c) : QString();
  }
  return QString();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!list_ || !index.isValid() || index.row() >= shown_) return {};
  const GridColumn& c = columns_[size_t(index.column())];
  if (role == Qt::TextAlignmentRole) return int(c.align | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  const int generation = list_->generation();
  std::optional<Row> r;
  try {
    r = list_->find(listIndex(index.row()));
  } catch (const DbError&) {
    // The file is busy: the row is drawn empty and read again at the next drawing.
  }
  if (list_->generation() != generation) syncLater();
  return r ? QVariant(shownText(*r, c)) : QVariant();
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && role == Qt::DisplayRole && section < int(columns_.size()))
    return columns_[size_t(section)].caption;
  return {};
}
