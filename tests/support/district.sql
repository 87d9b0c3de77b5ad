-- Test district 25-0 (MOUNT PLEASANT TWP), tax year 2019.
--
-- Loaded after the schema into a fresh database. Money is in cents, rates are
-- REAL, dates are ISO text. The amounts of every bill follow the office rates:
-- face = assessment x mills / 1000 rounded half up to the cent, discount and
-- penalty = face less or plus the percent of the body, rounded half up.
-- County: 5.2 mills, county debt 0.45, discount 2 penalty 10.
-- Office: library 0.3, township 1.75 (2 / 5), school 16.5 and school debt 0.95
-- (2 / 10), special taxes HYDRANT 0.25 and ST LIGHT 0.5 (township percents).
-- School installments are whole-cent thirds of school plus school debt, the
-- leftover cents going to installment 1 then 2, with 10 percent penalty on
-- installments 2 and 3 only.
-- Early calendar (county and township): discount to 04-30, face 05-01 to 06-30,
-- penalty from 07-01. Late calendar (school): discount to 08-31, face 09-01 to
-- 10-31, penalty from 11-01, installments due 08-31, 10-31 and 12-31.

-- The office: district 25, ward 0.
INSERT INTO tbl_District (District, Ward, IntNo)
VALUES ('25', '0', 0);

-- Municipalities. Two other rows are stored before the row of the office, so a
-- reader that takes the first row instead of the office row is caught.
INSERT INTO tbl_Twpboro (District, Ward, TwpBoro, BTFlag, SchoolName, SchoolID, CollectionAgency)
VALUES ('10', '0', 'GREENVILLE BORO', 'B', 'GREENVILLE AREA SCHOOL DISTRICT', 12, 'A');
INSERT INTO tbl_Twpboro (District, Ward, TwpBoro, BTFlag, SchoolName, SchoolID, CollectionAgency)
VALUES ('25', '1', 'SCOTTDALE BORO', 'B', 'SOUTHMORELAND SCHOOL DISTRICT', 44, 'T');
INSERT INTO tbl_Twpboro (District, Ward, TwpBoro, BTFlag, SchoolName, SchoolID, CollectionAgency)
VALUES ('25', '0', 'MOUNT PLEASANT TWP', 'T', 'MOUNT PLEASANT AREA SCHOOL DISTRICT', 8, 'T');

