/*
 * Checks the date boxes of the report windows. A range is checked start box first, and the first
 * refused box ends the check, so the end box is left as typed and the focus stays in the box that
 * was refused.
 */
#include "shell/ReportDates.h"

#include <QLineEdit>

#include "core/Dates.h"
#include "platform/Prompter.h"
#include "shell/WindowSupport.h"

std::optional<QDate> CheckDateBox(QLineEdit* box, const QString& message, const QString& title) {
  const auto date = ParseTypedDate(box->text());
  if (!date) {
    MsgBox(message, MsgButtons::Ok, MsgIcon::Exclamation, title);
    WindowSupport::BackAfterRefusal(box);
    return std::nullopt;
  }
  // The box now holds the date as ShowDate writes it, so a later read of the box sees that form.
  box->setText(ShowDate(*date));
  return date;
}

std::optional<std::pair<QDate, QDate>> CheckStartEndDates(QLineEdit* start, QLineEdit* end) {
  const auto first =
      CheckDateBox(start, QStringLiteral("Start Date Must Be A Valid Date"), QStringLiteral("Enter Start Date"));
  if (!first) return std::nullopt;
  const auto last =
      CheckDateBox(end, QStringLiteral("End Date Must Be A Valid Date"), QStringLiteral("Enter End Date"));
  if (!last) return std::nullopt;
  return std::make_pair(*first, *last);
}
