-- The employees. Every user of the program is an employee; one with a login
-- of his own is also a user of the database server under USER_ID.
CREATE TABLE EMPLOYEES (
    EMPLOYEE_ID INTEGER NOT NULL,
    LAST_NAME VARCHAR(30),
    -- The first name.
    NAME VARCHAR(100),
    ADDRESS1 VARCHAR(30),
    ADDRESS2 VARCHAR(30),
    CITY VARCHAR(30),
    ZIP_CODE VARCHAR(30),
    HOME_PHONE VARCHAR(15),
    MOBILE VARCHAR(15),
    EMAIL VARCHAR(100),
    NATIONALITY VARCHAR(100),
    IDINTIY_NO VARCHAR(30),
    PASSPORT_NO VARCHAR(30),
    INCOME_TAX_REF_ID VARCHAR(30),
    DIRECTIVE_ID VARCHAR(30),
    BIRTH_DATE DATE,
    DEPARTMENT_ID SMALLINT,
    DIVISION_ID SMALLINT,
    HIRE_DATE DATE,
    TERMINATION_DATE DATE,
    WORK_PHONE VARCHAR(15),
    WORK_MOBILE VARCHAR(15),
    PHONE_EXT VARCHAR(4),
    DESIGNATION INTEGER,
    REASON VARCHAR(30),
    BANK_ACCOUNT VARCHAR(30),
    PAYMENT_METHOD SMALLINT,
    BRANCH VARCHAR(30),
    ACCOUNT_NO VARCHAR(30),
    -- Never the password itself: a salted PBKDF2 hash written as
    -- "pbkdf2-sha256$<iterations>$<salt-base64>$<hash-base64>" (about 90
    -- characters with a 16-byte salt and a 32-byte hash; room is left for
    -- a longer salt or another algorithm).
    PASWRD VARCHAR(200),
    -- The employee's access profile: 1 user, 2 division, 3 department,
    -- 4 branch, 5 company records.
    ACCESS_PROFILES INTEGER,
    -- 0 no access to the database, 1 view access, 2 access as given,
    -- 3 branch access, 4 global access; -1 for a new employee.
    SECURITY_LEVEL INTEGER NOT NULL,
    -- The login; while it equals the text of EMPLOYEE_ID the employee has no
    -- login and no server user of his own.
    USER_ID VARCHAR(10) NOT NULL,
    OCCOUPATION VARCHAR(100),
    ORIGIN_COUNTRY VARCHAR(100),
    BRANCH_ID SMALLINT,
    EMPLOYMENT_TYPE INTEGER,
    HOURLY_RATE NUMERIC(18,4),
    BROUGHT_FORWARD SMALLINT,
    WORK_SERVICE_DAYS_COUNTING SMALLINT,
    TICKET_PER_YEAR SMALLINT,
    TAKEN_LTD SMALLINT,
    BALANCE_EOY SMALLINT,
    FUND_ID BIGINT,
    COST_ID BIGINT,
    -- The mail password is in MAIL_PASSWORDS, which no user reads.
    PAY_PERIOD SMALLINT,
    LAST_PAY_DATE DATE,
    END_EMPLOYMENT_DATE DATE,
    JOB_TITLE VARCHAR(30),
    TITLE CHAR(5),
    JOB_DESCRIPTION SMALLINT,
    SALARY_EXPENSE_TYPE INTEGER,
    PAYROLL_WAGE_TYPE SMALLINT,
    PAY_SLIP_DELIVERY SMALLINT,
    SALARY NUMERIC(18,4),
    COMMISSION NUMERIC(18,4),
    TERMINATION_REASON VARCHAR(300),
    EXEMPT_FROM_TAXES SMALLINT,
    EXEMPT_FROM_INSURANCE SMALLINT,
    EXTRA_TIME_AS_RATE SMALLINT,
    PERMANENT_EMPLOYEE SMALLINT,
    TERMINATED SMALLINT,
    -- 0 not active, 1 active, 2 assignment, 3 paid leave, 4 unpaid leave.
    STATUS SMALLINT,
    GRADE_ID SMALLINT,
    FEMALE SMALLINT,
    APPLIC_ACCESS INTEGER,
    ONDUTY_RATE DOUBLE PRECISION,
    BANK_ID INTEGER,
    BLOOD_TYPE CHAR(4),
    DRIVING_LIC_NO VARCHAR(15),
    DRIVING_LIC_NO_EXP_DATE DATE,
    IDENTITY_EXP_DATE DATE,
    PASSPORT_EXP_DATE DATE,
    SOCIAL_SECURITY_NO VARCHAR(15),
    SECURITY_PROFILE INTEGER,
    COUNTRY_CODE SMALLINT,
    -- The report groups the employee may run, one bit per group (1 creditor,
    -- 2 debtor, 4 general ledger, 8 stock, 16 sales, 32 purchasing, 64 point
    -- of sale, 128 user, 256 utility reports): kept apart from
    -- ACCESS_PROFILES so that setting one never changes the other.
    REPORT_ACCESS INTEGER,
    CONSTRAINT PK_EMPLOYEES PRIMARY KEY (EMPLOYEE_ID)
);
