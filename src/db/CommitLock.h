#pragma once

class Db;

// Inside a write transaction, takes the file to itself as its commit will:
// its changes so far go into the file (the rollback journal is on the disk
// first), waiting for the readers of other connections as long as a statement
// waits for a lock (the connection's busy timeout). From then until the
// transaction ends no other connection reads or writes the file, so no reader
// can refuse the commit; what is left to it is the journal's removal (and a
// disk that fails). A reader that holds on past the wait throws DbError
// (busy): the transaction stays open, to be rolled back, and nothing of it
// is lost. A transaction that has changed nothing takes nothing: its commit
// needs nothing either.
void TakeFileForCommit(Db& db);
