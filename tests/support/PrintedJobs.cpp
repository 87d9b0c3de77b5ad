/*
 * Installs a print-job factory for a test's lifetime that records each job's document name as it
 * is made and hands out recording surfaces that copy themselves into jobs when destroyed, in the
 * order they end.
 */
#include "support/PrintedJobs.h"

namespace {
class KeptSurface : public RecordingSurface {
 public:
  explicit KeptSurface(std::deque<RecordingSurface>& sink) : sink_(sink) {}
  // Copies only the RecordingSurface part, as it stands when the caller destroys the job.
  ~KeptSurface() override { sink_.push_back(static_cast<const RecordingSurface&>(*this)); }

 private:
  std::deque<RecordingSurface>& sink_;
};
}  // namespace

PrintedJobs::PrintedJobs() {
  setPrintJobFactory([this](PrinterRole, const QString& name) {
    names.push_back(name);
    auto job = std::make_unique<KeptSurface>(jobs);
    job->opens = printerOpens;
    return job;
  });
}

PrintedJobs::~PrintedJobs() { setPrintJobFactory({}); }

QStringList PrintedTexts(const RecordingSurface& s, int page) {
  QStringList texts;
  for (const auto& t : s.texts)
    if (page == 0 || t.page == page) texts << t.text;
  return texts;
}
