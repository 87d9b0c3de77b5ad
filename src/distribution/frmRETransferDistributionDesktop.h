#pragma once
#include "distribution/DistributionTransfer.h"

// Transfer Distribution File - Desktop: copies each chosen distribution file
// to the user's desktop.
class frmRETransferDistributionDesktop : public TransferDistributionWindow {
  Q_OBJECT

 public:
  frmRETransferDistributionDesktop();

 protected:
  bool transfer(Body body, const QString& numberText, const QString& filePath, QString* error) override;
};
