#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <map>
#include <vector>

#include "adjustments/PaidBillRefund.h"
#include "core/Money.h"
#include "StartedProgram.h"
#include "distribution/Distribution.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/ReportWindow.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/frmPrintPreview.h"
#include "shell/frmTaxCollector.h"
#include "support/BareTaskWindows.h"
#include "support/Bells.h"
#include "support/District.h"
#include "support/KeyScript.h"
#include "support/RealBoxes.h"
#include "support/ScriptedPrompter.h"
#include "utilities/BackupRestore.h"

// The keys a clerk types at speed, on the real windows in the main window:
// no key path destroys work or loses what is typed next, Enter and Esc do
// what the window's buttons promise, and every window keeps its frame and
// fits a 1024x768 screen.

namespace {

QString FocusName() {
  QWidget* f = QApplication::focusWidget();
  // An editable list's entry box stands for its list.
  if (f && qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
  return f ? f->objectName() : QStringLiteral("<none>");
}

// Presses the keys of a script as a clerk types them (KeyScript), each to
// the control with the focus then.
void Keys(const QString& script) { TypeKeys(script); }

void FocusOn(QWidget* window, const char* control) {
  QWidget* c = window->findChild<QWidget*>(QString::fromLatin1(control));
  ASSERT_NE(c, nullptr) << control;
  c->setFocus(Qt::OtherFocusReason);
  SettleEvents();
}

class ClerkKeys : public MainWindowKeys {
 protected:
  // Types into the box and presses the keys, one after the other, each to
  // the control that has the focus then.
  static void Type(const QString& text, std::initializer_list<Qt::Key> keys = {}) {
    if (!text.isEmpty()) QTest::keyClicks(QApplication::focusWidget(), text);
    for (Qt::Key k : keys) {
      QTest::keyClick(QApplication::focusWidget(), k);
      SettleEvents();
    }
  }
};

struct KeyCase {
  const char* what;
  const char* window;
  const char* bill;   // looked up first in the bill box (Tab), when given
  const char* start;  // the control the keys start in
  const char* typed;  // typed there first
  std::vector<Qt::Key> keys;
  const char* focus;    // the control with the focus afterwards
  const char* message;  // the one message shown, or ""
  // The state the keys leave, read from the window ("" when not checked).
  std::function<QString(QWidget*)> state;
  const char* expected;
};

QString Selected(QWidget* w, const char* box) {
  auto* b = w->findChild<QLineEdit*>(box);
  return QStringLiteral("'%1' of '%2'").arg(b->selectedText(), b->text());
}

QString Action(QWidget* w) {
  auto* list = w->findChild<QComboBox*>("cboAction");
  return QStringLiteral("action %1 %2, bill '%3'")
      .arg(list->currentIndex())
      .arg(list->isEnabled() ? "open" : "taken")
      .arg(w->findChild<QLineEdit*>("txtBillNo")->text().trimmed());
}

QString CurrentRow(QWidget* w) {
  auto* grid = w->findChild<QAbstractItemView*>("dtgMasterList");
  return QStringLiteral("row %1").arg(grid->currentIndex().row());
}

QString Texts(QWidget* w, std::initializer_list<const char*> boxes) {
  QStringList texts;
  for (const char* box : boxes) texts << w->findChild<QLineEdit*>(box)->text();
  return texts.join(QLatin1Char('|'));
}

// The bill the list stands on (its bill number and name), or how many rows
// it lists when it stands on none.
QString ListedBill(QWidget* w) {
  auto* grid = w->findChild<QAbstractItemView*>("dtgMasterList");
  const QModelIndex at = grid->currentIndex();
  return at.isValid() ? grid->model()->index(at.row(), 1).data().toString().trimmed() + " " +
                            grid->model()->index(at.row(), 2).data().toString()
                      : QStringLiteral("%1 rows").arg(grid->model()->rowCount());
}

QString MapAndListedBill(QWidget* w) { return Texts(w, {"txtMap3", "txtMap4", "txtMap5"}) + ": " + ListedBill(w); }

}  // namespace

TEST_F(ClerkKeys, KeysLeadWhereTheClerkTypesNext) {
  using K = Qt::Key;
  const KeyCase cases[] = {
      {"Tab from the zip extension goes to the reason, past Clear Address",
       "frmREAddressChange",
       "1",
       "txtNewZipCode2",
       "",
       {K::Key_Tab},
       "txtReason",
       "",
       nullptr,
       ""},
      {"a number not on file: the focus is back in the bill box, the number selected",
       "frmREReceivePayment",
       nullptr,
       "txtBillNo",
       "999",
       {K::Key_Tab},
       "txtBillNo",
       "Bill Number Not On File",
       [](QWidget* w) { return Selected(w, "txtBillNo"); },
       "'  999' of '  999'"},
      {"Enter in the bill box looks the bill up as Tab does",
       "frmREReceivePayment",
       nullptr,
       "txtBillNo",
       "1",
       {K::Key_Return},
       "txtPayor",
       "",
       [](QWidget* w) { return w->findChild<QLineEdit*>("txtBillNo")->text(); },
       "    1"},
      {"the arrow keys walk the action list without taking an action",
       "frmREAdjustTaxBill",
       nullptr,
       "cboAction",
       "",
       {K::Key_Down, K::Key_Down},
       "cboAction",
       "",
       Action,
       "action 1 open, bill ''"},
      {"Up walks back to the first action, still not taken",
       "frmREAdjustTaxBill",
       nullptr,
       "cboAction",
       "",
       {K::Key_Down, K::Key_Down, K::Key_Up},
       "cboAction",
       "",
       Action,
       "action 0 open, bill ''"},
      {"Enter takes the action chosen",
       "frmREAdjustTaxBill",
       nullptr,
       "cboAction",
       "",
       {K::Key_Down, K::Key_Down, K::Key_Return},
       "",
       "",
       Action,
       "action 1 taken, bill 'A0002'"},
      {"Tab takes the action chosen and leads to the bill box",
       "frmREAdjustTaxBill",
       nullptr,
       "cboAction",
       "",
       {K::Key_Down, K::Key_Tab},
       "txtBillNo",
       "",
       Action,
       "action 0 taken, bill ''"},
      {"after a search the list has the focus and Down walks it",
       "frmREQueryTC",
       nullptr,
       "txtName",
       "A",
       {K::Key_Return, K::Key_Down},
       "dtgMasterList",
       "",
       CurrentRow,
       "row 1"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* w = Open(c.window);
    ASSERT_NE(w, nullptr);
    if (c.bill) {
      FocusOn(w, "txtBillNo");
      Type(QString::fromLatin1(c.bill), {Qt::Key_Tab});
    }
    FocusOn(w, c.start);
    prompts.clear();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    for (Qt::Key k : c.keys) {
      QTest::keyClick(QApplication::focusWidget(), k);
      SettleEvents();
    }
    if (*c.focus) {
      EXPECT_EQ(FocusName().toStdString(), c.focus);
    }
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), c.message);
    if (c.state) {
      EXPECT_EQ(c.state(w).toStdString(), c.expected);
    }
    CloseTaskWindowsExcept();
    SettleEvents();
  }
}

