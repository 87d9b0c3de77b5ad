#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "StartedProgram.h"
#include "shell/TaskWindows.h"
#include "shell/frmTaxCollector.h"
#include "support/BareTaskWindows.h"
#include "support/Bells.h"
#include "support/District.h"
#include "support/KeyScript.h"
#include "support/ScriptedPrompter.h"

// Where the program puts the focus, what the clerk types there replaces what
// the box shows; an Alt letter nothing answers to is refused aloud and typed
// nowhere; a command pressed by its letter checks the box being typed in once.

namespace {

QString FocusName() {
  QWidget* f = QApplication::focusWidget();
  // An editable list's entry box stands for its list.
  if (f && qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
  return f ? f->objectName() : QStringLiteral("<none>");
}

QLineEdit* Box(QWidget* window, const char* name) {
  QWidget* control = window ? window->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
  if (auto* list = qobject_cast<QComboBox*>(control)) return list->lineEdit();
  return qobject_cast<QLineEdit*>(control);
}

// The box's text, and "(all selected)" when its whole text is selected.
QString Shown(QLineEdit* box) {
  if (!box) return QStringLiteral("<no box>");
  const bool all = !box->text().isEmpty() && box->selectedText() == box->text();
  return box->text() + (all ? QStringLiteral(" (all selected)") : QString());
}

// Adds a distribution of every body, so that the distribution windows open
// on its number.
void Distributed(Db& db) {
  db.exec(
      "INSERT OR IGNORE INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES (1, '2019-04-10', "
      "'2019-04-11', 'C', 'RE'), (1, '2019-04-10', '2019-04-11', 'T', 'RE'), (1, '2019-04-10', '2019-04-11', 'S', "
      "'RE')");
}

class FocusAndAccessKeys : public MainWindowKeys {
 protected:
  void TearDown() override {
    prompts.answers.clear();
    prompts.answersTo.clear();
    MainWindowKeys::TearDown();
  }
  // Opens the window, puts the focus on `start` (when named) and types the keys.
  QWidget* OpenAndType(const char* window, const char* start, const QString& keys) {
    QWidget* w = Open(window);
    if (!w) return nullptr;
    if (start) {
      QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(start));
      EXPECT_NE(c, nullptr) << start;
      if (c) c->setFocus(Qt::OtherFocusReason);
      SettleEvents();
    }
    TypeKeys(keys, w);
    return w;
  }
};

}  // namespace

// Every box the program puts the focus into (after a look-up, when the window
// opens, when it comes back to the front, from another window handing a bill
// over) holds its whole text selected, so that the value typed replaces the
// one shown and is what gets posted.
TEST_F(FocusAndAccessKeys, TheValueTypedWhereTheProgramPutsTheFocusReplacesTheOneShown) {
  struct HandOff {
    const char* what;
    const char* window;
    const char* start;  // where the keys start (nullptr: where the window puts the focus)
    const char* keys;   // up to the hand-off
    const char* box;    // where the focus is then
    const char* shown;  // what the box shows then
    const char* typed;  // typed at once
    const char* after;  // the box's text then
    std::function<void(Db&)> before = {};
    bool broughtBack = false;  // after the keys, the clerk types in another window and comes back
  };
  const HandOff cases[] = {
      {"Adjust An Existing Tax Bill: the look-up leads into Assessed Land", "frmREAdjustTaxBill", "cboAction",
       "{Down}{Tab}3{Tab}", "txtAssLand", "15000 (all selected)", "20000{Tab}", "20000"},
      {"Adjust: Payment Info leads back into the reason", "frmREAdjustTaxBill", "cboAction",
       "{Down}{Tab}3{Tab}{@txtReason}NEW ROOF{@cmdPaymentInfo}", "txtReason", "NEW ROOF (all selected)", "APPEAL",
       "APPEAL"},
      {"Change Address: the look-up leads into the new name", "frmREAddressChange", "txtBillNo", "1{Tab}",
       "txtNewName", "ANDERSON JOHN R & MARY L (all selected)", "JONES MARY", "JONES MARY"},
      {"Change Address by control number", "frmREAddressChange", "txtBillNo", "{@optControl}000001{Tab}",
       "txtNewName", "ANDERSON JOHN R & MARY L (all selected)", "JONES MARY", "JONES MARY",
       [](Db& db) { db.exec("UPDATE TCMaster SET Control = '000001' WHERE BillNo = '    1'"); }},
      {"Receive Payment: the look-up leads into the payor", "frmREReceivePayment", "txtBillNo", "1{Tab}", "txtPayor",
       "", "JONES", "JONES"},
      {"Receive Payment: Payment Info leads back into the payor", "frmREReceivePayment", "txtBillNo",
       "1{Tab}BOB PAYOR{@cmdPaymentInfo}", "txtPayor", "BOB PAYOR (all selected)", "JONES", "JONES"},
      {"Lien Certification: the look-up leads into the check number", "frmRECertification", "txtBillNo", "1{Tab}",
       "txtCheckNo", "", "777", "777"},
      {"Void Receipt: the look-up leads into the reason", "frmREVoidReceipt", "txtRecnum", "201904150001",
       "txtReason", "", "WRONG BILL", "WRONG BILL"},
      {"Comments: the look-up leads into the contact", "frmREComments", "txtBillNo", "1{Tab}", "txtContact", "",
       "JONES", "JONES"},
      {"Print County Distribution opens in the last distribution's number", "frmREPrintDistributionCounty", nullptr,
       "", "txtPrintDisbNum", "1 (all selected)", "2", "2", Distributed},
      {"Print Twp Distribution too", "frmREPrintDistributionTwp", nullptr, "", "txtPrintDisbNum", "1 (all selected)",
       "2", "2", Distributed},
      {"the county millages open in the first rate", "frmMaintainMillagesCounty", nullptr, "", "txtCMR", nullptr, "7",
       "7"},
      {"Receive Payment brought back to the front after typing in another window", "frmREReceivePayment",
       "txtBillNo", "1{Tab}BOB PAYOR", "txtPayor", "BOB PAYOR (all selected)", "JONES", "JONES", {}, true},
  };
  for (const HandOff& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before(district.db());
    QPointer<QWidget> w = OpenAndType(c.window, c.start, QString::fromLatin1(c.keys));
    ASSERT_NE(w, nullptr);
    if (c.broughtBack) {
      QWidget* other = Open("frmREQueryTC");
      ASSERT_NE(other, nullptr);
      TypeKeys(QStringLiteral("SMITH"));
      FocusTaskWindow(w);
      SettleEvents();
    }
    EXPECT_EQ(FocusName().toStdString(), c.box);
    QLineEdit* box = Box(w, c.box);
    ASSERT_NE(box, nullptr) << c.box;
    if (c.shown) {
      EXPECT_EQ(Shown(box).toStdString(), c.shown);
    } else {
      EXPECT_EQ(box->selectedText().toStdString(), box->text().toStdString());
    }
    TypeKeys(QString::fromLatin1(c.typed), w);
    EXPECT_EQ(box->text().toStdString(), c.after);
    CloseTaskWindowsExcept();
    SettleEvents();
  }
}

