// The start after a desk died mid-change: the next desk's first read judges
// the journal the dead desk left (what it would write back, held against the
// file, and the engine's check of the file with it and as it stands) before
// the engine takes it back. Timed: the attach that does it, on a generated
// district, for a killed payment (a few pages) and a killed change of every
// bill (the journal of most of the file); beside them a start with no journal,
// and root's start beside a journal whose maker the file does not let write
// it now, up to the administrator's question and through "Take the Change
// Back".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <optional>

#include "BenchSupport.h"
#include "db/Db.h"
#include "db/DistrictFile.h"
#include "db/InPlaceRestore.h"
#include "platform/JournalAccess.h"
#include "platform/JournalQuestion.h"

namespace {

// Runs `change` on the file in a child process killed as the engine flushes
// the change's pages into the file (its journal standing). False when the
// child did not die so.
bool KillMidChange(const QString& path, const char* change) {
  const pid_t child = ::fork();
  if (child == 0) {
    SetJournalWatch([](const QString&, JournalStep step) {
      if (step == JournalStep::ChangeWritten) std::raise(SIGKILL);
    });
    Db db;
    if (!AttachDistrictFile(db, path)) ::_exit(3);
    try {
      Transaction t(db);
      db.exec(QString::fromLatin1(change));
      t.commit();
    } catch (...) {
      ::_exit(4);
    }
    ::_exit(5);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
         JournalHoldsAChange(path + QStringLiteral("-journal"));
}

// The journal beside `path` given another owner (nobody) and the file made
// root's own, 0600: the file does not let the journal's maker write it now,
// and only root's desk is asked what is done with it.
bool LeftToRoot(const QString& path) {
  const QByteArray journal = QFile::encodeName(path + QStringLiteral("-journal"));
  return ::chown(journal.constData(), 65534, 65534) == 0 && ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
}

void TakeBack(benchmark::State& state, const char* change) {
  const QString path = PreparedDistrictFile(QStringLiteral("journal-%1").arg(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    const bool killed = KillMidChange(path, change);
    state.ResumeTiming();
    if (!killed) {
      state.SkipWithError("the change was not killed with its journal standing");
      break;
    }
    Db db;
    QString why;
    if (!AttachDistrictFile(db, path, &why) || QFileInfo::exists(path + QStringLiteral("-journal"))) {
      state.SkipWithError(("not taken back: " + why).toStdString().c_str());
      break;
    }
  }
  state.counters["district_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

void BM_TakeBackKilledPayment(benchmark::State& state) {
  TakeBack(state, "UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1");
}
BENCHMARK(BM_TakeBackKilledPayment)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TakeBackKilledChangeOfEveryBill(benchmark::State& state) {
  TakeBack(state, "UPDATE TCMaster SET Addr2 = 'Moved ' || BillNo");
}
BENCHMARK(BM_TakeBackKilledChangeOfEveryBill)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Root's start up to the administrator's question, beside a killed payment
// whose maker the file does not let write it now (the journal given another
// owner, the file root's own, 0600): the judgement with the engine's full
// check of the file as it stands, and nothing copied before the answer.
// Measured against BM_TakeBackKilledPayment, a start that takes such a
// change back at a desk whose maker may write the file.
void BM_AskAtRootsDesk(benchmark::State& state) {
  if (::geteuid() != 0) {
    state.SkipWithError("only root's desk asks, and only root can give the journal another owner");
    return;
  }
  const QString path = PreparedDistrictFile(QStringLiteral("journal-%1").arg(state.range(0)));
  const QString journal = path + QStringLiteral("-journal");
  if (!KillMidChange(path, "UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1") || !LeftToRoot(path)) {
    state.SkipWithError("the payment was not killed with its journal standing");
    return;
  }
  for (auto _ : state) {
    // Each start is a program's first: the file's times set anew (what a
    // start found of the file before does not hold for it).
    state.PauseTiming();
    const bool touched = ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0) == 0;
    state.ResumeTiming();
    if (!touched) {
      state.SkipWithError("the file's times could not be set");
      break;
    }
    TakeJournalQuestion();
    Db db;
    QString why;
    if (AttachDistrictFile(db, path, &why) || !TakeJournalQuestion()) {
      state.SkipWithError(("not asked: " + why).toStdString().c_str());
      break;
    }
  }
  // The journal is left as it stands: taken back, the district is as it was.
  ::chown(QFile::encodeName(journal).constData(), 0, 0);
  Db db;
  if (!AttachDistrictFile(db, path)) state.SkipWithError("the payment's journal could not be taken back after");
  state.counters["district_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_AskAtRootsDesk)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// Root's start through "Take the Change Back" beside such a killed payment:
// the open that leaves the question, the answer, and the open again that
// takes the change back from root's copy of the journal. Measured against
// BM_AskAtRootsDesk plus BM_TakeBackKilledPayment.
void BM_TakeBackAtRootsWord(benchmark::State& state) {
  if (::geteuid() != 0) {
    state.SkipWithError("only root's desk asks, and only root can give the journal another owner");
    return;
  }
  const QString path = PreparedDistrictFile(QStringLiteral("journal-%1").arg(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    const bool killed = KillMidChange(path, "UPDATE TCMaster SET Addr2 = 'Paid' WHERE rowid = 1") && LeftToRoot(path);
    state.ResumeTiming();
    if (!killed) {
      state.SkipWithError("the payment was not killed with its journal standing");
      break;
    }
    TakeJournalQuestion();
    Db db;
    QString why;
    if (AttachDistrictFile(db, path, &why)) {
      state.SkipWithError("taken back without the question");
      break;
    }
    const std::optional<JournalQuestion> asked = TakeJournalQuestion();
    if (!asked) {
      state.SkipWithError(("not asked: " + why).toStdString().c_str());
      break;
    }
    AnswerJournalQuestion(*asked, JournalAnswer::TakeBack);
    if (!AttachDistrictFile(db, path, &why) || QFileInfo::exists(path + QStringLiteral("-journal"))) {
      state.SkipWithError(("not taken back: " + why).toStdString().c_str());
      break;
    }
  }
  state.counters["district_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TakeBackAtRootsWord)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// A start with no journal beside the file, on the same district: the floor
// the starts above stand on.
void BM_StartWithoutAJournal(benchmark::State& state) {
  const QString path = PreparedDistrictFile(QStringLiteral("journal-%1").arg(state.range(0)));
  for (auto _ : state) {
    Db db;
    QString why;
    if (!AttachDistrictFile(db, path, &why)) {
      state.SkipWithError(("not opened: " + why).toStdString().c_str());
      break;
    }
  }
  state.counters["district_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartWithoutAJournal)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
