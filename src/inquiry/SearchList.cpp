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

SearchList::SearchList(Db& db, ListSource source, Rows extraRows) : db_(db), src_(std::move(source)) {
  requery(std::move(extraRows));
}

int SearchList::compareText(const QString& a, const QString& b, bool noCase) {
  int c = noCase ? AsciiLower(a).compare(AsciiLower(b)) : a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int SearchList::compareKeys(const Row& a, const Row& b) const {
  for (const SortKey& k : src_.keys) {
    int c = compareText(a.text(k.field), b.text(k.field), k.noCase);
    if (c != 0) return c;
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

void SearchList::requery(Rows extraRows) {
  extra_ = std::move(extraRows);
  std::stable_sort(extra_.begin(), extra_.end(),
                   [this](const Row& a, const Row& b) { return compareKeys(a, b) < 0; });
  masterCount_ = db_.scalar(QStringLiteral("SELECT count(*) FROM %1%2").arg(src_.from, filter()), src_.whereParams)
                     .toInt();
  cache_.clear();
  extraPositionMemo_.clear();
  position_ = std::clamp(position_, -1, count());
}

int SearchList::masterCountUpTo(const Row& key, bool inclusive) {
  QStringList marks;
  QVariantList params = src_.whereParams;
  for (const SortKey& k : src_.keys) {
    marks << QStringLiteral("?");
    params << key.text(k.field);
  }
  QString test = QStringLiteral("(%1) %2 (%3)")
                     .arg(keyList(), inclusive ? QStringLiteral("<=") : QStringLiteral("<"), marks.join(", "));
  return db_.scalar(QStringLiteral("SELECT count(*) FROM %1%2").arg(src_.from, filter(test)), params).toInt();
}

int SearchList::extraPosition(int j) {
  auto it = extraPositionMemo_.find(j);
  if (it != extraPositionMemo_.end()) return it->second;
  int p = j + masterCountUpTo(extra_[size_t(j)], true);
  extraPositionMemo_[j] = p;
  return p;
}

int SearchList::extraBefore(int globalIndex) {
  int lo = 0, hi = int(extra_.size());
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (extraPosition(mid) < globalIndex) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void SearchList::loadPage(int first) {
  int j = extra_.empty() ? 0 : extraBefore(first);
  int offset = first - j;
  QVariantList params = src_.whereParams;
  params << kPage << offset;
  Rows master = db_.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %3 FROM %2%4 ORDER BY %5 "
                                         "LIMIT ? OFFSET ?) ORDER BY %5")
                              .arg(src_.columns, src_.from, src_.rowid, filter(), keyList()),
                          params);
  size_t m = 0;
  for (int g = first; g < first + kPage && g < count(); ++g) {
    bool takeExtra = size_t(j) < extra_.size() && (m >= master.size() || compareKeys(extra_[size_t(j)], master[m]) < 0);
    if (takeExtra) cache_[g] = extra_[size_t(j++)];
    else if (m < master.size()) cache_[g] = master[m++];
    else break;
  }
}

Row SearchList::at(int index) {
  auto it = cache_.find(index);
  if (it == cache_.end()) {
    if (cache_.size() > 20 * kPage) cache_.clear();
    loadPage(index - index % kPage);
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
  auto first = db_.queryOne(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
                                .arg(keyFields.join(", "), src_.from, filter(test), keyList()),
                            params);
  if (first) {
    int before = 0;
    while (size_t(before) < extra_.size() && compareKeys(extra_[size_t(before)], *first) < 0) ++before;
    best = masterCountUpTo(*first, false) + before;
  }
  for (size_t j = 0; j < extra_.size(); ++j) {
    if (compareText(extra_[j].text(c.field), c.value, c.noCase) >= 0) {
      best = std::min(best, extraPosition(int(j)));
      break;
    }
  }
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
