#pragma once
#include <QString>
#include <initializer_list>

#include "core/Money.h"

// The summary grid of the distribution reports' last page, in a fixed-pitch
// font: an item label of 18 characters (its colon in column 17, then a blank),
// then figures of 12 characters ("#,###,###.00", right-aligned) separated by
// one blank, so that they end in columns 30, 43, 56 and 69.
//
//   SummaryLine(SummaryLabel("County:"), {discount, face, penalty, total})
//   SummaryCountLine("Face Only:", count)   // "       Face Only:            3 Transactions"

// The text right-aligned with its last character in column 17, and a blank.
QString SummaryLabel(const QString& text);
// An 18-character label followed by the figures.
QString SummaryLine(const QString& label, std::initializer_list<Money> figures);
// The label's colon in column 17, six blanks, the count ("###,##0", 7
// characters) and " Transactions".
QString SummaryCountLine(const QString& text, qint64 count);
// 18 blanks and `runs` runs of 12 dashes separated by blanks: the rule under
// that many figure columns.
QString SummaryRule(int runs);
// 26 blanks and a heading (or its underline) whose words end over the figure columns.
QString SummaryHeading(const QString& words);
