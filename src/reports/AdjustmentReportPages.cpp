#include "reports/AdjustmentReportPages.h"

#include "platform/Surface.h"
#include "printing/ReportPages.h"

namespace {
// Entries and totals start on a new page within this distance of the bottom.
constexpr double kBottomMargin = 2000;
}  // namespace

AdjustmentReportPages::AdjustmentReportPages(Surface& surface, const AdjustmentReportNames& names)
    : s_(surface), names_(names), mSectionTitle(SectionTitle(AdjustmentSection::Exonerated)) {}

void AdjustmentReportPages::printLines(const QStringList& lines) {
  for (const QString& line : lines) s_.print(line);
}

void AdjustmentReportPages::PageHeading() {
  if (mFirstPage)
    mFirstPage = false;
  else
    s_.newPage();
  printLines(AdjustmentPageHeadingLines(names_, s_.page()));
}

void AdjustmentReportPages::ColumnHeads() { printLines(AdjustmentColumnHeadLines(mSectionTitle)); }

void AdjustmentReportPages::BreakPageIfFull(const QStringList& block) {
  if (PageIsFull(s_, kBottomMargin, BlockHeight(s_, block))) {
    PageHeading();
    ColumnHeads();
  }
}

void AdjustmentReportPages::Entry(const AdjustmentEntry& entry) {
  const QStringList lines = AdjustmentEntryLines(entry, names_);
  BreakPageIfFull(lines);
  printLines(lines);
  ++mSectionCount;
}

void AdjustmentReportPages::SectionTotals() {
  const QStringList lines = AdjustmentTotalsLines(mSectionCount, mSectionPrevious, mSectionAdjusted, names_);
  BreakPageIfFull(lines);
  printLines(lines);
  mSectionCount = 0;
}

void AdjustmentReportPages::Section(AdjustmentSection section, const std::vector<AdjustmentEntry>& entries,
                                    const std::function<void(const AdjustmentEntry&)>& progress) {
  mSectionTitle = SectionTitle(section);
  mSectionCount = 0;
  mSectionPrevious = {};
  mSectionAdjusted = {};
  if (entries.empty()) return;
  PageHeading();
  ColumnHeads();
  for (const AdjustmentEntry& entry : entries) {
    if (progress) progress(entry);
    mSectionPrevious += entry.mPrevious;
    mSectionAdjusted += entry.mAdjusted;
    Entry(entry);
  }
  SectionTotals();
}

void AdjustmentReportPages::NoAdjustmentsPage() {
  PageHeading();
  ColumnHeads();
  s_.print();
  s_.print(NoAdjustmentsLine());
}

void DrawAdjustmentReport(Surface& surface, const AdjustmentReportNames& names, const AdjustmentReportData& data,
                          const std::function<void(const AdjustmentEntry&)>& progress) {
  AdjustmentReportPages pages(surface, names);
  for (AdjustmentSection s : kAdjustmentSections) pages.Section(s, data.section(s), progress);
  if (data.empty()) pages.NoAdjustmentsPage();
}
