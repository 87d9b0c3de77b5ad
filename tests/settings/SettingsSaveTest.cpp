/*
 * Drives the settings windows end to end against a test district's Millfile. LoadSettings reads a
 * layout's row and key, the test edits the screen, CheckSettings validates it and SaveSettings
 * writes it under that key. SaveAndReload runs that whole sequence and returns what a fresh load
 * shows, so each test can compare typed text with its stored form. OfficeValue and CountyValue
 * read raw columns of the office row (District '25') and the county row (District '00'), both Ward
 * '0', to show which row a save touched. Other tests cover a key that matches no row, an update
 * the database refuses, and a row missing at load time.
 */
#include <gtest/gtest.h>

#include "db/Office.h"
#include "settings/MillageSettings.h"
#include "support/District.h"

namespace {

// Loads a window's row, applies the changes, checks and saves, and returns
// what the window shows when it reads the row again.
SettingsScreen SaveAndReload(Db& db, const SettingsLayout& layout, const QHash<QString, QString>& typed,
                             const QHash<QString, bool>& ticked = {}) {
  // The key from this load is what SaveSettings later uses to find the row to update.
  LoadedSettings loaded = LoadSettings(db, layout);
  EXPECT_TRUE(loaded.key);
  // Changes are laid over the loaded screen, so every box or option not named keeps the value the
  // row gave it.
  for (auto it = typed.begin(); it != typed.end(); ++it) loaded.screen.texts[it.key()] = it.value();
  for (auto it = ticked.begin(); it != ticked.end(); ++it) loaded.screen.ticked[it.key()] = it.value();
  CheckedSettings checked = CheckSettings(layout, loaded.screen);
  // The message is read only when a failure exists, because the stream operand is built even when
  // the check passes.
  EXPECT_FALSE(checked.failure) << (checked.failure ? checked.failure->message.toStdString() : "");
  EXPECT_TRUE(SaveSettings(db, checked, *loaded.key));
  // A second load rather than the edited screen, so the result shows what the database now holds.
  return LoadSettings(db, layout).screen;
}

QVariant OfficeValue(Db& db, const QString& column) {
  // Reads one column of the office row. The column name is joined into the SQL text, and the tests
  // pass only literal column names.
  return db.scalar("SELECT " + column + " FROM Millfile WHERE District = '25' AND Ward = '0'");
}
QVariant CountyValue(Db& db, const QString& column) {
  return db.scalar("SELECT " + column + " FROM Millfile WHERE District = '00' AND Ward = '0'");
}

}  // namespace

TEST(SettingsSave, CountyRatesRoundTripAndTouchOnlyTheCountyRow) {
  TestDistrict district;
  Db& db = district.db();
  LoadedSettings loaded = LoadSettings(db, CountyMillageLayout());
  EXPECT_EQ(loaded.heading, "MARROWDALE COUNTY");
  EXPECT_EQ(loaded.key->taxYear, "2019");
  // The county row holds its millage rate in column SMR, shown in box txtCMR; the same column on
  // the office row holds the school's rate.
  EXPECT_EQ(loaded.screen.texts["txtCMR"], "5.2");
  EXPECT_EQ(loaded.screen.texts["txtCD"], "2");
  EXPECT_EQ(loaded.screen.texts["txtC1TaxName"], "CO DEBT");
  EXPECT_EQ(loaded.screen.texts["txtPCCD"], "2");
  EXPECT_EQ(loaded.screen.texts["txtPCCP"], "10");

  // An apostrophe in a name and a blank rate are included on purpose: the name must come back
  // unchanged and the blank box must come back as 0.
  SettingsScreen again = SaveAndReload(
      db, CountyMillageLayout(), {{"txtCMR", "5.375"}, {"txtCP", "12"}, {"txtC1TaxName", "CO'S DEBT"}, {"txtCPC", ""}});
  EXPECT_EQ(again.texts["txtCMR"], "5.375");
  EXPECT_EQ(again.texts["txtCP"], "12");
  EXPECT_EQ(again.texts["txtC1TaxName"], "CO'S DEBT");
  EXPECT_EQ(again.texts["txtCPC"], "0");
  // txtPCCP was not edited and keeps its loaded 10.
  EXPECT_EQ(again.texts["txtPCCP"], "10");
  // The county row as payment posting reads it.
  EXPECT_EQ(CountyMillfile(db)->decimal("SMR"), *Decimal::parse("5.375"));
  // txtCP typed as "12" is stored as the integer 12 in the county row's SP column.
  EXPECT_EQ(CountyMillfile(db)->integer("SP"), 12);
  // The office row's columns of the same names are untouched.
  EXPECT_EQ(OfficeMillfile(db)->decimal("SMR"), *Decimal::parse("16.5"));
  EXPECT_EQ(OfficeValue(db, "S1TaxName").toString(), "SCH DEBT");
}