-- Settings rows. The county row (00-0) carries the tax year and the county
-- rates, the row of another district stands between it and the office row.
INSERT INTO Millfile (District, Ward, TaxYear, SMR, S1MR, S1TaxName, SD, SP, SMO, SPC, PCSD, PCSP, TMR, LMR, TD, TP, TMO, TPC, PCTD, PCTP, SchoolFormula, SchoolStebRatio, SchoolMarketRatio, School1Formula, School1StebRatio, School1MarketRatio, HSExclusion, FSExclusion, MailDate, DiscDate, FaceDate1, FaceDate2, PenDate, LastDate, TaxDate, Payment1Date, Payment2Date, Payment3Date, LateMailDate, LateDiscDate, LateFaceDate1, LateFaceDate2, LatePenDate, LateLastDate, LateTaxDate, LatePayment1Date, LatePayment2Date, LatePayment3Date, BillCounty, BillTwp, BillSchool, Tolerance, CertFee)
VALUES ('00', '0', '2019', 5.2, 0.45, 'CO DEBT', 2, 10, 0, 5, 2, 10, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 'N', 1, 1, 'N', 1, 1, 0, 0, '2019-03-01', '2019-04-30', '2019-05-01', '2019-06-30', '2019-07-01', '2019-12-31', '2020-01-15', '2019-08-31', '2019-10-31', '2019-12-31', '2019-07-01', '2019-08-31', '2019-09-01', '2019-10-31', '2019-11-01', '2019-12-31', '2020-01-15', '2019-08-31', '2019-10-31', '2019-12-31', 'E', 'E', 'E', 0, 0);
INSERT INTO Millfile (District, Ward, TaxYear, SMR, S1MR, S1TaxName, SD, SP, SMO, SPC, PCSD, PCSP, TMR, LMR, TD, TP, TMO, TPC, PCTD, PCTP, SchoolFormula, SchoolStebRatio, SchoolMarketRatio, School1Formula, School1StebRatio, School1MarketRatio, HSExclusion, FSExclusion, MailDate, DiscDate, FaceDate1, FaceDate2, PenDate, LastDate, TaxDate, Payment1Date, Payment2Date, Payment3Date, LateMailDate, LateDiscDate, LateFaceDate1, LateFaceDate2, LatePenDate, LateLastDate, LateTaxDate, LatePayment1Date, LatePayment2Date, LatePayment3Date, Line1, Line2, Line3, TCPhone, BillCounty, BillTwp, BillSchool, Payment1Penalty, SCTaxYear, Tolerance, CertFee)
VALUES ('10', '0', '2019', 19.25, 1.5, 'GASD DEBT', 2, 10, 0, 0, 0, 0, 4.0, 0.3, 2, 10, 0, 0, 0, 0, 'N', 1, 1, 'N', 1, 1, 8000, 4000, '2019-03-15', '2019-05-15', '2019-05-16', '2019-07-15', '2019-07-16', '2019-12-31', '2020-01-15', '2019-09-30', '2019-11-30', '2020-01-31', '2019-07-15', '2019-09-30', '2019-10-01', '2019-11-30', '2019-12-01', '2019-12-31', '2020-01-15', '2019-09-30', '2019-11-30', '2020-01-31', 'ROBERT T. GREEN, TAX COLLECTOR', '12 MAIN STREET', 'GREENVILLE PA 15601', '(724) 555-0177', 'L', 'L', 'E', 'N', '2019-2020', 500, 2000);
INSERT INTO Millfile (District, Ward, TaxYear, SMR, S1MR, S1TaxName, SD, SP, SMO, SPC, PCSD, PCSP, TMR, LMR, TD, TP, TMO, TPC, PCTD, PCTP, SchoolFormula, SchoolStebRatio, SchoolMarketRatio, School1Formula, School1StebRatio, School1MarketRatio, HSExclusion, FSExclusion, MailDate, DiscDate, FaceDate1, FaceDate2, PenDate, LastDate, TaxDate, Payment1Date, Payment2Date, Payment3Date, LateMailDate, LateDiscDate, LateFaceDate1, LateFaceDate2, LatePenDate, LateLastDate, LateTaxDate, LatePayment1Date, LatePayment2Date, LatePayment3Date, Line1, Line2, Line3, Line4, Line5, Line6, Line7, TCPhone, PrintEscrow, LateLine1, LateLine2, LateLine3, LateLine4, LateLine5, LateLine6, LateLine7, LateTCPhone, LatePrintEscrow, PLine1, PLine2, LatePLine1, LatePLine2, Line1A, Line2A, Line3A, Line4A, Line5A, BillCounty, BillTwp, BillSchool, Payment1Penalty, SCTaxYear, Tolerance, CertFee)
VALUES ('25', '0', '2019', 16.5, 0.95, 'SCH DEBT', 2, 10, 10, 5, 2, 10, 1.75, 0.3, 2, 5, 0, 5, 2, 10, 'N', 1, 1, 'N', 1, 1, 10000, 5000, '2019-03-01', '2019-04-30', '2019-05-01', '2019-06-30', '2019-07-01', '2019-12-31', '2020-01-15', '2019-08-31', '2019-10-31', '2019-12-31', '2019-07-01', '2019-08-31', '2019-09-01', '2019-10-31', '2019-11-01', '2019-12-31', '2020-01-15', '2019-08-31', '2019-10-31', '2019-12-31', 'JANE Q. COLLECTOR, TAX COLLECTOR', '316 CHURCH STREET', 'MOUNT PLEASANT PA 15666', 'OFFICE HOURS: TUESDAY AND THURSDAY 9 AM TO 4 PM', 'MAKE CHECKS PAYABLE TO MOUNT PLEASANT TWP TAX COLL', 'SEND A STAMPED ENVELOPE FOR A RECEIPT', '', '(724) 555-0123', 1, 'JANE Q. COLLECTOR, TAX COLLECTOR', '316 CHURCH STREET', 'MOUNT PLEASANT PA 15666', 'OFFICE HOURS: MONDAY TO FRIDAY 9 AM TO 4 PM', 'MAKE CHECKS PAYABLE TO MOUNT PLEASANT TWP TAX COLL', '', '', '(724) 555-0124', 0, 'IF ESCROWED, FORWARD THIS BILL TO MORTGAGE HOLDER', 'PAYMENTS ARE CREDITED BY THE POSTMARK DATE', 'SCHOOL TAX MAY BE PAID IN THREE INSTALLMENTS', 'PAYMENTS ARE CREDITED BY THE POSTMARK DATE', 'TUE AND THU 9-4', '', '', '', '', 'E', 'E', 'L', 'N', '2019-2020', 100, 1500);

