#pragma once
#include <sys/stat.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <sys/types.h>

#include "platform/FileAccess.h"

// Every file the program writes is made here: the PDF jobs of the "PDF"
// printer, the back-ups and their copies on the desktop, the restore's dated
// safety copy of the database file, the data check's note of
// findings, the returns workbook, the zipped data file and the snapshot it is
// zipped from, and the distribution file's copy to the desktop. Each is made
// new, under a temporary name of its own (PartName), and takes its name only
// once it is whole. The program writes only into a file it has just made for
// the job: never through a symbolic link, never into a file that stood under
// the name before. So a name planted in a shared folder (a link to the
// district file or to any other file, or a file of someone else's) cannot
// make it create, empty or change anything but its own file. No file it makes
// is ever put in place of the district file itself (whatever name or link
// leads to it): a restore writes the back-up's data into it in place.
//
// A temporary name is the finished file's name with a mark no clerk and no
// other program puts in a name: ".taxcoll-part-" and eight hexadecimal digits
// that are a check of the name before them ("MC-Taxcoll-250.bkp.taxcoll-part-
// 1f0c93ab"); the PDF jobs' and the workbook's are hidden besides (a dot
// before the name). The clean-ups look at names of exactly that shape, the
// check included, and at nothing else: a browser's download ("<name>.part"),
// a clerk's "Taxcoll.zip.backup" or "notes.bkp.part" are never touched.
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
// maker refuses it. The lock is taken on the file opened for writing: on a
// network folder (NFS) a lock is granted only so; a file of this user's that
// its mode keeps from being written (a copy left read-only by an earlier
// version's restore) is made writable for the owner to be locked there.
//
// A clean-up asked to (PartOwner::AnyUser: a restore's, of the copies a
// restore writes beside the district file, which every desk that may write
// the file writes under names of its own) judges another user's file by the
// same test but for its owner, where this user may remove it from its
// folder: the folder can be written, and it is not a sticky folder that
// keeps other users' names from this user (root may there). Its lock is
// taken on the file as this user may open it (to read, where it may not
// write it), its mode never changed; a file whose lock this user cannot take
// (one it cannot open; on a network folder, one it may only read) cannot be
// told from one being written, and is left, as is one with other names, a
// link, or one a running copy holds.
enum class PartOwner { ThisUser, AnyUser };
class OwnFile {
 public:
  OwnFile() = default;
  // Makes the file new under `path` and holds it, readable and writable by
  // its owner and readable by others (less the umask); a copy of the
  // district's data (`privateAs` the district file's access) lets nobody read
  // it whom the district file does not let in: PrivateCopyMode, less the
  // umask, from the moment it is made, and no access list inherited from its
  // folder (while it is written its owner may read and write it, whatever
  // the district file's owner bits; it takes them when put in place). A
  // file an earlier run left abandoned under that name (the one test above)
  // is removed first.
  // Anything else there (a link, a folder, another user's file, a file with
  // other names too, one another copy is writing) is left as it is, and no
  // file is made: isOpen() is false and failure() says why, naming the file
  // and what stands there; a folder the file cannot be made in is told as
  // read-only.
  explicit OwnFile(const QString& path, const FileAccess* privateAs = nullptr);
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
  // Unflushed::Kept (a copy is better in place than gone: what stood there
  // is gone already). Refused when `to` is the district file itself
  // (DistrictFileRefusal). The file is closed either way; false (and nothing
  // left under the part name) when it could not be done.
  enum class Unflushed { TakenBack, Kept };
  bool replace(const QString& to, Unflushed unflushed = Unflushed::TakenBack);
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
  // A private copy's group and permission bits while it is written, and its
  // own bits, given once it is whole.
  bool givePrivateAccess(int fd, const FileAccess& of);
  bool finishAccess();
  std::optional<mode_t> finalMode_;  // a private copy's bits, less the umask
};

