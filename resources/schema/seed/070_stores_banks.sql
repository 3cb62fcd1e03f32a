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
