-- The general ledger: financial categories, accounts, funds, journal
-- vouchers with their items, the ledger and transaction-class tables,
-- voucher templates, links between records, owners' drawings and contacts.

-- FINANCIAL, FUNDS and ACCOUNTS are made with their keys and list columns by
-- 070_lookup_tables.sql; the ledger's other columns are added here.

-- The financial categories: the kind of money an account holds. CLASS: 1
-- assets, 2 liabilities, 3 revenue, 4 expense, 5 equity; NORMAL: 1 credit,
-- 2 debit; GROUP: 1 normal, 2 clearing, 3 contra account. For each class c
-- the numbers c990 to c999 are kept for categories the program relies on.
-- FINANCIAL: as 070_lookup_tables.sql makes it.

-- The funds, a component of account numbers.
ALTER TABLE FUNDS
    ALTER COLUMN DESCRIPTION TYPE VARCHAR(200);

-- The general-ledger accounts: a financial category taken for a branch and
-- its components. ACCOUNT_NAME is the account number, laid out as the
-- account's own ACCOUNT_SIGNATURE (the company's COMPONENT_LOCATION when
-- the account was made) says. No two accounts share a number.
ALTER TABLE ACCOUNTS
    ALTER COLUMN ACCOUNT_NAME SET NOT NULL,
    ALTER COLUMN ACCOUNT_SIGNATURE SET NOT NULL,
    ADD SUSPENDED SMALLINT,
    ADD CONSTRAINT FK_ACCOUNTS_FINANCIAL FOREIGN KEY (FINANCIAL_ID) REFERENCES FINANCIAL (FINANCIAL_ID) ON UPDATE CASCADE;
CREATE UNIQUE INDEX ACCOUNTS_NAME ON ACCOUNTS (ACCOUNT_NAME);

-- The ledgers (LEDGER_ID: 1 general ledger, 2 payables, 3 receivables, 4
-- inventory, 8 payroll, 9 job costing, 10 point of sale) and their
-- transaction classes (the ledger times 100 plus a number) that users add
-- beside the built-in ones.
CREATE TABLE TRANSACTION_LEDGERS (
    LEDGER_ID SMALLINT NOT NULL,
    DESCRIPTION VARCHAR(400) NOT NULL,
    CONSTRAINT PK_TRANSACTION_LEDGERS PRIMARY KEY (LEDGER_ID)
);

CREATE TABLE TRANSACTION_CLASSES (
    CLASS_ID SMALLINT NOT NULL,
    LEDGER_ID SMALLINT NOT NULL,
    DESCRIPTION VARCHAR(400) NOT NULL,
    CONSTRAINT PK_TRANSACTION_CLASSES PRIMARY KEY (CLASS_ID)
);

-- The journal vouchers. Amounts are signed: debit positive, credit
-- negative; DEBIT_AMOUNT and CREDIT_AMOUNT are the sums of the positive and
-- of the negative item amounts (CREDIT_AMOUNT is negative). FISCAL_YEAR is
-- the day number of the fiscal year's first day; PERIOD the end date of the
-- voucher's period. POSTED is 0 until the voucher is posted, then 1.
CREATE TABLE JOURNAL_VOUCHERS (
    VOUCHER_ID BIGINT NOT NULL,
    PERIOD DATE,
    PERIOD_NO SMALLINT,
    FISCAL_YEAR INTEGER,
    ENTERED_ON TIMESTAMP,
    DESCRIPTION VARCHAR(400),
    SOURCE_KEY BIGINT,
    LEDGER_ID SMALLINT,
    SUB_LEDGER SMALLINT,
    CLASS_ID SMALLINT,
    EMPLOYEE_ID INTEGER,
    ORIGINATOR INTEGER,
    BRANCH_ID SMALLINT,
    BR_DEP_ID SMALLINT,
    BR_DIV_ID SMALLINT,
    AUTO_REVERSE SMALLINT,
    POSTED SMALLINT DEFAULT 0 NOT NULL,
    DEBIT_AMOUNT NUMERIC(18,4),
    CREDIT_AMOUNT NUMERIC(18,4),
    IMPORTED SMALLINT,
    REVERSAL_GL_TRANS_ID BIGINT,
    ALLOCATIONAL_GL_TRANS_ID BIGINT,
    CONSTRAINT PK_JOURNAL_VOUCHERS PRIMARY KEY (VOUCHER_ID)
);
CREATE DESCENDING INDEX JOURNAL_VOUCHERS_BRANCH ON JOURNAL_VOUCHERS (BRANCH_ID, VOUCHER_ID);
-- The next-key service reads the highest key of the table with each key it
-- hands out: a descending index answers that without reading the table.
CREATE DESCENDING INDEX JOURNAL_VOUCHERS_LAST_KEY ON JOURNAL_VOUCHERS (VOUCHER_ID);
CREATE INDEX JOURNAL_VOUCHERS_FISCAL_YEAR ON JOURNAL_VOUCHERS (FISCAL_YEAR);

