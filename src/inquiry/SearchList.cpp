#include "inquiry/SearchList.h"

#include <algorithm>

#include "db/Dates.h"
#include "shell/PublicFunctions.h"

namespace {

// The engine's NOCASE folds only the ASCII capitals.
QString AsciiLower(const QString& s) {
  QString r = s;
  for (QChar& c : r)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return r;
}

}  // namespace

SearchList::SearchList(Db& db, ListSource source) : db_(db), src_(std::move(source)) { requery(); }

int SearchList::compareText(const QString& a, const QString& b, bool noCase) {
  int c = noCase ? AsciiLower(a).compare(AsciiLower(b)) : a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QStringList SearchList::keysOf(const Row& row) const {
  QStringList keys;
  for (const SortKey& k : src_.keys) keys << (k.noCase ? AsciiLower(row.text(k.field)) : row.text(k.field));
  return keys;
}

int SearchList::compareKeys(const QStringList& a, const QStringList& b) const {
  for (int i = 0; i < a.size(); ++i) {
    int c = a[i].compare(b[i]);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return 0;
}

QString SearchList::keyList() const {
  QStringList parts;
  for (const SortKey& k : src_.keys) parts << k.sql;
  return parts.join(QStringLiteral(", "));
}

QString SearchList::filter(const QString& extra) const {
  QStringList parts;
  if (!src_.where.isEmpty()) parts << QStringLiteral("(%1)").arg(src_.where);
  if (!extra.isEmpty()) parts << QStringLiteral("(%1)").arg(extra);
  return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString SearchList::extraText(const Extra& x, const QString& field) const {
  return x.values.value(extraColumns_.indexOf(field.toLower()));
}

void SearchList::requery() {
  extra_.clear();
  if (!src_.extraKeys.isEmpty()) {
    // Read straight from the query: there may be some thousands of these rows.
    QSqlQuery q(db_.handle());
    q.setForwardOnly(true);
    if (!q.exec(src_.extraKeys)) ThrowDbError(q.lastError(), src_.extraKeys);
    const QSqlRecord rec = q.record();
    extraColumns_.clear();
    for (int i = 0; i < rec.count(); ++i) extraColumns_ << rec.fieldName(i).toLower();
    QSet<QString> seen;
    while (q.next()) {
      Extra x{q.value(0), {}, {}};
      for (int i = 0; i < rec.count(); ++i) x.values << q.value(i).toString();
      if (seen.contains(AsciiLower(x.values.mid(1).join(QChar(0))))) continue;
      seen.insert(AsciiLower(x.values.mid(1).join(QChar(0))));
      for (const SortKey& k : src_.keys)
        x.keys << (k.noCase ? AsciiLower(extraText(x, k.field)) : extraText(x, k.field));
      extra_.push_back(std::move(x));
    }
  }
  std::stable_sort(extra_.begin(), extra_.end(),
                   [this](const Extra& a, const Extra& b) { return compareKeys(a.keys, b.keys) < 0; });
  masterCount_ = db_.scalar(QStringLiteral("SELECT count(*) FROM %1%2").arg(src_.from, filter()), src_.whereParams)
                     .toInt();
  cache_.clear();
  splits_.clear();
  extraPositionMemo_.clear();
  position_ = std::clamp(position_, -1, count());
}

// "(k1, k2, ...) <op> (?, ?, ...)" over the sort keys.
QString SearchList::keyTest(const char* op) const {
  QStringList marks;
  for (size_t i = 0; i < src_.keys.size(); ++i) marks << QStringLiteral("?");
  return QStringLiteral("(%1) %2 (%3)").arg(keyList(), QLatin1String(op), marks.join(", "));
}

int SearchList::masterCountUpTo(const QStringList& key, bool inclusive) {
  QVariantList params = src_.whereParams;
  for (const QString& k : key) params << k;
  return db_.scalar(QStringLiteral("SELECT count(*) FROM %1%2").arg(src_.from, filter(keyTest(inclusive ? "<=" : "<"))),
                    params)
      .toInt();
}

int SearchList::extraPosition(int j) {
  auto it = extraPositionMemo_.find(j);
  if (it != extraPositionMemo_.end()) return it->second;
  int p = j + masterCountUpTo(extra_[size_t(j)].keys, true);
  extraPositionMemo_[j] = p;
  return p;
}

SearchList::Split SearchList::splitAt(int index) {
  int lo = 0, hi = int(extra_.size());
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (extraPosition(mid) < index) lo = mid + 1;
    else hi = mid;
  }
  return {index - lo, lo, {}, false};
}

Rows SearchList::masterRows(int offset, int limit) {
  QVariantList params = src_.whereParams;
  params << limit << offset;
  return db_.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %3 FROM %2%4 ORDER BY %5 "
                                  "LIMIT ? OFFSET ?) ORDER BY %5")
                       .arg(src_.columns, src_.from, src_.rowid, filter(), keyList()),
                   params);
}

Row SearchList::extraRow(int j) {
  auto whole = db_.queryOne(src_.extraRow, {extra_[size_t(j)].id});
  if (!whole) throw DbError(QStringLiteral("a row of the list is gone"), src_.extraRow);
  return *whole;
}

Rows SearchList::masterRowsFrom(const QStringList& key, bool inclusive, int limit) {
  QVariantList params = src_.whereParams;
  for (const QString& k : key) params << k;
  params << limit;
  return db_.query(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ?")
                       .arg(src_.columns, src_.from, filter(keyTest(inclusive ? ">=" : ">")), keyList()),
                   params);
}

