-- The warehouses of the sample company, one in each branch, and the Jeddah
-- branch's bank on its account of category 1005 (the head office bank is
-- the ledger's).

INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID, BRANCH_MAIN_STORE, ADDRESS1, CITY, COUNTRY)
VALUES (1, 'Riyadh main warehouse|مستودع الرياض الرئيسي', 0, 1, 'Second Industrial City|المدينة الصناعية الثانية',
        'Riyadh|الرياض', 'Saudi Arabia|المملكة العربية السعودية');
INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID, BRANCH_MAIN_STORE, ADDRESS1, CITY, COUNTRY)
VALUES (2, 'Jeddah warehouse|مستودع جدة', 1, 1, 'Al Khumrah District|حي الخمرة', 'Jeddah|جدة',
        'Saudi Arabia|المملكة العربية السعودية');
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('STORES', 3);

INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, EXCHANGE_RATE, GLACCOUNT_ID, LAST_CHECK_DIGIT, CITY)
    SELECT 2, 'Jeddah branch bank|بنك فرع جدة', '20000000002', 1, 1, ACCOUNT_ID, 0, 'Jeddah|جدة'
    FROM ACCOUNTS WHERE FINANCIAL_ID = 1005 AND BRANCH_ID = 1;
UPDATE KEYS SET NEW_KEY = 3 WHERE TABLE_NAME = 'BANKS';

-- The card service the customers pay with (Mada and Visa, in riyals, into
-- the head office bank): its fee, 1.75 percent, goes to the card fees
-- category, an account of which each branch keeps.
INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL, "GROUP") VALUES (4550, 'Card fees|رسوم البطاقات', 4, 2, 1);
SET TERM ^ ;
EXECUTE BLOCK
AS
DECLARE VARIABLE BRANCH SMALLINT;
DECLARE VARIABLE KEY_ID BIGINT;
BEGIN
    SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ACCOUNTS' INTO :KEY_ID;
    FOR SELECT BRANCH_ID FROM BRANCHES ORDER BY BRANCH_ID INTO :BRANCH DO
    BEGIN
        INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)
            VALUES (:KEY_ID, '4550-' || LPAD(:BRANCH, 2, '0'), 4550, :BRANCH, '00000', 0);
        KEY_ID = KEY_ID + 1;
    END
    UPDATE KEYS SET NEW_KEY = :KEY_ID WHERE TABLE_NAME = 'ACCOUNTS';
END^
SET TERM ; ^
INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, BANK_ID, ACCOUNT_ID, FEE_RATE, CURRENCY_ID, DEBIT_CARD)
    SELECT 1, 'Mada and Visa cards|بطاقات مدى وفيزا', 0, 1, ACCOUNT_ID, 1.75, 1, 0
    FROM ACCOUNTS WHERE FINANCIAL_ID = 4550 AND BRANCH_ID = 0;
UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('CREDIT_CARDS', 2) MATCHING (TABLE_NAME);

-- The company's own purchase card (a Visa card in riyals, its number kept
-- as its last four digits): what it pays is owed on the card payable
-- category, an account of the head office.
INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL, "GROUP") VALUES (2150, 'Company card payable|مستحقات بطاقة الشركة', 2, 1, 1);
INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)
    SELECT NEW_KEY, '2150-00', 2150, 0, '00000', 0 FROM KEYS WHERE TABLE_NAME = 'ACCOUNTS';
UPDATE KEYS SET NEW_KEY = NEW_KEY + 1 WHERE TABLE_NAME = 'ACCOUNTS';
INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, ACCOUNT_ID, CARD_NO, "LIMIT", EXPIRE_DATE, CURRENCY_ID, DEBIT_CARD)
    SELECT 2, 'Company Visa card|بطاقة فيزا الشركة', 1, ACCOUNT_ID, '7788', 50000, '2030-12-31', 1, 0
    FROM ACCOUNTS WHERE FINANCIAL_ID = 2150 AND BRANCH_ID = 0;
UPDATE KEYS SET NEW_KEY = 3 WHERE TABLE_NAME = 'CREDIT_CARDS';
