#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPointF>
#include <QWidget>
#include <array>
#include <optional>

#include "platform/Surface.h"
#include "settings/MillageSettings.h"

// What the three millage windows share: they read their settings row each time
// they become the active window and on "&Reset", check and save on "&Accept"
// under the wait message, empty their boxes on "&Clear Screen", print their
// image on "&Print Screen" and close on "E&xit". A window builds its controls
// (named as its layout names them) and then calls finishBuilding().
class MillageWindow : public QWidget {
  Q_OBJECT

 public slots:
  void Form_Activate();
  void cmdAccept_Click();
  void cmdReset_Click() { Form_Activate(); }
  void cmdClearScreen_Click();
  void cmdPrintScreen_Click();
  void cmdExit_Click();
  // "Figure Dates On Mail Date" of the calendar of the layout's date group.
  void FigureDates(int dateGroup);

 protected:
  struct Shape {
    QString name;
    QString caption;
    double outerWidth;  // twips, frame and caption included
    double outerHeight;
    double raise;  // twips the window stands above the main window's centre
    PageOrientation printOrientation;
    QString firstBox;  // the box that gets the focus after a load
    QString heading;   // the label showing the county, school or municipality name
  };
  MillageWindow(const SettingsLayout& layout, Shape shape);
  // Connects the buttons, sets the tab order (control names in order) and
  // disables the shown-only boxes.
  void finishBuilding(const QStringList& tabOrder);
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* box(const QString& name) const;
  SettingsScreen readScreen() const;
  void showScreen(const SettingsScreen& screen);
  void clearBoxes();
  void focusBox(const QString& name);

  const SettingsLayout& layout_;
  Shape shape_;
  std::optional<SettingsKey> key_;
  bool placed_ = false;
};

// Controls the millage windows build alike.
namespace MillageForm {

// A label whose text stands at its right edge, before the box it names.
QLabel* RightLabel(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                   double h);
// A centred column heading.
QLabel* Heading(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h);
// A horizontal rule.
QWidget* Rule(QWidget* parent, const QString& name, double x1, double x2, double y);

// The grid of one body's rates inside its frame: column heads "Millage / Tax
// Amount", "Discount" and "Penalty", the real-estate row, the special row (a
// special tax with its name, or the library rate), the per-capita and
// occupation rows with the per-capita discount and penalty between them.
struct RateGrid {
  QString names;     // label names: "County" gives lblCountyRE, linCounty1, ...
  QString captions;  // row captions: "County" gives "County R/E:", ...
  QString rate, discount, penalty;
  QString specialTaxCaption;  // the caption of the special-tax row ("County Library:" in the municipal window)
  QString specRate;
  QString taxNameLabel;  // "" for a grid without a special-tax name
  QString taxName;
  QString pcRate, pcDiscount, pcPenalty, occuRate;
  double widen = 0;  // twips the labels are widened, moving the boxes right
  double gap = 0;    // twips of room left between the special and per-capita rows
};
void BuildRateGrid(QWidget* frame, const RateGrid& grid);

// The five command buttons, "&Accept" in bold, at their top-left corners in the
// order Accept, Reset, Clear Screen, Print Screen, Exit.
void CommandButtons(QWidget* window, const std::array<QPointF, 5>& at, double width, double height);

}  // namespace MillageForm
