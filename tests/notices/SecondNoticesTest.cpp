#include <gtest/gtest.h>

#include <QSet>

#include "notices/SecondNoticePrint.h"
#include "notices/SecondNotices.h"
#include "core/PublicFunctions.h"
#include "platform/Surface.h"
#include "support/District.h"
#include "support/SheetCheck.h"

namespace {

Money Cents(qint64 c) { return Money::fromCents(c); }

// A bill of the test office, unpaid, with school and municipal tax due.
struct Bill {
  QString billNo, name;
  QString addr1 = "1 MAIN ST", addr2 = "", city = "MOUNT PLEASANT", state = "PA", zip = "15666", zip2 = "";
  qint64 school = 10000;
  QString sPayFlag = " ";
  qint64 twp = 1000;
  QString control = "";
};

class SecondNotices : public ::testing::Test {
 protected:
  Db& db() { return district.db(); }
  // Only the bills a test writes.
  void clearBills() { db().exec("DELETE FROM TCMaster"); }
  void add(const Bill& b) {
    db().exec(
        "INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Addr1, Addr2, City, State, ZipCode, "
        "ZipCode2, School, PSchool, Sch1Face, PSch1Face, Twp, PTwp, SPayFlag, TPayFlag, CPayFlag, Pay1Flag, "
        "Pay2Flag, Pay3Flag, AdjFlag, CAddrFlag) VALUES ('25', '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ' ', ' ', ' ', ' ', ' ', ' ', ' ')",
        {b.control.isEmpty() ? "C" + b.billNo.trimmed() : b.control, b.billNo, b.name, b.addr1, b.addr2, b.city,
         b.state, b.zip, b.zip2, b.school, b.school + b.school / 10, b.school ? 100 : 0, b.school ? 110 : 0, b.twp,
         b.twp + b.twp / 20, b.sPayFlag});
  }
  NoticeRun gather(NoticeRunOptions o = {}) { return GatherSecondNotices(db(), o); }
  static QStringList letterBills(const NoticeRun& run) {
    QStringList out;
    for (const NoticeLetter& l : run.letters) {
      QStringList bills;
      for (const NoticeRow& r : l.rows) bills << r.billNo.trimmed();
      out << bills.join(",");
    }
    return out;
  }
  TestDistrict district;
};

TEST(SecondNoticeRules, WhichBillsStartALetter) {
  struct Case {
    NoticeKind kind;
    QString flag, pay1, pay2, pay3;
    std::array<qint64, 4> face;
    std::array<qint64, 3> installments;
    bool qualifies;
  };
  using K = NoticeKind;
  const Case cases[] = {
      {K::School, " ", " ", " ", " ", {100, 0, 0, 0}, {0, 0, 0}, true},
      {K::School, " ", " ", " ", " ", {0, 5, 0, 0}, {0, 0, 0}, true},  // school debt alone
      {K::School, " ", " ", " ", " ", {0, 0, 0, 0}, {40, 40, 40}, false},
      {K::School, "I", " ", "F", "F", {0, 0, 0, 0}, {40, 40, 40}, true},   // installment 1 unpaid
      {K::School, "I", "F", " ", " ", {0, 0, 0, 0}, {40, 40, 40}, true},   // installment 2 unpaid
      {K::School, "I", " ", "F", " ", {0, 0, 0, 0}, {0, 40, 40}, false},   // unpaid installment 1 owes nothing
      {K::School, "I", "F", "P", " ", {0, 0, 0, 0}, {40, 40, 40}, false},  // the third installment starts no letter
      {K::School, "D", " ", " ", " ", {100, 0, 0, 0}, {40, 40, 40}, false},
      {K::School, "X", " ", " ", " ", {100, 0, 0, 0}, {40, 40, 40}, false},
      {K::Municipal, " ", " ", " ", " ", {100, 0, 0, 0}, {0, 0, 0}, true},
      {K::Municipal, " ", " ", " ", " ", {0, 7, 0, 0}, {0, 0, 0}, true},
      {K::Municipal, " ", " ", " ", " ", {0, 0, 9, 9}, {0, 0, 0}, false},  // S2Face and S3Face do not count
      {K::Municipal, "F", " ", " ", " ", {100, 0, 0, 0}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    NoticeBill b;
    b.payFlag = c.flag;
    b.payFlags = {c.pay1, c.pay2, c.pay3};
    for (size_t i = 0; i < 4; ++i) b.face[i] = Cents(c.face[i]);
    for (size_t i = 0; i < 3; ++i) b.installment[i] = Cents(c.installments[i]);
    EXPECT_EQ(NoticeQualifies(c.kind, b), c.qualifies)
        << c.flag.toStdString() << c.pay1.toStdString() << c.pay2.toStdString() << c.pay3.toStdString();
  }
}

TEST(SecondNoticeRules, WhatABillRowShows) {
  NoticeBill b;
  b.face = {Cents(1000), Cents(50), Cents(7), Cents(3)};
  b.penalty = {Cents(1100), Cents(55), Cents(8), Cents(4)};
  b.installment = {Cents(300), Cents(300), Cents(301)};
  b.penaltyInstallment = {Cents(300), Cents(330), Cents(331)};
  b.payFlags = {"F", "P", " "};
  struct Case {
    NoticeKind kind;
    QString flag;
    qint64 face, penalty;
  };
  const Case cases[] = {
      {NoticeKind::School, " ", 1060, 1167},  // school and school debt (all four summed: the unused two are 0 here)
      {NoticeKind::School, "I", 301, 331},    // only the unpaid third installment
      {NoticeKind::School, "D", 0, 0},          {NoticeKind::School, "", 0, 0},
      {NoticeKind::Municipal, " ", 1060, 1167}, {NoticeKind::Municipal, "I", 0, 0},
  };
  for (const Case& c : cases) {
    b.payFlag = c.flag;
    const NoticeAmounts a = NoticeRowAmounts(c.kind, b);
    EXPECT_EQ(a.face, Cents(c.face)) << c.flag.toStdString();
    EXPECT_EQ(a.penalty, Cents(c.penalty)) << c.flag.toStdString();
  }
}

TEST(SecondNoticeRules, NumbersTypedRoundHalfToEvenAndChargesRoundHalfUp) {
  EXPECT_EQ(NearestWholeNumber("2.5"), 2);
  EXPECT_EQ(NearestWholeNumber("3.5"), 4);
  EXPECT_EQ(NearestWholeNumber("-200"), -200);
  EXPECT_EQ(NearestWholeNumber(" 7 "), 7);
  EXPECT_FALSE(NearestWholeNumber("five"));
  EXPECT_FALSE(NearestWholeNumber(""));
  struct Case {
    qint64 letters, printing, postage, total;
  };
  for (const Case& c : {Case{1, 17, 47, 64}, Case{3, 51, 141, 192}, Case{100, 1695, 4700, 6395}, Case{0, 0, 0, 0},
                        Case{10, 170, 470, 640}}) {
    const NoticeCharges ch = NoticeChargesFor(c.letters);
    EXPECT_EQ(ch.printing, Cents(c.printing)) << c.letters;
    EXPECT_EQ(ch.postage, Cents(c.postage)) << c.letters;
    EXPECT_EQ(ch.total(), Cents(c.total)) << c.letters;
  }
}

// The window proposes the mail date of the calendar the body follows (the
// office's school bills on the late calendar, its municipality on the early
// one); the fixed day of the year only when that calendar has none.
TEST_F(SecondNotices, TheProposedMailDateIsTheBodysCalendarsMailDate) {
  const QDate today(2020, 2, 3);
  db().exec(
      "UPDATE Millfile SET MailDate = '2019-03-01', LateMailDate = '2019-07-01', BillTwp = 'E', BillSchool = 'L' "
      "WHERE District = '25'");
  EXPECT_EQ(ProposedNoticeMailDate(db(), NoticeKind::School, today), "7/1/2019");
  EXPECT_EQ(ProposedNoticeMailDate(db(), NoticeKind::Municipal, today), "3/1/2019");
  db().exec("UPDATE Millfile SET BillTwp = 'L', BillSchool = 'E' WHERE District = '25'");
  EXPECT_EQ(ProposedNoticeMailDate(db(), NoticeKind::School, today), "3/1/2019");
  EXPECT_EQ(ProposedNoticeMailDate(db(), NoticeKind::Municipal, today), "7/1/2019");
  db().exec("UPDATE Millfile SET MailDate = NULL, LateMailDate = NULL WHERE District = '25'");
  EXPECT_EQ(ProposedNoticeMailDate(db(), NoticeKind::School, today), "8/1/2020");
  EXPECT_EQ(ProposedNoticeMailDate(db(), NoticeKind::Municipal, today), "3/1/2020");
}

TEST_F(SecondNotices, BlankFlagsAreNormalisedForTheRunsBody) {
  NormaliseNoticeFlags(db(), NoticeKind::School);
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TCMaster WHERE Pay1Flag = ''").toInt(), 0);
  EXPECT_EQ(db().scalar("SELECT count(*) FROM TCMaster WHERE CPayFlag = ''").toInt(), 1);  // not the school's
  NormaliseNoticeFlags(db(), NoticeKind::Municipal);
  EXPECT_EQ(db().scalar("SELECT CPayFlag FROM TCMaster WHERE BillNo = '  200'").toString(), " ");
}

TEST_F(SecondNotices, TheTestDistrictGetsALetterPerOwnerFromItsCurrentRows) {
  NormaliseNoticeFlags(db(), NoticeKind::School);
  const NoticeRun school = gather({NoticeKind::School, "", {}});
  // In Name order; the exempt bill owes nothing, bill 27 is paid.
  EXPECT_EQ(letterBills(school), (QStringList{"1", "200", "145", "123", "3", "12", "2", "A0001", "146"}));
  EXPECT_EQ(school.controlsPrinted, 9);
  // The adjusted bill's amounts are its last adjustment's; the address change's owner its last row's.
  const NoticeLetter& adjusted = school.letters[2];
  EXPECT_EQ(adjusted.rows[0].face, Cents(56100 + 3230));
  EXPECT_EQ(adjusted.rows[0].penalty, Cents(61710 + 3553));
  const NoticeLetter& moved = school.letters[8];
  EXPECT_EQ(moved.owner.name, "GARCIA LUIS A");
  EXPECT_EQ(moved.owner.zipCode2, "1805");
  // The installment bill lists installments 2 and 3, unpaid.
  EXPECT_EQ(school.letters[3].rows[0].face, Cents(26611 + 26611));
  EXPECT_EQ(school.letters[3].rows[0].penalty, Cents(29272 + 29272));

  NormaliseNoticeFlags(db(), NoticeKind::Municipal);
  const NoticeRun municipal = gather({NoticeKind::Municipal, "", {}});
  EXPECT_EQ(letterBills(municipal), (QStringList{"1", "200", "145", "123", "3", "12", "2", "A0001", "146"}));
  EXPECT_EQ(municipal.letters[5].rows[0].face, Cents(5250 + 750 + 1500));  // township and two special taxes
  EXPECT_EQ(municipal.letters[0].district->municipality.text("TwpBoro"), "MOUNT PLEASANT TWP");
}

TEST_F(SecondNotices, ConsecutiveBillsOfOneCurrentOwnerShareALetter) {
  clearBills();
  add({"   10", "ADAMS ANN"});
  add({"   11", "ADAMS ANN", "1 MAIN ST", "", "MOUNT PLEASANT", "PA", "15666", "9999"});  // only ZipCode2 differs
  add({"   12", "ADAMS ANN", "1 MAIN", "ST"});  // "1 MAIN" + "ST" loses the blank: another owner
  add({"   20", "BROWN BOB", "2 MAINST", ""});
  add({"   21", "BROWN BOB", "2 MAIN", "ST"});  // the same characters divided differently: one owner
  add({"   30", "CARR CAL"});
  add({"   31", "Carr Cal"});   // another case: another owner
  add({"   32", "CARR  CAL"});  // an inner blank more: another owner (it sorts first)
  add({"   40", "DOW DAN", "5 ELM ST"});
  add({"   41", "DOW DAN", "9 OAK ST"});  // same name, other address, between two of the first
  add({"   42", "DOW DAN", "5 ELM ST"});
  add({"   50", "EVANS EVE", "1 MAIN ST  "});
  add({"   51", "EVANS EVE", " 1 MAIN ST"});  // blanks around a column make no difference
  const NoticeRun run = gather({NoticeKind::School, "", {}});
  EXPECT_EQ(letterBills(run), (QStringList{"10,11", "12", "20,21", "32", "30", "31", "40", "41", "42", "50,51"}));
  // The letter's address is its first bill's.
  EXPECT_EQ(run.letters[0].owner.zipCode2, "");

  // Identities: every listed bill once; the totals are the sums of the rows.
  QSet<QString> listed;
  qint64 rows = 0;
  for (const NoticeLetter& l : run.letters) {
    Money face, penalty;
    for (const NoticeRow& r : l.rows) {
      EXPECT_FALSE(listed.contains(r.billNo)) << r.billNo.toStdString();
      listed.insert(r.billNo);
      face += r.face;
      penalty += r.penalty;
      ++rows;
    }
    EXPECT_EQ(l.faceTotal, face);
    EXPECT_EQ(l.penaltyTotal, penalty);
  }
  EXPECT_EQ(rows, run.controlsPrinted);
}

TEST_F(SecondNotices, ALetterListsAtMost26BillsAndTheNextBillIsTestedAgain) {
  clearBills();
  for (int i = 1; i <= 30; ++i) {
    Bill b{QString::number(i).rightJustified(5, ' '), "FOX FRED"};
    if (i == 27) b.school = 0;  // owes nothing: starts no letter
    add(b);
  }
  add({"   31", "GRAY GUS"});
  const NoticeRun run = gather({NoticeKind::School, "", {}});
  ASSERT_EQ(run.letters.size(), 3u);
  EXPECT_EQ(run.letters[0].rows.size(), 26u);
  EXPECT_EQ(letterBills(run)[1], "28,29,30");
  EXPECT_EQ(letterBills(run)[2], "31");
  EXPECT_EQ(run.controlsPrinted, 30);

  // A bill that owes nothing is still listed when it follows its owner's qualifying bill.
  db().exec("UPDATE TCMaster SET School = 0, Sch1Face = 0 WHERE BillNo = '   29'");
  EXPECT_EQ(letterBills(gather({NoticeKind::School, "", {}}))[1], "28,29,30");
}

TEST_F(SecondNotices, TheStartControlIsMatchedExactlyAndTheLimitStopsTheRun) {
  clearBills();
  add({"    1", "HILL HAL", "1 MAIN ST", "", "MOUNT PLEASANT", "PA", "15666", "", 10000, " ", 1000, "000001"});
  add({"    2", "HILL HAL", "1 MAIN ST", "", "MOUNT PLEASANT", "PA", "15666", "", 10000, " ", 1000, "AB0002"});
  add({"    3", "HILL HAL", "1 MAIN ST", "", "MOUNT PLEASANT", "PA", "15666", "", 10000, " ", 1000, "000003"});
  add({"    4", "IVES IDA", "1 MAIN ST", "", "MOUNT PLEASANT", "PA", "15666", "", 10000, " ", 1000, "000004"});
  add({"    5", "JAMES JO", "1 MAIN ST", "", "MOUNT PLEASANT", "PA", "15666", "", 10000, " ", 1000, "000005"});
  EXPECT_EQ(letterBills(gather({NoticeKind::School, "AB0002", {}})), (QStringList{"2,3", "4", "5"}));
  EXPECT_TRUE(gather({NoticeKind::School, " AB0002", {}}).letters.empty());
  EXPECT_TRUE(gather({NoticeKind::School, "ab0002", {}}).letters.empty());
  EXPECT_EQ(letterBills(gather({NoticeKind::School, "   ", {}})).size(), 3);

  EXPECT_TRUE(gather({NoticeKind::School, "", 0}).letters.empty());
  std::vector<QString> progress;
  const NoticeRun two = GatherSecondNotices(db(), {NoticeKind::School, "", 2},
                                            [&](const NoticeBill& b) { progress.push_back(b.control); });
  EXPECT_EQ(letterBills(two), (QStringList{"1,2,3", "4"}));
  EXPECT_EQ(progress, (std::vector<QString>{"000001", "000004"}));         // bill 5 is not examined
  EXPECT_EQ(letterBills(gather({NoticeKind::School, "", -1})).size(), 3);  // a negative limit limits nothing
}

TEST_F(SecondNotices, AnIncompleteHistoryOrAMissingDistrictStopsTheRun) {
  db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '   12'");
  NormaliseNoticeFlags(db(), NoticeKind::School);
  NoticeRun run = gather({NoticeKind::School, "", {}});
  EXPECT_TRUE(run.stopped());
  EXPECT_EQ(run.stopMessage, kNoticeIncompleteAdjustmentText);
  EXPECT_TRUE(run.letters.empty());
  // The run stops only when it comes to that bill.
  EXPECT_FALSE(gather({NoticeKind::School, "", 3}).stopped());

  db().exec("UPDATE TCMaster SET AdjFlag = ' ', CAddrFlag = 'A' WHERE BillNo = '   12'");
  EXPECT_EQ(gather({NoticeKind::School, "", {}}).stopMessage, kNoticeIncompleteAddressText);
  EXPECT_EQ(QString(kNoticeIncompleteAddressText).left(80),
            "The system has detected an incomplete address change transaction. Please go to t");

  db().exec("UPDATE TCMaster SET CAddrFlag = ' ' WHERE BillNo = '   12'");
  db().exec("UPDATE TCMaster SET Ward = '7' WHERE BillNo = '    2'");
  run = gather({NoticeKind::School, "", {}});
  EXPECT_EQ(run.stopMessage,
            "District 25-7 has no municipality or settings row, so its second notices cannot be printed. Please check "
            "the municipality and millage settings of that district.");
}

// The paper run checks the whole run before its job opens and then draws each
// letter as it reads it: the letters drawn are the gathered ones, and a stop met
// while drawing (the file changed after the check) abandons the job.
TEST_F(SecondNotices, ThePaperRunDrawsTheGatheredLettersAndAStopAbandonsTheJob) {
  clearBills();
  for (const char* no : {"    1", "    2", "    3"}) add({no, "FOX FRED"});
  add({"    4", "GRAY GUS"});
  add({"    5", "HOLT HAL"});
  const NoticePrintOptions print{QDate(2019, 10, 7), "8/1/2019", -200, 0};
  // Each job tells, when it goes, how many letters (totals rows) it drew and whether it was abandoned.
  struct Told {
    int opened = 0, letters = 0;
    bool aborted = false;
  } told;
  struct Job : RecordingSurface {
    Told* told = nullptr;
    ~Job() override {
      for (const Text& t : texts) told->letters += t.text == "Totals";
      told->aborted = aborted;
    }
  };
  std::function<void()> onOpen = [] {};
  auto open = [&] {
    ++told.opened;
    onOpen();
    auto s = std::make_unique<Job>();
    s->told = &told;
    return std::unique_ptr<Surface>(std::move(s));
  };
  const NoticeRun gathered = gather({NoticeKind::School, "", {}});
  NoticePrintRun run = PrintSecondNoticeRun(db(), {NoticeKind::School, "", {}}, print, open);
  EXPECT_TRUE(run.printed);
  EXPECT_EQ(run.run.letterCount, 3);
  EXPECT_EQ(run.run.letterCount, qint64(gathered.letters.size()));
  EXPECT_EQ(run.run.controlsPrinted, gathered.controlsPrinted);
  EXPECT_EQ(told.opened, 1);
  EXPECT_EQ(told.letters, 3);
  EXPECT_FALSE(told.aborted);

  // A stop found by the check opens no job.
  db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    4'");
  run = PrintSecondNoticeRun(db(), {NoticeKind::School, "", {}}, print, open);
  EXPECT_EQ(run.run.stopMessage, kNoticeIncompleteAdjustmentText);
  EXPECT_EQ(told.opened, 1);

  // A stop met while drawing: the letters before it were drawn, the job is abandoned.
  db().exec("UPDATE TCMaster SET AdjFlag = ' ' WHERE BillNo = '    4'");
  onOpen = [&] { db().exec("UPDATE TCMaster SET AdjFlag = 'A' WHERE BillNo = '    5'"); };
  told.letters = 0;
  run = PrintSecondNoticeRun(db(), {NoticeKind::School, "", {}}, print, open);
  EXPECT_TRUE(run.run.stopped());
  EXPECT_EQ(run.run.letterCount, 0);
  EXPECT_EQ(told.opened, 2);
  EXPECT_EQ(told.letters, 1);  // FOX FRED's; GRAY GUS's was still open at bill 5
  EXPECT_TRUE(told.aborted);
}

// ---------------------------------------------------------------------------
// The printed letter.

class SecondNoticeLetters : public SecondNotices {
 protected:
  NoticeLetter letter(NoticeKind kind, const QString& billNo) {
    NormaliseNoticeFlags(db(), kind);
    for (const NoticeLetter& l : gather({kind, "", {}}).letters)
      if (l.rows[0].billNo == billNo) return l;
    ADD_FAILURE() << billNo.toStdString();
    return {};
  }
  static double rightEnd(const RecordingSurface::Text& t) {
    RecordingSurface probe;
    probe.setFont(t.font);
    return t.x + probe.textWidth(t.text);
  }
};

// A district name long enough to carry the first line past the sheet's edge
// hands its last words to the next line of the sentence. The days the letter
// names are those of the school calendar, as in the table under it.
TEST_F(SecondNoticeLetters, TheSchoolLetterReadsWordForWord) {
  const NoticeLetter l = letter(NoticeKind::School, "  146");
  RecordingSurface s;
  PrintSecondNotice(s, NoticeKind::School, l, QDate(2019, 10, 7), "08/01/2019");
  EXPECT_EQ(s.pageText(1),
            "GARCIA LUIS A\n65 DIAMOND ST\nMOUNT PLEASANT PA  15666 1805\n"
            "YOU ARE RECEIVING THIS NOTICE BECAUSE YOUR MOUNT PLEASANT AREA SCHOOL DISTRICT REAL\n"
            "ESTATE TAXES REMAIN UNPAID AS OF 10/07/2019.\n"
            "THIS REMINDER IS PROVIDED TO ALERT YOU THAT YOUR TAXES CAN BE PAID ON OR BEFORE\n"
            "OCTOBER 31, 2019 WITHOUT PENALTY.  TAXES PAID BETWEEN NOVEMBER 1 AND DECEMBER 31 2019\n"
            "WILL BE ASSESSED A 10% PENALTY AS STATED ON YOUR TAX BILL.  AFTER DECEMBER 31, 2019 YOUR\n"
            "TAX BILL WILL BE CONSIDERED DELINQUENT AND TURNED OVER TO QUILLFIELD LAW ASSOCIATES FOR\n"
            "COLLECTION.  IF YOU HAVE ANY QUESTIONS, PLEASE CONTACT:\n"
            "JANE Q. COLLECTOR, TAX COLLECTOR\n316 CHURCH STREET\nMOUNT PLEASANT PA 15666\n(724) 555-0124\n"
            "IF YOUR REAL ESTATE TAXES ARE TO BE PAID FROM AN ESCROW ACCOUNT ESTABLISHED IN\n"
            "CONNECTION WITH YOUR MORTGAGE, YOU SHOULD CONTACT THE COMPANY MANAGING YOUR\n"
            "ESCROW ACCOUNT.\n"
            "THIS IS THE SCHOOL DISTRICT PORTION OF YOUR REAL ESTATE TAXES ORIGINALLY MAILED ON 8/1/2019.\n"
            "IF YOU REQUIRE A COPY OF YOUR TAX BILL, PLEASE CONTACT YOUR TAX COLLECTOR AT THE NUMBER\n"
            "LISTED ABOVE.  IF YOU RECENTLY MAILED YOUR PAYMENT, PLEASE DISREGARD THIS NOTICE.\n"
            "Bill #\nControl #\nSchool Face\nSchool Penalty\n(Before 10/31/19)\n(11/1/19 to 12/31/19)\n"
            "  146\n25-000346\n$471.15\n$518.27\nTotals\n$471.15\n$518.27");
  const auto* contact = s.find("316 CHURCH STREET");
  EXPECT_EQ(contact->x, 3000);
  EXPECT_TRUE(contact->font.bold);
  EXPECT_EQ(s.find("ESCROW ACCOUNT.")->x, 800);
}

// A run in January still names the last day of the municipal calendar's year.
TEST_F(SecondNoticeLetters, TheMunicipalLetterHasItsOwnLines) {
  const NoticeLetter l = letter(NoticeKind::Municipal, "   12");
  const auto text = NoticeReminderText(NoticeKind::Municipal, *l.district, QDate(2020, 1, 6), "not a date");
  QStringList lines;
  for (const NoticeTextLine& t : text) lines << t.text;
  EXPECT_EQ(lines.join("\n"),
            "YOU ARE RECEIVING THIS NOTICE BECAUSE YOUR MOUNT PLEASANT TWP REAL ESTATE\n"
            "TAXES REMAIN UNPAID AS OF 01/06/2020.\n\n"
            "THIS REMINDER IS PROVIDED TO ALERT YOU THAT YOUR TAXES CAN BE PAID BY DECEMBER 31, 2019\n"
            "IN THE PENALTY PERIOD.  AFTER DECEMBER 31, 2019, YOUR 2019 TAX BILL WILL BE CONSIDERED\n"
            "DELINQUENT AND TURNED OVER TO THE MARROWDALE COUNTY TAX CLAIM BUREAU FOR\n"
            "COLLECTION.  IF YOU HAVE ANY QUESTIONS, PLEASE CONTACT:\n\n"
            "JANE Q. COLLECTOR, TAX COLLECTOR\n316 CHURCH STREET\nMOUNT PLEASANT PA 15666\n(724) 555-0123\n\n"
            "IF YOUR REAL ESTATE TAXES ARE TO BE PAID FROM AN ESCROW ACCOUNT ESTABLISHED IN\n"
            "CONNECTION WITH YOUR MORTGAGE, YOU SHOULD CONTACT THE COMPANY MANAGING YOUR\n"
            "ESCROW ACCOUNT.\n\n"
            "THIS IS THE MUNICIPAL PORTION OF YOUR REAL ESTATE TAXES ORIGINALLY MAILED ON not a date.\n"
            "IF YOU REQUIRE A COPY OF YOUR TAX BILL, PLEASE CONTACT YOUR TAX COLLECTOR AT THE NUMBER\n"
            "LISTED ABOVE.  IF YOU RECENTLY MAILED YOUR PAYMENT, PLEASE DISREGARD THIS NOTICE.\n");
  RecordingSurface s;
  PrintSecondNotice(s, NoticeKind::Municipal, l, QDate(2020, 1, 6), "3/1/2019");
  EXPECT_TRUE(s.find("Township Face"));
  EXPECT_TRUE(s.find("Township Penalty"));
  EXPECT_TRUE(s.find("$75.00"));  // 52.50 + 7.50 + 15.00
}

// The period line shows the periods of the calendar the letter's taxing body
// follows: the township early, the school late, each by its own flag.
TEST_F(SecondNoticeLetters, ThePeriodLineFollowsTheCalendarOfTheLettersBody) {
  auto periods = [this](NoticeKind kind, const char* bill) {
    RecordingSurface s;
    PrintSecondNotice(s, kind, letter(kind, bill), QDate(2019, 10, 7), "3/1/2019");
    const auto* before = s.find("(Before ", true);
    QStringList line;
    for (const auto& t : s.texts)
      if (before && t.y == before->y) line << t.text;
    return line.join('\n');
  };
  EXPECT_EQ(periods(NoticeKind::Municipal, "   12"), "(Before 6/30/19)\n(7/1/19 to 12/31/19)");
  EXPECT_EQ(periods(NoticeKind::School, "  146"), "(Before 10/31/19)\n(11/1/19 to 12/31/19)");
  district.db().exec("UPDATE Millfile SET BillTwp = 'L', BillSchool = 'E' WHERE District = '25'");
  EXPECT_EQ(periods(NoticeKind::Municipal, "   12"), "(Before 10/31/19)\n(11/1/19 to 12/31/19)");
  EXPECT_EQ(periods(NoticeKind::School, "  146"), "(Before 6/30/19)\n(7/1/19 to 12/31/19)");
  // A date the calendar lacks takes its words and parentheses along.
  district.db().exec("UPDATE Millfile SET LateFaceDate2 = NULL, LatePenDate = NULL WHERE District = '25'");
  RecordingSurface s;
  PrintSecondNotice(s, NoticeKind::Municipal, letter(NoticeKind::Municipal, "   12"), QDate(2019, 10, 7), "3/1/2019");
  EXPECT_EQ(s.find("(Before", true), nullptr);
  EXPECT_NE(s.find("(12/31/19)"), nullptr);
  for (const auto& t : s.texts) EXPECT_FALSE(t.text.contains("()") || t.text.contains("( ")) << t.text.toStdString();
}

TEST_F(SecondNoticeLetters, TheTableStandsInItsColumnsShiftedByTheMargins) {
  const NoticeLetter l = letter(NoticeKind::School, "    1");
  for (const auto& [left, top] : {std::pair{-200.0, 0.0}, std::pair{300.0, 150.0}}) {
    RecordingSurface s;
    s.setScaleOrigin(-left, -top);
    PrintSecondNotice(s, NoticeKind::School, l, QDate(2019, 10, 7), "8/1/2019");
    const auto* bill = s.find("Bill #");
    EXPECT_EQ(bill->x, 1000 + left);
    RecordingSurface probe;
    probe.setFontSize(10);
    EXPECT_NEAR(bill->y, 8100 + top + 4 * probe.textHeight(), 0.01);
    EXPECT_NEAR(rightEnd(*s.find("School Face")), 7000 + left, 0.01);
    EXPECT_NEAR(rightEnd(*s.find("(11/1/19 to 12/31/19)")), 9000 + left, 0.01);
    EXPECT_DOUBLE_EQ(s.find("(11/1/19 to 12/31/19)")->font.size, 8);
    EXPECT_NEAR(rightEnd(*s.find("$881.23")), 7000 + left, 0.01);  // 833.25 + 47.98
    EXPECT_NEAR(rightEnd(*s.find("$969.36")), 9000 + left, 0.01);
    EXPECT_EQ(s.find("GARCIA LUIS A"), nullptr);
    EXPECT_EQ(s.find("ANDERSON JOHN R & MARY L")->x, 1500 + left);
    ASSERT_EQ(s.lines.size(), 2u);
    for (const auto& rule : s.lines) {
      EXPECT_EQ(rule.x1, 1000 + left);
      EXPECT_EQ(rule.x2, 11000 + left);
      EXPECT_EQ(rule.width, 10);
    }
  }
}

TEST_F(SecondNoticeLetters, ALongTableGoesOnOnANewSheetAndNothingPassesTheBottom) {
  clearBills();
  for (int i = 1; i <= 26; ++i) add({QString::number(i).rightJustified(5, ' '), "KING KAY"});
  const NoticeRun run = gather({NoticeKind::School, "", {}});
  ASSERT_EQ(run.letters.size(), 1u);
  RecordingSurface s;
  s.setScaleOrigin(200, 0);
  PrintSecondNotice(s, NoticeKind::School, run.letters[0], QDate(2019, 10, 7), "8/1/2019");
  s.newPage();
  s.endDoc();
  EXPECT_EQ(s.pages, 2);
  int rows = 0;
  for (const auto& t : s.texts) {
    RecordingSurface probe;
    probe.setFont(t.font);
    EXPECT_LE(t.y + probe.textHeight(), s.pageHeight()) << t.text.toStdString();
    if (t.text.startsWith("25-C")) ++rows;
  }
  EXPECT_EQ(rows, 26);
  // The second sheet starts with the table heading, and the totals come after the last row.
  EXPECT_TRUE(s.pageText(2).startsWith("Bill #\nControl #\nSchool Face")) << s.pageText(2).toStdString();
  EXPECT_TRUE(s.pageText(2).endsWith("   26\n25-C26\n$101.00\n$111.10\nTotals\n$2,626.00\n$2,888.60"))
      << s.pageText(2).toStdString();
}

// The widest owners and addresses the windows take (fifty characters a line,
// a thirty-five-character city) in wide capitals, on both bodies' letters
// with and without a left margin and on the mailer panel, and then with the
// office's lines and its body names as wide: every line ends within the
// sheet, none over another, and the state and ZIP code stay whole.
TEST_F(SecondNoticeLetters, TheWidestOwnersAndOfficeKeepToTheSheet) {
  const QString wide(50, 'W');
  const QString joined = QString(18, 'W') + " & " + QString(12, 'W') + ", " + QString(15, 'W');
  clearBills();
  Bill first{"    1", wide};
  first.addr1 = first.addr2 = wide;
  first.city = QString(35, 'W');
  Bill second{"    2", joined};
  second.addr1 = joined;
  second.city = QString(35, 'W');
  add(first);
  add(second);
  for (bool wideOffice : {false, true}) {
    if (wideOffice) {
      for (const char* column : {"Line1", "Line2", "Line3", "LateLine1", "LateLine2", "LateLine3"})
        db().exec(QStringLiteral("UPDATE Millfile SET %1 = ?").arg(column), {wide});
      db().exec("UPDATE tbl_Twpboro SET TwpBoro = ?, SchoolName = ?", {wide, wide});
    }
    for (NoticeKind kind : {NoticeKind::School, NoticeKind::Municipal})
      for (double left : {0.0, 300.0}) {
        SCOPED_TRACE(std::string(wideOffice ? "wide office, " : "") +
                     (kind == NoticeKind::School ? "school" : "municipal") + " margin " + std::to_string(left));
        NormaliseNoticeFlags(db(), kind);
        const NoticeRun run = gather({kind, "", {}});
        ASSERT_EQ(run.letters.size(), 2u);
        for (const NoticeLetter& l : run.letters) {
          RecordingSurface s;
          s.setScaleOrigin(-left, 0);
          PrintSecondNotice(s, kind, l, QDate(2019, 10, 7), "8/1/2019");
          s.newPage();
          PrintNoticeMailerPanel(s, kind, l.owner, *l.district);
          s.newPage();
          PrintNoticeSummary(s, kind, 2, 2, *l.district);
          s.endDoc();
          EXPECT_EQ((TextsPastPrintableArea(s) + OverlappingTexts(s)).join('\n').toStdString(), "");
          EXPECT_EQ(s.allText().count(" PA  15666"), 2);
        }
      }
  }
}

TEST_F(SecondNoticeLetters, TheSummaryPageAndTheMailerPanel) {
  const NoticeLetter l = letter(NoticeKind::School, "    1");
  RecordingSurface summary;
  PrintNoticeSummary(summary, NoticeKind::School, 3, 5, *l.district);
  EXPECT_EQ(summary.allText(),
            "25-0  MOUNT PLEASANT TWP\nSummary Of Second Notices Printed\nTotal Number Of Mailers:\n3\n"
            "Total Number Of Control #'s:\n5\nPRINTING\nPOSTAGE\nTOTAL\nTOTAL DUE:\n$0.51\n$1.41\n$1.92");
  EXPECT_EQ(summary.find("25-0  MOUNT PLEASANT TWP")->y, 1000);
  EXPECT_NEAR(rightEnd(*summary.find("$1.92")), 11000, 0.01);
  EXPECT_NEAR(rightEnd(*summary.find("3")), 4500, 0.01);
  ASSERT_EQ(summary.lines.size(), 1u);
  EXPECT_EQ(summary.lines[0].x1, 1500);

  RecordingSurface panel;
  PrintNoticeMailerPanel(panel, NoticeKind::School, l.owner, *l.district);
  EXPECT_EQ(panel.allText(),
            "25-0 RE SC\nJANE Q. COLLECTOR, TAX COLLECTOR\n316 CHURCH STREET\nMOUNT PLEASANT PA 15666\n"
            "Address Service Requested\n*** OFFICIAL REAL ESTATE TAX NOTICE  ***\nANDERSON JOHN R & MARY L\n"
            "112 BRIDGEPORT ST\nMOUNT PLEASANT PA  15666 1021\nPresorted Auto\nFirst Class Mail\n"
            "U.S. Postage & Fees Paid\nFernhollow, PA.\nPermit No. 71");
  ASSERT_EQ(panel.rects.size(), 1u);
  EXPECT_EQ(panel.rects[0].x1, 8800);
  EXPECT_EQ(panel.rects[0].y2, 2150);
  const auto* permit = panel.find("Permit No. 71");
  EXPECT_NEAR(permit->x + (rightEnd(*permit) - permit->x) / 2, 8800 + 1100, 0.01);
  EXPECT_EQ(panel.find("*** OFFICIAL REAL ESTATE TAX NOTICE  ***")->y, 3500);
}

}  // namespace