TEST(SettingsSave, SchoolWritesItsOneCalendarIntoBothCalendars) {
  TestDistrict district;
  Db& db = district.db();
  // The office bills the school late: the window shows the late calendar.
  LoadedSettings loaded = LoadSettings(db, SchoolMillageLayout());
  EXPECT_EQ(loaded.heading, "MOUNT PLEASANT AREA SCHOOL DISTRICT");
  EXPECT_EQ(loaded.screen.texts["txtMailDate"], "07/01/2019");
  EXPECT_EQ(loaded.screen.texts["txtPayment1Date"], "08/31/2019");
  EXPECT_TRUE(loaded.screen.ticked["optBillSchoolLate"]);
  EXPECT_FALSE(loaded.screen.ticked["optBillSchoolEarly"]);
  EXPECT_FALSE(loaded.screen.ticked["chkFormula"]);
  EXPECT_EQ(loaded.screen.texts["txtHSExclusion"], "10000");

  // Dates are typed without leading zeros and with dashes; the reload must show both as
  // MM/DD/YYYY.
  SettingsScreen again = SaveAndReload(
      db, SchoolMillageLayout(),
      {{"txtMailDate", "6/15/2019"}, {"txtPayment2Date", "11-1-2019"}, {"txtSMR", "17.25"}, {"txtStebRatio", "0.5"}},
      {{"chkFormula", true}});
  EXPECT_EQ(again.texts["txtMailDate"], "06/15/2019");
  EXPECT_EQ(again.texts["txtPayment2Date"], "11/01/2019");
  EXPECT_TRUE(again.ticked["chkFormula"]);
  // Early and late calendars now hold the same dates, the late ones the window showed.
  for (const char* column : {"MailDate", "DiscDate", "FaceDate1", "FaceDate2", "PenDate", "LastDate", "TaxDate",
                             "Payment1Date", "Payment2Date", "Payment3Date"})
    EXPECT_EQ(OfficeValue(db, column), OfficeValue(db, QString("Late") + column)) << column;
  // Dates are stored as ISO text. DiscDate was not typed, so its value comes from the late
  // calendar the window loaded.
  EXPECT_EQ(OfficeValue(db, "MailDate").toString(), "2019-06-15");
  EXPECT_EQ(OfficeValue(db, "DiscDate").toString(), "2019-08-31");
  EXPECT_EQ(OfficeValue(db, "Payment2Date").toString(), "2019-11-01");
  // BillSchool stays "L" because no time-frame option changed; ticking chkFormula stores "Y".
  EXPECT_EQ(OfficeValue(db, "BillSchool").toString(), "L");
  EXPECT_EQ(OfficeValue(db, "SchoolFormula").toString(), "Y");
  EXPECT_EQ(OfficeMillfile(db)->decimal("SMR"), *Decimal::parse("17.25"));
  // The county row's calendar and rates are not the school's.
  EXPECT_EQ(CountyValue(db, "MailDate").toString(), "2019-03-01");
  EXPECT_EQ(CountyMillfile(db)->decimal("SMR"), *Decimal::parse("5.2"));
}

