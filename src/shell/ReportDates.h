#pragma once
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

class QLineEdit;

// The date boxes of the report windows. A box holding a date as the office
// types it (month before day) is rewritten as mm/dd/yyyy and its date returned.
// Anything else shows the message (exclamation icon, OK), puts the focus into
// the box and gives nullopt.
std::optional<QDate> CheckDateBox(QLineEdit* box, const QString& message, const QString& title);

// The start and end boxes of a date range, in that order, with the usual
// messages: "Start Date Must Be A Valid Date" (title "Enter Start Date") and
// "End Date Must Be A Valid Date" (title "Enter End Date"). The start box is
// rewritten before the end box is checked.
std::optional<std::pair<QDate, QDate>> CheckStartEndDates(QLineEdit* start, QLineEdit* end);
