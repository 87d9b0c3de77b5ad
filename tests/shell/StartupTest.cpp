#include <gtest/gtest.h>

#include <QFile>

#include "db/DistrictFile.h"
#include "db/Office.h"
#include "shell/Globals.h"
#include "shell/Startup.h"
#include "support/District.h"

TEST(Startup, ConnectionStringFromTheCommandLine) {
  struct Case {
    const char* argument;
    const char* expected;
  } cases[] = {
      {"", "DSN=Marr-Taxcoll-2019"},
      {"SC", "DSN=Marr-Taxcoll-SC-2019"},
      {"SC2", "DSN=Marr-Taxcoll-SC2-2019"},
      {"-250", "DSN=Marr-Taxcoll-250-2019"},
      {"250", "DSN=Marr-Taxcoll250-2019"},
      {"sc", "DSN=Marr-Taxcollsc-2019"},
      {"Sc", "DSN=Marr-TaxcollSc-2019"},
      {"   ", "DSN=Marr-Taxcoll-2019"},
      {"  SC 1  ", "DSN=Marr-Taxcoll-SC 1-2019"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConnectionString(c.argument), c.expected) << '"' << c.argument << '"';
  }
}

TEST(Startup, OpensTheDataSourceNamedInOdbcIni) {
  TestDistrict district;
  district.writeOdbcIni("Marr-Taxcoll250-2019");
  Db db;
  QString error;
  EXPECT_TRUE(OpenDataSource(db, ConnectionString("250"), &error)) << error.toStdString();
  EXPECT_EQ(db.path(), district.path());
}

TEST(Startup, DatabaseNotAvailableWithoutCreatingAFile) {
  TestDistrict district;
  QString ini = district.writeOdbcIni("Marr-Taxcoll-2019");
  Db db;
  // No entry for the name.
  EXPECT_FALSE(OpenDataSource(db, ConnectionString("SC"), nullptr));
  // An entry whose file is missing: nothing is created.
  QString missing = district.dir() + "/missing.db";
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QString("[Marr-Taxcoll-SC-2019]\nDatabase=%1\n[Marr-Taxcoll-SC9-2019]\nDatabase=%2/junk.db\n")
                .arg(missing, district.dir())
                .toUtf8());
  }
  EXPECT_FALSE(OpenDataSource(db, ConnectionString("SC"), nullptr));
  EXPECT_FALSE(QFile::exists(missing));
  // A file that is no database.
  {
    QFile f(district.dir() + "/junk.db");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database file at all, just some text....................");
  }
  EXPECT_FALSE(OpenDataSource(db, ConnectionString("SC9"), nullptr));
  // A database without our tables.
  {
    Db other;
    QSqlDatabase h = QSqlDatabase::addDatabase("QSQLITE", "other-db");
    h.setDatabaseName(district.dir() + "/other.db");
    ASSERT_TRUE(h.open());
    h.exec("CREATE TABLE x (a)");
    h.close();
  }
  QSqlDatabase::removeDatabase("other-db");
  EXPECT_FALSE(db.open(district.dir() + "/other.db"));
  EXPECT_FALSE(db.isOpen());
}

TEST(Startup, UpkeepNormalisesFlagsAndClearsNonTaxableSchool) {
  TestDistrict district;
  Db& db = district.db();
  db.exec("UPDATE TCMaster SET Pay2Flag = '' WHERE BillNo = '    1'");
  db.exec("UPDATE TCMaster SET School = 1000, DSchool = 980, Payment1 = 334, ExcFace = 5 WHERE BillNo = 'X0001'");
  // A file made before certifications were marked: those on file printed.
  db.exec("ALTER TABLE TCCertification DROP COLUMN NotPrinted");
  db.exec("INSERT INTO TCCertification (CertNo, CertDate) VALUES ('4', '2018-05-01')");
  // A second start is the same as the first: the CertFee column already exists.
  for (int start = 0; start < 2; ++start) {
    UpgradeDistrictFile(db);  // what every attach adds, before the upkeep
    RunUpkeep(db);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM TCMaster WHERE CPayFlag = '' OR TPayFlag = '' OR SPayFlag = '' "
                        "OR Pay1Flag = '' OR Pay2Flag = '' OR Pay3Flag = ''")
                  .toInt(),
              0);
    auto x = db.queryOne("SELECT * FROM TCMaster WHERE BillNo = 'X0001'");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->money("School").cents(), 0);
    EXPECT_EQ(x->money("DSchool").cents(), 0);
    EXPECT_EQ(x->money("Payment1").cents(), 0);
    EXPECT_EQ(x->money("ExcFace").cents(), 0);
  }
  // Flags that were set stay set; bills not beginning with X keep their school.
  EXPECT_EQ(db.scalar("SELECT CPayFlag FROM TCMaster WHERE BillNo = '   27'").toString(), "D");
  EXPECT_GT(db.scalar("SELECT School FROM TCMaster WHERE BillNo = '    1'").toLongLong(), 0);
  EXPECT_TRUE(db.columns("Millfile").contains("CertFee"));
  EXPECT_EQ(db.scalar("SELECT NotPrinted FROM TCCertification WHERE CertNo = '4'").toString(), "");
}

TEST(Startup, CaptionAndTaxYearComeFromTheOfficesOwnRows) {
  TestDistrict district;
  Db& db = district.db();
  auto twp = OfficeTwpboro(db);
  ASSERT_TRUE(twp);
  EXPECT_EQ(twp->text("District"), "25");
  EXPECT_EQ(FullCaption(db),
            twp->text("TwpBoro").trimmed() + " 25-0     2019 Marrowdale County Tax Collector     Version 19.0.6");
  EXPECT_EQ(ReadTaxYear(db), "2019");
  EXPECT_EQ(FourCharacterYear("19"), "19  ");
  EXPECT_EQ(FourCharacterYear("20190"), "2019");

  db.exec("DELETE FROM tbl_Twpboro");
  EXPECT_EQ(FullCaption(db), "Marrowdale County Tax Collector     Version 19.0.6");
  db.exec("DELETE FROM Millfile WHERE District = '00'");
  EXPECT_EQ(ReadTaxYear(db), "");
}

TEST(Startup, OfficeRowsNameTheFirstMissingTable) {
  const QString noMillfile = "DELETE FROM Millfile WHERE District = '25'";
  const QString noTwpboro = "DELETE FROM tbl_Twpboro";
  const QString noDistrict = "DELETE FROM tbl_District";
  struct Case {
    QStringList removals;
    QString missing;
  } cases[] = {
      {{noMillfile}, "Millfile"},
      {{noTwpboro, noMillfile}, "tbl_Twpboro"},
      {{noDistrict}, "tbl_District"},
  };
  for (const Case& c : cases) {
    TestDistrict district;
    Db& db = district.db();
    for (const QString& sql : c.removals) db.exec(sql);
    QString missing;
    EXPECT_FALSE(ReadOfficeRows(db, &missing));
    EXPECT_EQ(missing, c.missing);
    EXPECT_FALSE(ReadOfficeRows(db));  // without a name wanted
  }

  TestDistrict district;
  QString missing;
  const auto rows = ReadOfficeRows(district.db(), &missing);
  ASSERT_TRUE(rows);
  EXPECT_EQ(missing, "");
  EXPECT_EQ(rows->key.key(), "250");
  EXPECT_EQ(rows->twpboro.text("District"), "25");
  EXPECT_EQ(rows->millfile.text("District"), "25");
  EXPECT_EQ(rows->millfile.text("Ward"), "0");
}