// Whether `path` names this very open file (the same device and inode), by
// the name itself: a link under the name is not the file it points at.
bool NamesOpenFile(int fd, const QString& path);

// Whether this process may make and remove names in `folder`, as the system
// judges it (write and search; errno tells why not).
bool FolderWritable(const QString& folder);

// Whether a folder stands under the name (the name itself: a link to a folder
// is a link).
bool FolderStandsAt(const QString& path);

// Opens a file only to read it: never through a symbolic link, never a
// device, a pipe or a folder (the open does not wait on a pipe). -1 when it is
// not a plain file or cannot be opened.
int OpenPlainFileToRead(const QString& path);

// The temporary name under which the program writes `target` until it is
// whole, in the same folder: "<name>.taxcoll-part-<check>", hidden
// ".<name>.taxcoll-part-<check>".
enum class PartShown { Visible, Hidden };
QString PartName(const QString& target, PartShown shown = PartShown::Visible);
// Whether a name (without its folder) is one PartName gives, its check
// included.
bool IsPartName(const QString& fileName);
// The temporary name of the copy a desk takes of another user's journal
// beside it, to judge it and take it back from (the file layer's take-over
// of a journal whose maker the data file does not let write it): the
// journal's name with the user and the process that copy it,
// "<name>-journal.<user id>.<process id>", under PartName. Root's desk gives
// its copy the data file's owner; a clean-up at root's desk knows the copy
// its killed run left by this name (RemoveAbandonedPart).
QString TakeOverCopyName(const QString& journal, uid_t user, pid_t process);
// The name (without its folder) of the finished file a temporary name is
// written for: "MC-Taxcoll-250.bkp" of "MC-Taxcoll-250.bkp.taxcoll-part-
// 1f0c93ab" (a hidden one's with its dot); empty when the name is not one
// PartName gives.
QString FinishedName(const QString& partFileName);
// Whether a typed name bears the temporary names' mark at all: a file under
// such a name could be taken for an unfinished one.
bool BearsPartMark(const QString& fileName);

// Why a file the program writes may not be put in place of `target`: it is
// the district file itself (IsDistrictFile: the same file, whatever name or
// link leads to it). In words for the clerk, ending in that nothing was put
// in its place; empty when it may.
QString DistrictFileRefusal(const QString& target);

// Whether the finished name of a temporary file (FinishedName) beside the
// district file named `fileName` is the copy of a back-up a restore writes
// into the file: each user's, "<file>.restoring-<user id>", and the one name
// every user's had before, "<file>.restoring".
bool IsRestoringCopyName(const QString& finished, const QString& fileName);
// Whether a file's name (without its folder) is one a restore gives its
// dated safety copies ("Taxcoll 2019-06-30 02-05-09 PM.tmp", "... (2).tmp").
bool IsSafetyCopyName(const QString& name);
// The newest of the restore's dated safety copies beside the data file
// `path` (beside the file a link leads to): the one the last restore into it
// made. Empty when there is none. The folder is read a name at a time.
QString NewestSafetyCopy(const QString& path);
// The same in a sentence of its own, as the words for a damaged file end
// (" The newest safety copy a restore made beside it is <copy>."); empty
// where there is none (a restore that was stopped or failed may have left
// one).
QString NewestSafetyCopySentence(const QString& path);

// The newest plain file in `folder` (a link followed) whose name `is`
// takes: by its last write, or with `byLastChange` by the last change of its
// entry (a rename sets it); empty where there is none, else its path, and
// its time in `*when` where asked. The folder is read a name at a time.
QString NewestFileNamed(const QString& folder, const std::function<bool(const QString& name)>& is,
                        bool byLastChange = false, struct timespec* when = nullptr);

// Calls `each` with every name in `folder` but "." and "..", read one at a
// time: no list of the folder's names is kept, however many it holds. Stops
// when `each` returns false. False when the folder could not be read.
bool ForEachName(const QString& folder, const std::function<bool(const QString& name)>& each);

