#include "UtilitiesSupport.h"

#include <QCoreApplication>

#include "platform/PrintJobs.h"
#include "shell/TaskWindows.h"

void CloseAllTaskWindows() {
  CloseTaskWindowsExcept();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
class KeptSurface : public RecordingSurface {
 public:
  explicit KeptSurface(PrintedJobs::Job& job) : job_(job) {}
  ~KeptSurface() override {
    job_.texts.assign(texts.begin(), texts.end());
    job_.pages = pages;
    job_.finished = finished;
    job_.pageHeight = pageHeight();
    job_.orientation = orientation();
  }

 private:
  PrintedJobs::Job& job_;
};
}  // namespace

QStringList PrintedJobs::Job::lines() const {
  QStringList l;
  for (const auto& t : texts) l << t.text;
  return l;
}

PrintedJobs::PrintedJobs() {
  jobs.reserve(16);
  setPrintJobFactory([this](PrinterRole, const QString&) {
    if (opening) opening();
    jobs.emplace_back();
    return std::make_unique<KeptSurface>(jobs.back());
  });
}

PrintedJobs::~PrintedJobs() { setPrintJobFactory({}); }
