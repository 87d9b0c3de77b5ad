/*
 * Builds the database rows and print capture that the returns tests share. The constructor empties
 * four bill tables. bill, adjustment and address lay caller columns over defaults and insert one
 * row each. RecordedJobs replaces the print job factory with one that hands out KeptJob surfaces,
 * each copied into the deque when destroyed. PrintedLines regroups a recording surface's text runs
 * into lines by page and height.
 */
#include "returns/ReturnsFixture.h"

#include <algorithm>
#include <map>
#include <QRegularExpression>

#include "db/Db.h"

namespace {

// Names, placeholders and values are built in the same loop, so they stay aligned; the values are
// bound to "?" placeholders rather than spliced into the SQL.
void insert(Db& db, const QString& table, QVariantMap columns) {
  QStringList names, marks;
  QVariantList values;
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
    names << it.key();
    marks << QStringLiteral("?");
    values << it.value();
  }
  db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')), values);
}

// A recording surface handed out as a print job; a copy stays with the test.
class KeptJob : public RecordingSurface {
 public:
  explicit KeptJob(std::deque<RecordingSurface>& out) : out_(out) {}
  // Copies only the RecordingSurface part. A deque's push_back keeps existing elements' references
  // valid, so a test holding a reference to jobs[0] is unaffected by later jobs.
  ~KeptJob() override { out_.push_back(static_cast<const RecordingSurface&>(*this)); }

 private:
  std::deque<RecordingSurface>& out_;
};

}  // namespace

ReturnsTest::ReturnsTest() {
  // Tests write many bills one by one; the file need not reach the disk.
  db().exec(QStringLiteral("PRAGMA synchronous = OFF"));
  // Empties the bill tables so each test sees only the rows it writes.
  for (const char* t : {"TCMaster", "TCAdjust", "TCAddress", "TCAdds"})
    db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
}

void ReturnsTest::bill(const QString& billNo, const QVariantMap& columns) {
  QVariantMap c = {
      {"District", "25"},
      {"Ward", "0"},
      {"BillNo", billNo},
      {"Control", QStringLiteral("0") + QString(billNo).remove(QRegularExpression("[^0-9]")).rightJustified(5, '0')},
      {"Name", "OWNER " + billNo.trimmed()},
      {"Map3", "12"},
      {"Map4", "3"},
      {"Map5", "45"},
      {"CPayFlag", " "},
      {"TPayFlag", " "},
      {"SPayFlag", " "},
      {"Pay1Flag", " "},
      {"Pay2Flag", " "},
      {"Pay3Flag", " "},
      {"AdjFlag", " "},
      {"CAddrFlag", " "}};
  // Caller columns override defaults with the same key and add any others.
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) c[it.key()] = it.value();
  insert(db(), QStringLiteral("TCMaster"), c);
}

void ReturnsTest::adjustment(const QString& billNo, int adjNo, const QVariantMap& columns) {
  QVariantMap c = {{"BillNo", billNo}, {"AdjNo", adjNo}, {"AdjDate", "2019-03-01"}, {"AdjFlag", "A"}};
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) c[it.key()] = it.value();
  insert(db(), QStringLiteral("TCAdjust"), c);
}

void ReturnsTest::address(const QString& billNo, int addrId, const QVariantMap& columns) {
  QVariantMap c = {{"BillNo", billNo}, {"AddrID", addrId}, {"ADate", "2019-03-01"}};
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) c[it.key()] = it.value();
  insert(db(), QStringLiteral("TCAddress"), c);
}

RecordedJobs::RecordedJobs() {
  // The role and printer name are ignored; every job records into this object's deque.
  setPrintJobFactory(
      [this](PrinterRole, const QString&) -> std::unique_ptr<Surface> { return std::make_unique<KeptJob>(jobs); });
}
// Clears the factory so no job is later handed a reference to this object's destroyed deque.
RecordedJobs::~RecordedJobs() { setPrintJobFactory({}); }

QString PrintedLine::text(double x) const {
  for (const auto* r : runs)
    if (r->x == x) return r->text;
  return QString();
}

QStringList PrintedLine::after(double x) const {
  QStringList l;
  for (const auto* r : runs)
    if (r->x > x) l << r->text;
  return l;
}

QString PrintedLine::joined() const {
  QStringList l;
  for (const auto* r : runs) l << r->text;
  return l.join(QStringLiteral(" | "));
}

std::vector<PrintedLine> PrintedLines(const RecordingSurface& s) {
  std::map<std::pair<int, qint64>, PrintedLine> lines;
  for (const auto& t : s.texts) {
    // Heights are rounded to hundredths to form the key, so y values of 10.001 and 10.004 share
    // key 1000 and one line. The map orders lines by page, then top to bottom.
    auto& l = lines[{t.page, qRound64(t.y * 100)}];
    l.page = t.page;
    l.y = t.y;
    // Runs point into s.texts, so the lines are valid only while s exists and is unchanged.
    l.runs.push_back(&t);
  }
  std::vector<PrintedLine> out;
  for (auto& [key, l] : lines) {
    // A stable sort keeps runs at the same x in the order they were drawn.
    std::stable_sort(l.runs.begin(), l.runs.end(), [](auto* a, auto* b) { return a->x < b->x; });
    out.push_back(l);
  }
  return out;
}
