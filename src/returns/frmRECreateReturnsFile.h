#pragma once
#include <QElapsedTimer>
#include <QWidget>

class QLineEdit;
class QRadioButton;

// Create Tax Returns File: the returned bills of the chosen type as a
// spreadsheet on the desktop (the "Left For Collections File").
class frmRECreateReturnsFile : public QWidget {
  Q_OBJECT
 public:
  frmRECreateReturnsFile();

 public slots:
  void cmdCreate_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool placed_ = false;
  QRadioButton* optAllTaxes;
  QRadioButton* optCountyTwp;
  QRadioButton* optCounty;
  QRadioButton* optTwp;
  QRadioButton* optSchool;
  QLineEdit* txtCount;
  QElapsedTimer lastRepaint_;
};
