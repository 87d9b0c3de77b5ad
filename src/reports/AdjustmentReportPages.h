#pragma once
#include <functional>

#include "reports/AdjustmentReport.h"

class Surface;

// Draws the adjustment report on any surface: a print job or the preview. The
// surface is set up by the caller (landscape letter, "Courier New" bold: 7
// points on paper, 8 in the preview on its wider page); every line is printed
// whole from the left edge.
class AdjustmentReportPages {
 public:
  AdjustmentReportPages(Surface& surface, const AdjustmentReportNames& names);

  // Starts a page unless it is the run's first, then the three heading lines
  // with the page number.
  void PageHeading();
  // The four column-head lines with the running section's title.
  void ColumnHeads();
  // The entry of one change, after the page test, counted in the section.
  void Entry(const AdjustmentEntry& entry);
  // The running section's totals; the count starts again from 0.
  void SectionTotals();
  // A whole section: headings, entries with their page breaks, totals.
  // Nothing for a section without entries. `progress` is told of each entry
  // before it is drawn.
  void Section(AdjustmentSection section, const std::vector<AdjustmentEntry>& entries,
               const std::function<void(const AdjustmentEntry&)>& progress = {});
  // The one page of a run that found nothing.
  void NoAdjustmentsPage();

  // The page test before a block: the print position lies lower than 2000
  // twips above the bottom of the page, or the block would not end on the
  // page. A full page gets the page and column headings.
  void BreakPageIfFull(const QStringList& block);

  const QString& sectionTitle() const { return mSectionTitle; }

 private:
  void printLines(const QStringList& lines);

  Surface& s_;
  AdjustmentReportNames names_;
  QString mSectionTitle;
  bool mFirstPage = true;
  qint64 mSectionCount = 0;
  AdjustmentFigures mSectionPrevious;
  AdjustmentFigures mSectionAdjusted;
};

// The whole report: the three sections in turn, or the page of a run without
// any change.
void DrawAdjustmentReport(Surface& surface, const AdjustmentReportNames& names, const AdjustmentReportData& data,
                          const std::function<void(const AdjustmentEntry&)>& progress = {});
