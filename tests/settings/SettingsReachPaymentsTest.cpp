#include <gtest/gtest.h>

#include "db/Office.h"
#include "payments/PayPeriod.h"
#include "settings/MillageSettings.h"
#include "support/District.h"

// A discount date changed in the municipal settings window moves the pay level
// that Receive Payment gives the municipal bill on the same day.
TEST(SettingsReachPayments, ChangedDiscountDateMovesThePayLevel) {
  TestDistrict district;
  Db& db = district.db();
  const QDate received(2019, 5, 10);
  auto before = OfficeMillfile(db);
  ASSERT_TRUE(before);
  ASSERT_EQ(PayLevelsOn(received, *before).municipal, QChar('F'));

  LoadedSettings loaded = LoadSettings(db, TownshipMillageLayout());
  ASSERT_TRUE(loaded.key);
  ASSERT_TRUE(loaded.screen.texts.contains("txtDiscDate"));
  loaded.screen.texts["txtDiscDate"] = "05/31/2019";
  CheckedSettings checked = CheckSettings(TownshipMillageLayout(), loaded.screen);
  ASSERT_FALSE(checked.failure) << checked.failure->message.toStdString();
  ASSERT_TRUE(SaveSettings(db, checked, *loaded.key));

  auto after = OfficeMillfile(db);
  ASSERT_TRUE(after);
  EXPECT_EQ(PayLevelsOn(received, *after).municipal, QChar('D'));
}
