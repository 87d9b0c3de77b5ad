#pragma once
#include <QByteArray>
#include <QString>

// A file written under a temporary ".part" name (a PDF job, a back-up, the
// copies of a restore) is held with an advisory lock (flock) while it is
// written. The start-up clean-up removes a ".part" file only when its lock can
// be taken: its writer ended without finishing it (a kill, a crash), never
// while another copy of the program on the same folder is still writing it.
class PartFileLock {
 public:
  PartFileLock() = default;
  // Creates the file (empty) or empties an abandoned one and locks it. Not
  // locked() when another process is writing it or it cannot be created.
  explicit PartFileLock(const QString& path);
  ~PartFileLock() { release(); }
  PartFileLock(const PartFileLock&) = delete;
  PartFileLock& operator=(const PartFileLock&) = delete;
  PartFileLock(PartFileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  PartFileLock& operator=(PartFileLock&& other) noexcept;

  bool locked() const { return fd_ >= 0; }
  // Gives the lock up (the file stays as it is).
  void release();

 private:
  int fd_ = -1;
};

// Removes a ".part" file unless a running writer holds its lock; true when it
// was removed.
bool RemoveAbandonedPart(const QString& path);

// Removes what a restore, a back-up or the data check killed while writing
// left beside the database: the temporary copies (".part") of the database
// file, of the dated safety copies and of the back-up files, and the
// unfinished note of the data check's findings, except those another copy of
// the program is still writing. The database file itself is never touched.
// The number removed.
int RemovePartialCopies(const QString& databasePath);

// Flushes a file, or a folder's list of names (a name just given or taken in
// it), to the disk, so that it outlasts a power cut. False when the disk
// refused; a folder on a file system that has no way to flush one counts as
// flushed.
bool SyncToDisk(const QString& path);

// Puts a finished file under its name in one step, replacing a file of that
// name, and makes the name last: the folder's list of names is flushed to the
// disk, so that a power cut cannot take the name back (a PDF job's paper, a
// note that must outlast the run that wrote it). A name the disk refused to
// keep is taken back. False when it could not be done.
bool MoveIntoPlace(const QString& from, const QString& to);

// Writes a small file so that it outlasts a power cut whole or not at all:
// under its ".part" name (held with PartFileLock), flushed to the disk, then
// put in place (MoveIntoPlace). False, with no ".part" left behind, when
// any step failed; a file of that name stands as it stood unless the name
// was given and the disk would not keep it.
bool WriteFileDurably(const QString& path, const QByteArray& content);
