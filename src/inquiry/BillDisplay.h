#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "db/Db.h"
#include "core/Items.h"

// The pay period of the individual inquiry: 'D' discount, 'F' face, 'P' penalty.
// 'D' up to and including DiscDate, then 'F' up to and including FaceDate2,
// then 'P'; a date that is not set counts as passed.
QChar PayPeriodOn(const QDate& today, const QDate& discDate, const QDate& faceDate2);

// The row a bill's description and amounts are shown from: the last TCAdjust
// row of an adjusted bill (AdjFlag "A"), else the TCMaster row itself.
// nullopt when an adjusted bill has no adjustment row (an integrity error).
std::optional<Row> CurrentBillRow(Db& db, const Row& master);

// The nine amounts of a bill row at a pay period ('D' the discount columns,
// 'F' the face columns, any other the penalty columns).
std::array<Money, kItemCount> AmountsAtPeriod(const Row& bill, QChar period);

// The incomplete-adjustment message of the integrity check.
extern const char* const kIncompleteAdjustment;
