-- The sample company of the sample database images ("ENGLISH_DB",
-- "ARABIC_DB"): one company with its head office and a branch. Its texts
-- are written in both languages, English first, as 'Riyadh|الرياض': the
-- image of each language keeps its own half (make_sample_book). The
-- scripts of this folder run in the order of their names after every
-- schema script; each subsystem adds its sample rows to the script of its
-- area or to a script of its own, keeping KEYS one past the highest key it
-- uses. Documents, vouchers, balances and stock are never written here:
-- make_sample_book saves and posts them through the program.
-- Countries are kept as codes of the country list (resources/data), here
-- and in every script of this folder: 682 is Saudi Arabia.

INSERT INTO COMPANY (BOOK_LOCATION, NAME, ADDRESS1, CITY, COUNTRY, PHONE, EMAIL_USER, REGISTRATION_ID, TAX_NO,
                     BRANCH_TYPE, COMPONENT_LOCATION, COMPONENT_SEPERATOR, MAIN_ACTIVITY, LOG_ERRORS, AUTO_BACKUP,
                     COST_CALC_METHOD, HEADER_FILE_EXT, FOOTER_FILE_EXT, HOURLY_GRADE_LIMITS, BACKUP_PERIODS,
                     BACKUP_SETS, COUNTRY_CODE, SALARIED_LEAVE_ALLOWED_TO_CARRY, HOURLY_LEAVE_ALLOWED_TO_CARRY,
                     MNGMNT_LEAVE_ALLOWED_TO_CARRY)
VALUES ('DEMO', 'Sample Trading Company|الشركة النموذجية للتجارة', 'Olaya Street 12|شارع العليا 12', 'Riyadh|الرياض',
        'Saudi Arabia|السعودية', '+966115550100', 'info@sample-trading.example', '1010123456', '300123456700003',
        1, '00000', '00000', 0, 1, 1, 1, 'bmp', 'bmp', 0, 1, 3, 682, 120, 96, 160);

