#pragma once
#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "db/EngineCheck.h"
#include "db/JournalFormat.h"

struct sqlite3;

// A read-only view of a database file with a journal's pages over it, of the
// program's own engine layer ("taxcoll-journal-view"), on which the engine's
// own check runs: nothing of the file or the journal is written.

// How far the engine's check goes: EngineCheck (db/EngineCheck.h), which
// runs every check of a view.

// The engine's check of the whole file (read-only, nothing written): as the
// journal would leave it, its pages read over the file's bytes at the length
// it gives the file (CheckTakenBack), or as the file stands (CheckAsItStands,
// its pages of `pageSize`). Empty when the engine finds it sound, else its
// first finding. `journal` and `file` read the journal and the file.
QString CheckTakenBack(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                       qint64 fileSize, EngineCheck depth = EngineCheck::Quick);

// Root's start judges a journal whose maker may not write the file twice:
// once for the administrator's question, and again as the answer is carried
// out, on its own copy of the journal. Where the file and the journal are
// unchanged since, the engine's check of the file as it stands (the full one
// takes seconds on a district) is not run again: where `against` is given, a
// finding of the same check of the same file beside the same journal is
// used, and else the check runs and its finding is kept. The file is the same where its
// look (`against->look`: the data file as its open file finds it now) finds
// the same device, inode, size, and times of its last write and of its last
// change (Unchanged, JournalFiles.h), and the journal where its bytes have
// the same digest (DigestOf); any change and the file is checked again.
struct CheckedAgainst {
  std::function<std::optional<struct stat>()> look;
  QByteArray journalDigest;
};
QString CheckAsItStands(const JournalRead& file, qint64 fileSize, quint32 pageSize,
                        EngineCheck depth = EngineCheck::Quick, const CheckedAgainst* against = nullptr);

// Called now and then while the engine runs a check of the view (every few
// thousand of its steps, and at each read of a page), on the thread that
// runs it, so that a long check can be shown as it goes: the start sets it
// while it opens the data file. Set and cleared while no check runs; it may
// use no connection of the engine's, since the check runs inside an open of
// one.
void SetCheckProgress(std::function<void()> progress);
// What SetCheckProgress set, for a check the program runs outside the view
// (CheckFileWhole, db/EngineCheck: the start's full check of a file left
// damaged) to tell its progress to; nullptr where none is set.
const std::function<void()>* CheckProgress();
