#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>

#include "core/Dates.h"
#include "distribution/DistributionWindowSupport.h"
#include "payments/ReceiptPrint.h"
#include "printing/Copies.h"
#include "platform/Surface.h"
#include "printing/FixedText.h"
#include "printing/PlacedText.h"
#include "shell/ProgressDisplay.h"
#include "shell/ReportDates.h"
#include "shell/Globals.h"
#include "core/PublicFunctions.h"
#include "support/ScriptedPrompter.h"

TEST(ReportPieces, ShortDateHasNoLeadingZeros) {
  EXPECT_EQ(ShortDate(QDate(2019, 3, 6)), "3/6/2019");
  EXPECT_EQ(ShortDate(QDate(2019, 12, 31)), "12/31/2019");
  EXPECT_EQ(ShortDate(QVariant(QStringLiteral("2019-04-05 10:30:00"))), "4/5/2019");
  EXPECT_EQ(ShortDate(QDate()), "");
  EXPECT_EQ(ShortDate(QVariant()), "");
}

// A text in a fixed-width column keeps as many characters as the column
// holds, and a cut never ends on a blank or a joining mark ("&", ",", "-").
TEST(ReportPieces, FixedWidthTextPadsOrCutsToItsColumn) {
  const QString estate = "THE ESTATE OF MARGARET ELIZABETH WORTHINGTON-SMYTHE";
  const QString couple = "KOVALCHICK WILLIAM A & MARY";
  struct Case {
    QString text;
    int width;
    QString left, right;
  } cases[] = {
      {"ABC", 5, "ABC  ", "  ABC"},
      {"ABCDEFG", 5, "ABCDE", "ABCDE"},  // both keep the first characters when cut
      {"ABCDE", 5, "ABCDE", "ABCDE"},
      // A hyphenated surname longer than the column keeps what the column holds.
      {estate, 50, "THE ESTATE OF MARGARET ELIZABETH WORTHINGTON-SMYTH",
       "THE ESTATE OF MARGARET ELIZABETH WORTHINGTON-SMYTH"},
      {estate, 45, "THE ESTATE OF MARGARET ELIZABETH WORTHINGTON ",
       " THE ESTATE OF MARGARET ELIZABETH WORTHINGTON"},  // cut after the hyphen
      {"WESTMORELAND-KOVALCHICK ALEXANDER", 30, "WESTMORELAND-KOVALCHICK ALEXAN", "WESTMORELAND-KOVALCHICK ALEXAN"},
      // A name ending in "&" at the cut, and on the blank after it.
      {couple, 22, "KOVALCHICK WILLIAM A  ", "  KOVALCHICK WILLIAM A"},
      {couple, 23, "KOVALCHICK WILLIAM A   ", "   KOVALCHICK WILLIAM A"},
      {couple, 25, "KOVALCHICK WILLIAM A & MA", "KOVALCHICK WILLIAM A & MA"},
      {"SMITH, JOHN", 6, "SMITH ", " SMITH"},
      {"REASSESSMENT AFTER APPEAL HEARING NO 4471", 30, "REASSESSMENT AFTER APPEAL HEAR",
       "REASSESSMENT AFTER APPEAL HEAR"},
      // Tax names: ten characters whole, longer ones their first ten.
      {"FIRE PROTE", 10, "FIRE PROTE", "FIRE PROTE"},
      {"STREET LIGHT", 10, "STREET LIG", "STREET LIG"},
      {"  COUNTY DEBT", 10, "  COUNTY D", "  COUNTY D"},
      // A one-word name longer than its column.
      {"KOVALCHICKOWSKI", 10, "KOVALCHICK", "KOVALCHICK"},
      {"MOUNT PLEASANT AREA SCHOOL", 20, "MOUNT PLEASANT AREA ", " MOUNT PLEASANT AREA"},  // the cut on a blank
      {"", 3, "   ", "   "},
      {"ABC", 0, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixedLeft(c.text, c.width), c.left) << c.text.toStdString() << " in " << c.width;
    EXPECT_EQ(FixedRight(c.text, c.width), c.right) << c.text.toStdString() << " in " << c.width;
  }
  // A column the next text follows straight on keeps its last character blank.
  EXPECT_EQ(FixedLeftClear(estate, 50), "THE ESTATE OF MARGARET ELIZABETH WORTHINGTON-SMYT ");
  EXPECT_EQ(FixedLeftClear("SMITH JOHN", 12), "SMITH JOHN  ");
  EXPECT_EQ(FixedLeftClear(couple, 23), "KOVALCHICK WILLIAM A   ");
}

