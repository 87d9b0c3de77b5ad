#pragma once
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QWidget>
#include <functional>
#include <initializer_list>

class Row;

// Building a window's controls from the twip positions of its layout
// (15 twips = 1 pixel at 96 dpi). Every control gets its name as objectName so
// windows and tests find it by name.
namespace Form {

inline int Px(double twips) { return int(twips / 15.0 + 0.5); }
inline QRect Twips(double left, double top, double width, double height) {
  return QRect(Px(left), Px(top), Px(width), Px(height));
}
// A screen colour packed as red + 256 x green + 65536 x blue.
inline QColor PackedColor(long packed) {
  return QColor(int(packed & 0xFF), int((packed >> 8) & 0xFF), int((packed >> 16) & 0xFF));
}

// A window's size is its outer size, frame and caption bar included (in
// twips). The window itself gets what its frame leaves: the task-window host
// gives the frame around it exactly the outer size, and a window shown on its
// own is given the outer size less a task window's frame.
void SetOuterSize(QWidget* window, double widthTwips, double heightTwips);
// The outer size a window was given, in pixels; an invalid size when none was.
QSize OuterSize(const QWidget* window);
// A window whose controls reach past the room its outer size leaves grows to
// hold them with `marginTwips` to spare below and to the right; its recorded
// outer size grows with it. A window that holds them keeps its size.
void GrowToHold(QWidget* window, double marginTwips);
// What a task window's frame in the work area (border and caption bar) adds
// to the window inside it.
QSize TaskWindowFrame();
// Centres a window on the main window (or its parent), offset upwards by
// `raiseTwips`.
void CenterOnMain(QWidget* window, double raiseTwips = 0);

template <class W>
W* Place(QWidget* parent, const QString& name, double l, double t, double w, double h) {
  W* widget = new W(parent);
  widget->setObjectName(name);
  widget->setGeometry(Twips(l, t, w, h));
  return widget;
}

// A command button. It takes the focus only from the keyboard (Tab), never from
// a mouse press, so pressing it does not take the focus from the entry field
// being edited and the field's focus-out check does not run first: the press
// silences the field check, as the office is used to.
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                    double h);
QLabel* Label(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h);
QLineEdit* TextBox(QWidget* parent, const QString& name, double l, double t, double w, double h, int maxLength = 0);
QCheckBox* CheckBox(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                    double h);
QRadioButton* Option(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w,
                     double h);
QGroupBox* Frame(QWidget* parent, const QString& name, const QString& caption, double l, double t, double w, double h);
QComboBox* Combo(QWidget* parent, const QString& name, double l, double t, double w, double h);
// Every letter typed into the box becomes its capital as the box takes it.
void UpperCaseInput(QLineEdit* box);
// Puts a value the program writes into the box whole: a box's maximum length
// limits typing, and is raised to the value's length when it is longer.
void SetWholeText(QLineEdit* box, const QString& text);
// An entry box's text as it is stored. A text that fills the box was cut by
// its length (a longer text typed or pasted into it): it ends, as the papers'
// cut does, without the blanks and joining marks ("&", "," or "-") the cut
// left at its end, "ASSESSMENT LOWERED ON APPEAL, " being stored as
// "ASSESSMENT LOWERED ON APPEAL". A shorter text is stored as it stands.
QString StoredText(const QLineEdit* box);

// Runs the handler when the widget loses the focus to another control or
// gains it from one. A message box or another
// window taking the focus for a while does not count; nor does a hidden window.
void OnLostFocus(QWidget* widget, std::function<void()> handler);
void OnGotFocus(QWidget* widget, std::function<void()> handler);

// Shows the text of each column of a row, trimmed, in the window's box named
// after it: the text box "txt" + column or else the combo box "cbo" + column.
void ShowColumns(const QWidget* window, const Row& row, std::initializer_list<const char*> columns);

// How many pixels a caption (label, command button, check box, option button)
// is wider than the room its control shows it in: 0 when it fits. A label that
// wraps its words, a control without a caption and any other widget give 0.
int CaptionOverflow(const QWidget* control);
// The layout's sizes were chosen for an 8-point dialog font; a caption the
// fonts here draw a little wider (or bold, inherited from a bold frame) would
// be cut. Each such control of the window grows to the right by what it lacks,
// as long as it stays inside its parent and does not run into another control;
// its left and top never move. Called once as a window is created.
void FitCaptions(QWidget* window);

// The control of a window by its name (nullptr when there is none).
template <class W = QWidget>
W* Control(const QWidget* window, const QString& name) {
  return window->findChild<W*>(name);
}

}  // namespace Form
