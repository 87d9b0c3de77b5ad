#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QPointer>

#include <memory>
#include <vector>

#include "corrections/frmRERefund.h"
#include "corrections/frmRERefundPaid.h"
#include "shell/Form.h"
#include "shell/TaskWindows.h"
#include "shell/WindowSupport.h"
#include "shell/frmTaxCollector.h"
#include "support/BareTaskWindows.h"
#include "support/District.h"
#include "support/ScriptedPrompter.h"
#include "utilities/frmBackupData.h"
#include "utilities/frmRestoreData.h"

namespace {

void DeleteClosed() {
  for (int i = 0; i < 3; ++i)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), QCoreApplication::processEvents();
}

QMdiSubWindow* FrameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

// The controls of a window that stick out of their parent's inside, or
// overlap a sibling frame, as "name" texts.
QStringList Misplaced(QWidget* window) {
  QStringList out;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    if (c->isWindow() || c->objectName().isEmpty()) continue;
    QWidget* parent = c->parentWidget();
    if (parent != window && !qobject_cast<QGroupBox*>(parent)) continue;
    // Controls shown later (progress rows) have their room too.
    if (!parent->rect().contains(c->geometry())) out << c->objectName() + " outside " + parent->objectName();
    if (!c->isVisibleTo(window)) continue;
    // A label or command button in a captioned frame starts inside it, below
    // the caption and the border; no control lies on the border line.
    if (auto* frame = qobject_cast<QGroupBox*>(parent); frame && !frame->title().isEmpty()) {
      QStyleOptionGroupBox option;
      option.initFrom(frame);
      option.text = frame->title();
      option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      // The border runs below the caption.
      const int border =
          frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame).bottom();
      const bool captioned = qobject_cast<QLabel*>(c) || qobject_cast<QPushButton*>(c);
      if (c->geometry().top() < (captioned ? frame->contentsRect().top() : border + 1))
        out << c->objectName() + " on the border of " + frame->objectName();
    }
    if (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c))
      for (QObject* o : parent->children()) {
        auto* other = qobject_cast<QWidget*>(o);
        if (other && other != c && (qobject_cast<QLineEdit*>(other) || qobject_cast<QComboBox*>(other)) &&
            other->isVisibleTo(window) && c->objectName() < other->objectName() &&
            c->geometry().adjusted(0, 0, 1, 1).intersects(other->geometry()))
          out << c->objectName() + " touches " + other->objectName();
      }
    if (qobject_cast<QGroupBox*>(c))
      for (QObject* o : parent->children()) {
        auto* other = qobject_cast<QGroupBox*>(o);
        if (other && other != c && other->isVisibleTo(window) && other->geometry().intersects(c->geometry()) &&
            !other->geometry().contains(c->geometry()) && !c->geometry().contains(other->geometry()) &&
            c->objectName() < other->objectName())
          out << c->objectName() + " crosses " + other->objectName();
      }
  }
  return out;
}

}  // namespace

// A task window's frame in the work area takes the window's outer size, frame
// and caption bar included; the window has what the frame leaves.
TEST(WindowSize, TaskWindowsTakeTheirOuterSizeInTheWorkArea) {
  struct Case {
    const char* window;
    int widthTwips, heightTwips;
  };
  // Some windows differ from their layouts so that all they hold shows and
  // they fit a 1024x768 screen: the address change is 7200 high (not 6780)
  // for whole 50-character lines, the municipal millages 14265 wide and 10050
  // high (not 14505 by 9550) with its commands in a row below, the receipt
  // query 14820 wide (not 16000) with its commands below the list, the
  // receipt report 5820 high (not 4635) for its progress rows.
  const Case cases[] = {
      {"frmREReceivePayment", 13845, 10050},
      {"frmREVoidReceipt", 9735, 7035},
      {"frmREAddressChange", 9780, 7200},
      {"frmREReprintReceipt", 11300, 9550},
      {"frmREAdjustTaxBill", 13000, 9180},
      {"frmREQueryTC", 13850, 8475},
      {"frmREQueryIndividual", 10485, 9400},
      {"frmREQueryReceipts", 14820, 8700},
      {"frmREComments", 12300, 6990},
      {"frmREPrintSummaryReport", 4800, 3600},
      {"frmREPrintAdjustmentReport", 4800, 4620},
      {"frmREPrintAddressReport", 4800, 4750},
      {"frmRECertification", 9770, 6870},
      {"frmREDistributeReceipts", 6225, 7600},
      {"frmMaintainMillagesCounty", 8265, 3675},
      {"frmMaintainMillagesSchool", 8565, 8800},
      {"frmMaintainMillagesTownship", 14265, 10050},
      {"frmVerifyData", 8600, 6330},
      {"frmRECreateReturnsFile", 6375, 4575},
      {"frmREDistributeReceiptsReversal", 7000, 6180},
      {"frmSelectPrinter", 4800, 2550},
      {"frmREPrintReceiptReport", 5685, 5820},
  };
  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main;
  main.resize(1280, 1000);
  main.show();
  for (const Case& c : cases) {
    QWidget* w = ShowTaskWindow(c.window);
    ASSERT_NE(w, nullptr) << c.window;
    QMdiSubWindow* sub = FrameOf(w);
    ASSERT_NE(sub, nullptr) << c.window;
    EXPECT_EQ(sub->size(), QSize(Form::Px(c.widthTwips), Form::Px(c.heightTwips))) << c.window;
    EXPECT_EQ(w->size(), sub->size() - Form::TaskWindowFrame()) << c.window;
  }
  CloseTaskWindowsExcept();
  DeleteClosed();
}

