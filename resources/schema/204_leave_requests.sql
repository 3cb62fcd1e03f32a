-- Employees' leave requests, and the code of each leave type that the time
-- sheets read: the days of an approved request are written into the
-- employee's time sheet as the day type of its leave's code (the first
-- letter of SHORT_KEY, "Z" for "PL"). LEAVE_CODE 0 is a leave of whole
-- days, 1 one full day, 2 the first and 3 the second half of one day.
ALTER TABLE PAYROLL_LEAVES
    ADD GRADE_ID SMALLINT,
    ADD SHORT_KEY CHAR(8);

CREATE TABLE PA_LEAVE_REQUESTS (
    ENTRY_ID BIGINT NOT NULL,
    EMPLOYEE_ID INTEGER NOT NULL,
    REQUEST_DATE DATE,
    APPROVAL_DATE DATE,
    FISCAL_YEAR INTEGER,
    LEAVE_ID SMALLINT,
    LEAVE_CODE SMALLINT DEFAULT 0,
    ACTUAL_DAYS SMALLINT,
    BEGIN_DATE DATE,
    END_DATE DATE,
    APPROVED_BY INTEGER,
    REASON VARCHAR(400),
    APPROVED SMALLINT DEFAULT 0,
    BRANCH_ID SMALLINT,
    ENTERED_BY INTEGER,
    ACTIVATE_NEW_SERVICE SMALLINT DEFAULT 0,
    RELEATED_REC_REF BIGINT,
    CONSTRAINT PK_PA_LEAVE_REQUESTS PRIMARY KEY (ENTRY_ID)
);
CREATE INDEX PA_LEAVE_REQUESTS_EMPLOYEE ON PA_LEAVE_REQUESTS (EMPLOYEE_ID, BEGIN_DATE);
