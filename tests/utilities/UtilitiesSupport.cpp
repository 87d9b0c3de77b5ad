#include "UtilitiesSupport.h"

#include <QCoreApplication>

#include "platform/PrintJobs.h"
#include "shell/TaskWindows.h"

void CloseAllTaskWindows() {
  CloseTaskWindowsExcept();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString DataDump(Db& db) {
  QString out;
  for (const Row& t : db.query(QStringLiteral(
           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
    const QString table = t.text(QStringLiteral("name"));
    out += QStringLiteral("[%1]\n").arg(table);
    for (const Row& r : db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
      QStringList values;
      for (int i = 0; i < r.count(); ++i)
        values << (r.valueAt(i).isNull() ? QStringLiteral("<null>") : r.valueAt(i).toString());
      out += values.join('|') + '\n';
    }
  }
  return out;
}

QString DataDumpOf(const QString& path) {
  Db db;
  if (!db.open(path)) return QStringLiteral("<not a database>");
  return DataDump(db);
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
    jobs.emplace_back();
    return std::make_unique<KeptSurface>(jobs.back());
  });
}

PrintedJobs::~PrintedJobs() { setPrintJobFactory({}); }
