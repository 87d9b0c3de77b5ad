#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <memory>

#include "inquiry/MasterList.h"
#include "inquiry/SearchList.h"

class Db;

// Pieces shared by the inquiry windows.

// A read-only grid on a list model, with its caption bar above it, the column
// widths of the layout and a name for the grid (dtgMasterList, dtgComments).
QTableView* InquiryGrid(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                        double h, ListModel* model);
// Puts the grid's current row on the list's position (none before the first
// or past the last row).
void ShowListPosition(QTableView* grid, SearchList* list);
// Every character typed into the box comes out in upper case.
void UpperCaseTyping(QLineEdit* box);
// An option pressed (its access key, a click) puts the focus in its criteria
// box, the box's text selected, also when the option was already on.
void OptionLeadsTo(QRadioButton* option, QLineEdit* box);
// Tab order of a window's controls by name.
void SetTabOrder(QWidget* window, const QStringList& names);
// The "***  SEARCHING  ***" text shown while a search runs (hidden otherwise).
QLabel* SearchingText(QWidget* parent, double l, double t, double w, double h);
// A criteria frame of a search type (bold caption) and a criteria box in it
// (plain font, at most `max` characters).
QGroupBox* CriteriaFrame(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                         double h);
QLineEdit* CriteriaBox(QWidget* frame, const QString& name, double l, double t, double w, double h, int max,
                       const QString& tip = QString());
// The "Search Type" frame of the master-file inquiries: the four search
// options and the criteria frame and boxes of each, at (l, t).
struct SearchTypeControls {
  QRadioButton *optName, *optControl, *optMap, *optBill;
  QGroupBox *fraName, *fraControl, *fraMap, *fraBill;
  QLineEdit *txtName, *txtControl, *txtMap3, *txtMap4, *txtMap5, *txtBillNo;

  // The search type whose option is on.
  BillSearch chosen() const;
  // Enables only that type's criteria frame, clears every criteria box and
  // puts the focus in the type's first box.
  void choose(BillSearch type) const;
  QLineEdit* firstBox(BillSearch type) const;
  // Calls `chosen` with the type whose option the user turns on; an option
  // chosen again leads into its first box (OptionLeadsTo).
  void onChosen(QObject* context, const std::function<void(BillSearch)>& chosen) const;
};
SearchTypeControls SearchTypeFrame(QWidget* parent, double l, double t);
// A paging button with an arrow picture.
QPushButton* ArrowButton(QWidget* parent, const QString& name, bool forward, double l, double t, double w, double h);
// A caption box between the paging buttons.
QLineEdit* CaptionBox(QWidget* parent, const QString& name, const QString& text, double l, double t, double w,
                      double h);

// Payment Info of the master-file and receipt inquiries on a bill.
void ShowBillPaymentInfo(Db& db, const QString& billNo);