-- Special municipal taxes: TaxKey 2 is stored before TaxKey 1 (readers must
-- order by TaxKey), and another district has one of its own.
INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill)
VALUES ('25', '0', '2', 'ST LIGHT', 0.5);
INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill)
VALUES ('10', '0', '1', 'REFUSE', 1.0);
INSERT INTO Spectax (District, Ward, TaxKey, Desc1, Mill)
VALUES ('25', '0', '1', 'HYDRANT', 0.25);

-- Reference lists.
INSERT INTO tbl_County (County, Addr1, Addr2, City, State, ZipCode, CollectionName, CollectionAddr1, CollectionCity, CollectionState, CollectionZipCode, CollectionZipCode2, CollectionPhone)
VALUES ('MARROWDALE COUNTY', 'COURTHOUSE SQUARE', '2 N MAIN ST SUITE 101', 'MARROWDALE', 'PA', '15601', 'NORTHERN REVENUE SERVICES', '500 FREEPORT RD', 'PITTSBURGH', 'PA', '15238', '1234', '(412) 555-0100');
INSERT INTO tbl_States (State)
VALUES ('PA');
INSERT INTO tbl_States (State)
VALUES ('OH');
INSERT INTO tbl_States (State)
VALUES ('WV');
INSERT INTO tbl_States (State)
VALUES ('MD');
INSERT INTO tbl_States (State)
VALUES ('NY');
INSERT INTO tbl_States (State)
VALUES ('NJ');
INSERT INTO tbl_States (State)
VALUES ('FL');
INSERT INTO tbl_LandUse (LandUse, Desc1)
VALUES ('R', 'RESIDENTIAL');
INSERT INTO tbl_LandUse (LandUse, Desc1)
VALUES ('C', 'COMMERCIAL');
INSERT INTO tbl_LandUse (LandUse, Desc1)
VALUES ('A', 'AGRICULTURAL');
INSERT INTO tbl_LandUse (LandUse, Desc1)
VALUES ('V', 'VACANT LAND');
INSERT INTO tbl_LandUse (LandUse, Desc1)
VALUES ('E', 'EXEMPT');
INSERT INTO tbl_Printers (PrinterType, DeviceName)
VALUES ('Letter', 'PDF');
INSERT INTO tbl_Printers (PrinterType, DeviceName)
VALUES ('Receipt', 'PDF');

-- Counters: receipts 0001 and 0002 are on file, A0001 is the only added bill.
INSERT INTO TCReceiptNum (ReceiptNum)
VALUES (3);
INSERT INTO TCBillNum (BillNum)
VALUES (2);

-- Certifying companies (one name with an apostrophe).
INSERT INTO TCCompany (Name, Addr1, Addr2, City, State, ZipCode, Phone, Fax, EMail)
VALUES ('KEYSTONE ABSTRACT CO', '200 S MAIN ST', 'SUITE 4', 'GREENSBURG', 'PA', '15601', '(724) 555-0150', '(724) 555-0151', 'orders@keystoneabstract.example');
INSERT INTO TCCompany (Name, Addr1, Addr2, City, State, ZipCode, Phone, Fax, EMail)
VALUES ('O''HARA SETTLEMENT SERVICES', '45 PITTSBURGH ST', '', 'SCOTTDALE', 'PA', '15683', '(724) 555-0190', '', '');