-- Both branches keep their books in the company currency; each has an
-- account of the inter-branch categories (9000 current, 9100 stock moved,
-- 9200 branch income: see the ledger's rows) and its document prefixes.
INSERT INTO BRANCHES (BRANCH_ID, NAME, ADDRESS1, CITY, COUNTRY, PHONE, BRANCH_MANAGER, FIRST_DAY_OF_THE_WEEK,
                      MONTH_OF_30_DAYS, WEEKLY_HOURS, WEEKLY_WORK_DAYS_COUNT, OVERHEAD_TYPE, OVERHEAD_RATE,
                      HEADER_FILE_EXT, FOOTER_FILE_EXT, REPORT_TO_WORK_AT, REPORT_OFF_WORK_AT, INCLUDE_COMMISION,
                      REMOVE_COMMISION_FROM_INCOME, REMOVE_INCOME_TAX_FROM_INCOME, RESTRECT_VIEW_TO_DEPARTMENT,
                      USE_MINIMUM_PRESENT_TIME, COUNTRY_CODE, LUNCH_BREAK_MINUTES, CURRENCY_ID, INT_DEP_TRANS_COMM_RATE,
                      BRANCH_TRANSACTIION_ACC, STOCK_MOVEMENT_ACC, BRANCH_INCOME_ACC, INV_PREFIX, OFFER_PREFIX,
                      PUR_ORD_PREFIX, RFQ_PREFIX, DEL_NOTE_PREFIX, PICKUP_PREFIX)
VALUES (0, 'Main Branch|الفرع الرئيسي', 'Olaya Street 12|شارع العليا 12', 'Riyadh|الرياض', 'Saudi Arabia|السعودية',
        '+966115550100', 1, 1, 1, 40, 5, 1, 1, 'bmp', 'bmp', '08:00:00', '17:00:00', 0, 0, 0, 0, 0, 682, 60, 1, 0,
        9000, 9100, 9200, 'RIN', 'ROF', 'RPO', 'RRQ', 'RDN', 'RPU');
INSERT INTO BRANCHES (BRANCH_ID, NAME, ADDRESS1, CITY, COUNTRY, PHONE, BRANCH_MANAGER, FIRST_DAY_OF_THE_WEEK,
                      MONTH_OF_30_DAYS, WEEKLY_HOURS, WEEKLY_WORK_DAYS_COUNT, OVERHEAD_TYPE, OVERHEAD_RATE,
                      HEADER_FILE_EXT, FOOTER_FILE_EXT, REPORT_TO_WORK_AT, REPORT_OFF_WORK_AT, INCLUDE_COMMISION,
                      REMOVE_COMMISION_FROM_INCOME, REMOVE_INCOME_TAX_FROM_INCOME, RESTRECT_VIEW_TO_DEPARTMENT,
                      USE_MINIMUM_PRESENT_TIME, COUNTRY_CODE, LUNCH_BREAK_MINUTES, CURRENCY_ID, INT_DEP_TRANS_COMM_RATE,
                      BRANCH_TRANSACTIION_ACC, STOCK_MOVEMENT_ACC, BRANCH_INCOME_ACC, INV_PREFIX, OFFER_PREFIX,
                      PUR_ORD_PREFIX, RFQ_PREFIX, DEL_NOTE_PREFIX, PICKUP_PREFIX)
VALUES (1, 'Jeddah Branch|فرع جدة', 'Tahlia St 40|شارع التحلية 40', 'Jeddah|جدة', 'Saudi Arabia|السعودية',
        '+966125550200', 7, 1, 1, 40, 5, 1, 1, 'bmp', 'bmp', '08:00:00', '17:00:00', 0, 0, 0, 0, 0, 682, 60, 1, 0,
        9000, 9100, 9200, 'JIN', 'JOF', 'JPO', 'JRQ', 'JDN', 'JPU');

INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (1, 'Administration|الإدارة');
INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (2, 'Accounts|الحسابات');
INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (3, 'Sales|المبيعات');
INSERT INTO DEPARTMENTS (DEPARTMENT_ID, DESCRIPTION) VALUES (4, 'Warehouse|المستودع');

INSERT INTO DIVISIONS (DIVISION_ID, DESCRIPTION) VALUES (1, 'Retail|التجزئة');
INSERT INTO DIVISIONS (DIVISION_ID, DESCRIPTION) VALUES (2, 'Wholesale|الجملة');

INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME, CLASS, HEAD_ID, BULDING, ROOM, PHONE)
VALUES (1, 0, 'Administration|الإدارة', 1, 1, 'Head office|المكتب الرئيسي', '101', '+966115550101');
INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME, CLASS, HEAD_ID, BULDING, ROOM, PHONE)
VALUES (2, 0, 'Accounts|الحسابات', 2, 2, 'Head office|المكتب الرئيسي', '102', '+966115550102');
INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME, CLASS, HEAD_ID, BULDING, ROOM, PHONE)
VALUES (3, 0, 'Sales|المبيعات', 3, 3, 'Show room|صالة العرض', '1', '+966115550103');
INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME, CLASS, HEAD_ID, BULDING, ROOM, PHONE)
VALUES (4, 0, 'Warehouse|المستودع', 4, 5, 'Store|المستودع', '1', '+966115550104');

INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME, CLASS, HEAD_ID, BULDING, ROOM, PHONE)
VALUES (5, 1, 'Sales|المبيعات', 3, 7, 'Show room|صالة العرض', '1', '+966125550201');
INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME, CLASS, HEAD_ID, BULDING, ROOM, PHONE)
VALUES (6, 1, 'Warehouse|المستودع', 4, 7, 'Store|المستودع', '1', '+966125550202');

INSERT INTO BRANCH_DIVISIONS (DIV_ID, BRANCH_ID, NAME, CLASS, HEAD_ID) VALUES (1, 0, 'Retail|التجزئة', 1, 3);
INSERT INTO BRANCH_DIVISIONS (DIV_ID, BRANCH_ID, NAME, CLASS, HEAD_ID) VALUES (2, 0, 'Wholesale|الجملة', 2, 4);

INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('BRANCHES', 2);
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('DEPARTMENTS', 5);
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('DIVISIONS', 3);
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('BRANCH_DEPARTMENTS', 7);
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('BRANCH_DIVISIONS', 3);