// Whole entries typed at speed, keys only: a box that moves on by itself when
// full leads into the next box with its text selected, and a Tab right after
// goes where Tab leads from the full box; the search options lead into their
// boxes; a search without a value is refused.
TEST_F(ClerkKeys, TypedEntriesLeaveTheWindowAsTyped) {
  struct TypedCase {
    const char* what;
    const char* window;
    const char* start;  // the control the keys start in
    const char* keys;
    const char* focus;    // the control with the focus afterwards ("" when not checked)
    const char* message;  // the messages shown, or ""
    std::function<QString(QWidget*)> state;
    const char* expected;
  };
  // The address posted for the bill by the keys, which end with the reason
  // and Accept.
  auto posted = [this](const char* bill) {
    return [this, bill](QWidget*) {
      const auto r = district.db().queryOne("SELECT * FROM TCAddress WHERE BillNo = ?", {QString(bill)});
      if (!r) return QStringLiteral("<nothing posted>");
      return QStringList{r->text("Addr1"), r->text("City"), r->text("State"),
                         r->text("ZipCode") + "-" + r->text("ZipCode2")}
          .join(' ');
    };
  };
  // Bills 1, 2 and 12 hold the zip codes 15666-1021, 15666 and 15610.
  auto address = [](const char* bill, const char* fromTheState) {
    return std::string(bill) + "{Tab}{Tab}{Tab}{Ctrl+A}44 RIVER RD{Tab}{Tab}{Ctrl+A}GREENSBURG{Tab}" + fromTheState +
           "MOVED{Alt+A}";
  };
  const std::string typed[] = {address("1", "PA15601{Tab}4410{Tab}"), address("2", "PA{Tab}15601{Tab}4410{Tab}"),
                               address("12", "PA{Enter}15601{Enter}4410{Enter}")};
  const TypedCase cases[] = {
      {"the state moves on into the zip code, whose old number the new one replaces", "frmREAddressChange", "txtBillNo",
       typed[0].c_str(), "txtBillNo", "Address Changed.", posted("    1"), "44 RIVER RD GREENSBURG PA 15601-4410"},
      {"a Tab after the state does not skip the zip code", "frmREAddressChange", "txtBillNo", typed[1].c_str(),
       "txtBillNo", "Address Changed.", posted("    2"), "44 RIVER RD GREENSBURG PA 15601-4410"},
      {"nor does an Enter that moves on as Tab", "frmREAddressChange", "txtBillNo", typed[2].c_str(), "txtBillNo",
       "Address Changed.", posted("   12"), "44 RIVER RD GREENSBURG PA 15601-4410"},
      {"a zip code refused on leaving takes the number typed again", "frmREAddressChange", "txtBillNo",
       "27{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}1560X{Tab}15601{Tab}{Tab}MOVED{Alt+A}", "txtBillNo",
       "Zip Code Must Be Numeric | Address Changed.", posted("   27"), "418 COLLEGE AVE MOUNT PLEASANT PA 15601-"},
      {"a map typed part by part with Tab lists the parcel typed", "frmREQueryTC", "txtName",
       "{Alt+M}25-01{Tab}001{Tab}00011{Enter}", "dtgMasterList", "", MapAndListedBill,
       "25-01|001|00011: 2 O'NEIL PATRICK J"},
      {"the access key of the option already chosen leads into its box", "frmREQueryTC", "cmdClearScreen",
       "{Alt+N}SMITH{Enter}", "dtgMasterList", "",
       [](QWidget* w) { return Texts(w, {"txtName"}) + ": " + ListedBill(w); }, "SMITH: 27 SMITH ROBERT E & LINDA K"},
      {"a name search without a name is refused", "frmREQueryTC", "txtName", "{Enter}", "txtName",
       "Name must be specified", MapAndListedBill, "||: 0 rows"},
      {"so is a map search without a map", "frmREQueryTC", "txtName", "{Alt+M}{Enter}", "txtMap3",
       "Map number must be specified", MapAndListedBill, "||: 0 rows"},
      {"and a bill search without a number", "frmREQueryTC", "txtName", "{Alt+B}{Enter}", "txtBillNo",
       "Bill number must be specified", MapAndListedBill, "||: 0 rows"},
      {"the receipt inquiry's map boxes move on the same way", "frmREQueryReceipts", "txtRecnum",
       "{Alt+M}25-01{Tab}001{Tab}00011", "txtMap5", "",
       [](QWidget* w) {
         return Texts(w, {"txtMap3", "txtMap4", "txtMap5"});
       },
       "25-01|001|00011"},
      {"a full date the program puts the focus back in after a refusal takes the date typed again",
       "frmREQueryReceipts", "txtRecnum", "{Alt+D}99/99/9999{Tab}{Enter}04/15/2019{Enter}", "dtgMasterList",
       "Invalid Date", [](QWidget* w) { return Texts(w, {"txtDate"}); }, "04/15/2019"},
      {"its option already chosen leads into its box", "frmREQueryReceipts", "cmdClearScreen", "{Alt+R}2019",
       "txtRecnum", "", [](QWidget* w) { return Texts(w, {"txtRecnum"}); }, "2019"},
      {"so does the individual inquiry's", "frmREQueryIndividual", "cmdClearScreen", "{Alt+N}SMITH", "txtName", "",
       [](QWidget* w) { return Texts(w, {"txtName"}); }, "SMITH"},
      {"a bill number looked up as its fifth character is typed: Tab then goes on from the bill box",
       "frmRECertification", "txtBillNo", "   27{Tab}", "txtCheckNo", "",
       [](QWidget* w) {
         return Texts(w, {"txtBillNo", "txtName"});
       },
       "   27|SMITH ROBERT E & LINDA K"},
      {"a receipt number looked up as its twelfth character is typed", "frmREVoidReceipt", "txtRecnum",
       "201904150001{Tab}", "txtReason", "", [](QWidget* w) { return Texts(w, {"txtRecnum"}); }, "201904150001"},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* w = Open(c.window);
    ASSERT_NE(w, nullptr);
    FocusOn(w, c.start);
    prompts.clear();
    Keys(QString::fromLatin1(c.keys));
    if (*c.focus) {
      EXPECT_EQ(FocusName().toStdString(), c.focus);
    }
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), c.message);
    EXPECT_EQ(c.state(w).toStdString(), c.expected);
    CloseTaskWindowsExcept();
    SettleEvents();
  }
}

