#pragma once
#include <QWidget>
#include <memory>
#include <optional>

#include "inquiry/SearchList.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// "Comments": the log of contacts about one bill. Other windows open it on a
// bill by the comments hand-off (gCommentName, gCommentControl, gCommentBillNo,
// then InitiateComments and txtBillNo_LostFocus).
class frmREComments : public QWidget {
  Q_OBJECT
 public:
  frmREComments();
  ~frmREComments() override;

  SearchList* comments() const { return list_.get(); }

 public slots:
  // Takes the bill handed over in the comment variables.
  void InitiateComments();
  // The bill look-up behind the bill-number box.
  void txtBillNo_LostFocus();

  void cmdSave_Click();
  void cmdPrint_Click();
  void cmdClearScreen_Click();
  void cmdExit_Click();
  void txtContact_LostFocus();

 private:
  void txtBillNo_Change();
  void loadComments();
  void setBillLoaded(bool loaded);

  QLineEdit *txtBillNo_, *txtControl_, *txtContact_, *txtName_;
  QPlainTextEdit* txtComment_;
  QPushButton *cmdSave_, *cmdPrint_;
  QTableView* grid_;
  ListModel* model_;
  std::unique_ptr<SearchList> list_;
  std::optional<Row> bill_;
  QString keptOwnerName_;
  bool quiet_ = false;
  bool saved_ = false;
  bool lookingUp_ = false;
};
