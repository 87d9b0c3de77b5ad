#pragma once
#include <functional>

#include "printing/LineReport.h"
#include "reports/AdjustmentReport.h"

class Surface;

// Draws the adjustment report on any surface: a print job or the preview. The
// surface is set up by the caller (landscape letter, "Courier New" bold: 7
// points on paper, 8 in the preview on its wider page); every line is printed
// whole from the left edge.
class AdjustmentReportPages {
 public:
  AdjustmentReportPages(Surface& surface, const AdjustmentReportNames& names);
  AdjustmentReportPages(const AdjustmentReportPages&) = delete;
  AdjustmentReportPages& operator=(const AdjustmentReportPages&) = delete;

  // A whole section on a new page (the run's first page the first time): the
  // page heading, the column heads with the section's title, the entries kept
  // whole with the page and column heads again on every new page, the
  // section's totals. Nothing for a section without entries. `progress` is
  // told of each entry before it is drawn.
  void Section(AdjustmentSection section, const std::vector<AdjustmentEntry>& entries,
               const std::function<void(const AdjustmentEntry&)>& progress = {});
  // The one page of a run that found nothing.
  void NoAdjustmentsPage();

 private:
  Surface& s_;
  AdjustmentReportNames names_;
  QString mSectionTitle;
  LineReport report_;
};

// The whole report: the three sections in turn, or the page of a run without
// any change.
void DrawAdjustmentReport(Surface& surface, const AdjustmentReportNames& names, const AdjustmentReportData& data,
                          const std::function<void(const AdjustmentEntry&)>& progress = {});