// Reads the rows from `index` on, `s` standing before it.
void SearchList::readForward(int index, Split s) {
  const Rows master =
      s.masterFrom.isEmpty() ? masterRows(s.master, kPage) : masterRowsFrom(s.masterFrom, s.inclusive, kPage);
  size_t m = 0;
  int e = s.extra;
  int g = index;
  for (; g < index + kPage && g < count(); ++g) {
    Split here{s.master + int(m), e, s.masterFrom, s.inclusive};
    if (m > 0) here.masterFrom = keysOf(master[m - 1]), here.inclusive = false;
    splits_[g] = here;
    bool takeExtra = size_t(e) < extra_.size() &&
                     (m >= master.size() || compareKeys(extra_[size_t(e)].keys, keysOf(master[m])) < 0);
    if (takeExtra) cache_[g] = extraRow(e++);
    else if (m < master.size()) cache_[g] = master[m++];
    else break;
  }
  Split next{s.master + int(m), e, {}, false};
  if (m > 0) next.masterFrom = keysOf(master[m - 1]);
  else next.masterFrom = s.masterFrom, next.inclusive = s.inclusive;
  splits_[g] = next;
}

// Reads the rows before `index`, `s` standing before it.
void SearchList::readBackward(int index, Split s) {
  const int from = std::max(0, s.master - kPage);
  const Rows master = masterRows(from, s.master - from);
  int m = int(master.size()) - 1;
  int e = s.extra - 1;
  for (int g = index - 1; g >= std::max(0, index - kPage); --g) {
    bool takeExtra = e >= 0 && (m < 0 || compareKeys(extra_[size_t(e)].keys, keysOf(master[size_t(m)])) >= 0);
    if (takeExtra) {
      cache_[g] = extraRow(e);
      splits_[g] = {from + m + 1, e--, {}, false};
    } else if (m >= 0) {
      cache_[g] = master[size_t(m)];
      splits_[g] = {from + m--, e + 1, {}, false};
    } else {
      break;
    }
  }
}

Row SearchList::at(int index) {
  auto it = cache_.find(index);
  if (it == cache_.end()) {
    if (cache_.size() > 20 * kPage) {
      cache_.clear();
      splits_.clear();
    }
    if (auto s = splits_.find(index); s != splits_.end()) readForward(index, s->second);
    else if (auto next = splits_.find(index + 1); next != splits_.end() && cache_.count(index + 1))
      readBackward(index + 1, next->second);
    else readForward(index, splitAt(index));
    it = cache_.find(index);
    if (it == cache_.end()) throw DbError(QStringLiteral("row %1 of the list is gone").arg(index), QString());
  }
  return it->second;
}

int SearchList::findFirst(const Criterion& c) {
  QString test = QStringLiteral("(%1) >= ?%2").arg(c.sql, c.noCase ? QStringLiteral(" COLLATE NOCASE") : QString());
  QStringList keyFields;
  for (const SortKey& k : src_.keys) keyFields << QStringLiteral("%1 AS %2").arg(k.sql, k.field);
  QVariantList params = src_.whereParams;
  params << c.value;
  int best = count();
  Split split;
  std::optional<QStringList> masterKey;
  if (auto first = db_.queryOne(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
                                    .arg(keyFields.join(", "), src_.from, filter(test), keyList()),
                                params))
    masterKey = keysOf(*first);
  // The first further row that meets the criterion, when it comes before the
  // table's first (the table's row first on equal keys).
  for (size_t j = 0; j < extra_.size(); ++j) {
    if (compareText(extraText(extra_[j], c.field), c.value, c.noCase) < 0) continue;
    if (!masterKey || compareKeys(extra_[j].keys, *masterKey) < 0) {
      best = extraPosition(int(j));
      split = {best - int(j), int(j), extra_[j].keys, false};
      masterKey.reset();
    }
    break;
  }
  if (masterKey) {
    auto below = std::lower_bound(extra_.begin(), extra_.end(), *masterKey,
                                  [this](const Extra& x, const QStringList& k) { return compareKeys(x.keys, k) < 0; });
    split = {masterCountUpTo(*masterKey, false), int(below - extra_.begin()), *masterKey, true};
    best = split.master + split.extra;
  }
  if (best < count()) splits_[best] = split;
  return best;
}

std::optional<Row> SearchList::current() {
  if (!atRow()) return std::nullopt;
  return at(position_);
}

void SearchList::page(int rows) {
  if (rows > 0) {
    if (position_ >= count()) return;
    position_ = std::min(position_ + rows, count());
  } else {
    if (position_ < 0) return;
    position_ = std::max(position_ + rows, -1);
  }
}

// ---------------------------------------------------------------------------

ListModel::ListModel(std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void ListModel::bind(SearchList* list) {
  beginResetModel();
  list_ = list;
  endResetModel();
}

void ListModel::refresh() {
  beginResetModel();
  endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !list_ ? 0 : list_->count();
}

int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QString ListModel::shownText(const Row& row, const GridColumn& c) const {
  switch (c.shown) {
    case Shown::AsStored:
      return row.text(c.field);
    case Shown::Dollars:
      return FormatMask(row.money(c.field), QStringLiteral("$#,##0.00"));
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
  if (!list_ || row < 0 || row >= list_->count()) return QString();
  for (const GridColumn& c : columns_)
    if (c.caption == caption) return shownText(list_->at(row), c);
  return QString();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!list_ || !index.isValid() || index.row() >= list_->count()) return {};
  const GridColumn& c = columns_[size_t(index.column())];
  if (role == Qt::DisplayRole) return shownText(list_->at(index.row()), c);
  if (role == Qt::TextAlignmentRole) return int(c.align | Qt::AlignVCenter);
  return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && role == Qt::DisplayRole && section < int(columns_.size()))
    return columns_[size_t(section)].caption;
  return {};
}
