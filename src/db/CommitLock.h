#pragma once

class Db;

// Inside a write transaction that has changed the file, takes the file to
// itself as its commit will: its changes so far go into the file (the
// rollback journal is on the disk first), waiting for the readers of other
// connections as long as a statement waits for a lock (the connection's busy
// timeout). From then until the transaction ends no other connection reads or
// writes the file, so no reader can refuse the commit; what is left to it is
// the journal's removal (and a disk that fails). A reader that holds on past
// the wait throws DbError (busy): the transaction stays open, to be rolled
// back, and nothing of it is lost. A transaction that has changed nothing
// takes nothing (its commit needs nothing).
void TakeFileForCommit(Db& db);

// While it lives, the pages a transaction of the connection changes stay in
// memory until TakeFileForCommit or the commit, instead of going into the file
// when the page cache is full. Writing them into the file needs the file to
// itself, as a commit does: a transaction that changes more pages than its
// cache holds would otherwise wait for the readers of other desks at every
// page it lets go (each wait as long as the busy timeout, and no other desk
// can begin to read meanwhile). Other desks read on until the file is taken
// once, for the commit. The memory the transaction holds grows with the
// pages it changes.
class ChangesKeptInMemory {
 public:
  explicit ChangesKeptInMemory(Db& db);
  ~ChangesKeptInMemory();
  ChangesKeptInMemory(const ChangesKeptInMemory&) = delete;
  ChangesKeptInMemory& operator=(const ChangesKeptInMemory&) = delete;

 private:
  Db& db_;
};
