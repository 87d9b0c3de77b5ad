#pragma once
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <QVariant>
#include <memory>
#include <vector>

#include "bills/TaxBillData.h"
#include "db/Office.h"
#include "platform/PrintJobs.h"
#include "platform/Surface.h"

// Print jobs opened while an instance lives are recorded; each one is kept
// when it ends.
struct RecordedJobs {
  struct Job : RecordingSurface {
    explicit Job(std::vector<RecordingSurface>& out) : out_(out) {}
    ~Job() override { out_.push_back(static_cast<const RecordingSurface&>(*this)); }
    std::vector<RecordingSurface>& out_;
  };
  RecordedJobs() {
    setPrintJobFactory([this](PrinterRole role, const QString& name) -> std::unique_ptr<Surface> {
      roles.push_back(role);
      names.push_back(name);
      ++opened;
      return std::make_unique<Job>(jobs);
    });
  }
  ~RecordedJobs() { setPrintJobFactory(nullptr); }
  int opened = 0;
  std::vector<PrinterRole> roles;
  QStringList names;
  std::vector<RecordingSurface> jobs;
};

// A copy of the row with one column changed.
inline Row With(const Row& row, const char* column, const QVariant& value) {
  QSqlRecord r = row.record();
  r.setValue(QString::fromLatin1(column), value);
  return Row(r);
}

// The municipal bill of a number as the window reads it.
inline TaxBillData MunicipalData(Db& db, const QString& billNo) {
  const auto office = ReadMunicipalOffice(db, nullptr);
  return ReadMunicipalTaxBill(db, billNo, *office).data;
}

inline TaxBillData SchoolData(Db& db, const QString& billNo, const QString& year = QStringLiteral("2019")) {
  return ReadSchoolTaxBill(db, billNo, year).data;
}

// The runs printed on one line, left to right, joined by "|".
inline QString Runs(const RecordingSurface& s, double y) {
  std::vector<const RecordingSurface::Text*> runs;
  for (const auto& t : s.texts)
    if (std::abs(t.y - y) < 0.5) runs.push_back(&t);
  std::sort(runs.begin(), runs.end(), [](auto* a, auto* b) { return a->x < b->x; });
  QStringList parts;
  for (auto* t : runs) parts << t->text;
  return parts.join('|');
}

// The first run of a text (a failure when there is none).
inline const RecordingSurface::Text& Find(const RecordingSurface& s, const QString& text, bool contains = false) {
  const auto* t = s.find(text, contains);
  EXPECT_NE(t, nullptr) << text.toStdString();
  static const RecordingSurface::Text none{};
  return t ? *t : none;
}

// The height of a line of Arial 9, the bills' text.
inline double Line9() {
  RecordingSurface m;
  m.setFont({"ARIAL", 9});
  return m.textHeight();
}

// A list of faults as one text, so a failing check shows them.
inline std::string Faults(const QStringList& faults) { return faults.join('\n').toStdString(); }
