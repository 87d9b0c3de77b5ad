#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "shell/Form.h"
#include "shell/TaskWindows.h"
#include "support/BareTaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"

namespace {

bool ShowsCaption(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QPushButton*>(w) || qobject_cast<const QCheckBox*>(w) ||
         qobject_cast<const QRadioButton*>(w);
}

}  // namespace

// Every caption of every task window is shown whole in the program's font:
// no label, command button, check box or option button draws its text wider
// than the room it has.
TEST(CaptionFit, EveryTaskWindowShowsItsCaptionsWhole) {
  TestDistrict district;
  ScriptedPrompter prompts;
  // Deliberate: these check boxes wrap their caption over the lines of their
  // height, so one line of it is wider than the box.
  const QStringList exceptions = {
      "frmREDistributeReceipts/chkCounty",      "frmREDistributeReceipts/chkTwp",
      "frmREDistributeReceipts/chkSchool",      "frmREDistributeReceiptsReversal/chkCounty",
      "frmREDistributeReceiptsReversal/chkTwp", "frmREDistributeReceiptsReversal/chkSchool",
  };
  int captions = 0;
  const int windows = ForEachBareTaskWindow([&](const QString& name, QWidget* w) {
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!ShowsCaption(c)) continue;
      ++captions;
      const QString key = name + "/" + c->objectName();
      if (exceptions.contains(key)) {
        EXPECT_GT(Form::CaptionOverflow(c), 0) << key.toStdString() << " fits now: drop it from the exceptions";
        continue;
      }
      EXPECT_EQ(Form::CaptionOverflow(c), 0) << key.toStdString() << " " << c->metaObject()->className();
    }
  });
  EXPECT_GT(windows, 30);
  EXPECT_GT(captions, 300);
}

// A caption too wide for its control grows the control to the right; one that
// would run into its neighbour, or out of its parent, stays as laid out. Left,
// top, name and text never change.
TEST(CaptionFit, GrowsOnlyIntoFreeRoom) {
  QWidget window;
  window.resize(400, 100);
  const QString longText = QStringLiteral("A caption much wider than its box");
  auto* free = Form::Label(&window, "lblFree", longText, 150, 150, 600, 255);
  auto* blocked = Form::Label(&window, "lblBlocked", longText, 150, 600, 600, 255);
  auto* neighbour = Form::TextBox(&window, "txtNeighbour", 900, 600, 1500, 285);
  auto* edge = Form::CheckBox(&window, "chkEdge", "&" + longText, 5400, 1050, 600, 255);
  auto* button = Form::Button(&window, "cmdShort", "&Ok", 150, 1050, 900, 375);
  auto* fits = Form::Option(&window, "optFits", "Yes", 1500, 1050, 1500, 255);
  const QRect freeBefore = free->geometry(), blockedBefore = blocked->geometry(), edgeBefore = edge->geometry(),
              buttonBefore = button->geometry(), fitsBefore = fits->geometry(), neighbourBefore = neighbour->geometry();
  ASSERT_GT(Form::CaptionOverflow(free), 0);
  ASSERT_GT(Form::CaptionOverflow(edge), 0);
  EXPECT_EQ(Form::CaptionOverflow(button), 0);

  Form::FitCaptions(&window);

  EXPECT_EQ(Form::CaptionOverflow(free), 0);
  EXPECT_EQ(free->geometry().topLeft(), freeBefore.topLeft());
  EXPECT_EQ(free->height(), freeBefore.height());
  EXPECT_EQ(free->text(), longText);
  EXPECT_EQ(free->objectName(), "lblFree");
  EXPECT_EQ(blocked->geometry(), blockedBefore);
  EXPECT_EQ(neighbour->geometry(), neighbourBefore);
  EXPECT_EQ(edge->geometry(), edgeBefore);  // would leave the window
  EXPECT_EQ(button->geometry(), buttonBefore);
  EXPECT_EQ(fits->geometry(), fitsBefore);
}
