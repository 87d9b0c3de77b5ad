#pragma once
#include <QString>
#include <QStringList>

#include "core/Money.h"

// Reading the figures back from the printed lines of a balance summary page.
struct PrintedFigures {
  qint64 count = 0;
  Money face, discount, penalty;
};
// The figures of one line: its count, and its amounts by the column they end in
// (face, then discount at column 112 and penalty at column 132).
PrintedFigures Figures(const QString& line);

// The identities every page satisfies: line 13 is 7 + 9 + 10 + 11, line 26 the
// sum of lines 19 to 24 and line 44 of lines 37 to 42 column by column, line 31
// line 13 less line 26 (face; bills plus line 29's count, unless the School
// page counts them from the paid bills), line 49 line 26 less line 44.
void ExpectPageIdentities(const QStringList& lines, bool paidBillsCount = false);