// Esc in a window holding an entry typed since its last look-up or posting
// asks first, No the default: No keeps the window and the entry as they were,
// Yes closes it. With nothing typed since (the bill number alone, a look-up, a
// posting) Esc closes the window at once. The steps put the focus on a
// control (when named), type there and press the keys; Esc follows.
TEST_F(ClerkKeys, EscAsksBeforeItDropsAnUnfinishedEntry) {
  using K = Qt::Key;
  struct Step {
    const char* control;
    const char* typed;
    std::vector<Qt::Key> keys;
  };
  struct Case {
    const char* what;
    const char* window;
    std::vector<Step> steps;
    MsgAnswer answer;      // to the question, when one is asked
    const char* question;  // "" when Esc closes the window at once
    bool staysOpen;
    std::function<QString(QWidget*)> state;  // read after Esc ("" expected: not checked)
    const char* expected;
  };
  auto focusAndText = [](QWidget* w) {
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return QStringLiteral("%1 '%2' in %3")
        .arg(FocusName(), box ? box->text() : QString(), w->isVisible() ? "the open window" : "a closed window");
  };
  auto posted = [this](const char* sql) {
    return [this, sql](QWidget*) { return district.db().scalar(QString::fromLatin1(sql)).toString(); };
  };
  const Step adjustBill3[] = {{"cboAction", "", {K::Key_Down, K::Key_Tab}}, {nullptr, "3", {K::Key_Tab}}};
  auto adjusting = [&](std::initializer_list<Step> more) {
    std::vector<Step> steps(std::begin(adjustBill3), std::end(adjustBill3));
    steps.insert(steps.end(), more);
    return steps;
  };
  const Case cases[] = {
      {"a payor typed after the look-up: No keeps it",
       "frmREReceivePayment",
       {{"txtBillNo", "1", {K::Key_Tab}}, {nullptr, "JONES", {}}},
       MsgAnswer::No,
       "Discard the entry for bill 1?",
       true,
       focusAndText,
       "txtPayor 'JONES' in the open window"},
      {"Yes lets it go with the window",
       "frmREReceivePayment",
       {{"txtBillNo", "1", {K::Key_Tab}}, {nullptr, "JONES", {}}},
       MsgAnswer::Yes,
       "Discard the entry for bill 1?",
       false,
       nullptr,
       ""},
      {"a bill looked up and nothing typed",
       "frmREReceivePayment",
       {{"txtBillNo", "1", {K::Key_Tab}}},
       MsgAnswer::No,
       "",
       false,
       nullptr,
       ""},
      {"the bill number alone is no entry",
       "frmREReceivePayment",
       {{"txtBillNo", "1", {}}},
       MsgAnswer::No,
       "",
       false,
       nullptr,
       ""},
      {"an adjustment's reason", "frmREAdjustTaxBill", adjusting({{"txtReason", "NEW ROOF", {}}}), MsgAnswer::No,
       "Discard the entry for bill 3?", true, focusAndText, "txtReason 'NEW ROOF' in the open window"},
      {"a new co-owner",
       "frmREAddressChange",
       {{"txtBillNo", "1", {K::Key_Tab}}, {"txtNewCoOwner", "JANE", {}}},
       MsgAnswer::No,
       "Discard the entry for bill 1?",
       true,
       focusAndText,
       "txtNewCoOwner 'JANE' in the open window"},
      {"a posted address change is no unfinished entry",
       "frmREAddressChange",
       {{"txtBillNo", "1", {K::Key_Tab}},
        {"txtNewCoOwner", "JANE", {}},
        {"txtReason", "MOVED", {}},
        {"cmdAccept", "", {K::Key_Return}}},
       MsgAnswer::No,
       "",
       false,
       posted("SELECT group_concat(CoOwner) FROM TCAddress WHERE BillNo = '    1'"),
       "JANE"},
      {"a void's reason",
       "frmREVoidReceipt",
       {{"txtRecnum", "201904150001", {}}, {nullptr, "WRONG BILL", {}}},
       MsgAnswer::No,
       "Discard the entry for receipt 201904150001?",
       true,
       focusAndText,
       "txtReason 'WRONG BILL' in the open window"},
      {"a certification's check number",
       "frmRECertification",
       {{"txtBillNo", "1", {K::Key_Tab}}, {"txtCheckNo", "123", {}}},
       MsgAnswer::No,
       "Discard the entry for bill 1?",
       true,
       focusAndText,
       "txtCheckNo '123' in the open window"},
      {"a millage typed and not saved",
       "frmMaintainMillagesCounty",
       {{"txtCMR", "9", {}}},
       MsgAnswer::No,
       "Discard the entry for the county millages?",
       true,
       nullptr,
       ""},
      {"Homestead/Farmstead unticked and ticked again: the adjustment posts the bill's own exclusion",
       "frmREAdjustTaxBill",
       adjusting({{"chkHFFlag", "", {K::Key_Space, K::Key_Space}},
                  {"txtReason", "CHECKED", {}},
                  {"cmdAccept", "", {K::Key_Return}}}),
       MsgAnswer::No, "", false,
       posted("SELECT a.HSExclusion || ' ' || a.ExcFace || ' ' || a.School || ' of ' || m.HSExclusion || ' ' || "
              "m.ExcFace || ' ' || m.School FROM TCAdjust a JOIN TCMaster m ON m.BillNo = a.BillNo "
              "WHERE a.BillNo = '    3'"),
       "10000 16500 90750 of 10000 16500 90750"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<QWidget> w = Open(c.window);
    ASSERT_NE(w, nullptr);
    for (const Step& step : c.steps) {
      if (step.control) FocusOn(w, step.control);
      Type(QString::fromLatin1(step.typed), {});
      for (Qt::Key k : step.keys) Type(QString(), {k});
    }
    prompts.clear();
    prompts.answers = {c.answer};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    SettleEvents();
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), c.question);
    if (*c.question) {
      ASSERT_EQ(prompts.log.size(), 1u);
      EXPECT_EQ(prompts.log[0].request.buttons, MsgButtons::YesNo);
      EXPECT_EQ(prompts.log[0].request.defaultButton, 2);
    }
    EXPECT_EQ(w && w->isVisible(), c.staysOpen);
    if (c.state) {
      EXPECT_EQ(c.state(w).toStdString(), c.expected);
    }
    prompts.answers.clear();
    CloseTaskWindowsExcept();
    SettleEvents();
  }
}

// Every box of every task window that moves on by itself when typed full
// lands in a box whose text is selected, so that typing replaces it, and a
// Tab pressed right after leads where Tab leads from the full box.
TEST_F(ClerkKeys, EveryBoxThatMovesOnLandsSelectedAndTabFollowsTheTabOrder) {
  // Keys that make the boxes of a window usable, from a control.
  const std::map<QString, std::pair<const char*, const char*>> ready = {
      {"frmREAddressChange", {"txtBillNo", "1{Tab}"}},
      {"frmREPrintReceiptReport", {"optRecNum", " "}},
      {"frmREQueryReceipts", {"txtRecnum", "{Alt+M}"}},
      {"frmREQueryTC", {"txtName", "{Alt+M}"}},
  };
  // What fills a box of a length.
  auto fill = [](int length) -> QString {
    switch (length) {
      case 2: return QStringLiteral("PA");
      case 4: return QStringLiteral("2019");
      case 10: return QStringLiteral("04/01/2019");
      case 12: return QStringLiteral("201904150001");
      default: return QString(length, QLatin1Char('1'));
    }
  };
  QStringList checked;
  ForEachBareTaskWindow([&](const QString& name, QWidget* w) {
    SCOPED_TRACE(name.toStdString());
    if (ready.count(name)) {
      FocusOn(w, ready.at(name).first);
      Keys(QString::fromLatin1(ready.at(name).second));
    }
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
      if (!WindowSupport::MovesOnAt(box) || !box->isEnabled() || !box->isVisibleTo(w)) continue;
      QWidget* control = qobject_cast<QComboBox*>(box->parentWidget()) ? box->parentWidget() : box;
      SCOPED_TRACE(control->objectName().toStdString());
      const QString full = fill(WindowSupport::MovesOnAt(box));
      auto typeFull = [&] {
        FocusOn(w, control->objectName().toLatin1().constData());
        box->selectAll();
        Keys(full);
      };
      typeFull();
      QWidget* landed = QApplication::focusWidget();
      ASSERT_NE(landed, nullptr);
      ASSERT_NE(landed, control) << "did not move on";
      // Once more with text in the box it lands in.
      auto* landedBox = qobject_cast<QLineEdit*>(landed);
      if (auto* list = qobject_cast<QComboBox*>(landed)) landedBox = list->lineEdit();
      if (landedBox && landedBox->text().isEmpty()) landedBox->setText(QStringLiteral("9"));
      typeFull();
      EXPECT_EQ(QApplication::focusWidget(), landed);
      if (landedBox) {
        EXPECT_EQ(landedBox->selectedText(), landedBox->text());
      }
      Keys(QStringLiteral("{Tab}"));
      const QString afterTab = FocusName();
      // Tab from the full box itself.
      FocusOn(w, control->objectName().toLatin1().constData());
      Keys(QStringLiteral("{Tab}"));
      EXPECT_EQ(afterTab.toStdString(), FocusName().toStdString());
      checked << name + "." + control->objectName();
    }
  });
  checked.sort();
  EXPECT_EQ(checked.join(' ').toStdString(),
            "frmREAddressChange.cboNewState frmREDistributeReceipts.txtCDisbDate frmREDistributeReceipts.txtSDisbDate "
            "frmREDistributeReceipts.txtTDisbDate frmREPrintAddressReport.txtEndDate "
            "frmREPrintAddressReport.txtStartDate frmREPrintAdjustmentReport.txtEndDate "
            "frmREPrintAdjustmentReport.txtStartDate frmREPrintPaidRefunds.txtEndDate "
            "frmREPrintPaidRefunds.txtStartDate frmREPrintReceiptReport.txtEndRecNum "
            "frmREPrintReceiptReport.txtStartRecNum frmREPrintRefunds.txtEndDate frmREPrintRefunds.txtStartDate "
            "frmREPrintTaxBillsSC.txtYear frmREQueryReceipts.txtMap3 "
            "frmREQueryReceipts.txtMap4 frmREQueryTC.txtMap3 frmREQueryTC.txtMap4");
}

namespace {

// A box's text and the part of it selected.
struct BoxText {
  QString text, selected;
};

BoxText TextOf(QWidget* control) {
  if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit()) control = list->lineEdit();
  if (auto* box = qobject_cast<QLineEdit*>(control)) return {box->text(), box->selectedText()};
  if (auto* box = qobject_cast<QPlainTextEdit*>(control)) return {box->toPlainText(), box->textCursor().selectedText()};
  return {QStringLiteral("<no box>"), QString()};
}

}  // namespace

