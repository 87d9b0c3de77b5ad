#pragma once
#include "distribution/DistributionTransfer.h"

// Transfer Distribution File - EMail: mails each chosen distribution file to
// the distribution mailbox, one message per body.
class frmRETransferDistributionEMail : public TransferDistributionWindow {
  Q_OBJECT

 public:
  frmRETransferDistributionEMail();

 protected:
  bool transfer(Body body, const QString& numberText, const QString& filePath, QString* error) override;
};
