#pragma once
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

// Removes the partial copies that a restore (or back-up) killed during its
// copy left beside the database: the temporary copies (".part") of the
// database file, of the dated safety copies and of the back-up files, except
// those another copy of the program is still writing. The database file
// itself is never touched. The number removed.
int RemovePartialCopies(const QString& databasePath);

// Flushes a file, or a folder's list of names (a name just given or taken in
// it), to the disk, so that it outlasts a power cut. False when the disk
// refused; a folder on a file system that has no way to flush one counts as
// flushed.
bool SyncToDisk(const QString& path);
