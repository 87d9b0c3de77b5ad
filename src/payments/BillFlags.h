#pragma once
#include <QString>
#include <array>

#include "db/Db.h"

// A bill's pay flags as a desk saw them when it looked the bill up: the three
// bodies' and the three installments', blank when unpaid. Another desk (a
// second copy of the program on the same file) may pay, void or adjust the
// bill in the meantime; a posting compares them, inside its transaction, with
// the bill as it stands then and writes nothing when they differ, so one bill
// is never paid twice.
struct BillFlags {
  std::array<QString, 6> flags;
  // The flags of a TCMaster row (a NULL, '' and ' ' are all blank).
  static BillFlags Of(const Row& master);
  bool operator==(const BillFlags&) const = default;
};

inline const char* const kBillChangedAtAnotherDesk =
    "This bill was changed at another desk since you looked it up. Look it up again.";

// Refused inside a posting: the bill is no longer as the desk saw it. Thrown
// as a database error so that the posting's transaction rolls back and the
// window's edge reports it with its words.
class BillChangedElsewhere : public DbError {
 public:
  BillChangedElsewhere() : DbError(QString::fromLatin1(kBillChangedAtAnotherDesk), QString()) {}
};

// Whether the bill still has the flags seen (false also when it is gone).
// Called inside the posting's transaction.
bool BillUnchanged(Db& db, const QString& billNo, const BillFlags& seen);
// Throws BillChangedElsewhere unless BillUnchanged.
void RequireBillUnchanged(Db& db, const QString& billNo, const BillFlags& seen);
