-- Tables of the database of one collector office: one district and ward,
-- one tax year.
--
-- The file holds the county duplicate of bills and its history (adjustments,
-- address changes, added bills), the receipts and their distributions to the
-- three taxing bodies, the refunds, the settings rows, the reference lists and
-- the side tables of certifications and comments.
--
-- Column rules kept by every table:
--   text columns     TEXT NOT NULL DEFAULT empty text, COLLATE NOCASE
--                    (flags are one-letter texts, a single blank meaning no or not yet)
--   whole numbers    INTEGER NOT NULL DEFAULT 0
--   money            MONEY NOT NULL DEFAULT 0, held by the program as INTEGER cents
--   rates, ratios    DOUBLE, or NUMBER for loosely typed county columns, NOT NULL DEFAULT 0
--   dates            DATE NOT NULL, ISO text yyyy-mm-dd
--                    (nullable only in Millfile and in TCReceipt.VDate)
-- District, ward, bill number, control number, map parts, receipt numbers and
-- distribution keys are text, so 00, 0, a right-justified bill number such as
-- two blanks and 123, and a key of six blanks all keep their form.
--
-- The 27 item amounts always stand in the same order:
--   County, Library, C1Face (county debt), Twp, S1Face, S2Face, S3Face,
--   School, Sch1Face (school debt), each as face, D (discount) and P (penalty).
-- In TCMaster and TCAdjust the D and P columns hold the whole amount due at
-- discount and at penalty. In TCReceipt and TCDistribution they hold only the
-- difference from face, and the void tables hold the same with the sign reversed.
--
-- The loader runs this file statement by statement, splitting at a semicolon
-- at the end of a line.

-- one row per bill of the duplicate, as the county first issued it.
-- Later changes live in TCAdjust (amounts) and TCAddress (owner and address),
-- only the flags of this row change during the year.
CREATE TABLE IF NOT EXISTS TCMaster (
    District             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Ward                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map                  TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map3                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map4                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map5                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CoOwner              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    City                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    State                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode2             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc3                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Acreage              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LandUse              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LDesc                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Trailer              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Assland              INTEGER NOT NULL DEFAULT 0,
    AssImpr              INTEGER NOT NULL DEFAULT 0,
    AssTotal             INTEGER NOT NULL DEFAULT 0,
    MVLand               NUMBER NOT NULL DEFAULT 0,
    MVImpr               NUMBER NOT NULL DEFAULT 0,
    DeedBook             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    DeedPage             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- the nine taxing items: face, whole amount due at discount, at penalty
    County               MONEY NOT NULL DEFAULT 0,
    DCounty              MONEY NOT NULL DEFAULT 0,
    PCounty              MONEY NOT NULL DEFAULT 0,
    Library              MONEY NOT NULL DEFAULT 0,
    DLibrary             MONEY NOT NULL DEFAULT 0,
    PLibrary             MONEY NOT NULL DEFAULT 0,
    C1Face               MONEY NOT NULL DEFAULT 0,
    DC1Face              MONEY NOT NULL DEFAULT 0,
    PC1Face              MONEY NOT NULL DEFAULT 0,
    Twp                  MONEY NOT NULL DEFAULT 0,
    DTwp                 MONEY NOT NULL DEFAULT 0,
    PTwp                 MONEY NOT NULL DEFAULT 0,
    S1Face               MONEY NOT NULL DEFAULT 0,
    DS1Face              MONEY NOT NULL DEFAULT 0,
    PS1Face              MONEY NOT NULL DEFAULT 0,
    S2Face               MONEY NOT NULL DEFAULT 0,
    DS2Face              MONEY NOT NULL DEFAULT 0,
    PS2Face              MONEY NOT NULL DEFAULT 0,
    S3Face               MONEY NOT NULL DEFAULT 0,
    DS3Face              MONEY NOT NULL DEFAULT 0,
    PS3Face              MONEY NOT NULL DEFAULT 0,
    School               MONEY NOT NULL DEFAULT 0,
    DSchool              MONEY NOT NULL DEFAULT 0,
    PSchool              MONEY NOT NULL DEFAULT 0,
    Sch1Face             MONEY NOT NULL DEFAULT 0,
    DSch1Face            MONEY NOT NULL DEFAULT 0,
    PSch1Face            MONEY NOT NULL DEFAULT 0,
    -- school installments: face of each, and each with its penalty
    Payment1             MONEY NOT NULL DEFAULT 0,
    Payment2             MONEY NOT NULL DEFAULT 0,
    Payment3             MONEY NOT NULL DEFAULT 0,
    PenPayment1          MONEY NOT NULL DEFAULT 0,
    PenPayment2          MONEY NOT NULL DEFAULT 0,
    PenPayment3          MONEY NOT NULL DEFAULT 0,
    -- pay, adjustment and address-change flags
    AdjFlag              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay1Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay2Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay3Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CAddrFlag            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BankFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SecondNotice         TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Exempt               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TaxYear              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    MapRef               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Lot1                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    HFFlag               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Defaulted            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    MortgageCoID         TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    HomesteadFlag        TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    FarmsteadFlag        TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    HSExclusion          INTEGER NOT NULL DEFAULT 0,
    FSExclusion          INTEGER NOT NULL DEFAULT 0,
    -- the Act 1 exclusion as tax at face, discount and penalty
    ExcFace              MONEY NOT NULL DEFAULT 0,
    DExcFace             MONEY NOT NULL DEFAULT 0,
    PExcFace             MONEY NOT NULL DEFAULT 0,
    PRIMARY KEY (BillNo)
);
CREATE UNIQUE INDEX IF NOT EXISTS TCMaster_Control ON TCMaster (Control);
CREATE INDEX IF NOT EXISTS TCMaster_Name ON TCMaster (Name);
CREATE INDEX IF NOT EXISTS TCMaster_Map ON TCMaster (Map3, Map4, Map5);
CREATE INDEX IF NOT EXISTS TCMaster_MapRef ON TCMaster (MapRef);
CREATE INDEX IF NOT EXISTS TCMaster_DistrictWard ON TCMaster (District, Ward, BillNo);
-- the orders of the taxpayer inquiries, walked a page at a time
CREATE INDEX IF NOT EXISTS TCMaster_NameBillNo ON TCMaster (Name, BillNo);
CREATE INDEX IF NOT EXISTS TCMaster_MapNameBillNo ON TCMaster (Map3, Map4, Map5, Name, BillNo);
CREATE INDEX IF NOT EXISTS TCMaster_MapBillNo ON TCMaster (Map3, Map4, Map5, BillNo);
-- The start-up upkeep rewrites empty pay flags and clears the school amounts of
-- non-taxable bills at every start. These partial indexes hold only the rows it
-- rewrites (almost always none), so it need not read the whole duplicate.
CREATE INDEX IF NOT EXISTS TCMaster_CPayFlagEmpty ON TCMaster (CPayFlag) WHERE CPayFlag IS NULL OR CPayFlag = '';
CREATE INDEX IF NOT EXISTS TCMaster_TPayFlagEmpty ON TCMaster (TPayFlag) WHERE TPayFlag IS NULL OR TPayFlag = '';
CREATE INDEX IF NOT EXISTS TCMaster_SPayFlagEmpty ON TCMaster (SPayFlag) WHERE SPayFlag IS NULL OR SPayFlag = '';
CREATE INDEX IF NOT EXISTS TCMaster_Pay1FlagEmpty ON TCMaster (Pay1Flag) WHERE Pay1Flag IS NULL OR Pay1Flag = '';
CREATE INDEX IF NOT EXISTS TCMaster_Pay2FlagEmpty ON TCMaster (Pay2Flag) WHERE Pay2Flag IS NULL OR Pay2Flag = '';
CREATE INDEX IF NOT EXISTS TCMaster_Pay3FlagEmpty ON TCMaster (Pay3Flag) WHERE Pay3Flag IS NULL OR Pay3Flag = '';
CREATE INDEX IF NOT EXISTS TCMaster_NonTaxableSchool ON TCMaster (BillNo)
    WHERE substr(BillNo, 1, 1) = 'X' COLLATE NOCASE AND School > 0;