TEST(SettingsSave, BlankDatesAreStoredAsNoDateAndShowAsEmptyBoxes) {
  TestDistrict district;
  Db& db = district.db();
  QHash<QString, QString> blank;
  // Every date box in every date group of the school window gets a single space.
  for (const auto& group : SchoolMillageLayout().dateGroups)
    for (const auto& d : group) blank[d.box] = " ";
  SettingsScreen again = SaveAndReload(db, SchoolMillageLayout(), blank);
  EXPECT_EQ(again.texts["txtMailDate"], "");
  EXPECT_EQ(again.texts["txtPayment3Date"], "");
  // Exactly one office row must have both the early and late mail and payment 3 columns NULL, so
  // blank boxes clear both calendars.
  EXPECT_EQ(db.scalar("SELECT count(*) FROM Millfile WHERE District = '25' AND MailDate IS NULL AND "
                      "LateMailDate IS NULL AND Payment3Date IS NULL AND LatePayment3Date IS NULL")
                .toInt(),
            1);
}

TEST(SettingsSave, TownshipSavesBillingsAndKeepsWhatItHasNoBoxFor) {
  TestDistrict district;
  Db& db = district.db();
  // Captured before any save: the window has no boxes for these columns, and the test later
  // requires them unchanged.
  const QVariant pLines[] = {OfficeValue(db, "PLine1"), OfficeValue(db, "PLine2"), OfficeValue(db, "LatePLine1"),
                             OfficeValue(db, "LatePLine2")};
  LoadedSettings loaded = LoadSettings(db, TownshipMillageLayout());
  EXPECT_EQ(loaded.heading, "MOUNT PLEASANT TWP");
  EXPECT_EQ(loaded.screen.texts["txtTolerance"], "1");
  EXPECT_EQ(loaded.screen.texts["txtCertFee"], "15");
  EXPECT_EQ(loaded.screen.texts["txtCMR"], "5.2");   // the county's rate, shown only
  EXPECT_EQ(loaded.screen.texts["txtSMR"], "16.5");  // the school's rate, shown only
  EXPECT_TRUE(loaded.screen.ticked["chkPrintEscrow"]);
  EXPECT_FALSE(loaded.screen.ticked["chkLatePrintEscrow"]);
  EXPECT_TRUE(loaded.screen.ticked["optBillSchoolLate"]);

  // txtCMR and txtSMR are edited on purpose, one blanked and one set to 99, to show that these
  // reference boxes are not written.
  SettingsScreen again = SaveAndReload(db, TownshipMillageLayout(),
                                       {{"txtTMR", "2.125"},
                                        {"txtTD", "3"},
                                        {"txtLine1", "JANE O'NEIL, TAX COLLECTOR"},
                                        {"txtTolerance", "1.5"},
                                        {"txtLateMailDate", "3/1/2019"},
                                        {"txtCMR", ""},
                                        {"txtSMR", "99"}},
                                       {{"chkPrintEscrow", false},
                                        {"chkLatePrintEscrow", true},
                                        {"optBillCountyEarly", false},
                                        {"optBillCountyLate", true}});
  EXPECT_EQ(again.texts["txtTMR"], "2.125");
  EXPECT_EQ(again.texts["txtLine1"], "JANE O'NEIL, TAX COLLECTOR");
  EXPECT_EQ(again.texts["txtTolerance"], "1.5");
  EXPECT_EQ(again.texts["txtLateMailDate"], "03/01/2019");
  EXPECT_FALSE(again.ticked["chkPrintEscrow"]);
  EXPECT_TRUE(again.ticked["chkLatePrintEscrow"]);
  // Tolerance typed as "1.5" is kept as money: 150 cents.
  EXPECT_EQ(OfficeMillfile(db)->money("Tolerance").cents(), 150);
  EXPECT_EQ(OfficeValue(db, "TD").toInt(), 3);
  // Switching the county options to late stores "L"; the township and school frames were not
  // touched and keep "E" and "L".
  EXPECT_EQ(OfficeValue(db, "BillCounty").toString(), "L");
  EXPECT_EQ(OfficeValue(db, "BillTwp").toString(), "E");
  EXPECT_EQ(OfficeValue(db, "BillSchool").toString(), "L");
  EXPECT_EQ(OfficeValue(db, "LateMailDate").toString(), "2019-03-01");
  EXPECT_EQ(OfficeValue(db, "MailDate").toString(), "2019-03-01");
  // The two lines per billing printed on the bills go through unchanged.
  EXPECT_EQ(OfficeValue(db, "PLine1"), pLines[0]);
  EXPECT_EQ(OfficeValue(db, "PLine2"), pLines[1]);
  EXPECT_EQ(OfficeValue(db, "LatePLine1"), pLines[2]);
  EXPECT_EQ(OfficeValue(db, "LatePLine2"), pLines[3]);
  // The rates shown for reference are never written, whatever their boxes hold.
  EXPECT_EQ(CountyMillfile(db)->decimal("SMR"), *Decimal::parse("5.2"));
  EXPECT_EQ(OfficeMillfile(db)->decimal("SMR"), *Decimal::parse("16.5"));
}

