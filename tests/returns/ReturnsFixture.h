#pragma once
#include <gtest/gtest.h>

#include <QVariantMap>
#include <deque>
#include <memory>
#include <vector>

#include "platform/PrintJobs.h"
#include "platform/Surface.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

class Db;

// The test district without its bills: each test writes the few bills it needs.
// Amounts are in cents; unnamed columns keep their defaults, pay flags blank.
class ReturnsTest : public ::testing::Test {
 protected:
  ReturnsTest();
  Db& db() { return district.db(); }
  // A TCMaster row; control "0" + the bill number's digits unless given.
  void bill(const QString& billNo, const QVariantMap& columns = {});
  // A TCAdjust row (the whole bill after the change).
  void adjustment(const QString& billNo, int adjNo, const QVariantMap& columns = {});
  // A TCAddress row.
  void address(const QString& billNo, int addrId, const QVariantMap& columns = {});

  TestDistrict district;
  ScriptedPrompter prompter;
};

// Print jobs recorded instead of printed: each job, as it stood when the code
// that opened it let it go.
struct RecordedJobs {
  RecordedJobs();
  ~RecordedJobs();
  std::deque<RecordingSurface> jobs;
};

// The text runs of a surface grouped into printed lines: one line per page and
// height, its runs in order of x.
struct PrintedLine {
  int page;
  double y;
  std::vector<const RecordingSurface::Text*> runs;
  QString text(double x) const;       // the run starting at x, or ""
  QStringList after(double x) const;  // the runs right of x, in order
  QString joined() const;             // all runs joined by " | "
};
std::vector<PrintedLine> PrintedLines(const RecordingSurface& s);
