#pragma once
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

// Add/Edit Company: adds a company that requests certifications, or changes
// the address and contact data of one on file. Shown modally by the
// certification window with the name in question in txtName.
class frmRECertificationCompany : public QWidget {
  Q_OBJECT

 public:
  explicit frmRECertificationCompany(QWidget* parent = nullptr);

 public slots:
  // Fills the boxes from the company of the name in txtName, when it is on file.
  void Form_Activate();
  void cmdAccept_Click();
  void cmdCancel_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit *txtName = nullptr, *txtAddr1 = nullptr, *txtAddr2 = nullptr, *txtCity = nullptr, *txtZipCode = nullptr,
            *txtPhone = nullptr, *txtFax = nullptr, *txtEmail = nullptr;
  QComboBox* cboState = nullptr;
  QPushButton *cmdAccept = nullptr, *cmdCancel = nullptr;
};

// Shows the company window modally for a company name and returns when it closes.
void OpenCompanyWindow(const QString& name);