-- Plain unpaid bill.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000101', '    1', 'ANDERSON JOHN R & MARY L', '25-0100100010', '25-01', '001', '00010', '', '112 BRIDGEPORT ST', '', 'MOUNT PLEASANT', 'PA', '15666', '1021', '112 BRIDGEPORT ST', 'LOT 10 BRIDGEPORT PLAN', '1 STY FR DWG', '0.25', 'R', 'RESIDENTIAL', '', 12000, 38500, 50500, 0, 0, '1432', '118', 26260, 25735, 28886, 1515, 1485, 1667, 2273, 2228, 2500, 8838, 8661, 9280, 0, 0, 0, 0, 0, 0, 0, 0, 0, 83325, 81659, 91658, 4798, 4702, 5278, 29375, 29374, 29374, 0, 32311, 32311, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '25-0100100010', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);

-- Owner name with an apostrophe, unpaid.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000102', '    2', 'O''NEIL PATRICK J', '25-0100100011', '25-01', '001', '00011', 'O''NEIL KATHLEEN M', '118 BRIDGEPORT ST', '', 'MOUNT PLEASANT', 'PA', '15666', '', '118 BRIDGEPORT ST', 'LOT 11 BRIDGEPORT PLAN', '2 STY FR DWG', '0.25', 'R', 'RESIDENTIAL', '', 8000, 34300, 42300, 0, 0, '1501', '77', 21996, 21556, 24196, 1269, 1244, 1396, 1904, 1866, 2094, 7403, 7255, 7773, 0, 0, 0, 0, 0, 0, 0, 0, 0, 69795, 68399, 76775, 4019, 3939, 4421, 24605, 24605, 24604, 0, 27066, 27064, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '25-0100100011', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);

-- Act 1 homestead exclusion approved: school face is net of the exclusion.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000103', '    3', 'KOVACH STEPHEN & ANNA', '25-0200400102', '25-02', '004', '00102', '', '77 MAIN ST', 'PO BOX 12', 'MOUNT PLEASANT', 'PA', '15666', '', '77 MAIN ST', '2 STY BRK DWG', '', '0.40', 'R', 'RESIDENTIAL', '', 15000, 50000, 65000, 0, 0, '1388', '204', 33800, 33124, 37180, 1950, 1911, 2145, 2925, 2867, 3218, 11375, 11148, 11944, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90750, 88935, 99825, 6175, 6052, 6793, 32309, 32308, 32308, 0, 35539, 35539, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '25-0200400102', '', 'A', '', '', 'H', ' ', 10000, 0, 16500, 16170, 18150);

-- Special municipal taxes 1 (HYDRANT) and 2 (ST LIGHT).
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000112', '   12', 'MILLER DAVID W', '25-0200600007', '25-02', '006', '00007', '', 'RD 2 BOX 340', '', 'ACME', 'PA', '15610', '', '340 STATE ROUTE 31', 'MOBILE HOME', '', '1.10', 'R', 'RESIDENTIAL', '', 9500, 20500, 30000, 0, 0, '1620', '45', 15600, 15288, 17160, 900, 882, 990, 1350, 1323, 1485, 5250, 5145, 5513, 750, 735, 788, 1500, 1470, 1575, 0, 0, 0, 49500, 48510, 54450, 2850, 2793, 3135, 17450, 17450, 17450, 0, 19195, 19195, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '25-0200600007', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);

-- Paid in full at discount on 2019-04-15 by receipt 201904150001.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000127', '   27', 'SMITH ROBERT E & LINDA K', '25-0301000021', '25-03', '010', '00021', '', '418 COLLEGE AVE', '', 'MOUNT PLEASANT', 'PA', '15666', '', '418 COLLEGE AVE', '2 STY FR DWG GAR', '', '0.33', 'R', 'RESIDENTIAL', '', 14200, 45800, 60000, 0, 0, '1455', '300', 31200, 30576, 34320, 1800, 1764, 1980, 2700, 2646, 2970, 10500, 10290, 11025, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99000, 97020, 108900, 5700, 5586, 6270, 34900, 34900, 34900, 0, 38390, 38390, ' ', 'D', 'D', 'D', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '25-0301000021', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);

