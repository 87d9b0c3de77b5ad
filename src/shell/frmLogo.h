#pragma once
#include <QImage>
#include <QLabel>
#include <QWidget>

// The logo behind the task windows: a window without frame in the top-left
// corner of the main window's work area, sized to the work area and following
// it when it changes (the main window maximised as the program starts, or
// resized later). It holds the large logo `imgLogoLarge` stretched over the
// whole window and the small logo `imgLogo` (3000 x 2250 twips).
class frmLogo : public QWidget {
  Q_OBJECT
 public:
  // `workArea` is the main window's work area; the logo fills it.
  explicit frmLogo(QWidget* workArea);
  QLabel* imgLogoLarge;
  QLabel* imgLogo;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitWorkArea();
};

// The office's logo drawn at a size.
QImage DrawLogo(QSize size);
