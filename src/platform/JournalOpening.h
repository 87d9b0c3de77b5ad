#pragma once
#include "platform/JournalFiles.h"

// The opening of the engine's files beside a database file, each made new
// with its access where none stands (JournalOpening.cpp): the room of the
// engine's file layer the layer's open calls, above what is done with a
// journal that stands holding a change (StandingJournal.h), the words
// (JournalWords.h) and the bottom room (JournalFiles.h).

// The engine's rollback journal: a file of the engine's own that stands is
// opened as it is, to be read, or written where it holds a change to take
// back (OpenToTakeBack); anything else under the name is put out of the way
// and a journal made new in its place, or the open is refused in words.
int OpenJournal(Making& making, const char* name, int flags);
// A write-ahead log or its index: one that stands is opened as it is; else
// one is made new, never through a link, and one made meanwhile by another
// desk is opened instead.
int OpenLog(const Making& making, const char* name, int flags, int mode);