-- one row per adjustment (AdjFlag A) or exoneration (AdjFlag X) of a bill: the whole bill
-- after that change. The row with the highest AdjNo is the current form of the bill.
CREATE TABLE IF NOT EXISTS TCAdjust (
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AdjNo                INTEGER NOT NULL DEFAULT 0,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map                  TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map3                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map4                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map5                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CoOwner              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    City                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    State                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode2             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc3                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Acreage              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LandUse              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LDesc                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Trailer              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Assland              INTEGER NOT NULL DEFAULT 0,
    AssImpr              INTEGER NOT NULL DEFAULT 0,
    AssTotal             INTEGER NOT NULL DEFAULT 0,
    DeedBook             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    DeedPage             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- the amounts of the bill after the change (whole amounts due)
    County               MONEY NOT NULL DEFAULT 0,
    DCounty              MONEY NOT NULL DEFAULT 0,
    PCounty              MONEY NOT NULL DEFAULT 0,
    Library              MONEY NOT NULL DEFAULT 0,
    DLibrary             MONEY NOT NULL DEFAULT 0,
    PLibrary             MONEY NOT NULL DEFAULT 0,
    C1Face               MONEY NOT NULL DEFAULT 0,
    DC1Face              MONEY NOT NULL DEFAULT 0,
    PC1Face              MONEY NOT NULL DEFAULT 0,
    Twp                  MONEY NOT NULL DEFAULT 0,
    DTwp                 MONEY NOT NULL DEFAULT 0,
    PTwp                 MONEY NOT NULL DEFAULT 0,
    S1Face               MONEY NOT NULL DEFAULT 0,
    DS1Face              MONEY NOT NULL DEFAULT 0,
    PS1Face              MONEY NOT NULL DEFAULT 0,
    S2Face               MONEY NOT NULL DEFAULT 0,
    DS2Face              MONEY NOT NULL DEFAULT 0,
    PS2Face              MONEY NOT NULL DEFAULT 0,
    S3Face               MONEY NOT NULL DEFAULT 0,
    DS3Face              MONEY NOT NULL DEFAULT 0,
    PS3Face              MONEY NOT NULL DEFAULT 0,
    School               MONEY NOT NULL DEFAULT 0,
    DSchool              MONEY NOT NULL DEFAULT 0,
    PSchool              MONEY NOT NULL DEFAULT 0,
    Sch1Face             MONEY NOT NULL DEFAULT 0,
    DSch1Face            MONEY NOT NULL DEFAULT 0,
    PSch1Face            MONEY NOT NULL DEFAULT 0,
    Payment1             MONEY NOT NULL DEFAULT 0,
    Payment2             MONEY NOT NULL DEFAULT 0,
    Payment3             MONEY NOT NULL DEFAULT 0,
    PenPayment1          MONEY NOT NULL DEFAULT 0,
    PenPayment2          MONEY NOT NULL DEFAULT 0,
    PenPayment3          MONEY NOT NULL DEFAULT 0,
    AdjDate              DATE NOT NULL,
    Reason               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AdjFlag              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    MapRef               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Lot1                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    HFFlag               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    HomesteadFlag        TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    FarmsteadFlag        TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    HSExclusion          INTEGER NOT NULL DEFAULT 0,
    FSExclusion          INTEGER NOT NULL DEFAULT 0,
    ExcFace              MONEY NOT NULL DEFAULT 0,
    DExcFace             MONEY NOT NULL DEFAULT 0,
    PExcFace             MONEY NOT NULL DEFAULT 0,
    PRIMARY KEY (BillNo, AdjNo)
);