// A special tax is named by its first ten characters on every paper.
TEST(ReportPieces, SpecialTaxShortNames) {
  const struct {
    QString name, shortName;
  } cases[] = {
      {"STREET LIGHT", "STREET LIG"},
      {"FIRE PROTECTION", "FIRE PROTE"},
      {"LIGHTING DISTRICT", "LIGHTING D"},
      {"FIRE PROTE", "FIRE PROTE"},
      {"HYDRANT", "HYDRANT"},
      {"HYDRANT   ", "HYDRANT   "},
      {"  COUNTY DEBT", "  COUNTY D"},
      {"HIGHWAYS - ROADS", "HIGHWAYS"},
      {"SEWER & WATER", "SEWER & WA"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SpecialTaxShortName(c.name), c.shortName) << c.name.toStdString();
}

// A text fitted to the room of its column, measured in the surface's font:
// the column cut. The room is given as the width of a sample text (plus
// `more` twips).
TEST(ReportPieces, TextsAreCutToTheirColumnAndFiguresNever) {
  RecordingSurface s;
  s.setFont({"Arial", 8, true});
  const QString couple = "SCHROCK CHARLES G & JENNIFER B";
  struct Case {
    QString text, room;
    double more;
    QString fitted;
  } cases[] = {
      {"MILLER DAVID W", "MILLER DAVID W", 0, "MILLER DAVID W"},  // just fits
      {"MILLER DAVID W", "MILLER DAVID W", -1, "MILLER DAVID"},
      {"MILLER DAVID W", "MILLER DAVID ", 0, "MILLER DAVID"},  // the cut falls on a blank
      {couple, "SCHROCK CHARLES G & JENN", 0, "SCHROCK CHARLES G & JENN"},
      {couple, "SCHROCK CHARLES G &", 0, "SCHROCK CHARLES G"},  // never a lone "&" at the end
      {couple, "SCHROCK CHARLES G & ", 0, "SCHROCK CHARLES G"},
      {"WESTMORELAND-KOVALCHICK ALEXANDER", "WESTMORELAND-", 0, "WESTMORELAND"},
      {"WESTMORELAND-KOVALCHICK ALEXANDER", "WESTMORELAND-KOVAL", 0, "WESTMORELAND-KOVAL"},
      {"KOVALCHICKOWSKI JOSEPH", "KOVALCH", 0, "KOVALCH"},                // the first word alone is too wide
      {"  O'NEIL   MARY  &  JOHN", "  O'NEIL   MA", 0, "  O'NEIL   MA"},  // kept as stored up to the cut
      {"  O'NEIL   MARY  &  JOHN", "  O'NEIL   MARY  &  ", 0, "  O'NEIL   MARY"},
      {"1,234.56", "1,234", 0, "1,234.56"},  // a figure is never cut
      {"$-12,345.67", "$", 0, "$-12,345.67"},
      {"MILLER", "", 0, ""},  // no room
      {"MILLER", "", -100, ""},
      {"", "", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitToWidth(s, c.text, s.textWidth(c.room) + c.more), c.fitted)
        << c.text.toStdString() << " in the room of \"" << c.room.toStdString() << "\"";

  // In a column: it ends at least one blank before the next column starts.
  const double next = 500 + s.textWidth("SCHROCK CHARLES G & JENNIFER");
  PrintInColumn(s, 500, next, couple);
  s.print();
  ASSERT_EQ(s.texts.size(), 1u);
  EXPECT_EQ(s.texts[0].text, "SCHROCK CHARLES G & JENNIFE");
  EXPECT_EQ(s.texts[0].x, 500);
  EXPECT_LE(500 + s.textWidth(s.texts[0].text) + s.textWidth(" "), next);

  // Nothing after it on its line: it ends at the printable edge, wherever the
  // margins have moved the origin.
  for (double scaleLeft : {0.0, -250.0, 300.0}) {
    s.setScaleOrigin(scaleLeft, 0);
    const double edge = s.pageWidth() + scaleLeft;
    EXPECT_EQ(FitToEdge(s, edge - s.textWidth(couple), couple), couple) << scaleLeft;
    EXPECT_EQ(FitToEdge(s, edge - s.textWidth("SCHROCK CHARLES G & "), couple), "SCHROCK CHARLES G") << scaleLeft;
  }
}

// A running caption without a column of its own (a bill's district caption)
// is cut after its last whole word, and also never ends on a joining mark.
TEST(ReportPieces, RunningCaptionsAreCutAtAWord) {
  RecordingSurface s;
  s.setFont({"Arial", 9});
  const struct {
    QString text, room, fitted;
  } cases[] = {
      {"MOUNT PLEASANT AREA SCHOOL DISTRICT", "MOUNT PLEASANT AREA SCHOOL DISTRICT",
       "MOUNT PLEASANT AREA SCHOOL DISTRICT"},
      {"MOUNT PLEASANT AREA SCHOOL DISTRICT", "MOUNT PLEASANT AREA SCH", "MOUNT PLEASANT AREA"},
      {"25 - SMITH & JONES BOROUGH", "25 - SMITH & JO", "25 - SMITH"},
      {"25 - SMITH & JONES BOROUGH", "25 - SM", "25"},
      {"KOVALCHICKOWSKI JOSEPH", "KOVALCH", "KOVALCH"},  // the first word alone is too wide
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitWordsToWidth(s, c.text, s.textWidth(c.room)), c.fitted) << c.text.toStdString();
  // Where a letter's line breaks, the words after it go on to the next line:
  // a comma stays with its word.
  const QString line = "taxes are payable to Tax Claim Bureau, COURTHOUSE SQUARE";
  EXPECT_EQ(line.left(WordBreak(line, QString("taxes are payable to Tax Claim Bureau, COURT").size())),
            "taxes are payable to Tax Claim Bureau,");
}

// A number or reference the clerk typed is never printed as another text
// that looks complete: whole on its line as it always printed, a little
// smaller, or over the lines the paper has for it, broken after a blank or a
// "/"; where nothing of that holds it, over more lines, every character in
// order, broken inside a word only where it must. Only a text longer than the
// Check # box takes gives up its end, where "..." shows it.
TEST(ReportPieces, ATypedReferenceIsPrintedWholeOrVisiblyCut) {
  RecordingSurface s;
  s.setFont({"Arial", 12});
  const QString caption = "Check #/Cash: ";
  auto width = [&s](const QString& text, double size) { return TextWidthIn(s, {"Arial", size}, text); };
  auto fits = [&](const SizedLines& r, const QList<double>& rooms) {
    for (qsizetype i = 0; i < r.lines.size(); ++i)
      if (i >= rooms.size() || width(r.lines[i], r.size) > rooms[i]) return false;
    return true;
  };

  // Whole on its line at the paper's size.
  SizedLines r = FitReference(s, caption, "CHECK # 2231", "  $15.00", {6000, 6000}, 9);
  EXPECT_EQ(r.size, 12);
  EXPECT_EQ(r.lines, QStringList{"Check #/Cash: CHECK # 2231  $15.00"});
  // A little too wide: a little smaller, still on one line.
  const QString digits = "20190415000000044718821";
  const double line = width(caption + digits, 12) - 60;
  r = FitReference(s, caption, digits, {}, {line, line}, 9);
  EXPECT_LT(r.size, 12);
  EXPECT_GE(r.size, 12 * 0.85);
  EXPECT_EQ(r.lines, QStringList{caption + digits});

  // Over two lines at the paper's size, never broken inside a word or a number.
  const struct {
    QString reference;
    QStringList lines;
  } overTwo[] = {
      {"WIRE 2019041500000000000004471882", {"Check #/Cash: WIRE", "2019041500000000000004471882"}},
      {"CK#0004471882/MARROWBANK/ESCROW/BATCH20190415", {"Check #/Cash: CK#0004471882/", "MARROWBANK/ESCROW/BATCH20190415"}},
      {"ESCROW DISBURSEMENT CHECK 0004471882 BATCH 2019-04-15",
       {"Check #/Cash: ESCROW DISBURSEMENT", "CHECK 0004471882 BATCH 2019-04-15"}},
      {digits, {"Check #/Cash:", digits}},  // nothing to break at: the number on the next line
  };
  for (const auto& c : overTwo) {
    const QList<double> rooms = {width(c.lines[0], 12) + 20, width(c.lines[1], 12) + 20};
    r = FitReference(s, caption, c.reference, {}, rooms, 9);
    EXPECT_EQ(r.size, 12) << c.reference.toStdString();
    EXPECT_EQ(r.lines, c.lines) << c.reference.toStdString();
  }

  // Too long for the lines even at the smallest size: over as few more lines
  // as it takes, as wide as the last, at the largest size that holds it
  // there; a blank or a "/" ends a line where the rest still fits, a word or a
  // number breaks only where nothing else does.
  const QString fifty(50, '7');
  const struct {
    QString reference;
    qsizetype lines;
    bool breaksAtWords;  // every line ends before a blank or after a "/"
  } over[] = {
      {"CK#0004471882/MARROWBANK/ESCROW/BATCH20190415", 3, true},
      {"ESCROW DISBURSEMENT CHECK 0004471882 BATCH 2019-04-15", 3, true},
      {"PAID BY ESCROW AGENT MARROWDALE SAVINGS AND LOAN 00044718", 3, true},
      {"CHECK " + fifty, 3, false},  // "CHECK" alone, then the number over two lines
      {QString(45, '4'), 2, false},
      {QString("ESCROW-0004471882-MARROWBANK-").repeated(3).left(kReferenceLength), 4, false},
  };
  const double narrowLine = width(caption + "MARROWDALE SAVINGS", 9) + 20;
  const QList<double> narrow = {narrowLine, narrowLine};
  auto blankless = [](QString text) { return text.remove(' '); };
  for (const auto& c : over) {
    r = FitReference(s, caption, c.reference, {}, narrow, 9);
    const std::string read = r.lines.join('|').toStdString();
    EXPECT_EQ(r.lines.size(), c.lines) << read;
    EXPECT_TRUE(fits(r, narrow + QList<double>(r.lines.size(), narrow.last()))) << read;
    EXPECT_EQ(blankless(r.lines.join("")), blankless(caption + c.reference)) << read;
    if (!c.breaksAtWords) continue;
    QString rest = c.reference;
    for (const QString& line : r.lines.first(r.lines.size() - 1)) {
      const QString piece = line.startsWith(caption) ? line.mid(caption.size()) : line;
      ASSERT_TRUE(rest.startsWith(piece)) << read;
      rest = rest.mid(piece.size());
      EXPECT_TRUE(piece.endsWith('/') || rest.startsWith(' ')) << read;
      rest = rest.trimmed();
    }
  }
  // The largest size that holds it on as few lines: a number of fifty digits
  // takes the two lines at a smaller size before it takes a third.
  const double roomy = width(caption + "CHECK " + fifty.left(30), 12);
  r = FitReference(s, caption, "CHECK " + fifty, {}, {roomy, roomy}, 9);
  EXPECT_EQ(r.lines.size(), 2);
  EXPECT_LT(r.size, 12);
  EXPECT_EQ(blankless(r.lines.join("")), blankless(caption + "CHECK" + fifty));
  // Only a text longer than the box takes gives up its end, the cut shown.
  const QString stored = QString("ESCROW DISB 0004471882 ").repeated(4);
  r = FitReference(s, caption, stored, {}, narrow, 9);
  const QString kept = stored.left(kReferenceLength).trimmed();
  EXPECT_EQ(blankless(r.lines.join("")), blankless(caption + kept + "...")) << r.lines.join('|').toStdString();
  EXPECT_EQ(MarkedCut("BATCH 2019"), "BATCH 2019 ...");  // never read as more digits
  EXPECT_EQ(MarkedCut("MARROWBANK/"), "MARROWBANK/...");
  EXPECT_EQ(s.font(), (SurfaceFont{"Arial", 12}));  // the surface's font as it was
}

// A line that names or addresses someone never loses a word without a mark:
// whole as a column prints it where it fits, else a little smaller, else over
// the free line under it, else at the floor (three quarters of its size, not
// below 7 points) its end given up where "..." shows it; a caption before it
// and a state and ZIP code after it stay whole.
TEST(ReportPieces, ANameLineIsPrintedWholeSmallerOrVisiblyCut) {
  RecordingSurface s;
  s.setFont({"Arial", 12});
  auto width = [&s](const QString& text, double size) { return TextWidthIn(s, {"Arial", size}, text); };
  const QString city = "NORTH HUNTINGDON TOWNSHIP", zip = ", PA.  15642-7539";
  const double line = width(city + zip, 12);
  const struct {
    const char* name;
    QString before, text, after;
    QList<double> rooms;
    double size;  // 0: smaller than 12 and at least 85% of it
    QStringList lines;
  } cases[] = {
      {"fits", {}, city, zip, {line, line}, 12, {city + zip}},
      // Its outer blanks do not count, and print as a column prints them.
      {"fits but for its blanks",
       {},
       "SMITH ROBERT E      ",
       {},
       {width("SMITH ROBERT E", 12) + 1},
       12,
       {"SMITH ROBERT E"}},
      {"a little too wide", {}, city, zip, {line - 60}, 0, {city + zip}},
      {"over the free line",
       {},
       city,
       zip,
       {width("NORTH HUNTINGDON", 12) + 20, line},
       12,
       {"NORTH HUNTINGDON", "TOWNSHIP" + zip}},
      {"smaller down to the floor", {}, city, zip, {width(city + zip, 9) + 1}, 9, {city + zip}},
      {"cut at the floor",
       {},
       city,
       zip,
       {width("NORTH HUNTINGDON TOWN..." + zip, 9) + 1},
       9,
       {"NORTH HUNTINGDON TOWN..." + zip}},
      {"cut after a digit",
       {},
       "PO BOX 1420 GRANT BUILDING",
       {},
       {width("PO BOX 1420 ...", 9) + 1},
       9,
       {"PO BOX 1420 ..."}},
      {"a caption kept whole",
       "Requested by: ",
       "KEYSTONE ABSTRACT AND SETTLEMENT COMPANY",
       {},
       {width("Requested by: KEYSTONE ABSTRACT...", 9) + 1},
       9,
       {"Requested by: KEYSTONE ABSTRACT..."}},
      {"nothing kept but the mark", {}, "KOVALCHICK", zip, {width("..." + zip, 9) + 1}, 9, {"..." + zip}},
  };
  for (const auto& c : cases) {
    const SizedLines fitted = FitNameLine(s, c.before, c.text, c.after, c.rooms);
    EXPECT_EQ(fitted.lines, c.lines) << c.name;
    if (c.size > 0)
      EXPECT_EQ(fitted.size, c.size) << c.name;
    else
      EXPECT_TRUE(fitted.size < 12 && fitted.size >= 12 * 0.85) << c.name;
    for (qsizetype i = 0; i < fitted.lines.size(); ++i)
      EXPECT_LE(width(fitted.lines[i], fitted.size), c.rooms[i]) << c.name;
  }
  EXPECT_EQ(s.font(), (SurfaceFont{"Arial", 12}));  // the surface's font as it was
  EXPECT_EQ(NameLineFloor(12), 9);
  EXPECT_EQ(NameLineFloor(9), 7);
  EXPECT_EQ(NameLineFloor(6), 6);
}

namespace {
CopiesQuestion ReportQuestion() {
  CopiesQuestion q;
  q.prompt = "Enter the number of distribution reports to print:";
  q.title = "Print Distribution Report";
  q.defaultAnswer = "3";
  q.cancelQuestion = "Are you sure you want to cancel the printing of this report?";
  q.cancelTitle = "Cancel Print Distribution Report";
  q.notPrinted = "Distribution Report NOT printed.";
  q.notPrintedTitle = "Print Distribution Report";
  q.notNumeric = "Number Of Reports Must Be Numeric.";
  q.notNumericTitle = "Print Report";
  q.outOfRange = "Invalid Number Of Reports. Number must be between 0 and 9.";
  q.outOfRangeTitle = "Print Report";
  return q;
}
}  // namespace

TEST(ReportPieces, CopiesQuestionInTheReportsOwnWords) {
  const QString ask = "Enter the number of distribution reports to print:";
  const QString sure = "Are you sure you want to cancel the printing of this report?";
  {
    ScriptedPrompter p;
    p.type("abc").type("10").type("2.5");
    EXPECT_EQ(AskCopies(ReportQuestion()), 2);
    EXPECT_EQ(p.texts(), QStringList({ask, "Number Of Reports Must Be Numeric.", ask,
                                      "Invalid Number Of Reports. Number must be between 0 and 9.", ask}));
    EXPECT_EQ(p.titles()[0], "Print Distribution Report");
    EXPECT_EQ(p.titles()[1], "Print Report");
    EXPECT_EQ(gCopiesAnswer, "2.5");
  }
  {
    ScriptedPrompter p;
    p.cancelInput().type("");
    p.answer(MsgAnswer::No).answer(MsgAnswer::Yes);
    EXPECT_EQ(AskCopies(ReportQuestion()), std::nullopt);
    EXPECT_EQ(p.texts(), QStringList({ask, sure, ask, sure, "Distribution Report NOT printed."}));
    EXPECT_EQ(p.titles()[1], "Cancel Print Distribution Report");
  }
}

// An answer of blanks is an answer, not an empty one: it is no number, and the
// question comes again instead of the question whether to cancel.
TEST(ReportPieces, CopiesAnswerOfBlanksIsNotANumber) {
  struct Case {
    std::function<std::optional<int>()> ask;
    QString prompt, notNumeric, title;
  } cases[] = {
      {[] { return AskCopies(DistributionWindow::ReportCopies("Receipt")); },
       "Enter the number of distribution reports to print:", "Number Of Receipts Must Be Numeric.", "Print Receipt"},
      {[] { return AskCopies(DistributionWindow::ReportCopies("Report")); },
       "Enter the number of distribution reports to print:", "Number Of Reports Must Be Numeric.", "Print Report"},
      {[] { return AskReceiptCopies(); },
       "Enter the number of receipts to print:", "Number Of Receipts Must Be Numeric.", "Print Receipt"},
  };
  for (const Case& c : cases) {
    ScriptedPrompter p;
    p.type("   ").type(" ").type("2");
    EXPECT_EQ(c.ask(), 2);
    EXPECT_EQ(p.texts(), QStringList({c.prompt, c.notNumeric, c.prompt, c.notNumeric, c.prompt}));
    EXPECT_EQ(p.titles()[1], c.title);
  }
}

TEST(ReportPieces, NearestWholeNumberRoundsHalvesToEven) {
  struct Case {
    QString text;
    std::optional<qint64> whole;
  } cases[] = {
      {".5", 0}, {"1.5", 2},  {"2.5", 2},         {" 3.5 ", 4},         {"-2.5", -2},          {"$1,234.49", 1234},
      {"+7", 7}, {"0.51", 1}, {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NearestWholeNumber(c.text), c.whole) << c.text.toStdString();
}

TEST(ReportPieces, DateBoxesAreRewrittenOrRefusedInTurn) {
  QLineEdit start, end;
  start.setText("1/5/2019");
  end.setText("13/45/2019");
  ScriptedPrompter p;
  EXPECT_EQ(CheckStartEndDates(&start, &end), std::nullopt);
  EXPECT_EQ(start.text(), "01/05/2019");  // rewritten before the end box is checked
  EXPECT_EQ(p.texts(), QStringList({"End Date Must Be A Valid Date"}));
  EXPECT_EQ(p.titles(), QStringList({"Enter End Date"}));

  end.setText("2/28/19");
  const auto range = CheckStartEndDates(&start, &end);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, QDate(2019, 1, 5));
  EXPECT_EQ(range->second, QDate(2019, 2, 28));
  EXPECT_EQ(end.text(), "02/28/2019");
}

// The progress boxes show the first row at once, then at most one row a pace;
// a forced row, and the end of a run, show the last row given.
TEST(ReportPieces, ProgressBoxesArePacedAndEndOnTheLastRow) {
  QWidget window;
  ProgressDisplay progress(&window, 60 * 60 * 1000);
  QLineEdit* txtName = progress.box("txtName", 960, 2760, 3255, 30);
  QLineEdit* txtMap = progress.add(new QLineEdit(&window));
  EXPECT_TRUE(txtName->isHidden());
  EXPECT_TRUE(txtMap->isHidden());
  EXPECT_FALSE(txtName->isEnabled());
  EXPECT_TRUE(txtName->font().bold());

  progress.show();
  EXPECT_FALSE(txtName->isHidden());
  EXPECT_FALSE(txtMap->isHidden());
  progress.row({{txtName, "FIRST"}, {txtMap, "1"}});
  progress.row({{txtName, "SECOND"}, {txtMap, "2"}});
  EXPECT_EQ(txtName->text(), "FIRST");  // not due yet
  progress.finish();
  EXPECT_EQ(txtName->text(), "SECOND");
  EXPECT_EQ(txtMap->text(), "2");
  progress.row({{txtName, "THIRD"}}, true);
  EXPECT_EQ(txtName->text(), "THIRD");
  progress.finish();  // nothing waiting
  EXPECT_EQ(txtName->text(), "THIRD");

  // A new run shows its first row at once.
  progress.show();
  progress.row({{txtName, "NEXT RUN"}});
  EXPECT_EQ(txtName->text(), "NEXT RUN");
}