// Every check of every window that refuses what was typed and sends the
// focus back to a box leaves that box's whole text selected, whatever it
// holds (not only a full box): the value typed at once replaces the refused
// one instead of being added to it. The keys start in `start` after `before`
// has set the district up; {@name} is a mouse click on the named control.
TEST_F(ClerkKeys, TheValueTypedAgainAfterEveryRefusalReplacesTheRefusedOne) {
  struct HandOffCleared {
    ~HandOffCleared() { ClearPaidRefundHandOff(); }  // and the overpayment's refund
  } clearedAtTheEnd;
  struct Refusal {
    const char* window;
    const char* start;
    const char* keys;     // up to the refusal
    const char* message;  // the refusal (the last message shown)
    const char* box;      // the box the focus goes back to
    const char* refused;  // the text it holds, all of it selected
    const char* retyped;  // typed at once, the box's text then
    std::function<void(Db&)> before = {};
  };
  auto distribution = [](Db& db) {
    db.exec(
        "INSERT OR IGNORE INTO tbl_DisbDates (Disbnum, DisbDate, DepositDate, CTS, DisbType) VALUES (1, '2019-04-10', "
        "'2019-04-11', 'C', 'RE'), (1, '2019-04-10', '2019-04-11', 'T', 'RE'), (1, '2019-04-10', '2019-04-11', 'S', "
        "'RE')");
  };
  auto refund = [](Db&) {
    gRefundRecNum = "201904150001";
    gRefundTotal = Money::fromCents(10000);
  };
  auto paidRefund = [](Db&) {
    PaidRefundHandOff h;
    h.refund.amounts[9] = Money::fromCents(1000);
    h.refund.total = Money::fromCents(1000);
    h.refund.recNum = "201904150001";
    h.refund.payor = {"D", "SMITH ROBERT E & LINDA K", "418 COLLEGE AVE", "", "MOUNT PLEASANT", "PA", "15666", ""};
    h.billNo = "   27";
    h.itemShown.fill(true);
    h.totalShown = {true, true, true};
    SetPaidRefundHandOff(h);
  };
  const std::string unacceptableName = UnacceptableFileNameMessage().toStdString();
  const char* const adjustBill3 = "{Down}{Tab}3{Tab}";
  auto adjusting = [&](const char* keys) { return std::string(adjustBill3) + keys; };
  const std::string adjustAssessment = adjusting("{@txtAssLand}{Ctrl+A}12X{Tab}");
  const std::string adjustFace = adjusting("{@txtCounty}{Ctrl+A}1X{Tab}");
  const std::string adjustInstallment = adjusting("{@txtPayment1}{Ctrl+A}X");
  const std::string adjustReason = adjusting("{@txtReason}{Ctrl+A}   {@cmdAccept}");
  const Refusal cases[] = {
      // Receive Payment: on leaving a box, and on Accept.
      {"frmREReceivePayment", "txtBillNo", "999{Tab}", "Bill Number Not On File", "txtBillNo", "  999", "1"},
      {"frmREReceivePayment", "txtBillNo", "{@cmdDate}{Ctrl+A}4/31/2019{Tab}", "Invalid Date Received", "txtDate",
       "4/31/2019", "04/15/2019"},
      {"frmREReceivePayment", "txtBillNo", "1{Tab}JONES{@txtAmount}{Ctrl+A}1X{Tab}", "Invalid Payment Amount",
       "txtAmount", "1X", "150"},
      {"frmREReceivePayment", "txtBillNo", "1{Tab}JONES{@txtChecknum}CASH{@txtAmount}{Ctrl+A}0{@cmdAccept}",
       "Payment Amount Must Be Greater Than Zero", "txtAmount", "0", "150"},
      // Lien Certification: every check on Print goes back the same way.
      {"frmRECertification", "txtBillNo", "1{Tab}1234{@cmdPrint}", "Amount Paid must be greater than zero",
       "txtAmountPaid", "$0.00", "15"},
      {"frmRECertification", "txtBillNo", "1{Tab}{@txtAmountPaid}1X{@cmdPrint}", "Amount paid must be numeric",
       "txtAmountPaid", "1X", "15"},
      {"frmRECertification", "txtBillNo", "1{Tab}{@txtAmountDue}{Ctrl+A}-5{@cmdPrint}",
       "Amount due may not be negative", "txtAmountDue", "-5", "10"},
      {"frmRECertification", "txtBillNo", "1{Tab}{@txtCertDate}{Ctrl+A}4/31/2019{@cmdPrint}",
       "Certification date must be specified", "txtCertDate", "4/31/2019", "04/15/2019"},
      {"frmRECertification", "txtBillNo", "1{Tab}{@cboCompany}KEYSTONE ABSTRACT CO{@txtCertNo}{Ctrl+A}X{@cmdPrint}",
       "Certification # must be a whole number greater than zero", "txtCertNo", "X", "7"},
      {"frmRECertificationCompany", "txtName", "{@cmdAccept}", "Name must be specified", "txtName", "", "ACME"},
      // Void Receipt: the void date on leaving it and on Accept.
      {"frmREVoidReceipt", "txtRecnum", "201904150001{@txtVDate}{Ctrl+A}4/31/2019{Tab}", "Invalid Date Voided",
       "txtVDate", "4/31/2019", "04/15/2019"},
      {"frmREVoidReceipt", "txtRecnum", "201904150001WRONG BILL{@txtVDate}{Ctrl+A}99{@cmdAccept}",
       "Invalid Date Voided", "txtVDate", "99", "04/15/2019"},
      // Refunds of an overpayment and of a paid bill.
      {"frmRERefund", "txtRefund", "{Ctrl+A}ABC{@cmdApplyRefund}", "Invalid Refund Amount", "txtRefund", "ABC", "60",
       refund},
      {"frmRERefundPaid", "txtDesc1", "{@cmdApplyRefund}", "Reason for refund must be specified", "txtDesc1", "",
       "OVERPAID", paidRefund},
      // Adjust Tax Bill: on leaving a box, as an installment is typed, and on Accept.
      {"frmREAdjustTaxBill", "cboAction", adjustAssessment.c_str(), "Assessed land must be numeric", "txtAssLand",
       "12X", "1200"},
      {"frmREAdjustTaxBill", "cboAction", adjustFace.c_str(), "Amounts must be numeric", "txtCounty", "1X", "100"},
      {"frmREAdjustTaxBill", "cboAction", adjustInstallment.c_str(), "Payment #1 Amount must be numeric", "txtPayment1",
       "X", "5"},
      {"frmREAdjustTaxBill", "cboAction", adjustReason.c_str(), "Reason must be specified", "txtReason", "   ",
       "NEW ROOF"},
      // Change Address: on leaving a box and on Accept.
      {"frmREAddressChange", "txtBillNo", "1{Tab}{@txtNewZipCode}{Ctrl+A}1560X{Tab}", "Zip Code Must Be Numeric",
       "txtNewZipCode", "1560X", "15601"},
      {"frmREAddressChange", "txtBillNo", "1{Tab}{@txtNewZipCode2}{Ctrl+A}12{@cmdAccept}", "Invalid Zip Code Extension",
       "txtNewZipCode2", "12", "4410"},
      // The inquiries and the comments.
      {"frmREQueryTC", "txtName", "{Enter}", "Name must be specified", "txtName", "", "SMITH"},
      {"frmREQueryReceipts", "txtRecnum", "{Alt+D}4/31/2019{Tab}{Enter}", "Invalid Date", "txtDate", "4/31/2019",
       "04/15/2019"},
      {"frmREComments", "txtBillNo", "1{Tab}{@cmdSave}", "Contact must be specified", "txtContact", "", "JONES"},
      {"frmREComments", "txtBillNo", "1{Tab}JONES{@cmdSave}", "Comment must be entered", "txtComment", "", "CALLED"},
      // Bills, notices and the millages.
      {"frmREPrintTaxBillsCT", "txtBillNo", "1{@txtLeftMargin}{Ctrl+A}1X{@cmdOK}", "Left Margin Must Be Numeric",
       "txtLeftMargin", "1X", "0"},
      {"frmREPrintSecondNoticesCT", "txtSControl", "{@txtMailDate}{Ctrl+A}4/31/2019{@cmdOK}",
       "Original Mail Date Must Be A Valid Date", "txtMailDate", "4/31/2019", "07/01/2019"},
      {"frmREPrintSecondNoticesSC", "txtSControl", "{@txtNumberOfMailers}{Ctrl+A}1X{@cmdOK}",
       "Number Of Mailers Must Be Numeric", "txtNumberOfMailers", "1X", "50"},
      {"frmMaintainMillagesCounty", "txtCMR", "{Ctrl+A}X{@cmdAccept}",
       "County Real Estate Millage Rate must be numeric.", "txtCMR", "X", "5.5"},
      {"frmMaintainMillagesSchool", "txtMailDate", "{Ctrl+A}4/31/2019{@cmdCalcDates}", "Mail Date Must Be A Valid Date",
       "txtMailDate", "4/31/2019", "07/01/2019"},
      // The report windows' date and number boxes.
      {"frmREPrintAddressReport", "txtStartDate", "{Ctrl+A}4/31/2019{@cmdPrint}", "Start Date Must Be A Valid Date",
       "txtStartDate", "4/31/2019", "05/01/2019"},
      {"frmREPrintAdjustmentReport", "txtStartDate", "04/01/2019{Ctrl+A}4/31/2019{@cmdPrint}",
       "End Date Must Be A Valid Date", "txtEndDate", "4/31/2019", "05/31/2019"},
      {"frmREPrintRefunds", "txtStartDate", "04/01/2019{Ctrl+A}4/31/2019{@cmdPrint}", "End Date Must Be A Valid Date",
       "txtEndDate", "4/31/2019", "05/31/2019"},
      {"frmREPrintPaidRefunds", "txtStartDate", "{Ctrl+A}4/31/2019{@cmdPrint}", "Start Date Must Be A Valid Date",
       "txtStartDate", "4/31/2019", "05/01/2019"},
      {"frmREPrintReceiptReport", "txtStartDateEntered", "{@optDateCredited}4/31/2019{@cmdPrint}",
       "Start Date Must Be A Valid Date", "txtStartDateCredited", "4/31/2019", "05/01/2019"},
      {"frmREPrintReceiptReport", "txtStartDateEntered", "{@optRecNum}2019X{@cmdPrint}",
       "Start Receipt Number Must Be A Valid Receipt Number", "txtStartRecNum", "2019X", "201904150001"},
      {"frmAct169Report", "cboMonth", "XYZ{@cmdPrint}", "Invalid Month Selected.", "cboMonth", "XYZ", "January"},
      // Distributions: the numbers and dates typed.
      {"frmREDistributeReceipts", "chkCounty", " {@txtCDisbDate}{Ctrl+A}4/31/2019{@cmdDistribute}",
       "County Distribution Date Must Be A Valid Date", "txtCDisbDate", "4/31/2019", "04/15/2019"},
      {"frmREPrintDistributionCounty", "txtPrintDisbNum", "{Ctrl+A}X{@cmdPrint}", "Distribution Number Must Be Numeric",
       "txtPrintDisbNum", "X", "1", distribution},
      {"frmREPrintDistributionTwp", "txtPrintDisbNum", "{Ctrl+A}X{@cmdPrint}", "Distribution Number Must Be Numeric",
       "txtPrintDisbNum", "X", "1", distribution},
      {"frmRETransferDistributionDesktop", "chkCounty", " {@txtCDisbNum}{Ctrl+A}X{@cmdTransfer}",
       "County Distribution Number Must Be Numeric", "txtCDisbNum", "", "1"},
      // The back-up's file name.
      {"frmBackupData", "txtFileName", "{Ctrl+A}../monday.bkp{@cmdBackup}", unacceptableName.c_str(), "txtFileName",
       "../monday.bkp", "monday.bkp"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::string(c.window) + ": " + c.message);
    if (c.before) c.before(district.db());
    QPointer<QWidget> w = ShowTaskWindow(QString::fromLatin1(c.window));
    SettleEvents();
    ASSERT_NE(w, nullptr);
    QWidget* start = w->findChild<QWidget*>(QString::fromLatin1(c.start));
    ASSERT_NE(start, nullptr) << c.start;
    start->setFocus(Qt::OtherFocusReason);
    SettleEvents();
    prompts.clear();
    TypeKeys(QString::fromLatin1(c.keys), w);
    ASSERT_FALSE(prompts.log.empty()) << "nothing refused";
    EXPECT_EQ(prompts.texts().last().toStdString(), c.message);
    EXPECT_EQ(FocusName().toStdString(), c.box);
    QWidget* box = w->findChild<QWidget*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr) << c.box;
    const BoxText refused = TextOf(box);
    EXPECT_EQ(refused.text.toStdString(), c.refused);
    EXPECT_EQ(refused.selected.toStdString(), refused.text.toStdString()) << "not all of it selected";
    TypeKeys(QString::fromLatin1(c.retyped), w);
    EXPECT_EQ(TextOf(box).text.toStdString(), c.retyped);
    CloseTaskWindowsExcept();
    SettleEvents();
    ClearPaidRefundHandOff();
  }
}