-- School paid by installment 1 only (at face, receipt 201908200002), county and township unpaid.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000223', '  123', 'JOHNSON MARY E', '25-0400200015', '25-04', '002', '00015', '', '9 WALNUT ST', '', 'MOUNT PLEASANT', 'PA', '15666', '', '9 WALNUT ST', '1 STY FR DWG', '', '0.18', 'R', 'RESIDENTIAL', '', 10000, 35750, 45750, 0, 0, '1399', '12', 23790, 23314, 26169, 1373, 1346, 1510, 2059, 2018, 2265, 8006, 7846, 8406, 0, 0, 0, 0, 0, 0, 0, 0, 0, 75488, 73978, 83037, 4346, 4259, 4781, 26612, 26611, 26611, 0, 29272, 29272, ' ', ' ', ' ', 'I', 'F', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '25-0400200015', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);

-- Non-taxable (exempt) bill: no tax in any item.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000901', 'X0001', 'FIRST PRESBYTERIAN CHURCH', '25-0100300001', '25-01', '003', '00001', '', '200 MAIN ST', '', 'MOUNT PLEASANT', 'PA', '15666', '', '200 MAIN ST', 'CHURCH', '', '1.50', 'E', 'EXEMPT', '', 20000, 180000, 200000, 0, 0, '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '25-0100300001', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);

-- Adjusted twice (AdjFlag A): the TCAdjust row with AdjNo 2 holds the current amounts.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000345', '  145', 'HOFFMAN GEORGE T', '25-0501100030', '25-05', '011', '00030', '', '63 DIAMOND ST', '', 'MOUNT PLEASANT', 'PA', '15666', '', '63 DIAMOND ST', '2 STY FR DWG', '', '0.20', 'R', 'RESIDENTIAL', '', 11000, 29000, 40000, 0, 0, '1410', '255', 20800, 20384, 22880, 1200, 1176, 1320, 1800, 1764, 1980, 7000, 6860, 7350, 0, 0, 0, 0, 0, 0, 0, 0, 0, 66000, 64680, 72600, 3800, 3724, 4180, 23267, 23267, 23266, 0, 25594, 25593, 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '25-0501100030', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);