-- one row per bill added to the duplicate during the year
CREATE TABLE IF NOT EXISTS TCAdds (
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AdjDate              DATE NOT NULL,
    Reason               TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS TCAdds_BillNo ON TCAdds (BillNo);

-- single row: the number that the next added bill takes (A0001, A0002, ...)
CREATE TABLE IF NOT EXISTS TCBillNum (
    BillNum              INTEGER NOT NULL DEFAULT 0
);

-- one row per change of the owner name and mailing address of a bill.
-- The row with the highest AddrID is the current name and address of the bill.
CREATE TABLE IF NOT EXISTS TCAddress (
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AddrID               INTEGER NOT NULL DEFAULT 0,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map3                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map4                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map5                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CoOwner              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    City                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    State                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode2             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ADate                DATE NOT NULL,
    Reason               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Reportable           TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    USPS                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PRIMARY KEY (BillNo, AddrID)
);
CREATE INDEX IF NOT EXISTS TCAddress_ADate ON TCAddress (ADate);
-- the orders of the taxpayer inquiry, which lists a bill again under each
-- changed name and map number (the bill order walks the primary key)
CREATE INDEX IF NOT EXISTS TCAddress_NameBillNo ON TCAddress (Name, BillNo);
CREATE INDEX IF NOT EXISTS TCAddress_Control ON TCAddress (Control);
CREATE INDEX IF NOT EXISTS TCAddress_MapNameBillNo ON TCAddress (Map3, Map4, Map5, Name, BillNo);

-- one row per receipt: a payment posted on one bill, keyed by its receipt
-- number (posting date yyyymmdd and the four-digit sequence). Never deleted.
CREATE TABLE IF NOT EXISTS TCReceipt (
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AdjNo                INTEGER NOT NULL DEFAULT 0,
    Recnum               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map3                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map4                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map5                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    RDate                DATE NOT NULL,
    -- amounts paid: face, discount taken (zero or less), penalty added (zero or more)
    County               MONEY NOT NULL DEFAULT 0,
    DCounty              MONEY NOT NULL DEFAULT 0,
    PCounty              MONEY NOT NULL DEFAULT 0,
    Library              MONEY NOT NULL DEFAULT 0,
    DLibrary             MONEY NOT NULL DEFAULT 0,
    PLibrary             MONEY NOT NULL DEFAULT 0,
    C1Face               MONEY NOT NULL DEFAULT 0,
    DC1Face              MONEY NOT NULL DEFAULT 0,
    PC1Face              MONEY NOT NULL DEFAULT 0,
    Twp                  MONEY NOT NULL DEFAULT 0,
    DTwp                 MONEY NOT NULL DEFAULT 0,
    PTwp                 MONEY NOT NULL DEFAULT 0,
    S1Face               MONEY NOT NULL DEFAULT 0,
    DS1Face              MONEY NOT NULL DEFAULT 0,
    PS1Face              MONEY NOT NULL DEFAULT 0,
    S2Face               MONEY NOT NULL DEFAULT 0,
    DS2Face              MONEY NOT NULL DEFAULT 0,
    PS2Face              MONEY NOT NULL DEFAULT 0,
    S3Face               MONEY NOT NULL DEFAULT 0,
    DS3Face              MONEY NOT NULL DEFAULT 0,
    PS3Face              MONEY NOT NULL DEFAULT 0,
    School               MONEY NOT NULL DEFAULT 0,
    DSchool              MONEY NOT NULL DEFAULT 0,
    PSchool              MONEY NOT NULL DEFAULT 0,
    Sch1Face             MONEY NOT NULL DEFAULT 0,
    DSch1Face            MONEY NOT NULL DEFAULT 0,
    PSch1Face            MONEY NOT NULL DEFAULT 0,
    Overage              MONEY NOT NULL DEFAULT 0,
    Refund               MONEY NOT NULL DEFAULT 0,
    Payor                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PAddr1               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PAddr2               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PCity                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PState               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PZipCode             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PZipCode2            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Checknum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- distribution keys: tax year and distribution number, six blanks until distributed
    CDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Payment1             MONEY NOT NULL DEFAULT 0,
    Payment2             MONEY NOT NULL DEFAULT 0,
    Payment3             MONEY NOT NULL DEFAULT 0,
    PenPayment1          MONEY NOT NULL DEFAULT 0,
    PenPayment2          MONEY NOT NULL DEFAULT 0,
    PenPayment3          MONEY NOT NULL DEFAULT 0,
    Pay1Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay2Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay3Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- system date of the void, null while the receipt is valid
    VDate                DATE,
    PRIMARY KEY (Recnum)
);
CREATE INDEX IF NOT EXISTS TCReceipt_BillNo ON TCReceipt (BillNo);
CREATE INDEX IF NOT EXISTS TCReceipt_RDate ON TCReceipt (RDate);
CREATE INDEX IF NOT EXISTS TCReceipt_CDisbNum ON TCReceipt (CDisbNum);
CREATE INDEX IF NOT EXISTS TCReceipt_TDisbNum ON TCReceipt (TDisbNum);
CREATE INDEX IF NOT EXISTS TCReceipt_SDisbNum ON TCReceipt (SDisbNum);
-- the orders of the receipt inquiry
CREATE INDEX IF NOT EXISTS TCReceipt_RDateRecnum ON TCReceipt (RDate, Recnum);
CREATE INDEX IF NOT EXISTS TCReceipt_NameControl ON TCReceipt (Name, Control, Recnum);
CREATE INDEX IF NOT EXISTS TCReceipt_ControlRecnum ON TCReceipt (Control, Recnum);
CREATE INDEX IF NOT EXISTS TCReceipt_MapRecnum ON TCReceipt (Map3, Map4, Map5, Recnum);

-- single row: the sequence number that the next receipt takes
CREATE TABLE IF NOT EXISTS TCReceiptNum (
    ReceiptNum           INTEGER NOT NULL DEFAULT 0
);

-- one row per voided receipt: a copy of the receipt with every amount
-- negated, the typed void date, the reason and the system date of entry
CREATE TABLE IF NOT EXISTS TCVoidReceipt (
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AdjNo                INTEGER NOT NULL DEFAULT 0,
    Recnum               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map3                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map4                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map5                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    RDate                DATE NOT NULL,
    -- the amounts of the voided receipt with the sign reversed
    County               MONEY NOT NULL DEFAULT 0,
    DCounty              MONEY NOT NULL DEFAULT 0,
    PCounty              MONEY NOT NULL DEFAULT 0,
    Library              MONEY NOT NULL DEFAULT 0,
    DLibrary             MONEY NOT NULL DEFAULT 0,
    PLibrary             MONEY NOT NULL DEFAULT 0,
    C1Face               MONEY NOT NULL DEFAULT 0,
    DC1Face              MONEY NOT NULL DEFAULT 0,
    PC1Face              MONEY NOT NULL DEFAULT 0,
    Twp                  MONEY NOT NULL DEFAULT 0,
    DTwp                 MONEY NOT NULL DEFAULT 0,
    PTwp                 MONEY NOT NULL DEFAULT 0,
    S1Face               MONEY NOT NULL DEFAULT 0,
    DS1Face              MONEY NOT NULL DEFAULT 0,
    PS1Face              MONEY NOT NULL DEFAULT 0,
    S2Face               MONEY NOT NULL DEFAULT 0,
    DS2Face              MONEY NOT NULL DEFAULT 0,
    PS2Face              MONEY NOT NULL DEFAULT 0,
    S3Face               MONEY NOT NULL DEFAULT 0,
    DS3Face              MONEY NOT NULL DEFAULT 0,
    PS3Face              MONEY NOT NULL DEFAULT 0,
    School               MONEY NOT NULL DEFAULT 0,
    DSchool              MONEY NOT NULL DEFAULT 0,
    PSchool              MONEY NOT NULL DEFAULT 0,
    Sch1Face             MONEY NOT NULL DEFAULT 0,
    DSch1Face            MONEY NOT NULL DEFAULT 0,
    PSch1Face            MONEY NOT NULL DEFAULT 0,
    Payment1             MONEY NOT NULL DEFAULT 0,
    Payment2             MONEY NOT NULL DEFAULT 0,
    Payment3             MONEY NOT NULL DEFAULT 0,
    PenPayment1          MONEY NOT NULL DEFAULT 0,
    PenPayment2          MONEY NOT NULL DEFAULT 0,
    PenPayment3          MONEY NOT NULL DEFAULT 0,
    Overage              MONEY NOT NULL DEFAULT 0,
    Refund               MONEY NOT NULL DEFAULT 0,
    Payor                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PAddr1               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PAddr2               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PCity                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PState               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PZipCode             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PZipCode2            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Checknum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay1Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay2Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay3Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- the distribution keys the receipt carried when it was voided
    RCDisbNum            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    RTDisbNum            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    RSDisbNum            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    VDate                DATE NOT NULL,
    Reason               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- distribution keys of the void itself, six blanks until distributed
    CDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SysDate              DATE NOT NULL,
    PRIMARY KEY (Recnum)
);
CREATE INDEX IF NOT EXISTS TCVoidReceipt_BillNo ON TCVoidReceipt (BillNo);
CREATE INDEX IF NOT EXISTS TCVoidReceipt_VDate ON TCVoidReceipt (VDate);
CREATE INDEX IF NOT EXISTS TCVoidReceipt_SysDate ON TCVoidReceipt (SysDate);
CREATE INDEX IF NOT EXISTS TCVoidReceipt_CDisbNum ON TCVoidReceipt (CDisbNum);
CREATE INDEX IF NOT EXISTS TCVoidReceipt_TDisbNum ON TCVoidReceipt (TDisbNum);
CREATE INDEX IF NOT EXISTS TCVoidReceipt_SDisbNum ON TCVoidReceipt (SDisbNum);

-- one row per receipt and taxing body (CTS C, T or S) paid over in a
-- distribution, with only the amounts, flags and key of that body filled
CREATE TABLE IF NOT EXISTS TCDistribution (
    CTS                  TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AdjNo                INTEGER NOT NULL DEFAULT 0,
    Recnum               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map3                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map4                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map5                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- the items of the row body, the items of the other bodies are 0
    County               MONEY NOT NULL DEFAULT 0,
    DCounty              MONEY NOT NULL DEFAULT 0,
    PCounty              MONEY NOT NULL DEFAULT 0,
    Library              MONEY NOT NULL DEFAULT 0,
    DLibrary             MONEY NOT NULL DEFAULT 0,
    PLibrary             MONEY NOT NULL DEFAULT 0,
    C1Face               MONEY NOT NULL DEFAULT 0,
    DC1Face              MONEY NOT NULL DEFAULT 0,
    PC1Face              MONEY NOT NULL DEFAULT 0,
    Twp                  MONEY NOT NULL DEFAULT 0,
    DTwp                 MONEY NOT NULL DEFAULT 0,
    PTwp                 MONEY NOT NULL DEFAULT 0,
    S1Face               MONEY NOT NULL DEFAULT 0,
    DS1Face              MONEY NOT NULL DEFAULT 0,
    PS1Face              MONEY NOT NULL DEFAULT 0,
    S2Face               MONEY NOT NULL DEFAULT 0,
    DS2Face              MONEY NOT NULL DEFAULT 0,
    PS2Face              MONEY NOT NULL DEFAULT 0,
    S3Face               MONEY NOT NULL DEFAULT 0,
    DS3Face              MONEY NOT NULL DEFAULT 0,
    PS3Face              MONEY NOT NULL DEFAULT 0,
    School               MONEY NOT NULL DEFAULT 0,
    DSchool              MONEY NOT NULL DEFAULT 0,
    PSchool              MONEY NOT NULL DEFAULT 0,
    Sch1Face             MONEY NOT NULL DEFAULT 0,
    DSch1Face            MONEY NOT NULL DEFAULT 0,
    PSch1Face            MONEY NOT NULL DEFAULT 0,
    CPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay1Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay2Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay3Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- the key of the row body, the other two are six blanks
    CDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Payment1             MONEY NOT NULL DEFAULT 0,
    Payment2             MONEY NOT NULL DEFAULT 0,
    Payment3             MONEY NOT NULL DEFAULT 0,
    PenPayment1          MONEY NOT NULL DEFAULT 0,
    PenPayment2          MONEY NOT NULL DEFAULT 0,
    PenPayment3          MONEY NOT NULL DEFAULT 0,
    Overage              MONEY NOT NULL DEFAULT 0,
    Refund               MONEY NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS TCDistribution_CDisbNum ON TCDistribution (CDisbNum, CTS);
CREATE INDEX IF NOT EXISTS TCDistribution_TDisbNum ON TCDistribution (TDisbNum, CTS);
CREATE INDEX IF NOT EXISTS TCDistribution_SDisbNum ON TCDistribution (SDisbNum, CTS);
CREATE INDEX IF NOT EXISTS TCDistribution_Recnum ON TCDistribution (Recnum);
CREATE INDEX IF NOT EXISTS TCDistribution_BillNo ON TCDistribution (BillNo);

-- one row per void and taxing body (CTS C, T or S) paid over in a
-- distribution, with only the amounts, flags and key of that body filled
CREATE TABLE IF NOT EXISTS TCVoidDistribution (
    CTS                  TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AdjNo                INTEGER NOT NULL DEFAULT 0,
    Recnum               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map3                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map4                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map5                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- the items of the row body, the items of the other bodies are 0
    County               MONEY NOT NULL DEFAULT 0,
    DCounty              MONEY NOT NULL DEFAULT 0,
    PCounty              MONEY NOT NULL DEFAULT 0,
    Library              MONEY NOT NULL DEFAULT 0,
    DLibrary             MONEY NOT NULL DEFAULT 0,
    PLibrary             MONEY NOT NULL DEFAULT 0,
    C1Face               MONEY NOT NULL DEFAULT 0,
    DC1Face              MONEY NOT NULL DEFAULT 0,
    PC1Face              MONEY NOT NULL DEFAULT 0,
    Twp                  MONEY NOT NULL DEFAULT 0,
    DTwp                 MONEY NOT NULL DEFAULT 0,
    PTwp                 MONEY NOT NULL DEFAULT 0,
    S1Face               MONEY NOT NULL DEFAULT 0,
    DS1Face              MONEY NOT NULL DEFAULT 0,
    PS1Face              MONEY NOT NULL DEFAULT 0,
    S2Face               MONEY NOT NULL DEFAULT 0,
    DS2Face              MONEY NOT NULL DEFAULT 0,
    PS2Face              MONEY NOT NULL DEFAULT 0,
    S3Face               MONEY NOT NULL DEFAULT 0,
    DS3Face              MONEY NOT NULL DEFAULT 0,
    PS3Face              MONEY NOT NULL DEFAULT 0,
    School               MONEY NOT NULL DEFAULT 0,
    DSchool              MONEY NOT NULL DEFAULT 0,
    PSchool              MONEY NOT NULL DEFAULT 0,
    Sch1Face             MONEY NOT NULL DEFAULT 0,
    DSch1Face            MONEY NOT NULL DEFAULT 0,
    PSch1Face            MONEY NOT NULL DEFAULT 0,
    CPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay1Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay2Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Pay3Flag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- the key of the row body, the other two are six blanks
    CDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SDisbNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Payment1             MONEY NOT NULL DEFAULT 0,
    Payment2             MONEY NOT NULL DEFAULT 0,
    Payment3             MONEY NOT NULL DEFAULT 0,
    PenPayment1          MONEY NOT NULL DEFAULT 0,
    PenPayment2          MONEY NOT NULL DEFAULT 0,
    PenPayment3          MONEY NOT NULL DEFAULT 0,
    Overage              MONEY NOT NULL DEFAULT 0,
    Refund               MONEY NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS TCVoidDistribution_CDisbNum ON TCVoidDistribution (CDisbNum, CTS);
CREATE INDEX IF NOT EXISTS TCVoidDistribution_TDisbNum ON TCVoidDistribution (TDisbNum, CTS);
CREATE INDEX IF NOT EXISTS TCVoidDistribution_SDisbNum ON TCVoidDistribution (SDisbNum, CTS);
CREATE INDEX IF NOT EXISTS TCVoidDistribution_Recnum ON TCVoidDistribution (Recnum);
CREATE INDEX IF NOT EXISTS TCVoidDistribution_BillNo ON TCVoidDistribution (BillNo);

-- one row per numbered distribution of one taxing body (DisbType RE)
CREATE TABLE IF NOT EXISTS tbl_DisbDates (
    Disbnum              INTEGER NOT NULL DEFAULT 0,
    DisbDate             DATE NOT NULL,
    DepositDate          DATE NOT NULL,
    CTS                  TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    DisbType             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- interim number read by the municipal distribution report, never written
    IntNo                NUMBER NOT NULL DEFAULT 0,
    PRIMARY KEY (CTS, DisbType, Disbnum)
);
CREATE INDEX IF NOT EXISTS tbl_DisbDates_CTS ON tbl_DisbDates (CTS, Disbnum);
CREATE INDEX IF NOT EXISTS tbl_DisbDates_DepositDate ON tbl_DisbDates (DepositDate);

-- one refund of an overpayment made on a receipt, to one payee.
-- DisbNum is the tax year followed by 00 until a refund distribution stamps it.
CREATE TABLE IF NOT EXISTS TCRefund (
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AdjNo                INTEGER NOT NULL DEFAULT 0,
    RecNum               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    RecNumID             INTEGER NOT NULL DEFAULT 0,
    Map3                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map4                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map5                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    City                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    State                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode2             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Refund               MONEY NOT NULL DEFAULT 0,
    DisbNum              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    RDate                DATE NOT NULL,
    PRIMARY KEY (RecNum, RecNumID)
);
CREATE INDEX IF NOT EXISTS TCRefund_DisbNum ON TCRefund (DisbNum);
CREATE INDEX IF NOT EXISTS TCRefund_BillNo ON TCRefund (BillNo);

-- one refund on an already paid bill that an adjustment lowered,
-- split by item (here the county debt stands before the library tax)
CREATE TABLE IF NOT EXISTS TCRefundPaid (
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AdjNo                INTEGER NOT NULL DEFAULT 0,
    RecNum               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    RecNumID             INTEGER NOT NULL DEFAULT 0,
    Map3                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map4                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map5                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    City                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    State                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode2             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Refund               MONEY NOT NULL DEFAULT 0,
    County               MONEY NOT NULL DEFAULT 0,
    DCounty              MONEY NOT NULL DEFAULT 0,
    PCounty              MONEY NOT NULL DEFAULT 0,
    C1Face               MONEY NOT NULL DEFAULT 0,
    DC1Face              MONEY NOT NULL DEFAULT 0,
    PC1Face              MONEY NOT NULL DEFAULT 0,
    Library              MONEY NOT NULL DEFAULT 0,
    DLibrary             MONEY NOT NULL DEFAULT 0,
    PLibrary             MONEY NOT NULL DEFAULT 0,
    Twp                  MONEY NOT NULL DEFAULT 0,
    DTwp                 MONEY NOT NULL DEFAULT 0,
    PTwp                 MONEY NOT NULL DEFAULT 0,
    S1Face               MONEY NOT NULL DEFAULT 0,
    DS1Face              MONEY NOT NULL DEFAULT 0,
    PS1Face              MONEY NOT NULL DEFAULT 0,
    S2Face               MONEY NOT NULL DEFAULT 0,
    DS2Face              MONEY NOT NULL DEFAULT 0,
    PS2Face              MONEY NOT NULL DEFAULT 0,
    S3Face               MONEY NOT NULL DEFAULT 0,
    DS3Face              MONEY NOT NULL DEFAULT 0,
    PS3Face              MONEY NOT NULL DEFAULT 0,
    School               MONEY NOT NULL DEFAULT 0,
    DSchool              MONEY NOT NULL DEFAULT 0,
    PSchool              MONEY NOT NULL DEFAULT 0,
    Sch1Face             MONEY NOT NULL DEFAULT 0,
    DSch1Face            MONEY NOT NULL DEFAULT 0,
    PSch1Face            MONEY NOT NULL DEFAULT 0,
    DisbNum              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    RDate                DATE NOT NULL,
    DFP                  TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PRIMARY KEY (RecNum, RecNumID)
);
CREATE INDEX IF NOT EXISTS TCRefundPaid_BillNo ON TCRefundPaid (BillNo);
CREATE INDEX IF NOT EXISTS TCRefundPaid_RDate ON TCRefundPaid (RDate);

-- one row per district, ward and tax year: rates, percents, the two billing
-- calendars, bill texts, tolerance and certification fee. District 00 ward 0
-- is the county row, the row of the office is the one named by tbl_District.
-- Every date column of this table may be null (no date).
CREATE TABLE IF NOT EXISTS Millfile (
    District             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Ward                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TaxYear              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- rates: the S columns hold the county rates in the county row (00-0), the school rates in an office row
    SMR                  DOUBLE NOT NULL DEFAULT 0,
    S1MR                 DOUBLE NOT NULL DEFAULT 0,
    S1TaxName            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SD                   INTEGER NOT NULL DEFAULT 0,
    SP                   INTEGER NOT NULL DEFAULT 0,
    SMO                  NUMBER NOT NULL DEFAULT 0,
    SPC                  NUMBER NOT NULL DEFAULT 0,
    PCSD                 NUMBER NOT NULL DEFAULT 0,
    PCSP                 NUMBER NOT NULL DEFAULT 0,
    -- municipal and library rates (office row)
    TMR                  DOUBLE NOT NULL DEFAULT 0,
    LMR                  DOUBLE NOT NULL DEFAULT 0,
    TD                   NUMBER NOT NULL DEFAULT 0,
    TP                   NUMBER NOT NULL DEFAULT 0,
    TMO                  NUMBER NOT NULL DEFAULT 0,
    TPC                  NUMBER NOT NULL DEFAULT 0,
    PCTD                 NUMBER NOT NULL DEFAULT 0,
    PCTP                 NUMBER NOT NULL DEFAULT 0,
    -- school formula and the Act 1 exclusion assessments of the district
    SchoolFormula        TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SchoolStebRatio      NUMBER NOT NULL DEFAULT 0,
    SchoolMarketRatio    NUMBER NOT NULL DEFAULT 0,
    School1Formula       TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    School1StebRatio     NUMBER NOT NULL DEFAULT 0,
    School1MarketRatio   NUMBER NOT NULL DEFAULT 0,
    HSExclusion          NUMBER NOT NULL DEFAULT 0,
    FSExclusion          NUMBER NOT NULL DEFAULT 0,
    -- early billing calendar: mail date, last day of discount, first and last day of face,
    -- first day of penalty, last day to pay, tax claim date, the three school installment due dates
    MailDate             DATE,
    DiscDate             DATE,
    FaceDate1            DATE,
    FaceDate2            DATE,
    PenDate              DATE,
    LastDate             DATE,
    TaxDate              DATE,
    Payment1Date         DATE,
    Payment2Date         DATE,
    Payment3Date         DATE,
    -- late billing calendar, the same dates
    LateMailDate         DATE,
    LateDiscDate         DATE,
    LateFaceDate1        DATE,
    LateFaceDate2        DATE,
    LatePenDate          DATE,
    LateLastDate         DATE,
    LateTaxDate          DATE,
    LatePayment1Date     DATE,
    LatePayment2Date     DATE,
    LatePayment3Date     DATE,
    -- bill texts and print choices
    Line1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line3                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line4                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line5                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line6                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line7                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TCPhone              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PrintEscrow          INTEGER NOT NULL DEFAULT 0,
    LateLine1            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LateLine2            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LateLine3            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LateLine4            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LateLine5            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LateLine6            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LateLine7            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LateTCPhone          TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LatePrintEscrow      INTEGER NOT NULL DEFAULT 0,
    PLine1               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PLine2               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LatePLine1           TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    LatePLine2           TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line1A               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line2A               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line3A               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line4A               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Line5A               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- which calendar each body follows: E early, L late
    BillCounty           TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillTwp              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillSchool           TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Payment1Penalty      TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SCTaxYear            TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    -- office values
    Tolerance            MONEY NOT NULL DEFAULT 0,
    CertFee              MONEY NOT NULL DEFAULT 0,
    PRIMARY KEY (District, Ward, TaxYear)
);

-- one special municipal tax of a district and ward, at most three per
-- district, taken in TaxKey order as special taxes 1, 2 and 3
CREATE TABLE IF NOT EXISTS Spectax (
    District             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Ward                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TaxKey               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Mill                 DOUBLE NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS Spectax_DistrictWard ON Spectax (District, Ward, TaxKey);

-- single row: the district and ward of the office itself
CREATE TABLE IF NOT EXISTS tbl_District (
    District             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Ward                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    IntNo                NUMBER NOT NULL DEFAULT 0
);

-- one municipality (district and ward) of the county
CREATE TABLE IF NOT EXISTS tbl_Twpboro (
    District             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Ward                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TwpBoro              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BTFlag               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SchoolName           TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SchoolID             NUMBER NOT NULL DEFAULT 0,
    CollectionAgency     TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PRIMARY KEY (District, Ward)
);

-- single row: county name, Tax Claim Bureau and collection agency addresses
CREATE TABLE IF NOT EXISTS tbl_County (
    County               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    City                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    State                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CollectionName       TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CollectionAddr1      TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CollectionCity       TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CollectionState      TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CollectionZipCode    TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CollectionZipCode2   TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CollectionPhone      TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);

-- one state abbreviation offered in the state lists
CREATE TABLE IF NOT EXISTS tbl_States (
    State                TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);

-- one land-use code and its description
CREATE TABLE IF NOT EXISTS tbl_LandUse (
    LandUse              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Desc1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);

-- one printer assignment: Letter or Receipt, and the device name
CREATE TABLE IF NOT EXISTS tbl_Printers (
    PrinterType          TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    DeviceName           TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PRIMARY KEY (PrinterType)
);

-- one comment kept on a bill, DateCreated is the text yyyy/mm/dd hh:mm:ss
CREATE TABLE IF NOT EXISTS TCComments (
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    DateCreated          TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Comments             TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS TCComments_BillNo ON TCComments (BillNo, DateCreated);

-- one tax certification issued; NotPrinted is 'Y' from its recording (which
-- takes its number) until its certificate has printed
CREATE TABLE IF NOT EXISTS TCCertification (
    District             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Ward                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Control              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SCBillNo             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Map                  TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CertNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CheckNo              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    AmountDue            MONEY NOT NULL DEFAULT 0,
    AmountPaid           MONEY NOT NULL DEFAULT 0,
    Company              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CertDate             DATE NOT NULL,
    NotPrinted           TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PRIMARY KEY (CertNo)
);

-- one certification fee check received (inserted without a column list,
-- so the columns are exactly these six)
CREATE TABLE IF NOT EXISTS TCTaxCertChecks (
    CertNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CertDate             DATE NOT NULL,
    CheckNo              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Company              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Amount               MONEY NOT NULL DEFAULT 0,
    CheckStatus          TEXT NOT NULL DEFAULT '' COLLATE NOCASE
);

-- one company that orders certifications (inserted without a column list,
-- so the columns are exactly these nine)
CREATE TABLE IF NOT EXISTS TCCompany (
    Name                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr1                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Addr2                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    City                 TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    State                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    ZipCode              TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Phone                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Fax                  TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    EMail                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    PRIMARY KEY (Name)
);

-- one receipt of the per-capita and occupation tax system that shares this
-- file, only read here
CREATE TABLE IF NOT EXISTS PCReceipt (
    BillNo               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    Recnum               TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    RDate                DATE NOT NULL,
    Payor                TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CheckNum             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SPayFlag             TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    CPerCapita           MONEY NOT NULL DEFAULT 0,
    DCPerCapita          MONEY NOT NULL DEFAULT 0,
    PCPerCapita          MONEY NOT NULL DEFAULT 0,
    COccupation          MONEY NOT NULL DEFAULT 0,
    DCOccupation         MONEY NOT NULL DEFAULT 0,
    PCOccupation         MONEY NOT NULL DEFAULT 0,
    TPerCapita           MONEY NOT NULL DEFAULT 0,
    DTPerCapita          MONEY NOT NULL DEFAULT 0,
    PTPerCapita          MONEY NOT NULL DEFAULT 0,
    TOccupation          MONEY NOT NULL DEFAULT 0,
    DTOccupation         MONEY NOT NULL DEFAULT 0,
    PTOccupation         MONEY NOT NULL DEFAULT 0,
    SPerCapita           MONEY NOT NULL DEFAULT 0,
    DSPerCapita          MONEY NOT NULL DEFAULT 0,
    PSPerCapita          MONEY NOT NULL DEFAULT 0,
    SOccupation          MONEY NOT NULL DEFAULT 0,
    DSOccupation         MONEY NOT NULL DEFAULT 0,
    PSOccupation         MONEY NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS PCReceipt_BillNo ON PCReceipt (BillNo, Recnum);
