#pragma once
#include <QString>
#include <QStringList>
#include <deque>

#include "platform/PrintJobs.h"
#include "platform/Surface.h"

// Keeps every print job opened while it lives, with its document name, as the
// job's recording surface stood when the job was done.
//
//   PrintedJobs printed;
//   window->cmdPrint_Click();
//   EXPECT_EQ(printed.jobs.size(), 3u);
class PrintedJobs {
 public:
  PrintedJobs();
  ~PrintedJobs();
  PrintedJobs(const PrintedJobs&) = delete;
  PrintedJobs& operator=(const PrintedJobs&) = delete;

  // False: every job stands for a printer that cannot be opened.
  bool printerOpens = true;
  std::deque<RecordingSurface> jobs;
  std::deque<QString> names;
};

// The texts a surface printed, in drawing order: all of them, or those of one
// page (numbered from 1).
QStringList PrintedTexts(const RecordingSurface& s, int page = 0);
