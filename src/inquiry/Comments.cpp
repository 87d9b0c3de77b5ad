/*
 * Reads and writes a bill's TCComments rows and prints them as a paged list. PrintCommentList
 * drives a CommentPrinter over one Surface. The header starts each page, and each comment prints
 * as a date, a name in its own column and text word-wrapped from three eighths of the page width.
 * Page breaks come before a comment when the page is full and also in the middle of a long
 * comment, and each one repeats the header.
 */
#include "inquiry/Comments.h"

#include "printing/PlacedText.h"
#include "printing/PrintedLines.h"
#include "platform/Clock.h"
#include "platform/Surface.h"
#include "core/PublicFunctions.h"

Rows BillComments(Db& db, const QString& billNo) {
  // Ordering by the text of DateCreated is chronological because SaveComment stamps it as
  // yyyy/MM/dd HH:mm:ss, which sorts the same way as the dates.
  return db.query(QStringLiteral("SELECT * FROM TCComments WHERE BillNo = ? ORDER BY DateCreated"), {billNo});
}

void SaveComment(Db& db, const QString& control, const QString& billNo, const QString& contact,
                 const QString& comment) {
  db.exec(QStringLiteral("INSERT INTO TCComments (Control, BillNo, DateCreated, Name, Comments) "
                         "VALUES (?, ?, ?, ?, ?)"),
          {control, billNo, Clock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), contact, comment});
}

namespace {

class CommentPrinter {
 public:
  CommentPrinter(Surface& s, const Row& bill, const QDate& today) : s_(s), bill_(bill), today_(today) {}

  void header() {
    PrintLMRLine(s_, QStringLiteral("Date: ") + today_.toString(QStringLiteral("MM/dd/yyyy")),
                 QStringLiteral("Caller Comments"),
                 QStringLiteral("Page: ") + FormatRightAligned(s_.page(), QStringLiteral("###0")), 0);
    PrintLMRLineRaised(s_, bill_.text("District") + "-" + bill_.text("Ward") + "-" + bill_.text("Control"), QString(),
                       QString(), 0);
    s_.setFontSize(10);
    s_.setBold(true);
    PrintRuleLine(s_);
    // The column headings reuse line(). The literal "Comments" takes the unwrapped path there.
    line(QStringLiteral("Date"), QStringLiteral("Name"), QStringLiteral("Comments"));
    PrintRuleLine(s_);
    s_.setBold(false);
  }

  void line(const QString& date, const QString& name, const QString& comment) {
    const double w = s_.pageWidth();
    s_.setCurrentX(0);
    s_.printKeep(date.trimmed());
    // The contact's name ends a blank before the comment's column.
    PrintInColumn(s_, w * 0.8 / 8.5, w * 3 / 8.5, name.trimmed());
    // A stored comment whose whole text is exactly "Comments" also takes this branch and prints
    // without wrapping.
    if (comment == QLatin1String("Comments")) {
      s_.setCurrentX(w * 3 / 8.5);
      s_.print(comment.trimmed());
    } else {
      wrapped(comment, w * 3 / 8.5);
    }
  }

  // A page counts as full once the cursor passes 1000 units above its bottom.
  bool pageFull() const { return s_.currentY() > s_.pageHeight() - 1000; }

 private:
  // A piece fits when it ends more than 1000 units short of the right edge.
  bool fits(const QString& piece) const { return s_.textWidth(piece) + s_.currentX() + 1000 < s_.pageWidth(); }

  void endLine(double left) {
    s_.print();
    s_.setCurrentX(left);
  }

  // Words are never split: a word wider than the column runs past the limit.
  void wrapped(const QString& text, double left) {
    s_.setCurrentX(left);
    QString word;
    for (int i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c == QLatin1Char(' ')) {
        // The word and its trailing blank move to a new line in the comment column when they would
        // cross the margin.
        if (!fits(word + c)) endLine(left);
        s_.printKeep(word + c);
        word.clear();
      } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        // A CR LF pair counts as one line break; a lone CR or LF also breaks the line.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        s_.print(word);
        s_.setCurrentX(left);
        word.clear();
      } else {
        word += c;
      }
      // A page break inside a comment is taken only while the current word still fits. The header
      // is then repeated and the text goes on in the comment column.
      if (pageFull() && fits(word)) {
        s_.newPage();
        header();
        s_.setCurrentX(left);
      }
    }
    // The last word has no trailing blank, so it is placed here the same way and then the line is
    // ended.
    if (!fits(word)) endLine(left);
    s_.printKeep(word);
    s_.print();
  }

  Surface& s_;
  const Row& bill_;
  QDate today_;
};

}  // namespace

void PrintCommentList(Surface& s, const Rows& comments, const Row& bill, const QDate& today) {
  s.setFontSize(10);
  CommentPrinter p(s, bill, today);
  s.setCurrentX(0);
  p.header();
  for (const Row& c : comments) {
    if (p.pageFull()) {
      s.newPage();
      p.header();
    }
    // DateCreated is parsed in the format SaveComment writes. A value in any other format gives an
    // invalid date, which prints as an empty date.
    QDateTime created = QDateTime::fromString(c.text("DateCreated"), QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    p.line(created.date().toString(QStringLiteral("MM/dd/yyyy")), c.text("Name"), c.text("Comments"));
    s.print();
  }
  // With no comments, the document holds only the header.
  s.endDoc();
}
