-- The sample company's employees. Their logins carry no password: PASWRD
-- stays empty, so nobody can log in as one of them until the administrator
-- sets a password, and a sample book made on a database server gives their
-- server users a random password and leaves them inactive until then. The
-- first-run set-up makes one of them, or a new employee, the manager.
-- Security levels: 4 global, 3 branch, 2 as given, 1 view only; SECURITY_PROFILE
-- 0 means no application (no login to the database at all).
-- The first row's texts are cast to VARCHAR: a UNION of bare text literals
-- is of type CHAR as long as the longest one, and would store the shorter
-- logins and names padded with blanks, which no typed login matches.

-- Nora, the last, was terminated; James has no login of his own.
-- COUNTRY_CODE (the nationality country) and ORIGIN_COUNTRY_CODE are codes of
-- the country list: 682 Saudi Arabia, 400 Jordan, 826 United Kingdom, 818 Egypt.
INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, SECURITY_PROFILE,
    ACCESS_PROFILES, APPLIC_ACCESS, BRANCH_ID, DEPARTMENT_ID, DIVISION_ID, STATUS, TERMINATED, JOB_TITLE,
    EMAIL, HIRE_DATE, BIRTH_DATE, NATIONALITY, ORIGIN_COUNTRY_CODE, EMPLOYMENT_TYPE, PERMANENT_EMPLOYEE,
    PAYROLL_WAGE_TYPE, PAY_PERIOD, PAYMENT_METHOD, SALARY, HOURLY_RATE, FEMALE, EXEMPT_FROM_TAXES,
    EXEMPT_FROM_INSURANCE, EXTRA_TIME_AS_RATE, SALARY_EXPENSE_TYPE, WORK_SERVICE_DAYS_COUNTING, COUNTRY_CODE,
    BALANCE_EOY, TERMINATION_DATE, TERMINATION_REASON)
SELECT 1, CAST('Khalid|خالد' AS VARCHAR(100)), CAST('Al-Harbi|الحربي' AS VARCHAR(30)), CAST('KHALID' AS VARCHAR(10)), 4, 4, 0,
    1, 0, 1, NULL, 1, 0, CAST('General Manager|المدير العام' AS VARCHAR(30)), CAST('khalid@sample-trading.example' AS VARCHAR(100)),
    '2015-03-01', '1978-06-15', CAST('Saudi|سعودي' AS VARCHAR(100)), 682, 1, 1, 3, 1, 3, 25000, 0, 0,
    0, 0, 1, 0, 1, 682, 0, NULL, CAST(NULL AS VARCHAR(300)) FROM RDB$DATABASE
UNION ALL SELECT 2, 'سارة', 'القحطاني', 'SARA', 3, 4, 0, 1, 0, 2, NULL, 1, 0, 'Chief Accountant|رئيس الحسابات',
    'sara@sample-trading.example', '2017-09-10', '1985-02-20', 'Saudi|سعودية', 682, 1, 1, 1, 1, 3, 14000, 0, 1,
    0, 0, 1, 0, 1, 682, 0, NULL, NULL FROM RDB$DATABASE
UNION ALL SELECT 3, 'Omar|عمر', 'Haddad|حداد', 'OMAR', 2, 64, 0, 64, 0, 3, 1, 1, 0, 'Sales Supervisor|مشرف المبيعات',
    'omar@sample-trading.example', '2019-01-15', '1990-11-02', 'Jordanian|أردني', 400, 1, 1, 1, 1, 3, 9000, 0,
    0, 0, 0, 1, 0, 1, 400, 0, NULL, NULL FROM RDB$DATABASE
UNION ALL SELECT 4, 'ليلى', 'الدوسري', 'LAYLA', 1, 128, 0, 128, 0, 3, 2, 1, 0, 'Sales Analyst|محلل المبيعات',
    'layla@sample-trading.example', '2021-05-02', '1995-08-30', 'Saudi|سعودية', 682, 1, 1, 1, 1, 3, 7500, 0, 1,
    0, 0, 1, 0, 1, 682, 0, NULL, NULL FROM RDB$DATABASE
UNION ALL SELECT 5, 'James|جيمس', 'Carter|كارتر', '5', -1, 0, 0, 0, 0, 4, NULL, 1, 0, 'Store Keeper|أمين المستودع', NULL, '2020-07-20',
    '1988-04-12', 'British|بريطاني', 826, 1, 1, 2, 1, 3, 0, 45.5, 0, 0, 0, 1, 0, 1, 826, 0, NULL, NULL
    FROM RDB$DATABASE
UNION ALL SELECT 6, 'Nora|نورة', 'Salem|سالم', 'NORA', 2, 4, 0, 4, 0, 2, NULL, 0, 1, 'Accountant|محاسبة', NULL, '2016-02-01',
    '1987-12-05', 'Egyptian|مصرية', 818, 1, 1, 1, 1, 3, 8000, 0, 1, 0, 0, 1, 0, 1, 818, 0, '2023-06-30',
    'Resigned|استقالة' FROM RDB$DATABASE;

-- Faisal manages the Jeddah branch.
INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, SECURITY_PROFILE,
    ACCESS_PROFILES, APPLIC_ACCESS, BRANCH_ID, DEPARTMENT_ID, DIVISION_ID, STATUS, TERMINATED, JOB_TITLE,
    EMAIL, HIRE_DATE, BIRTH_DATE, NATIONALITY, ORIGIN_COUNTRY_CODE, EMPLOYMENT_TYPE, PERMANENT_EMPLOYEE,
    PAYROLL_WAGE_TYPE, PAY_PERIOD, PAYMENT_METHOD, SALARY, HOURLY_RATE, FEMALE, EXEMPT_FROM_TAXES,
    EXEMPT_FROM_INSURANCE, EXTRA_TIME_AS_RATE, SALARY_EXPENSE_TYPE, WORK_SERVICE_DAYS_COUNTING, COUNTRY_CODE,
    BALANCE_EOY)
VALUES (7, 'فيصل', 'العتيبي', 'FAISAL', 3, 4, 0, 1, 1, 5, NULL, 1, 0, 'Branch Manager|مدير الفرع', 'faisal@sample-trading.example',
    '2018-04-01', '1982-09-14', 'Saudi|سعودي', 682, 1, 1, 3, 1, 3, 16000, 0, 0, 0, 0, 1, 0, 1, 682, 0);

-- The manager may use every application.
INSERT INTO EMPLOYEE_AUTHORITY (EMPLOYEE_ID, APPLICATION_ID, VIEW_PRIV, INSERT_PRIV, DELETE_PRIV, UPDATE_PRIV,
                                REFERENCE_PRIV, INSERTING_AUTH, DELETING_AUTH, UPDATING_AUTH, REFERENCING_AUTH)
VALUES (1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1);

INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('EMPLOYEES', 8);