// Every date box of every report window moves on when typed full: the start
// date into the end date, whose text is selected so that the date typed
// replaces it, the end date to the window's print command. Typed again into
// a full box the clerk clicked into (nothing selected), a character is
// refused with the bell, never in silence.
TEST_F(ClerkKeys, EveryReportDateBoxMovesOnWhenTypedFull) {
  struct Dates {
    const char* window;
    const char* option;  // chosen first, when the window offers several ranges
    const char* start;
    const char* end;
    const char* after;  // where the end date leads
  };
  const Dates cases[] = {
      {"frmREPrintAddressReport", nullptr, "txtStartDate", "txtEndDate", "cmdPrint"},
      {"frmREPrintAdjustmentReport", nullptr, "txtStartDate", "txtEndDate", "cmdPrint"},
      {"frmREPrintPaidRefunds", nullptr, "txtStartDate", "txtEndDate", "cmdPrint"},
      {"frmREPrintRefunds", nullptr, "txtStartDate", "txtEndDate", "cmdPrint"},
      {"frmREPrintReceiptReport", "optDateCredited", "txtStartDateCredited", "txtEndDateCredited", "cmdPrintPreview"},
      {"frmREPrintReceiptReport", "optDateEntered", "txtStartDateEntered", "txtEndDateEntered", "cmdPrintPreview"},
  };
  QStringList covered;
  for (const Dates& c : cases) {
    SCOPED_TRACE(std::string(c.window) + "." + c.start);
    QPointer<QWidget> w = ShowTaskWindow(QString::fromLatin1(c.window));
    SettleEvents();
    ASSERT_NE(w, nullptr);
    auto* start = w->findChild<QLineEdit*>(QString::fromLatin1(c.start));
    auto* end = w->findChild<QLineEdit*>(QString::fromLatin1(c.end));
    ASSERT_TRUE(start && end);
    if (c.option) TypeKeys(QStringLiteral("{@%1}").arg(QLatin1String(c.option)), w);
    // A date already in the end box, as a run or the clerk left it.
    end->setText(QStringLiteral("06/11/2019"));
    start->setFocus(Qt::OtherFocusReason);
    start->selectAll();
    prompts.clear();
    TypeKeys(QStringLiteral("05/01/2019"));
    EXPECT_EQ(FocusName().toStdString(), c.end);
    EXPECT_EQ(end->selectedText().toStdString(), "06/11/2019");
    TypeKeys(QStringLiteral("05/31/2019"));
    EXPECT_EQ(FocusName().toStdString(), c.after);
    EXPECT_EQ(start->text().toStdString() + " " + end->text().toStdString(), "05/01/2019 05/31/2019");
    EXPECT_EQ(prompts.texts(), QStringList());

    // Clicked into and typed on: each character refused, each with the bell.
    Bells bells;
    TypeKeys(QStringLiteral("{@%1}7 ").arg(QLatin1String(c.end)), w);
    EXPECT_EQ(end->text().toStdString(), "05/31/2019");
    EXPECT_EQ(bells.rung(), 2);
    covered << QString::fromLatin1(c.window) + "." + c.start << QString::fromLatin1(c.window) + "." + c.end;
    CloseTaskWindowsExcept();
    SettleEvents();
  }
  // The table holds every date box the report windows have.
  QStringList dateBoxes;
  ForEachBareTaskWindow([&](const QString& name, QWidget* w) {
    if (!qobject_cast<ReportWindow*>(w)) return;
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
      if (box->objectName().contains(QLatin1String("Date")) && box->maxLength() == 10)
        dateBoxes << name + "." + box->objectName();
  });
  dateBoxes.sort();
  covered.sort();
  EXPECT_EQ(dateBoxes.join(' ').toStdString(), covered.join(' ').toStdString());
}

