#pragma once
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>

#include "printing/Copies.h"

// Small pieces the distribution windows share.
namespace DistributionWindow {

// A frame whose caption is bold while its contents keep the window's font.
void BoldCaption(QGroupBox* frame);
// A check box whose caption wraps within its width, as a tall check box with
// a long caption shows it.
QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                    double h);
// A box that only shows its text.
QLineEdit* DisplayBox(QWidget* parent, const QString& name, double l, double t, double w, double h, int maxLength = 0);

// The copies question of the distribution reports (default 3 copies). Its
// messages for a bad answer speak of "Receipt" on the county and school
// reports and of "Report" on the municipal one.
CopiesQuestion ReportCopies(const QString& noun);

// The first words of a run's failure over several bodies or refunds, where
// those done before the failed one stand: "<failed>; <kept>." when some were
// done, "<failed>." when none were.
QString FailedAfter(const QString& failed, int doneBefore, const QString& kept);

}  // namespace DistributionWindow