-- The lines of a voucher, numbered from 1. A voucher or an account that
-- still has items cannot be deleted; a change of a voucher's or an
-- account's key follows into its items (a voucher may be written under a
-- temporary key and renumbered by one update of its header).
CREATE TABLE JOURNAL_VOUCHER_ITEMS (
    VOUCHER_ID BIGINT NOT NULL,
    ITEM_NO INTEGER NOT NULL,
    ACCOUNT_ID BIGINT NOT NULL,
    AMOUNT NUMERIC(18,4),
    CONSTRAINT PK_JOURNAL_VOUCHER_ITEMS PRIMARY KEY (VOUCHER_ID, ITEM_NO),
    CONSTRAINT JVITEM_JVID FOREIGN KEY (VOUCHER_ID) REFERENCES JOURNAL_VOUCHERS (VOUCHER_ID)
        ON UPDATE CASCADE ON DELETE NO ACTION,
    CONSTRAINT JVITEM_ACCID FOREIGN KEY (ACCOUNT_ID) REFERENCES ACCOUNTS (ACCOUNT_ID)
        ON UPDATE CASCADE ON DELETE NO ACTION
);

-- A voucher stored without a sub-ledger takes its class as sub-ledger.
SET TERM ^ ;
CREATE TRIGGER ADD_SUB_LEDGER FOR JOURNAL_VOUCHERS BEFORE INSERT
AS
BEGIN
    IF (NEW.SUB_LEDGER IS NULL AND NEW.CLASS_ID IS NOT NULL) THEN
        NEW.SUB_LEDGER = NEW.CLASS_ID;
END^
SET TERM ; ^

-- Voucher templates: a description and its contact, kept for new vouchers.
CREATE TABLE JOR_VOCH_TMPLETS (
    CONTACT_ID BIGINT NOT NULL,
    DESCRIPTION VARCHAR(400),
    NAME VARCHAR(100),
    LAST_NAME VARCHAR(100),
    LEDGER_ID SMALLINT,
    SUB_LEDGER SMALLINT,
    NOTES VARCHAR(1200),
    CONSTRAINT PK_JOR_VOCH_TMPLETS PRIMARY KEY (CONTACT_ID)
);

-- Vouchers that one ledger's posting wrote into another ledger's accounts.
CREATE TABLE LEDGERS_JOR_VOUCHERS (
    ENTRY_ID BIGINT NOT NULL,
    VOUCHER_ID BIGINT,
    LEDGER_ID SMALLINT,
    ACCOUNT_ID BIGINT,
    AMOUNT NUMERIC(18,4),
    CONSTRAINT PK_LEDGERS_JOR_VOUCHERS PRIMARY KEY (ENTRY_ID)
);

-- Links between records: the record MY_REC_ID of kind I_AM_TBL produced the
-- record RELEATED_REC of kind RELEATED_TBL (25 a journal voucher, 20 a
-- vendor invoice, ...). ENTRY_ID numbers the links per RELEATED_TBL.
CREATE TABLE RECORDS_RELEATED_TO_ME (
    ENTRY_ID BIGINT NOT NULL,
    I_AM_TBL SMALLINT,
    MY_REC_ID BIGINT,
    RELEATED_TBL SMALLINT NOT NULL,
    RELEATED_REC BIGINT NOT NULL,
    CONSTRAINT PK_RECORDS_RELEATED_TO_ME PRIMARY KEY (ENTRY_ID, RELEATED_TBL, RELEATED_REC)
);
CREATE INDEX RECORDS_RELEATED_OWNER ON RECORDS_RELEATED_TO_ME (I_AM_TBL, MY_REC_ID);

-- Money the owners draw out of the business, each drawing with its voucher.
CREATE TABLE MONEY_DRAWS (
    ENTRY_ID BIGINT NOT NULL,
    DRAW_DATE DATE,
    AMOUNT NUMERIC(18,4),
    BANK_ACC_ID BIGINT NOT NULL,
    CHECK_NO VARCHAR(120),
    REMARKS VARCHAR(600),
    POSTED SMALLINT,
    VOUCHER_ID BIGINT,
    CONSTRAINT PK_MONEY_DRAWS PRIMARY KEY (ENTRY_ID)
);

-- Contact persons of customers (CONTACT_TYPE 1), vendors (2) and shippers
-- (3); COMPANY_ID is that party's key.
CREATE TABLE CONTACTS (
    CONTACT_ID BIGINT NOT NULL,
    NAME VARCHAR(100),
    LAST_NAME VARCHAR(100),
    TITLE VARCHAR(30),
    JOB_TITLE VARCHAR(100),
    DEPARTMENT VARCHAR(100),
    PHONE VARCHAR(30),
    MOBILE VARCHAR(30),
    FAX VARCHAR(30),
    E_MAIL VARCHAR(100),
    ADDRESS1 VARCHAR(100),
    ADDRESS2 VARCHAR(100),
    CITY VARCHAR(60),
    STATE VARCHAR(60),
    ZIP VARCHAR(20),
    COUNTRY VARCHAR(60),
    COUNTRY_CODE SMALLINT,
    FEMALE SMALLINT,
    BRANCH_ID SMALLINT,
    COMPANY_ID BIGINT,
    CONTACT_TYPE SMALLINT,
    CONSTRAINT PK_CONTACTS PRIMARY KEY (CONTACT_ID)
);