TEST(SettingsSave, ASaveThatMatchesNoRowOrIsRefusedWritesNothing) {
  TestDistrict district;
  Db& db = district.db();
  LoadedSettings loaded = LoadSettings(db, TownshipMillageLayout());
  loaded.screen.texts["txtTMR"] = "9";
  loaded.screen.texts["txtLine1"] = "CHANGED";
  CheckedSettings checked = CheckSettings(TownshipMillageLayout(), loaded.screen);
  ASSERT_FALSE(checked.failure);

  // Same district and ward but a tax year with no row: SaveSettings returns false instead of
  // throwing.
  SettingsKey otherYear = *loaded.key;
  otherYear.taxYear = "2018";
  EXPECT_FALSE(SaveSettings(db, checked, otherYear));

  // The trigger aborts every update on Millfile, so the save's statement fails inside the database
  // with this message.
  db.exec("CREATE TRIGGER refuse BEFORE UPDATE ON Millfile BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
  try {
    SaveSettings(db, checked, *loaded.key);
    // Reached only if SaveSettings returned without throwing.
    ADD_FAILURE() << "the refused statement was reported as saved";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.message().contains("database is locked"));
  }
  // No transaction is left open after the throw.
  EXPECT_EQ(db.transactionDepth(), 0);
  // Neither save changed the row: TMR keeps 1.75 and Line1 its seeded text, not "CHANGED".
  EXPECT_EQ(OfficeMillfile(db)->decimal("TMR"), *Decimal::parse("1.75"));
  EXPECT_EQ(OfficeValue(db, "Line1").toString(), "JANE Q. COLLECTOR, TAX COLLECTOR");
}

TEST(SettingsLoad, AMissingRowIsReportedAndLeavesNothingToSave) {
  TestDistrict district;
  Db& db = district.db();
  // Only the office row is removed; the county row stays in place.
  db.exec("DELETE FROM Millfile WHERE District = '25'");
  LoadedSettings office = LoadSettings(db, TownshipMillageLayout());
  // With no row there is no key, so there is nothing to pass to SaveSettings, yet the heading is
  // still filled in.
  EXPECT_FALSE(office.key);
  EXPECT_EQ(office.problem, "Millage Information not available for this District and Ward.");
  EXPECT_EQ(office.heading, "MOUNT PLEASANT TWP");
  // The county window reads its own row and still finds it.
  EXPECT_TRUE(LoadSettings(db, CountyMillageLayout()).key);

  db.exec("DELETE FROM Millfile WHERE District = '00'");
  LoadedSettings county = LoadSettings(db, CountyMillageLayout());
  EXPECT_FALSE(county.key);
  EXPECT_EQ(county.problem, "County Millage Information not available.");
}
