-- The banks the sample employees are paid into and the social insurance
-- fund that receives both shares of the social insurance, with its account
-- at the second bank. The employees at work bank with the first bank, the
-- store keeper is paid in cash. The main branch's pay period pays from the
-- head office bank.
INSERT INTO BENEFICIARY_BANKS (BANK_ID, NAME, ADRESS1, CITY, COUNTRY, PHONE, EMAIL)
    VALUES (1, 'Al Waha Bank|بنك الواحة', 'King Fahd Road|طريق الملك فهد', 'Riyadh|الرياض',
            'Saudi Arabia|السعودية', '0112000100', 'payroll@alwaha-bank.example');
INSERT INTO BENEFICIARY_BANKS (BANK_ID, NAME, ADRESS1, CITY, COUNTRY, PHONE, EMAIL)
    VALUES (2, 'Gulf Savings Bank|بنك الخليج للادخار', 'Olaya Street|شارع العليا', 'Riyadh|الرياض',
            'Saudi Arabia|السعودية', '0112000200', 'service@gulf-savings.example');
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('BENEFICIARY_BANKS', 3);

INSERT INTO BENEFICIAIES (BENEFICIARY_ID, NAME, BANK_ID, IBAN_NO, CURRENCY_ID, CITY, COUNTRY, PHONE, CONTACT_METHOD)
    VALUES (1, 'Social Insurance Fund|صندوق التأمينات الاجتماعية', 2, 'SA4420000001234567891234', 1, 'Riyadh|الرياض',
            'Saudi Arabia|السعودية', '0112000300', 1);
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('BENEFICIAIES', 2);

UPDATE PA_SALARY_HEADS SET BENEFICIARY_ID = 1 WHERE HEAD_ID IN (3, 4);

UPDATE EMPLOYEES SET BANK_ID = 1, BANK_ACCOUNT = 'SA03100000000000000' || (1000 + EMPLOYEE_ID)
    WHERE TERMINATED = 0 AND EMPLOYEE_ID <> 5;
UPDATE EMPLOYEES SET BANK_ID = 0, BANK_ACCOUNT = NULL WHERE EMPLOYEE_ID = 5;

UPDATE PA_PAY_PERIODS SET BANK_ID = 1 WHERE PERIOD_ID = 1;
