/*
 * Prints the adjustment report section by section through a LineReport, whose page callback prints
 * the page heading and the column heads with the current mSectionTitle, so the title must be set
 * before the page it heads is started. DrawAdjustmentReport runs the sections in
 * kAdjustmentSections order and adds the no-adjustments page only when the data is empty.
 */
#include "reports/AdjustmentReportPages.h"

#include "platform/Surface.h"

namespace {
// Entries and totals start on a new page once the print position is within
// this distance (twips) of the page's bottom.
constexpr double kAdjustmentBottomMargin = 2000;
}  // namespace

// names_ and mSectionTitle are declared before report_, so they are built before the callback that
// reads them is handed to it.
AdjustmentReportPages::AdjustmentReportPages(Surface& surface, const AdjustmentReportNames& names)
    : s_(surface),
      names_(names),
      mSectionTitle(SectionTitle(AdjustmentSection::Exonerated)),
      report_(
          surface, kAdjustmentBottomMargin,
          [this](int page) {
            PrintLines(s_, AdjustmentPageHeadingLines(names_, page));
            PrintLines(s_, AdjustmentColumnHeadLines(mSectionTitle));
          },
          PageNumbering::RunOn) {}

void AdjustmentReportPages::Section(AdjustmentSection section, const std::vector<AdjustmentEntry>& entries,
                                    const std::function<void(const AdjustmentEntry&)>& progress) {
  // Set even for an empty section and before startPage, so the next page's heading names this
  // section.
  mSectionTitle = SectionTitle(section);
  if (entries.empty()) return;
  report_.startPage();
  // Fresh totals for each section, printed once after its last entry.
  AdjustmentFigures previous, adjusted;
  for (const AdjustmentEntry& entry : entries) {
    if (progress) progress(entry);
    previous += entry.mPrevious;
    adjusted += entry.mAdjusted;
    report_.printBlock(AdjustmentEntryLines(entry, names_));
  }
  report_.printBlock(AdjustmentTotalsLines(qint64(entries.size()), previous, adjusted, names_));
}

void AdjustmentReportPages::NoAdjustmentsPage() {
  report_.startPage();
  s_.print();
  s_.print(NoAdjustmentsLine());
}

void DrawAdjustmentReport(Surface& surface, const AdjustmentReportNames& names, const AdjustmentReportData& data,
                          const std::function<void(const AdjustmentEntry&)>& progress) {
  AdjustmentReportPages pages(surface, names);
  for (AdjustmentSection s : kAdjustmentSections) pages.Section(s, data.section(s), progress);
  if (data.empty()) pages.NoAdjustmentsPage();
}
