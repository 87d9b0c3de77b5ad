#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Every file the program writes is made here: the PDF jobs of the "PDF"
// printer, the back-ups and their copies on the desktop, the restore's copy
// of the database file and its dated safety copy, the data check's note of
// findings, the returns workbook, the zipped data file and the snapshot it is
// zipped from, and the distribution file's copy to the desktop. Each is made
// new, under a temporary name of its own (".part"), and takes its name only
// once it is whole. The program writes only into a file it has just made for
// the job: never through a symbolic link, never into a file that stood under
// the name before. So a name planted in a shared folder (a link to the
// district file or to any other file, or a file of someone else's) cannot
// make it create, empty or change anything but its own file.
//
// The file is held with an advisory lock (flock) while it is written. What
// stands under a temporary name is taken for the program's own abandoned file
// by one test, the same for the maker and for every clean-up: a plain file
// (the name itself, never followed) of this user's, with no other name, whose
// lock no running copy holds; it is judged and removed while this copy holds
// that lock, the name looked at again just before. Its writer ended without
// finishing it (a kill, a crash). Anything else under such a name is left as
// it is: a file another copy of the program is writing (as this user or any
// other, whatever its umask), another user's file, a file with other names
// too, one that cannot be opened, a folder, a pipe. A symbolic link of this
// user's is removed by the clean-ups (the link, never what it leads to); the
// maker refuses it.
class OwnFile {
 public:
  OwnFile() = default;
  // Makes the file new under `path` and holds it. A file an earlier run left
  // abandoned under that name (the one test above) is removed first.
  // Anything else there (a link, a folder, another user's file, a file with
  // other names too, one another copy is writing) is left as it is, and no
  // file is made: isOpen() is false and failure() says why, naming the file
  // and what stands there; a folder the file cannot be made in is told as
  // read-only.
  explicit OwnFile(const QString& path);
  ~OwnFile() { close(); }
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;
  OwnFile(OwnFile&& other) noexcept;
  OwnFile& operator=(OwnFile&& other) noexcept;

  bool isOpen() const { return fd_ >= 0; }
  const QString& path() const { return path_; }
  // Why the file was not made, or why it could not take its name: the file
  // named, and the reason ("<file> could not be made: its folder <folder> is
  // read-only.").
  const QString& failure() const { return failure_; }
  // The reason alone, for a caller that names the file in its own words
  // ("its folder <folder> is read-only"); empty when nothing failed.
  const QString& reason() const { return reason_; }
  // The file was not made because something stood under its name.
  bool inTheWay() const { return inTheWay_; }
  int handle() const { return fd_; }
  // The name through which a library that opens its output by name writes
  // into this very file, whatever becomes of path() meanwhile (the process's
  // own entry for the open file, "/proc/self/fd/<n>").
  QString writerName() const;
  // Whether path() still names this file (nobody has put something else in
  // its place).
  bool stillNamed() const;

  // Adds bytes at the end of the file.
  bool write(const QByteArray& bytes);
  // Adds everything the open file `source` holds from where it is read to its
  // end. False when it could not be read (`*readError` the system's error;
  // zero when it was this file that could not be written, failure() says why).
  bool writeFrom(int source, int* readError = nullptr);
  // Flushes the file to the disk.
  bool sync() const;
  // Puts the finished file in place of `to` in one step, replacing what
  // stands under that name (a link there is replaced, never followed), and
  // makes the name last: the folder's list of names is flushed to the disk.
  // A name the disk would not keep is taken back (the file removed), unless
  // `keepUnflushed` (a restored database file is better in place than gone).
  // The file is closed either way; false (and nothing left under the part
  // name) when it could not be done.
  bool replace(const QString& to, bool keepUnflushed = false);
  // Gives the finished file the name `to` only when no file has that name,
  // and makes the name last; the file stays open and held under its new
  // name (path() is `to`). False when the name is taken (taken() is then
  // true and the file stays open under its part name) or it could not be
  // done.
  bool name(const QString& to);
  bool taken() const { return taken_; }
  // Removes the file, if path() still names it, and closes it.
  void discard();
  // Gives the file and its lock up, leaving it as it is.
  void close();

 private:
  bool fail(const QString& text, const QString& reason);
  QString path_;
  QString failure_, reason_;
  int fd_ = -1;
  bool taken_ = false;
  bool inTheWay_ = false;
};

// Whether `path` names this very open file (the same device and inode), by
// the name itself: a link under the name is not the file it points at.
bool NamesOpenFile(int fd, const QString& path);

// Whether a folder stands under the name (the name itself: a link to a folder
// is a link).
bool FolderStandsAt(const QString& path);

// Opens a file only to read it: never through a symbolic link, never a
// device, a pipe or a folder (the open does not wait on a pipe). -1 when it is
// not a plain file or cannot be opened.
int OpenPlainFileToRead(const QString& path);

// Removes `path` when it is the program's own abandoned file (the one test
// above), or a symbolic link of this user's (the link alone); anything else
// is left as it is. True when it was removed.
bool RemoveAbandonedPart(const QString& path);

// Removes from `folder` the program's own abandoned files whose names match
// `patterns` ("*.bkp.part"), each by RemoveAbandonedPart, never the file
// `spared` (the live database file, whatever name it bears). The number
// removed.
int RemoveAbandonedParts(const QString& folder, const QStringList& patterns, const QString& spared = QString());

// Removes what a restore, a back-up or the data check killed while writing
// left beside the database: the temporary copies (".part") of the database
// file, of the dated safety copies and of the back-up files, and the
// unfinished notes of the data check's findings, except those another copy of
// the program is still writing and anything not its own. The database file
// itself is never touched. The number removed.
int RemovePartialCopies(const QString& databasePath);

// The engine writes a snapshot into a temporary file (a back-up's, the zip's)
// with a journal beside it, "<part>-journal", and a kill while it writes
// leaves that too. Such a journal is the program's own abandoned file (the
// one test above) only once its part is gone: the clean-ups look at the part
// first. The number removed of the journals in `folder` whose parts match
// `partPattern` ("*.bkp.part").
QString SnapshotJournalName(const QString& partPath);
int RemoveAbandonedSnapshotJournals(const QString& folder, const QString& partPattern);
// Called while this copy holds `partPath`, before the engine writes into it: a
// journal an earlier run left beside it goes. False, with why, when anything
// else stands under the journal's name (the snapshot is not to be made).
bool ClearSnapshotJournal(const QString& partPath, QString* why);

// Flushes a file, or a folder's list of names (a name just given or taken in
// it), to the disk, so that it outlasts a power cut. False when the disk
// refused; a folder on a file system that has no way to flush one counts as
// flushed.
bool SyncToDisk(const QString& path);