// A box with room takes every key without the bell; so does a full box whose
// text is selected (the key replaces it).
TEST_F(ClerkKeys, OnlyAFullBoxWithNothingSelectedRefusesAKey) {
  QPointer<QWidget> w = ShowTaskWindow(QStringLiteral("frmREQueryReceipts"));
  SettleEvents();
  ASSERT_NE(w, nullptr);
  auto* recnum = w->findChild<QLineEdit*>(QStringLiteral("txtRecnum"));
  ASSERT_NE(recnum, nullptr);
  Bells bells;
  TypeKeys(QStringLiteral("{@txtRecnum}20190415000"), w);
  EXPECT_EQ(recnum->text().toStdString(), "20190415000");
  EXPECT_EQ(bells.rung(), 0);
  TypeKeys(QStringLiteral("1{Ctrl+A}2"), w);
  EXPECT_EQ(recnum->text().toStdString(), "2");
  EXPECT_EQ(bells.rung(), 0);
  TypeKeys(QStringLiteral("01904150001{@txtRecnum}9"), w);
  EXPECT_EQ(recnum->text().toStdString(), "201904150001");
  EXPECT_EQ(bells.rung(), 1);
}

// With the program's real message boxes: a clerk who looks up a paid bill and
// types the payor's name at once does not answer the refund question with
// the name's first letter. The letters reach the box while it is up; it stays
// up until Esc (No), and the window is not in refund mode.
TEST_F(ClerkKeys, ANameTypedAheadDoesNotAnswerTheRefundQuestion) {
  QWidget* pay = Open("frmREReceivePayment");
  ASSERT_NE(pay, nullptr);
  FocusOn(pay, "txtBillNo");
  QStringList asked, stillUpAfterTheName;
  WithRealBox(
      QStringLiteral("the refund question"), [&] { Type("27", {Qt::Key_Tab}); },
      [&](QDialog* shown, int number) {
        QPointer<QDialog> box(shown);
        auto* message = qobject_cast<QMessageBox*>(shown);
        asked << (message ? message->text() : shown->windowTitle());
        if (number > 0) {
          shown->reject();
          return;
        }
        // Each letter goes where the box has its focus, as the window system sends it.
        for (QChar c : QStringLiteral("YATES"))
          if (box && box->isVisible())
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box.data(), c.toLatin1());
        if (!BoxAnswered(box)) {
          stillUpAfterTheName << asked.last();
          QTest::keyClick(box, Qt::Key_Escape);
        }
      });
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].endsWith("Do you want to create a refund?")) << asked[0].toStdString();
  EXPECT_EQ(stillUpAfterTheName.join(" | ").toStdString(), asked.join(" | ").toStdString());
  // No: the window is cleared for the next bill, not in refund mode.
  auto* payor = pay->findChild<QLineEdit*>("txtPayor");
  EXPECT_EQ(pay->findChild<QLineEdit*>("txtBillNo")->text().toStdString(), "");
  EXPECT_FALSE(payor->isEnabled());
  EXPECT_EQ(payor->text().toStdString(), "");
  EXPECT_EQ(FocusName().toStdString(), "txtBillNo");
}

// No button that empties or deletes stands between the boxes of an entry:
// Tab from the first box of the new address reaches Exit before Clear
// Address.
TEST_F(ClerkKeys, ClearAddressComesAfterEveryBoxAndCommand) {
  QWidget* w = Open("frmREAddressChange");
  ASSERT_NE(w, nullptr);
  FocusOn(w, "txtBillNo");
  Type("1", {Qt::Key_Tab});
  FocusOn(w, "txtNewName");
  QStringList walked;
  for (int i = 0; i < 30 && FocusName() != "cmdClearAddress"; ++i) {
    walked << FocusName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    SettleEvents();
  }
  EXPECT_EQ(walked.join(' ').toStdString(),
            "txtNewName txtNewCoOwner txtNewAddr1 txtNewAddr2 txtNewCity cboNewState txtNewZipCode txtNewZipCode2 "
            "txtReason chkReportable chkUSPS chkPrintBillCT chkPrintBillSC cmdAccept cmdClearScreen cmdPrintScreen "
            "cmdExit");
}

// Where the window's main command would write without asking, Enter moves on
// as Tab does and presses nothing; Esc does what Exit (or Cancel) does.
TEST_F(ClerkKeys, EnterMovesOnAndEscLeavesWhereTheMainCommandWritesAtOnce) {
  struct Case {
    const char* window;
    const char* start;
    const char* exit;  // the button Esc presses
  };
  const Case cases[] = {{"frmREVoidReceipt", "txtRecnum", "cmdExit"},
                        {"frmREAdjustTaxBill", "cboAction", "cmdExit"},
                        {"frmRECertification", "txtBillNo", "cmdCancel"},
                        {"frmRECertificationCompany", "txtName", "cmdCancel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    QPointer<QWidget> w = Open(c.window);
    ASSERT_NE(w, nullptr);
    QWidget* start = w->findChild<QWidget*>(c.start);
    ASSERT_NE(start, nullptr);
    QStringList pressed;
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
      b->disconnect();
      QObject::connect(b, &QPushButton::clicked, [&pressed, b] { pressed << b->objectName(); });
    }
    FocusOn(w, c.start);
    Type(QString(), {Qt::Key_Tab});
    const QString tabbed = FocusName();
    FocusOn(w, c.start);
    Type(QString(), {Qt::Key_Return});
    EXPECT_EQ(FocusName(), tabbed);
    EXPECT_EQ(pressed.join(' ').toStdString(), "");
    FocusOn(w, c.start);
    Type(QString(), {Qt::Key_Escape});
    EXPECT_EQ(pressed.join(' ').toStdString(), c.exit);
    EXPECT_EQ(WindowSupport::CancelButton(w)->objectName().toStdString(), c.exit);
    CloseTaskWindowsExcept();
    SettleEvents();
  }
}

// A bill handed from the master list into Receive Payment while another bill
// is being entered there asks first, No the default; No keeps the entry.
TEST_F(ClerkKeys, AHandOffOverAnUnfinishedPaymentAsksFirst) {
  QWidget* pay = Open("frmREReceivePayment");
  ASSERT_NE(pay, nullptr);
  FocusOn(pay, "txtBillNo");
  Type("1", {Qt::Key_Tab});
  QWidget* query = Open("frmREQueryTC");
  ASSERT_NE(query, nullptr);
  query->findChild<QRadioButton*>("optBill")->setChecked(true);
  FocusOn(query, "txtBillNo");
  Type("123", {Qt::Key_Return});
  auto* handOn = query->findChild<QPushButton*>("cmdPayment");
  ASSERT_TRUE(handOn->isEnabled());
  auto* bill = pay->findChild<QLineEdit*>("txtBillNo");

  prompts.clear();
  prompts.answer(MsgAnswer::No);
  handOn->click();
  SettleEvents();
  ASSERT_EQ(prompts.texts(), QStringList{"Replace bill 1 being entered with bill 123?"});
  EXPECT_EQ(prompts.log.front().request.buttons, MsgButtons::YesNo);
  EXPECT_EQ(prompts.log.front().request.defaultButton, 2);
  EXPECT_EQ(bill->text(), "    1");

  prompts.clear();
  prompts.answer(MsgAnswer::Yes);
  handOn->click();
  SettleEvents();
  EXPECT_EQ(prompts.texts(), QStringList{"Replace bill 1 being entered with bill 123?"});
  EXPECT_EQ(bill->text(), "  123");

  // The same bill again, or an empty window, is handed on without a word.
  prompts.clear();
  handOn->click();
  SettleEvents();
  EXPECT_EQ(prompts.texts(), QStringList());
}