// Every task window opens with the focus in a box whose text (when it holds
// one) is all selected.
TEST_F(FocusAndAccessKeys, EveryWindowOpensWithItsFocusedBoxSelected) {
  Distributed(district.db());
  QStringList caretInText;
  const int windows = ForEachBareTaskWindow([&](const QString& name, QWidget* w) {
    FocusTaskWindow(w);
    SettleEvents();
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !w->isAncestorOf(focus)) return;
    auto* box = qobject_cast<QLineEdit*>(focus);
    if (auto* list = qobject_cast<QComboBox*>(focus)) box = list->lineEdit();
    if (box && !box->text().isEmpty() && box->selectedText() != box->text())
      caretInText << name + "." + FocusName() + " '" + box->text() + "'";
  });
  EXPECT_GT(windows, 30);
  EXPECT_EQ(caretInText.join(", ").toStdString(), "");
}

// An Alt letter that neither a control of the window nor the main menu answers
// to is refused with the bell: the box keeps what was typed, nothing is
// pressed, and the window stays. In the windows whose way out has no letter,
// Alt+X (Exit elsewhere) is such a letter.
TEST_F(FocusAndAccessKeys, AnAltLetterNothingAnswersToIsRefusedWithTheBell) {
  struct Case {
    const char* window;
    const char* start;
    const char* keys;  // the letters among them
    const char* box;
    const char* kept;
    int bells;
    std::function<void(Db&)> before = {};
  };
  const Case cases[] = {
      {"frmRECertification", "txtBillNo", "1{Tab}777{Alt+X}", "txtCheckNo", "777", 1},
      {"frmRECertificationCompany", "txtName", "ACME{Alt+X}", "txtName", "ACME", 1},
      {"frmREPrintTaxBillsCT", "txtBillNo", "12{Alt+X}", "txtBillNo", "12", 1},
      {"frmREPrintSecondNoticesCT", "txtSControl", "5{Alt+X}", "txtSControl", "5", 1},
      {"frmMaintainMillagesCounty", "txtCMR", "{Ctrl+A}9{Alt+Z}", "txtCMR", "9", 1},
      {"frmREPrintDistributionTwp", "txtPrintDisbNum", "{Ctrl+A}1{Alt+X}", "txtPrintDisbNum", "1", 1, Distributed},
      {"frmREReceivePayment", "txtBillNo", "1{Tab}JONES{Alt+Z}{Alt+J}{Alt+K}", "txtPayor", "JONES", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + ": " + c.keys);
    if (c.before) c.before(district.db());
    prompts.clear();
    Bells bells;
    QPointer<QWidget> w = OpenAndType(c.window, c.start, QString::fromLatin1(c.keys));
    ASSERT_NE(w, nullptr) << prompts.texts().join(" | ").toStdString();
    EXPECT_TRUE(w && w->isVisible());
    EXPECT_EQ(FocusName().toStdString(), c.box);
    EXPECT_EQ(Box(w, c.box)->text().toStdString(), c.kept);
    EXPECT_EQ(bells.rung(), c.bells);
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), "");
    CloseTaskWindowsExcept();
    SettleEvents();
  }
}

