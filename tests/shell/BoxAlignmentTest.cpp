/*
 * Checks that named text boxes in several task windows carry the horizontal alignment their
 * layouts give them. A table of cases pairs a window name with one alignment and the boxes that
 * must have it, and a window may appear in more than one case. Each window comes from
 * TaskWindowInstance while a TestDistrict lives, and its boxes are found by object name. The
 * windows are deleted only after every case has run.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "shell/TaskWindows.h"
#include "support/District.h"

// The boxes whose alignment the windows' layouts fix: money and count boxes
// stand right-aligned so their digits line up; flag and caption boxes are
// centred.
TEST(BoxAlignment, BoxesAlignAsTheirWindowsLayOutThem) {
  struct Case {
    const char* window;
    Qt::Alignment align;
    QStringList boxes;
  };
  // Money boxes shared by the payment window, which adds its own, and the individual inquiry.
  const QStringList amounts = {"txtCounty",    "txtLibrary",   "txtC1Face",    "txtCTotal", "txtTwp",
                               "txtSpecFace1", "txtSpecFace2", "txtSpecFace3", "txtTTotal", "txtTotal",
                               "txtSchool",    "txtSch1Face",  "txtSTotal"};
  const Case cases[] = {
      {"frmREReceivePayment", Qt::AlignRight,
       amounts + QStringList{"txtExcFace", "txtPayment1", "txtPayment2", "txtPayment3", "txtAmount"}},
      {"frmREQueryIndividual", Qt::AlignRight, amounts},
      {"frmREQueryIndividual",
       Qt::AlignHCenter,
       {"txtCPayFlag", "txtTPayFlag", "txtSPayFlag", "txtAdjFlag", "txtCAddrFlag", "txtPayment1", "txtPayment2",
        "txtPayment3", "txtSearch"}},
      {"frmVerifyData",
       Qt::AlignRight,
       {"txtREBills",         "txtREAdjustments",   "txtREAdjCorrected",  "txtREAddresses",     "txtREAddrCorrected",
        "txtREReceipts",      "txtRERecCorrected",  "txtREReceipts2",     "txtRERecCorrected2", "txtREAdjustments2",
        "txtREAdjCorrected2", "txtREDistributions", "txtREDisbCorrected", "txtPCBills",         "txtPCAdjustments",
        "txtPCAdjCorrected",  "txtPCAddresses",     "txtPCAddrCorrected", "txtPCReceipts",      "txtPCRecCorrected",
        "txtPCReceipts2",     "txtPCRecCorrected2", "txtPCAdjustments2",  "txtPCAdjCorrected2", "txtPCDistributions",
        "txtPCDisbCorrected"}},
      {"frmREQueryTC", Qt::AlignHCenter, {"txtSearch"}},
      {"frmREQueryReceipts", Qt::AlignHCenter, {"txtSearch"}},
  };
  TestDistrict district;
  for (const Case& c : cases) {
    QWidget* w = TaskWindowInstance(c.window);
    ASSERT_NE(w, nullptr) << c.window;
    for (const QString& name : c.boxes) {
      auto* box = w->findChild<QLineEdit*>(name);
      ASSERT_NE(box, nullptr) << c.window << " " << name.toStdString();
      // Only the horizontal bits count, so a vertical flag does not fail the check:
      // AlignRight|AlignVCenter masks to AlignRight.
      EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, c.align) << c.window << " " << name.toStdString();
    }
  }
  // The null check skips any name for which no window is found.
  for (const Case& c : cases)
    if (QWidget* w = ExistingTaskWindow(c.window)) delete w;
}