// A print preview fills the work area without maximising it: every task
// window opened after it stands in its own frame at its own size.
TEST_F(ClerkKeys, TaskWindowsKeepTheirFramesAfterAPreview) {
  main.resize(1280, 1000);
  SettleEvents();
  QWidget* report = Open("frmREPrintSummaryReport");
  ASSERT_NE(report, nullptr);
  Surface& page = StartPreview(report);
  page.endDoc();
  SettleEvents();
  auto* preview = qobject_cast<frmPrintPreview*>(ExistingTaskWindow("frmPrintPreview"));
  ASSERT_NE(preview, nullptr);
  auto* previewFrame = qobject_cast<QMdiSubWindow*>(preview->parentWidget());
  ASSERT_NE(previewFrame, nullptr);
  EXPECT_FALSE(previewFrame->isMaximized());
  EXPECT_EQ(previewFrame->geometry(), main.workArea()->viewport()->rect());
  preview->cmdClose_Click();
  WindowSupport::Close(report);
  SettleEvents();

  const int windows = ForEachBareTaskWindow([](const QString& name, QWidget* w) {
    SCOPED_TRACE(name.toStdString());
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
    if (Form::OuterSize(w).isValid() && name != "frmPrintPreview") {
      EXPECT_EQ(frame->size(), Form::OuterSize(w));
    }
  });
  EXPECT_GT(windows, 30);
}

// On a 1024x768 screen (the main window's caption bar taken off) every task
// window, its close box and all its buttons lie inside the work area as the
// window opens, without scrolling.
TEST_F(ClerkKeys, EveryWindowAndItsButtonsFitA1024x768Screen) {
  main.resize(1024, 768 - 28);
  SettleEvents();
  QWidget* room = main.workArea()->viewport();
  const int windows = ForEachBareTaskWindow([room](const QString& name, QWidget* w) {
    SCOPED_TRACE(name.toStdString());
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(room->rect().contains(frame->geometry()))
        << frame->geometry().width() << "x" << frame->geometry().height() << " in " << room->width() << "x"
        << room->height();
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
      if (!b->isVisibleTo(w)) continue;
      const QRect at(b->mapTo(room, QPoint()), b->size());
      EXPECT_TRUE(room->rect().contains(at)) << b->objectName().toStdString();
    }
  });
  EXPECT_GT(windows, 30);
}

// Esc leaves every task window with nothing typed into it, without a word:
// through its Exit (or Cancel, or Close) button, or as its close box does
// where it has none.
TEST_F(ClerkKeys, EscClosesEveryWindowWithNothingTyped) {
  QStringList withoutExit, leftOpen;
  const int windows = ForEachBareTaskWindow([&](const QString& name, QWidget* w) {
    QPointer<QWidget> guard(w);
    FocusTaskWindow(w);
    SettleEvents();
    if (!WindowSupport::CancelButton(w)) withoutExit << name;
    QWidget* at =
        QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : w;
    prompts.clear();
    QTest::keyClick(at, Qt::Key_Escape);
    SettleEvents();
    if (guard && guard->isVisible()) leftOpen << name;
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), "") << name.toStdString();
  });
  EXPECT_GT(windows, 30);
  EXPECT_EQ(leftOpen.join(' ').toStdString(), "");
  for (const char* name : {"frmVerifyData", "frmRECreateReturnsFile", "frmEmailDataFile",
                           "frmRETransferDistributionEMail", "frmRETransferDistributionDesktop"})
    EXPECT_TRUE(withoutExit.contains(QString::fromLatin1(name))) << name;
}

// A question takes as its answer only a key pressed after it came up. The
// clerk goes on typing before the question is on the screen, and the window
// system hands those keys on once the box holds the keyboard: none of them
// answers it, Enter and Esc included, and nothing is written. A key pressed a
// second after the box came up answers it.
TEST_F(ClerkKeys, KeysTypedAheadAnswerNoQuestion) {
  struct Case {
    const char* what;
    // Opens the window(s) and puts the focus where the keys start; returns
    // the window whose state is read afterwards.
    std::function<QWidget*()> ready;
    const char* typedAhead;  // queued at once, the key that asks among them
    const char* question;
    const char* after;  // pressed a second after the question came up
    std::function<QString(QWidget*)> state;
    const char* expected;
  };
  const char* const refund =
      "This Account has already been paid in full. You cannot receive a payment on this account. Do you want to "
      "create a refund?";
  auto payment = [this] {
    QWidget* w = Open("frmREReceivePayment");
    FocusOn(w, "txtBillNo");
    return w;
  };
  auto billAndPayor = [](QWidget* w) {
    if (!w) return QStringLiteral("<closed>");
    auto* payor = w->findChild<QLineEdit*>("txtPayor");
    return QStringLiteral("bill '%1', payor %2")
        .arg(w->findChild<QLineEdit*>("txtBillNo")->text(), payor->isEnabled() ? "open" : "shut");
  };
  auto voidBeingTyped = [this] {
    QWidget* w = Open("frmREVoidReceipt");
    FocusOn(w, "txtRecnum");
    Keys("201904150001WRONG BILL");
    return w;
  };
  auto open = [](QWidget* w) { return QString(w && w->isVisible() ? "open" : "closed"); };
  const Case cases[] = {
      {"an Enter typed after a paid bill's number does not answer the refund question Yes", payment,
       "27{Enter}YATES{Enter}", refund, "{Esc}", billAndPayor, "bill '', payor shut"},
      {"an Esc typed ahead does not answer it No", payment, "27{Enter}{Esc}", refund, "{Enter}", billAndPayor,
       "bill '   27', payor open"},
      {"an Enter typed after handing a bill over one being entered does not answer the replace question",
       [this] {
         QWidget* pay = Open("frmREReceivePayment");
         FocusOn(pay, "txtBillNo");
         Keys("1{Tab}");
         QWidget* query = Open("frmREQueryTC");
         FocusOn(query, "txtName");
         Keys("{Alt+B}123{Enter}");
         FocusOn(query, "cmdPayment");
         return pay;
       },
       "{Enter}{Enter}", "Replace bill 1 being entered with bill 123?", "{Alt+Y}",
       [](QWidget* w) { return w->findChild<QLineEdit*>("txtBillNo")->text(); }, "  123"},
      {"Esc then Enter typed at once do not drop a void being typed", voidBeingTyped, "{Esc}{Enter}",
       "Discard the entry for receipt 201904150001?", "{Esc}", open, "open"},
      {"nor does a second Esc; Yes pressed after it lets the void go", voidBeingTyped, "{Esc}{Esc}",
       "Discard the entry for receipt 201904150001?", "{Alt+Y}", open, "closed"},
      {"an Enter typed after Reverse does not answer the question that deletes the distribution",
       [this] {
         DistributeBody(district.db(), {Body::County, 1, QDate(2019, 4, 15), QDate(2019, 4, 15)},
                        ReadDistributionVersion(district.db(), Body::County));
         QWidget* w = Open("frmREDistributeReceiptsReversal");
         FocusOn(w, "chkCounty");
         Keys("{Space}");
         return w;
       },
       "{Enter}{Enter}", "Are you sure that you want to REVERSE the last County Distribution?", "{Esc}",
       [this](QWidget*) {
         return district.db().scalar("SELECT group_concat(Disbnum || CTS) FROM tbl_DisbDates").toString();
       },
       "1C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<QWidget> w = c.ready();
    ASSERT_NE(w, nullptr);
    const QString before = DataDump(district.db());
    KeysTypedAhead keys;
    QStringList asked;
    bool upAfterTypingAhead = false;
    WithRealBox(
        QString::fromLatin1(c.question),
        [&] {
          keys.type(QString::fromLatin1(c.typedAhead), KeysTypedAhead::Now());
          EXPECT_TRUE(QTest::qWaitFor([&] { return !keys.waiting() && !QApplication::activeModalWidget(); }, 10000));
        },
        [&](QDialog* shown, int number) {
          QPointer<QDialog> box(shown);
          auto* message = qobject_cast<QMessageBox*>(shown);
          asked << (message ? message->text() : shown->windowTitle());
          if (number > 0) {
            // What the answer brings up next.
            QTest::keyClick(shown, Qt::Key_Return);
            return;
          }
          EXPECT_TRUE(QTest::qWaitFor([&] { return !keys.waiting(); }, 5000));
          QTest::qWait(20);
          upAfterTypingAhead = !BoxAnswered(box);
          if (upAfterTypingAhead) keys.type(QString::fromLatin1(c.after), KeysTypedAhead::Now() + 1000);
          EXPECT_TRUE(QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 5000))
              << "the key pressed after did not answer";
        });
    SettleEvents();
    EXPECT_TRUE(upAfterTypingAhead);
    EXPECT_EQ(asked.value(0).toStdString(), c.question);
    EXPECT_EQ(c.state(w).toStdString(), c.expected);
    EXPECT_TRUE(DataDump(district.db()) == before) << "the file was written";
    prompts.answers.clear();
    CloseTaskWindowsExcept();
    SettleEvents();
  }
}