// The letters the window or the main menu answers to are no refusal: the
// window's command is pressed, the menu opens; no bell.
TEST_F(FocusAndAccessKeys, TheLettersOfTheWindowAndOfTheMenuAreTaken) {
  Bells bells;
  QPointer<QWidget> w = OpenAndType("frmRECertification", "txtBillNo", "1{Tab}777{Alt+P}");
  ASSERT_NE(w, nullptr);
  EXPECT_NE(QApplication::activePopupWidget(), nullptr) << "the Payments menu did not open";
  if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  SettleEvents();
  EXPECT_EQ(Box(w, "txtCheckNo")->text().toStdString(), "777");
  EXPECT_EQ(bells.rung(), 0);
}

// A command pressed by its letter while a box holds a value it refuses shows
// the refusal once, as Enter or a click does, and the value typed at once
// goes into the box the refusal is about.
TEST_F(FocusAndAccessKeys, ACommandPressedByItsLetterChecksTheBoxOnce) {
  struct Case {
    const char* window;
    const char* start;
    const char* keys;
    const char* message;
    const char* box;
    const char* retyped;
  };
  const Case cases[] = {
      {"frmREReceivePayment", "txtBillNo", "1{Tab}JONES{@txtChecknum}CASH{@txtAmount}{Ctrl+A}0{Alt+A}",
       "Payment Amount Must Be Greater Than Zero", "txtAmount", "1001"},
      {"frmREAdjustTaxBill", "cboAction", "{Down}{Tab}3{Tab}{@txtAssLand}{Ctrl+A}12A{Alt+A}",
       "Assessed land must be numeric", "txtAssLand", "1200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    prompts.clear();
    QPointer<QWidget> w = OpenAndType(c.window, c.start, QString::fromLatin1(c.keys));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), c.message);
    EXPECT_EQ(FocusName().toStdString(), c.box);
    TypeKeys(QString::fromLatin1(c.retyped), w);
    EXPECT_EQ(Box(w, c.box)->text().toStdString(), c.retyped);
    CloseTaskWindowsExcept();
    SettleEvents();
  }
}

// Exit pressed by its letter over an unfinished entry, and the entry kept
// (No): the clerk goes on typing in the box, after what was typed.
TEST_F(FocusAndAccessKeys, AfterAClosingRefusedTheClerkGoesOnInTheBox) {
  QPointer<QWidget> w = OpenAndType("frmREReceivePayment", "txtBillNo", "1{Tab}JONES");
  ASSERT_NE(w, nullptr);
  prompts.clear();
  prompts.answer(MsgAnswer::No);
  TypeKeys(QStringLiteral("{Alt+X}"), w);
  EXPECT_EQ(prompts.texts().join(" | ").toStdString(), "Discard the entry for bill 1?");
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(FocusName().toStdString(), "txtPayor");
  TypeKeys(QStringLiteral(" JR"), w);
  EXPECT_EQ(Box(w, "txtPayor")->text().toStdString(), "JONES JR");
}

// Clear Screen takes the bill's installment colours with it: Payment #1 of a
// bill whose first installment is paid is coloured, and plain again after.
TEST_F(FocusAndAccessKeys, ClearScreenTakesTheInstallmentColoursWithTheBill) {
  QPointer<QWidget> w = OpenAndType("frmREReceivePayment", "txtBillNo", "123{Tab}");
  ASSERT_NE(w, nullptr);
  QLineEdit* first = Box(w, "txtPayment1");
  ASSERT_NE(first, nullptr);
  const QPalette plain = QApplication::palette(first);
  auto looks = [&] {
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      if (first->palette().color(g, QPalette::Base) != plain.color(g, QPalette::Base))
        return first->palette().color(g, QPalette::Base).name();
    return QStringLiteral("plain");
  };
  ASSERT_NE(looks().toStdString(), "plain") << "the paid installment is not coloured";
  TypeKeys(QStringLiteral("{@cmdClearScreen}"), w);
  EXPECT_EQ(looks().toStdString(), "plain");
}

// Ending the program with the comments window open and its bill box empty
// looks nothing up: the only question is the back-up's.
TEST(EndingTheProgram, WithAnEmptyCommentsWindowLooksNothingUp) {
  StartedProgram program;
  ASSERT_TRUE(program.start());
  auto& [district, prompts, main] = program;
  QPointer<QWidget> comments = ShowTaskWindow(QStringLiteral("frmREComments"));
  ASSERT_NE(comments, nullptr);
  SettleEvents();
  const QString backup = QStringLiteral(
      "It is recommended that you back up your data to avoid any accidentalal data loss. Would you like to backup "
      "your data now?");
  prompts.clear();
  prompts.answerTo(backup, MsgAnswer::No);
  main.close();
  SettleEvents();
  EXPECT_EQ(prompts.texts().join(" | ").toStdString(), backup.toStdString());
  EXPECT_FALSE(main.isVisible());
}
