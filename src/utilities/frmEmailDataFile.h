#pragma once
#include <QWidget>

// Zips the district's database file into "Taxcoll.zip" and mails it to the
// support mailbox.
class frmEmailDataFile : public QWidget {
  Q_OBJECT
 public:
  frmEmailDataFile();

 public slots:
  void cmdZipAndEmail_Click();
};
