#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <memory>

#include "shell/Form.h"
#include "shell/TaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

// The room a text box has for its text: its width less its frame and the
// text margins the style keeps.
int TextRoom(const QLineEdit* box) {
  QStyleOptionFrame option;
  option.initFrom(box);
  option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
  const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
  const QMargins m = box->textMargins();
  return contents.width() - m.left() - m.right() - 4;  // the line edit's own horizontal margin, 2 a side
}

}  // namespace

// Boxes made for a whole line of text show a full-length line whole in their
// own font: the bill text lines of the municipal millage window and the names
// and addresses of the address change.
TEST(BoxContent, FullLengthTextsShowWhole) {
  struct Case {
    const char* window;
    QStringList boxes;
    QString text;
  };
  const QString billLine = "MAKE CHECKS PAYABLE TO MOUNT PLEASANT TWP TAX COLL";
  const QString name = "MCWILLIAMS-WOODWARD MARGARET M & WILLIAM M TRUSTEE";
  ASSERT_EQ(billLine.size(), 50);
  ASSERT_EQ(name.size(), 50);
  QStringList lines, lateLines;
  for (int i = 1; i <= 7; ++i) lines << QString("txtLine%1").arg(i), lateLines << QString("txtLateLine%1").arg(i);
  const Case cases[] = {
      {"frmMaintainMillagesTownship", lines + lateLines, billLine},
      {"frmREAddressChange",
       {"txtName", "txtCoOwner", "txtAddr1", "txtAddr2", "txtNewName", "txtNewCoOwner", "txtNewAddr1", "txtNewAddr2"},
       name},
  };
  TestDistrict district;
  ScriptedPrompter prompts;
  for (const Case& c : cases) {
    std::unique_ptr<QWidget> w(TaskWindowInstance(c.window));
    ASSERT_NE(w, nullptr) << c.window;
    for (const QString& boxName : c.boxes) {
      auto* box = w->findChild<QLineEdit*>(boxName);
      ASSERT_NE(box, nullptr) << c.window << " " << boxName.toStdString();
      EXPECT_GE(box->maxLength(), int(c.text.size())) << boxName.toStdString();
      EXPECT_LE(box->fontMetrics().horizontalAdvance(c.text), TextRoom(box))
          << c.window << " " << boxName.toStdString();
    }
  }
}

// A box disabled only to show a value reads like the others: its text keeps
// the normal text colour, combo boxes included.
TEST(BoxContent, DisabledDisplayBoxesKeepTheirTextColour) {
  TestDistrict district;
  ScriptedPrompter prompts;
  std::unique_ptr<QWidget> w(TaskWindowInstance("frmREReceivePayment"));
  ASSERT_NE(w, nullptr);
  for (const char* name : {"cboState", "cboLandUse"}) {
    auto* combo = w->findChild<QComboBox*>(name);
    ASSERT_NE(combo, nullptr) << name;
    ASSERT_FALSE(combo->isEnabled()) << name;
    ASSERT_NE(combo->lineEdit(), nullptr) << name;
    const QPalette shown = combo->lineEdit()->palette();
    EXPECT_EQ(shown.color(QPalette::Disabled, QPalette::Text), shown.color(QPalette::Active, QPalette::Text)) << name;
  }
  auto* box = w->findChild<QLineEdit*>("txtName");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_EQ(box->palette().color(QPalette::Disabled, QPalette::Text),
            box->palette().color(QPalette::Active, QPalette::Text));
}

// A text cut by its box is stored as the papers cut a text: without the
// blanks and joining marks the cut left at its end. The adjustment's reason
// box takes thirty characters.
TEST(BoxContent, ATextCutByItsBoxIsStoredWithoutALooseEnd) {
  TestDistrict district;
  ScriptedPrompter prompts;
  std::unique_ptr<QWidget> w(TaskWindowInstance("frmREAdjustTaxBill"));
  ASSERT_NE(w, nullptr);
  auto* reason = w->findChild<QLineEdit*>("txtReason");
  ASSERT_NE(reason, nullptr);
  ASSERT_EQ(reason->maxLength(), 30);
  const struct {
    const char* typed;
    const char* stored;
  } kCases[] = {
      {"ASSESSMENT LOWERED ON APPEAL, RATE CORRECTED", "ASSESSMENT LOWERED ON APPEAL"},
      {"COURT ORDER - SMITH & JONES & CO", "COURT ORDER - SMITH & JONES"},
      {"CLERICAL ERROR IN THE ACREAGE -", "CLERICAL ERROR IN THE ACREAGE"},
      // A text shorter than the box, or one the cut ends after a whole word, stays as typed.
      {"APPEAL,", "APPEAL,"},
      {"BOARD OF ASSESSMENT APPEALS 12", "BOARD OF ASSESSMENT APPEALS 12"},
  };
  for (const auto& c : kCases) {
    reason->setText(QString::fromLatin1(c.typed));  // as pasted: the box keeps its first thirty
    EXPECT_EQ(Form::StoredText(reason).toStdString(), c.stored) << c.typed;
  }
}