// Removes `path` when it is the program's own abandoned file (the one test
// above; with PartOwner::AnyUser another user's too, where this user may
// remove it), or a symbolic link of this user's (the link alone); anything
// else is left as it is. True when it was removed. At root's desk a copy
// root took of another user's journal (TakeOverCopyName, user 0) is root's
// own file, though it bears the journal's owner: a killed run's goes at
// root's next start, as any abandoned file of root's. Only root's desk takes
// a file for its own by its name: at any other a name proves nothing.
bool RemoveAbandonedPart(const QString& path, PartOwner whose = PartOwner::ThisUser);

// Whether a running copy of the program (at any user's desk) is writing the
// file under the temporary name `path`, as the lock its writer holds tells:
// Writing; Gone, no running copy holds it (its writer ended without
// finishing it); Unknown, this user cannot open it to see (or it is no plain
// file). Nothing is changed.
enum class PartWriter { Writing, Gone, Unknown };
PartWriter WriterOfPart(const QString& path);

// Which temporary names a clean-up looks at, and whose abandoned files it
// removes.
struct PartSweep {
  // The finished files' names (FinishedName) whose temporary files are
  // looked at; every one when not set.
  std::function<bool(const QString& finished)> of;
  PartOwner owner = PartOwner::ThisUser;
};

// Removes from `folder` the program's own abandoned files under temporary
// names (IsPartName; those `sweep` looks at), each by RemoveAbandonedPart,
// and the journals the engine left beside such a file ("<part>-journal")
// once the file is gone; never the district file (IsDistrictFile) nor the
// file `spared`, whatever name they bear. Names of any other shape are not
// looked at. The number removed.
int RemoveAbandonedParts(const QString& folder, const QString& spared = QString(), const PartSweep& sweep = {});

// RemoveAbandonedParts beside a file: in the folder of the name given and,
// where that name is a symbolic link (a data source naming the district file
// through one), in the folder of the file it leads to as well; the file
// itself spared. The number removed.
int RemoveAbandonedPartsBeside(const QString& file);

// The engine writes a snapshot into a temporary file (a back-up's, the zip's)
// with a journal beside it, "<part>-journal", and a kill while it writes
// leaves that too. Such a journal is the program's own abandoned file (the
// one test above) only once its part is gone: the clean-ups look at the part
// first.
QString SnapshotJournalName(const QString& partPath);
// Called while this copy holds `partPath`, before the engine writes into it: a
// journal an earlier run left beside it goes. False, with why, when anything
// else stands under the journal's name (the snapshot is not to be made).
bool ClearSnapshotJournal(const QString& partPath, QString* why);

// The engine's log and the log's index beside a database file in write-ahead
// mode ("<file>-wal", "<file>-shm"): the engine makes them for any program
// that opens the file so, even only to read it (another tool's, or an
// earlier version's restore reading a back-up another tool left in that
// mode), and a program that could only read the file leaves them there as it
// ends, as does one that is killed. Removes them when they are left over: no
// program uses the file, and the log holds no change (not one whole page: a
// change in it is not yet in the file). No program uses it while this copy
// holds the engine's own lock of the file to itself: every program that has
// the file open in write-ahead mode holds its share of that lock for as long
// as it has (this program's own engine too), and one that would open it
// waits while this copy holds it; it is held while the names are removed.
// Anything else is left as it is: a file this user cannot open to write (the
// engine's lock is taken only so), a log that holds a change, a link, a
// folder or anything but a plain file under either name, or under the
// database's own. The number removed.
int RemoveAbandonedLog(const QString& database);

// Flushes a file, or a folder's list of names (a name just given or taken in
// it), to the disk, so that it outlasts a power cut. False when the disk
// refused; a folder on a file system that has no way to flush one counts as
// flushed.
bool SyncToDisk(const QString& path);
