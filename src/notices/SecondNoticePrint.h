#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "notices/SecondNotices.h"

class Surface;

// The second-notice letter and its bill table, drawn on a surface whose origin
// the run has moved by its margins. Positions in twips.

// One line of the reminder text: its x and text; an empty text is an empty line.
struct NoticeTextLine {
  double x;
  QString text;
  bool operator==(const NoticeTextLine&) const = default;
};
// The reminder text of a letter, every line as printed. `today` gives the date
// and the year printed; the mail date is shown m/d/yyyy, or as typed when it is
// no date.
std::vector<NoticeTextLine> NoticeReminderText(NoticeKind kind, const NoticeDistrict& district, const QDate& today,
                                               const QString& mailDate);

// The address block: the owner's name and address from y 750, always four
// lines high.
void PrintNoticeAddressBlock(Surface& s, const NoticeBill& owner);
// The table heading from `top` (8100 on a letter's first sheet), its rows and
// its totals row.
void PrintNoticeTableHeading(Surface& s, NoticeKind kind, const NoticeDistrict& district, double top);
void PrintNoticeBillRow(Surface& s, const NoticeRow& row);
void PrintNoticeTotals(Surface& s, const NoticeLetter& letter);
// One whole letter: address block, reminder text, the table of its bills and
// the totals row. A table that would pass the bottom of the sheet goes on at
// the top of a new sheet under the table heading. Does not end the page.
void PrintSecondNotice(Surface& s, NoticeKind kind, const NoticeLetter& letter, const QDate& today,
                       const QString& mailDate);

// A whole run on paper: the run is checked first (a stop prints nothing), then
// its letters are read again and each is drawn as soon as it is read, a sheet
// (or more) a letter, on the job `openJob` opens when there is a letter to
// print. The typed margins move the whole letter. `printed` is false when the
// job did not reach its printer.
struct NoticePrintRun {
  NoticeRun run;
  bool printed = true;
};
struct NoticePrintOptions {
  QDate today;
  QString mailDate;
  double leftMargin = 0, topMargin = 0;
};
NoticePrintRun PrintSecondNoticeRun(Db& db, const NoticeRunOptions& options, const NoticePrintOptions& print,
                                    const std::function<std::unique_ptr<Surface>()>& openJob,
                                    const std::function<void(const NoticeBill&)>& examined = {});

// The summary of a run (letters and bill rows printed and what they cost) and
// the address side of a mailer. Nothing in the office's runs prints them.
void PrintNoticeSummary(Surface& s, NoticeKind kind, qint64 mailers, qint64 controls, const NoticeDistrict& district);
void PrintNoticeMailerPanel(Surface& s, NoticeKind kind, const NoticeBill& owner, const NoticeDistrict& district);
