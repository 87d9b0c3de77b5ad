#pragma once
#include <QWidget>

#include "utilities/DatabaseFile.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The layout the back-up and the restore window share: the current database's
// panel with its explanation and wait message, and the panel of the back-up
// file with the desktop option, the locked folder and the file name.
class FileUtilityWindow : public QWidget {
  Q_OBJECT
 public:
  struct Texts {
    QString caption;
    QString explanationName, explanation;
    QString panelName, panelCaption;
    QString desktopCaption;
    QString actionName, actionCaption;
  };

 protected:
  explicit FileUtilityWindow(const Texts& texts);

  // The typed back-up file name passes the checks; otherwise the message is
  // shown under `title` and the focus goes back to the name.
  bool acceptFileName(const QString& title);
  // With a `refusal`, shows it under `title`, gives the focus back to the
  // name and returns true (the window stays open, nothing is written).
  bool refuseFileName(const QString& title, const QString& refusal);
  // With the desktop option ticked, `*path` becomes `name` in the desktop
  // folder; when there is no desktop folder, `noDesktop` is shown under
  // `title` and false is returned. Unticked, `*path` is left as it is.
  bool desktopPath(const QString& name, const QString& noDesktop, const QString& title, QString* path);
  void showWaitMessage(const QString& text);
  void hideWaitMessage();

  DatabaseLocation database_;
  QLabel* lblLocation1;
  QLabel* lblFileName1;
  QLabel* lblMessage;
  QCheckBox* chkDesktop;
  QLineEdit* txtFileLocation;
  QLineEdit* txtFileName;
  QPushButton* cmdAction;
  QPushButton* cmdCancel;
};
