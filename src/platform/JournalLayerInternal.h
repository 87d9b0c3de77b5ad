#pragma once
// The rooms of the engine's file layer (InstallJournalAccess, JournalAccess.h),
// each with a header that declares its own functions alone, from the bottom
// up; each room calls only rooms below it, and includes only their headers
// (scripts/check-layers holds them to it):
//  - JournalFiles: the system's open, fchmod and fstat as the engine's Unix
//    layer had them, the database files open in this process and a look at
//    each (LookAtOpenDatabase), what an open of the layer is making (Making,
//    MakingBeside) and its refusal, what stands under a name (Standing,
//    Look), the digest of a file's bytes (DigestOf), a file made new with
//    its access (MakeNew, JournalAccessOf);
//  - JournalWords: the words of every refusal, with the look-ups of users
//    they need;
//  - JournalView, JournalJudgement, KeptJournals, JournalQuestion, in that
//    order: the journal's view of the file, its judgement, keeping it
//    aside (the kept name, the move aside and the notices), the
//    administrator's question;
//  - StandingJournal: what is done with a journal that stands holding a
//    change (judged, taken back, kept aside, taken over, kept from removal);
//  - JournalOpening: the making and opening of the engine's files beside a
//    database file;
//  - JournalAccess: the engine's layer, its table and io methods, and the
//    system calls it takes over from the engine's Unix layer.
// This header gathers the rooms' own headers for the layer's tests; no room
// includes it.
#include "platform/JournalFiles.h"
#include "platform/JournalOpening.h"
#include "platform/JournalWords.h"
#include "platform/StandingJournal.h"
