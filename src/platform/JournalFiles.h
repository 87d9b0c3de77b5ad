#pragma once
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "platform/FileAccess.h"

// The bottom room of the engine's file layer (JournalAccess.h): the system
// calls as the engine's Unix layer had them, what an open of the layer is
// making, what stands under a name, and the making of a file new with its
// access. Every other room of the layer stands on it; it calls none of them.

// The system's own open, fchmod and fstat, as the engine's Unix layer had
// them before the layer took them over; set once, by the layer's install
// (SetSystemCalls), before any connection opens.
using SystemOpenCall = int (*)(const char* name, int flags, int mode);
using SystemFchmodCall = int (*)(int fd, mode_t mode);
using SystemFstatCall = int (*)(int fd, struct stat* st);
void SetSystemCalls(SystemOpenCall open, SystemFchmodCall fchmod, SystemFstatCall fstat);
int SystemOpen(const char* name, int flags, int mode);
int SystemFchmod(int fd, mode_t mode);
// The layer's fstat in the Unix layer's place: the system's, which also
// notes what it finds for a look at an open database file on its thread
// (LookAtOpenDatabase).
int NotingFstat(int fd, struct stat* st);

// What an open of the layer is making: the access of the database file the
// engine's file stands beside, and the descriptor the engine was given.
struct Making {
  FileAccess of;
  QByteArray database;  // its name, for words
  // The engine's own name of the database file (the same pointer its file
  // was opened under): its open file, through which it is read.
  const char* databaseName = nullptr;
  bool journal = false;  // the rollback journal: what stands under its name is looked at
  bool refused = false;  // the open was refused: so is the engine's second try
  int fd = -1;
};
// The making of a file beside the database file the engine names so; none
// where the file cannot be looked at (nor can the Unix layer, which refuses
// the open).
std::optional<Making> MakingBeside(const char* databaseName);

// Refuses the open the layer is making, in words, for the engine's second
// try too: -1.
int Refuse(Making& making, const QString& words);

// What stands under a name: the thing itself (a link not followed) and, for
// a plain file this desk may read, whether it holds a change to take back.
struct Standing {
  bool exists = false;
  struct stat st {};
  bool readable = false;
  bool holdsChange = false;
  // Whether it may hold a change: it could not be read, and is not empty.
  bool unknown() const { return !readable && st.st_size > 0; }
};
// Through `fd` where the name was opened, else by the name.
Standing Look(const char* name, int fd);

// Whether the file of `making` lets the owner of a journal `st` found write
// it now, as far as this desk can tell.
inline WriteRight MakersRight(const Making& making, const struct stat& st) {
  return MayWriteAsKnown(making.of, st.st_uid, st.st_gid);
}
inline bool MakerMayWrite(const Making& making, const struct stat& st) {
  return MakersRight(making, st).answer == WriteRight::Answer::May;
}

// The access given to a file the layer makes beside a file of `of`
// (described where the program sees it, JournalAccess.h).
FileAccess JournalAccessOf(const FileAccess& of, uid_t owner, gid_t group, bool keepsLists);

// Makes the file new, never through a link, with its access; -1 (errno
// EEXIST) where one was made meanwhile.
int MakeNew(const char* name, int flags, const FileAccess& of);

// The database files open in this process, by the engine's name of each:
// the layer notes the Unix layer's file of each as it opens (and forgets it
// as that file closes, where it is still the one noted).
void NoteOpenDatabase(const char* databaseName, sqlite3_file* file);
void ForgetOpenDatabase(const char* databaseName, sqlite3_file* file);
// Calls `use` with the engine's own open file of the database file open in
// this process under the engine's name `databaseName` (a second handle of
// this process, once closed, would let go of the engine's locks); false
// where it is not open here.
bool WithOpenDatabase(const char* databaseName, const std::function<bool(sqlite3_file* file)>& use);
// Reads `size` bytes at `at`, or the size, of the database file open in this
// process under the engine's name, through the engine's own open file; false
// where it is not open here or cannot be read.
bool ReadOpenDatabase(const char* databaseName, qint64 at, char* into, int size);
bool SizeOfOpenDatabase(const char* databaseName, qint64* size);
// The database file open in this process under the engine's name
// `databaseName` as the engine's own open file finds it now (the fstat of
// its descriptor, which the Unix layer takes for its size); none where it is
// not open here, or the layer's fstat is not in the Unix layer's place.
std::optional<struct stat> LookAtOpenDatabase(const char* databaseName);

// Whether two looks at a file found it unchanged: the same file (device and
// inode), of the same size, with the same times of its last write and of its
// last change (which no user can set back, and which a change of its owner or
// rights sets too).
bool Unchanged(const struct stat& a, const struct stat& b);

// The digest (SHA-256) of the bytes of the file open under `fd`, from its
// first to its last; empty where they could not all be read.
QByteArray DigestOf(int fd);
// The same of the plain file `path` (a link not followed), opened here and
// closed after, and its look as it was read in `*look` where asked; empty
// where it cannot be read. Not for a database file this process has open:
// the close would let go of the engine's locks on it.
QByteArray DigestOfFile(const QString& path, struct stat* look = nullptr);