// Every control of every task window lies inside the window (or the frame it
// stands in) as the window shows in the work area, and no frame crosses
// another.
TEST(WindowSize, EveryTaskWindowShowsItsWholeLayout) {
  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main;
  main.resize(1280, 1000);
  main.show();
  const int windows = ForEachBareTaskWindow([](const QString& name, QWidget* w) {
    EXPECT_EQ(Misplaced(w).join(", ").toStdString(), "") << name.toStdString();
  });
  EXPECT_GT(windows, 30);
}

// The windows shown modally stand outside the work area: their layouts are
// whole at the size they take there too.
TEST(WindowSize, ModalWindowsShowTheirWholeLayout) {
  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main;
  main.resize(1280, 1000);
  main.show();
  std::vector<std::unique_ptr<QWidget>> windows;
  windows.push_back(std::make_unique<frmBackupData>());
  windows.push_back(std::make_unique<frmRestoreData>());
  windows.push_back(std::make_unique<frmRERefund>());
  windows.push_back(std::make_unique<frmRERefundPaid>());
  for (const auto& w : windows) {
    w->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Misplaced(w.get()).join(", ").toStdString(), "") << w->objectName().toStdString();
    w->close();
  }
}

// On a small screen a task window wider or taller than the work area can be
// scrolled into view: the work area's scroll bars reach its far edge.
TEST(WindowSize, AWindowLargerThanTheWorkAreaCanBeScrolledIntoView) {
  TestDistrict district;
  ScriptedPrompter prompts;
  frmTaxCollector main;
  main.resize(1024, 560);
  main.show();
  QMdiArea* area = main.workArea();
  for (const char* name : {"frmREQueryReceipts", "frmMaintainMillagesTownship", "frmREReceivePayment"}) {
    SCOPED_TRACE(name);
    QWidget* w = ShowTaskWindow(name);
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = FrameOf(w);
    const QSize room = area->viewport()->size();
    ASSERT_TRUE(sub->width() > room.width() || sub->height() > room.height());
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
      const bool across = bar->orientation() == Qt::Horizontal;
      const int over =
          across ? sub->geometry().right() + 1 - room.width() : sub->geometry().bottom() + 1 - room.height();
      if (over <= 0) continue;
      EXPECT_TRUE(bar->isVisible());
      bar->setValue(bar->maximum());
      QCoreApplication::processEvents();
      const QRect shown = sub->geometry();
      EXPECT_LE(across ? shown.right() + 1 : shown.bottom() + 1, across ? room.width() : room.height());
      bar->setValue(bar->minimum());
    }
    // A control past the edge that takes the focus is scrolled into view.
    QWidget* last = nullptr;
    for (QWidget* c : w->findChildren<QWidget*>())
      if (c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
          (!last || c->mapTo(w, QPoint()).x() + c->width() > last->mapTo(w, QPoint()).x() + last->width()))
        last = c;
    ASSERT_NE(last, nullptr);
    last->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QRect at(last->mapTo(area->viewport(), QPoint()), last->size());
    EXPECT_TRUE(area->viewport()->rect().contains(at)) << last->objectName().toStdString();
    WindowSupport::Close(w);
    DeleteClosed();
  }
}
