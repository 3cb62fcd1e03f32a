-- The pay periods of a branch as the ledger and the job costing read them
-- (the payroll runs add their own columns): the kind of period, its last
-- day (a day number, as START_DATE is a date for the lookup lists), the
-- end date of the ledger period it posts into, its fiscal year (a day
-- number) and its state (0 or null open, 1 leaves processed, 2 salaries
-- processed, 3 posted and closed, 5 payments posted).
ALTER TABLE PA_PAY_PERIODS
    ADD PERIOD_TYPE SMALLINT,
    ADD LAST_DATE INTEGER,
    ADD PERIOD DATE,
    ADD FISCAL_YEAR INTEGER,
    ADD POSTED SMALLINT;

-- Per pay period and employee: the labour charged to work in process
-- (WIP_AMOUNT, written by the job costing's labour posting) and to factory
-- overhead (FOH_AMOUNT); the payroll runs add the day counts.
CREATE TABLE PA_SALARY_DETAILS (
    PERIOD_ID BIGINT NOT NULL,
    EMPLOYEE_ID INTEGER NOT NULL,
    WIP_AMOUNT NUMERIC(18,4),
    FOH_AMOUNT NUMERIC(18,4),
    CONSTRAINT PK_PA_SALARY_DETAILS PRIMARY KEY (PERIOD_ID, EMPLOYEE_ID)
);