-- Its two adjustments: assessment appeal, then fire damage.
INSERT INTO TCAdjust (Control, BillNo, AdjNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjDate, Reason, AdjFlag, MapRef, Lot1, HFFlag, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('000345', '  145', 1, 'HOFFMAN GEORGE T', '25-0501100030', '25-05', '011', '00030', '', '63 DIAMOND ST', '', 'MOUNT PLEASANT', 'PA', '15666', '', '63 DIAMOND ST', '2 STY FR DWG', '', '0.20', 'R', 'RESIDENTIAL', '', 11000, 25000, 36000, '1410', '255', 18720, 18346, 20592, 1080, 1058, 1188, 1620, 1588, 1782, 6300, 6174, 6615, 0, 0, 0, 0, 0, 0, 0, 0, 0, 59400, 58212, 65340, 3420, 3352, 3762, 20940, 20940, 20940, 0, 23034, 23034, '2019-03-20', 'ASSESSMENT APPEAL', 'A', '', '', ' ', ' ', ' ', 0, 0, 0, 0, 0);
INSERT INTO TCAdjust (Control, BillNo, AdjNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjDate, Reason, AdjFlag, MapRef, Lot1, HFFlag, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('000345', '  145', 2, 'HOFFMAN GEORGE T', '25-0501100030', '25-05', '011', '00030', '', '63 DIAMOND ST', '', 'MOUNT PLEASANT', 'PA', '15666', '', '63 DIAMOND ST', '2 STY FR DWG', '', '0.20', 'R', 'RESIDENTIAL', '', 11000, 23000, 34000, '1410', '255', 17680, 17326, 19448, 1020, 1000, 1122, 1530, 1499, 1683, 5950, 5831, 6248, 0, 0, 0, 0, 0, 0, 0, 0, 0, 56100, 54978, 61710, 3230, 3165, 3553, 19777, 19777, 19776, 0, 21755, 21754, '2019-05-10', 'FIRE DAMAGE - IMPR REDUCED', 'A', '', '', ' ', ' ', ' ', 0, 0, 0, 0, 0);

-- Address changed twice (CAddrFlag A): TCAddress row 2 holds the current owner and address.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000346', '  146', 'YOUNG WILLIAM & KAREN', '25-0501100031', '25-05', '011', '00031', '', '65 DIAMOND ST', '', 'MOUNT PLEASANT', 'PA', '15666', '', '65 DIAMOND ST', '1 STY FR DWG', '', '0.15', 'R', 'RESIDENTIAL', '', 7000, 20000, 27000, 0, 0, '1390', '301', 14040, 13759, 15444, 810, 794, 891, 1215, 1191, 1337, 4725, 4631, 4961, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44550, 43659, 49005, 2565, 2514, 2822, 15705, 15705, 15705, 0, 17276, 17276, ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'A', ' ', ' ', ' ', '2019', '25-0501100031', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);

-- Its two address changes: a new mailing address, then a sale.
INSERT INTO TCAddress (Control, BillNo, AddrID, Name, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, ADate, Reason, Reportable, USPS)
VALUES ('000346', '  146', 1, 'YOUNG WILLIAM & KAREN', '25-05', '011', '00031', '', '1420 OAK HOLLOW DR', '', 'GREENSBURG', 'PA', '15601', '', '2019-04-02', 'NEW MAILING ADDRESS', '0', '1');
INSERT INTO TCAddress (Control, BillNo, AddrID, Name, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, ADate, Reason, Reportable, USPS)
VALUES ('000346', '  146', 2, 'GARCIA LUIS A', '25-05', '011', '00031', 'GARCIA ELENA', '65 DIAMOND ST', '', 'MOUNT PLEASANT', 'PA', '15666', '1805', '2019-06-14', 'PROPERTY SOLD - DEED 1642-88', '1', '0');

-- Bill added during the year (A0001): MapRef stays empty, with its TCAdds row.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000950', 'A0001', 'PETERSON HOMES LLC', '25-0701200003', '25-07', '012', '00003', '', '1 LAUREL RIDGE CT', '', 'MOUNT PLEASANT', 'PA', '15666', '', 'LOT 3 LAUREL RIDGE PLAN', 'NEW 2 STY DWG', '', '0.50', 'R', 'RESIDENTIAL', '', 5000, 60000, 65000, 0, 0, '1650', '14', 33800, 33124, 37180, 1950, 1911, 2145, 2925, 2867, 3218, 11375, 11148, 11944, 0, 0, 0, 0, 0, 0, 0, 0, 0, 107250, 105105, 117975, 6175, 6052, 6793, 37809, 37808, 37808, 0, 41589, 41589, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);
INSERT INTO TCAdds (Control, BillNo, AdjDate, Reason)
VALUES ('000950', 'A0001', '2019-05-20', 'NEW CONSTRUCTION');

-- Unpaid bill whose county and installment 1 pay flags are empty texts, for the
-- start-up flag upkeep to rewrite as one blank.
INSERT INTO TCMaster (District, Ward, Control, BillNo, Name, Map, Map3, Map4, Map5, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2, Desc1, Desc2, Desc3, Acreage, LandUse, LDesc, Trailer, Assland, AssImpr, AssTotal, MVLand, MVImpr, DeedBook, DeedPage, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, AdjFlag, CPayFlag, TPayFlag, SPayFlag, Pay1Flag, Pay2Flag, Pay3Flag, CAddrFlag, BankFlag, SecondNotice, Exempt, TaxYear, MapRef, Lot1, HFFlag, Defaulted, MortgageCoID, HomesteadFlag, FarmsteadFlag, HSExclusion, FSExclusion, ExcFace, DExcFace, PExcFace)
VALUES ('25', '0', '000400', '  200', 'BAKER SUSAN M', '25-0600100044', '25-06', '001', '00044', '', '22 SMITHFIELD ST', '', 'MOUNT PLEASANT', 'PA', '15666', '', '22 SMITHFIELD ST', '2 STY FR DWG', '', '0.22', 'R', 'RESIDENTIAL', '', 9000, 29400, 38400, 0, 0, '1377', '90', 19968, 19569, 21965, 1152, 1129, 1267, 1728, 1693, 1901, 6720, 6586, 7056, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63360, 62093, 69696, 3648, 3575, 4013, 22336, 22336, 22336, 0, 24570, 24570, ' ', '', ' ', ' ', '', ' ', ' ', ' ', ' ', ' ', ' ', '2019', '25-0600100044', '', ' ', '', '', ' ', ' ', 0, 0, 0, 0, 0);

-- Receipt of bill 27: county, township and school paid at discount. The D
-- columns hold the discount taken (negative), nothing distributed yet.
INSERT INTO TCReceipt (Control, BillNo, AdjNo, Recnum, Name, Map3, Map4, Map5, RDate, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Overage, Refund, Payor, PAddr1, PAddr2, PCity, PState, PZipCode, PZipCode2, Checknum, CPayFlag, TPayFlag, SPayFlag, CDisbNum, TDisbNum, SDisbNum, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, Pay1Flag, Pay2Flag, Pay3Flag)
VALUES ('000127', '   27', 0, '201904150001', 'SMITH ROBERT E & LINDA K', '25-03', '010', '00021', '2019-04-15', 31200, -624, 0, 1800, -36, 0, 2700, -54, 0, 10500, -210, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99000, -1980, 0, 5700, -114, 0, 0, 0, 'SMITH ROBERT E & LINDA K', '418 COLLEGE AVE', '', 'MOUNT PLEASANT', 'PA', '15666', '', '2231', 'D', 'D', 'D', '      ', '      ', '      ', 0, 0, 0, 0, 0, 0, ' ', ' ', ' ');

-- Receipt of bill 123: school installment 1 at face, paid in cash.
INSERT INTO TCReceipt (Control, BillNo, AdjNo, Recnum, Name, Map3, Map4, Map5, RDate, County, DCounty, PCounty, Library, DLibrary, PLibrary, C1Face, DC1Face, PC1Face, Twp, DTwp, PTwp, S1Face, DS1Face, PS1Face, S2Face, DS2Face, PS2Face, S3Face, DS3Face, PS3Face, School, DSchool, PSchool, Sch1Face, DSch1Face, PSch1Face, Overage, Refund, Payor, PAddr1, PAddr2, PCity, PState, PZipCode, PZipCode2, Checknum, CPayFlag, TPayFlag, SPayFlag, CDisbNum, TDisbNum, SDisbNum, Payment1, Payment2, Payment3, PenPayment1, PenPayment2, PenPayment3, Pay1Flag, Pay2Flag, Pay3Flag)
VALUES ('000223', '  123', 0, '201908200002', 'JOHNSON MARY E', '25-04', '002', '00015', '2019-08-20', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 26612, 0, 0, 0, 0, 0, 0, 0, 'JOHNSON MARY E', '9 WALNUT ST', '', 'MOUNT PLEASANT', 'PA', '15666', '', 'CASH', ' ', ' ', 'I', '      ', '      ', '      ', 26612, 0, 0, 0, 0, 0, 'F', ' ', ' ');

-- Comments kept on the apostrophe bill, oldest first.
INSERT INTO TCComments (Control, BillNo, DateCreated, Name, Comments)
VALUES ('000102', '    2', '2019/03/18 10:42:05', 'PATRICK O''NEIL', 'Asked about the homestead exclusion. Application form mailed.');
INSERT INTO TCComments (Control, BillNo, DateCreated, Name, Comments)
VALUES ('000102', '    2', '2019/05/02 14:15:30', 'KEYSTONE ABSTRACT CO', 'Requested payoff figures for a June settlement.');
