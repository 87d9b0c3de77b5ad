#pragma once
#include <QString>

#include "db/JournalFormat.h"

// A read-only view of a database file with a journal's pages over it, of the
// program's own engine layer ("taxcoll-journal-view"), on which the engine's
// own check runs: nothing of the file or the journal is written.

// How far the engine's check goes: its quick check (every page's structure,
// read-only), or its full one, which also holds every index against its table
// (an index row that names no table row, or a table row no index names, is
// found only so).
enum class EngineCheck { Quick, Full };

// The engine's check of the whole file (read-only, nothing written): as the
// journal would leave it, its pages read over the file's bytes at the length
// it gives the file (CheckTakenBack), or as the file stands (CheckAsItStands,
// its pages of `pageSize`). Empty when the engine finds it sound, else its
// first finding. `journal` and `file` read the journal and the file.
QString CheckTakenBack(const JournalPlayback& playback, const JournalRead& journal, const JournalRead& file,
                       qint64 fileSize, EngineCheck depth = EngineCheck::Quick);
QString CheckAsItStands(const JournalRead& file, qint64 fileSize, quint32 pageSize,
                        EngineCheck depth = EngineCheck::Quick);
