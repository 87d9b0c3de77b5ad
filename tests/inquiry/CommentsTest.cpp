/*
 * Tests the caller-comments window and its printout. The first test hands a bill to the window,
 * then saves a comment under a fixed clock. It checks that typed text survives a locked lookup and
 * that a bill with no comments shows none. It also checks the messages for an empty save, an empty
 * print and an unknown bill. The second test prints many long comments to a recording surface and
 * checks the header fields, word wrapping, the text column and the page breaks. Each test builds a
 * fresh TestDistrict, and a ScriptedPrompter records the messages the window shows.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <set>

#include "InquiryFixture.h"
#include "inquiry/Comments.h"
#include "inquiry/HandOff.h"
#include "inquiry/frmREComments.h"
#include "platform/Clock.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

frmREComments* CommentsWindow() { return qobject_cast<frmREComments*>(ExistingTaskWindow("frmREComments")); }
QString Box(QWidget* w, const char* name) { return Form::Control<QLineEdit>(w, name)->text(); }
QPlainTextEdit* CommentBox(QWidget* w) { return Form::Control<QPlainTextEdit>(w, "txtComment"); }

void CloseAll() {
  CloseTaskWindowsExcept();
  // Closing only posts deferred deletes, so they are flushed here. Then the windows are really
  // gone and the next test opens fresh ones.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(Comments, HandOffSaveAndReload) {
  TestDistrict district;
  ScriptedPrompter prompts;
  HandOffComments("O'NEIL PATRICK J", "000102", "    2");
  frmREComments* w = CommentsWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(gFromQuery);
  EXPECT_EQ(Box(w, "txtName"), "O'NEIL PATRICK J");
  EXPECT_EQ(Box(w, "txtControl"), "000102");
  EXPECT_TRUE(Form::Control<QLineEdit>(w, "txtBillNo")->isReadOnly());
  ASSERT_EQ(w->comments()->count(), 2);
  EXPECT_EQ(CommentBox(w)->toPlainText(), "Requested payoff figures for a June settlement.");

  // "O" stands for the owner handed over; apostrophes are kept.
  Clock::set(QDateTime(QDate(2019, 6, 3), QTime(13, 5, 7)));
  Form::Control<QLineEdit>(w, "txtContact")->setText("O");
  w->txtContact_LostFocus();
  EXPECT_EQ(Box(w, "txtContact"), "O'NEIL PATRICK J");
  CommentBox(w)->setPlainText("Can't pay until May's check.\nWill call back.");
  w->cmdSave_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"Comment saved."}));
  // Bill "    2" already had two comments, so the new one is row 2 of the stored rows and of the
  // window's list, which moves to it.
  Rows stored = BillComments(district.db(), "    2");
  ASSERT_EQ(stored.size(), 3u);
  // The clock set above fixes the stamp, so 13:05:07 on 2019-06-03 is stored as "2019/06/03
  // 13:05:07" and shown in grid column 1 as "1:05 PM".
  EXPECT_EQ(stored[2].text("DateCreated"), "2019/06/03 13:05:07");
  EXPECT_EQ(stored[2].text("Name"), "O'NEIL PATRICK J");
  EXPECT_EQ(stored[2].text("Comments"), "Can't pay until May's check.\nWill call back.");
  EXPECT_EQ(stored[2].text("Control"), "000102");
  EXPECT_EQ(w->comments()->count(), 3);
  EXPECT_EQ(w->comments()->position(), 2);
  EXPECT_EQ(CommentBox(w)->toPlainText(), "Can't pay until May's check.\nWill call back.");
  EXPECT_EQ(Form::Control<QTableView>(w, "dtgComments")->model()->index(2, 1).data().toString(), "1:05 PM");
  // After a save the contact box is emptied, while the saved text stays shown.
  EXPECT_EQ(Box(w, "txtContact"), "");

  // Leaving the locked bill box does not look the bill up again over typed text.
  CommentBox(w)->setPlainText("half typed");
  w->txtBillNo_LostFocus();
  EXPECT_EQ(CommentBox(w)->toPlainText(), "half typed");

  // A bill without comments never shows (and so never saves) another bill's text.
  HandOffComments("ANDERSON JOHN R & MARY L", "000101", "    1");
  EXPECT_EQ(Box(w, "txtBillNo"), "    1");
  EXPECT_EQ(CommentBox(w)->toPlainText(), "");
  Form::Control<QLineEdit>(w, "txtContact")->setText("CLERK");
  prompts.clear();
  // A contact is typed but no comment, so the save is refused and nothing is written for bill "
  // 1".
  w->cmdSave_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"Comment must be entered"}));
  EXPECT_TRUE(BillComments(district.db(), "    1").empty());

  // Nothing to print; then a bill typed that is not on file.
  prompts.clear();
  // Bill "    1" still has no comments, so printing only reports that.
  w->cmdPrint_Click();
  EXPECT_EQ(prompts.texts(), QStringList({"No Comments Found To Print!"}));
  w->cmdClearScreen_Click();
  Form::Control<QLineEdit>(w, "txtBillNo")->setText("999");
  prompts.clear();
  // "999" matches no bill, so leaving the box reports it and clears the box.
  w->txtBillNo_LostFocus();
  EXPECT_EQ(prompts.texts(), QStringList({"Account Not On File"}));
  EXPECT_EQ(Box(w, "txtBillNo"), "");
  CloseAll();
}

TEST(Comments, PrintOutWrapsAndCarriesOverPages) {
  TestDistrict district;
  Db& db = district.db();
  QString words;
  // Sixty "wordN " tokens make a comment far wider than one printed line, so it must wrap.
  for (int i = 0; i < 60; ++i) words += QStringLiteral("word%1 ").arg(i);
  // The embedded CRLF forces a line break inside the comment, and the text after it must restart
  // at the text column.
  SaveComment(db, "000102", "    2", "LONG CALLER", words + "\r\nsecond line");
  // Thirty more comments of the same length overflow the first page and force a page 2 under a
  // repeated header.
  for (int i = 0; i < 30; ++i) SaveComment(db, "000102", "    2", "FILLER", words);
  Rows comments = BillComments(db, "    2");
  RecordingSurface s;
  PrintCommentList(s, comments, *db.queryOne("SELECT * FROM TCMaster WHERE BillNo = '    2'"), QDate(2019, 4, 15));

  // Positions scale the page width as 8.5 units. The comment text starts at 3 of them and the
  // caller name at 0.8 (checked below).
  const double w = s.pageWidth(), textX = w * 3 / 8.5;
  ASSERT_NE(s.find("Caller Comments"), nullptr);
  EXPECT_NE(s.find("Date: 04/15/2019"), nullptr);
  EXPECT_NE(s.find("Page:    1"), nullptr);
  EXPECT_NE(s.find("Page:    2"), nullptr);
  EXPECT_NE(s.find("25-0-000102"), nullptr);
  EXPECT_GE(s.pages, 2);
  EXPECT_TRUE(s.finished);

  // The long comment: one date and contact, its words over several lines that
  // all start at the text column and stay inside the wrap limit.
  const RecordingSurface::Text* caller = s.find("LONG CALLER");
  ASSERT_NE(caller, nullptr);
  EXPECT_NEAR(caller->x, w * 0.8 / 8.5, 0.01);
  std::set<double> lineTops;
  for (const auto& t : s.texts) {
    // Texts are read in recorded order. Only word fragments on the caller's page, at or below its
    // line, belong to the long comment.
    if (!t.text.startsWith("word") || t.page != caller->page || t.y < caller->y) continue;
    // Stops at the first fragment more than 2000 units below the caller, which keeps the check
    // inside the long comment.
    if (t.y > caller->y + 2000) break;
    EXPECT_GE(t.x, textX - 0.01);
    // Each wrapped line, plus a 1000-unit margin, must still end inside the page width.
    EXPECT_LT(t.x + s.textWidth(t.text) + 1000, w + 0.01) << t.text.toStdString();
    lineTops.insert(t.y);
  }
  EXPECT_GT(lineTops.size(), 1u);
  const RecordingSurface::Text* second = s.find("second", true);
  ASSERT_NE(second, nullptr);
  EXPECT_NEAR(second->x, textX, 0.01);
  // A comment starting below the limit starts on a new page under a new header.
  for (const auto& t : s.texts) EXPECT_LE(t.y, s.pageHeight()) << t.text.toStdString();
}
