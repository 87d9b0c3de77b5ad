#pragma once
#include <QDate>
#include <QString>

#include "db/Db.h"

class Surface;

// The comments kept on a bill, oldest first.
Rows BillComments(Db& db, const QString& billNo);
// Records one comment on the bill, stamped with the clock's date and time as
// "yyyy/mm/dd hh:mm:ss". One statement: a failure writes nothing.
void SaveComment(Db& db, const QString& control, const QString& billNo, const QString& contact, const QString& comment);

// The comment list of a bill on the letter printer: a page header with the
// date, "Caller Comments", the page and the bill's district-ward-control, then
// one block per comment, its text word-wrapped in its own column and carried
// over page breaks. `bill` is the bill's TCMaster row.
void PrintCommentList(Surface& s, const Rows& comments, const Row& bill, const QDate& today);