namespace {

// Every task window that holds an entry, and an entry typed into it: the keys
// of a look-up first (no entry), then the entry typed into a box.
struct EntryWindow {
  const char* window;
  const char* lookUpFrom;  // where the look-up keys start, or nullptr
  const char* lookUp;
  const char* box;
  const char* typed;
  const char* question;
};
const EntryWindow kEntryWindows[] = {
    {"frmREReceivePayment", "txtBillNo", "1{Tab}", "txtPayor", "BOB PAYOR", "Discard the entry for bill 1?"},
    {"frmREAdjustTaxBill", "cboAction", "{Down}{Tab}3{Tab}", "txtReason", "NEW ROOF", "Discard the entry for bill 3?"},
    {"frmREAddressChange", "txtBillNo", "1{Tab}", "txtNewAddr1", "44 RIVER RD", "Discard the entry for bill 1?"},
    {"frmREVoidReceipt", "txtRecnum", "201904150001", "txtReason", "WRONG BILL",
     "Discard the entry for receipt 201904150001?"},
    {"frmRECertification", "txtBillNo", "1{Tab}", "txtCheckNo", "123", "Discard the entry for bill 1?"},
    {"frmRECertificationCompany", nullptr, "", "txtName", "ACME ABSTRACT",
     "Discard the entry for company ACME ABSTRACT?"},
    {"frmMaintainMillagesCounty", nullptr, "", "txtCMR", "9", "Discard the entry for the county millages?"},
    {"frmMaintainMillagesTownship", nullptr, "", "txtTMR", "9",
     "Discard the entry for the township/borough/city millages?"},
    {"frmMaintainMillagesSchool", nullptr, "", "txtSMR", "9", "Discard the entry for the school millages?"},
};

// Opens the window as the menu does, looks its key up and, when `entry`,
// types the entry.
QWidget* OpenWithEntry(const EntryWindow& e, bool entry) {
  QWidget* w = ShowTaskWindow(QString::fromLatin1(e.window));
  SettleEvents();
  if (!w) return nullptr;
  if (e.lookUpFrom) {
    FocusOn(w, e.lookUpFrom);
    Keys(QString::fromLatin1(e.lookUp));
  }
  if (entry) {
    FocusOn(w, e.box);
    Keys(QString::fromLatin1(e.typed));
  }
  return w;
}

QString Kept(QWidget* w, const EntryWindow& e) {
  auto* box = w ? w->findChild<QLineEdit*>(e.box) : nullptr;
  return box ? box->text() : QStringLiteral("<no box %1>").arg(e.box);
}

enum class Typed { EntryAnsweredYes, EntryAnsweredNo, Nothing };

std::string Said(Typed typed) {
  return typed == Typed::Nothing ? "nothing typed" : typed == Typed::EntryAnsweredYes ? "Yes" : "No";
}

}  // namespace

// Every way of closing a task window that holds an unfinished entry asks the
// same question once, No the default: Yes writes nothing and closes the
// window, No keeps the window and all that was typed. With nothing typed the
// window closes at once. The table names every window that holds an entry.
TEST_F(ClerkKeys, EveryWayOfClosingAskedOnceBeforeAnEntryIsDropped) {
  QStringList holding, listed;
  ForEachBareTaskWindow([&](const QString& name, QWidget* w) {
    if (w->findChild<QObject*>("heldEntry", Qt::FindDirectChildrenOnly)) holding << name;
  });
  for (const EntryWindow& e : kEntryWindows) listed << e.window;
  holding.sort();
  listed.sort();
  EXPECT_EQ(holding.join(' ').toStdString(), listed.join(' ').toStdString());

  struct Way {
    const char* what;
    std::function<void(QWidget*)> close;
  };
  const Way ways[] = {
      {"Esc", [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
      {"Exit",
       [](QWidget* w) {
         // By its access key where its caption has one.
         QPushButton* exit = WindowSupport::CancelButton(w);
         ASSERT_NE(exit, nullptr);
         const QChar letter = WindowSupport::AccessLetter(exit->text());
         if (letter.isNull())
           QTest::mouseClick(exit, Qt::LeftButton);
         else
           QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter.unicode()), Qt::AltModifier);
       }},
      {"Ctrl+F4", [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier); }},
      {"the close box",
       [](QWidget* w) {
         auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
         ASSERT_NE(frame, nullptr);
         frame->close();
       }},
  };
  for (const EntryWindow& e : kEntryWindows)
    for (const Way& way : ways)
      for (Typed typed : {Typed::EntryAnsweredYes, Typed::EntryAnsweredNo, Typed::Nothing}) {
        SCOPED_TRACE(std::string(e.window) + " by " + way.what + ", " + Said(typed));
        QPointer<QWidget> w = OpenWithEntry(e, typed != Typed::Nothing);
        ASSERT_NE(w, nullptr);
        const QString before = DataDump(district.db());
        prompts.clear();
        prompts.answers = {typed == Typed::EntryAnsweredNo ? MsgAnswer::No : MsgAnswer::Yes};
        way.close(w);
        SettleEvents();
        EXPECT_EQ(prompts.texts().join(" | ").toStdString(), typed == Typed::Nothing ? "" : e.question);
        if (!prompts.log.empty()) {
          EXPECT_EQ(prompts.log[0].request.buttons, MsgButtons::YesNo);
          EXPECT_EQ(prompts.log[0].request.defaultButton, 2);
        }
        const bool keptOpen = typed == Typed::EntryAnsweredNo;
        EXPECT_EQ(w && w->isVisible(), keptOpen);
        EXPECT_EQ(ExistingTaskWindow(e.window) != nullptr, keptOpen);
        if (keptOpen) {
          EXPECT_TRUE(Kept(w, e).contains(QString::fromLatin1(e.typed))) << Kept(w, e).toStdString();
        }
        EXPECT_TRUE(DataDump(district.db()) == before) << "the file was written";
        prompts.answers.clear();
        CloseTaskWindowsExcept();
        SettleEvents();
      }
}

// Ending the program with a window that holds an unfinished entry asks the
// same question once: No keeps the program running with the window and its
// entry as they were, before any other question; Yes lets the program end
// (its back-up question follows) with nothing written. With nothing typed the
// program ends at once.
TEST(QuittingWithAnEntry, AsksOnceAndNoKeepsTheProgramRunning) {
  const char* const backup =
      "It is recommended that you back up your data to avoid any accidentalal data loss. Would you like to backup "
      "your data now?";
  for (const EntryWindow& e : kEntryWindows)
    for (Typed typed : {Typed::EntryAnsweredYes, Typed::EntryAnsweredNo, Typed::Nothing}) {
      SCOPED_TRACE(std::string(e.window) + ", " + Said(typed));
      StartedProgram program;
      ASSERT_TRUE(program.start());
      auto& [district, prompts, main] = program;
      QPointer<QWidget> w = OpenWithEntry(e, typed != Typed::Nothing);
      ASSERT_NE(w, nullptr);
      const QString before = DataDump(district.db());
      prompts.clear();
      if (typed != Typed::Nothing) prompts.answer(typed == Typed::EntryAnsweredNo ? MsgAnswer::No : MsgAnswer::Yes);
      prompts.answer(MsgAnswer::No);  // no back-up
      main.close();
      SettleEvents();
      const bool keptRunning = typed == Typed::EntryAnsweredNo;
      const QStringList expected = typed == Typed::Nothing ? QStringList{backup}
                                   : keptRunning           ? QStringList{e.question}
                                                           : QStringList{e.question, backup};
      EXPECT_EQ(prompts.texts().join(" | ").toStdString(), expected.join(" | ").toStdString());
      EXPECT_EQ(main.isVisible(), keptRunning);
      EXPECT_EQ(w && w->isVisible(), keptRunning);
      if (keptRunning) {
        EXPECT_TRUE(Kept(w, e).contains(QString::fromLatin1(e.typed))) << Kept(w, e).toStdString();
      }
      EXPECT_TRUE(DataDumpOf(district.path()) == before) << "the file was written";
    }
}
