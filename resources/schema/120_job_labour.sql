-- What the labour costing of jobs reads and writes until the job-costing
-- and time-entry subsystems grow these tables with their own columns.
--
-- The cost centres of a job: the estimates and the actual labour and
-- material cost accumulated on the job and cost centre.
CREATE TABLE JOB_COSTS (
    JOB_ID BIGINT NOT NULL,
    COST_ID BIGINT NOT NULL,
    HOURS_ESTIMATE FLOAT,
    HOURS_COST_ESTIMATE NUMERIC(18,4),
    COST_ESTIMATE NUMERIC(18,4),
    REMARKS VARCHAR(400),
    LABOR_COST NUMERIC(18,4),
    MATERIAL_COST NUMERIC(18,4),
    CONSTRAINT PK_JOB_COSTS PRIMARY KEY (JOB_ID, COST_ID)
);

-- The hour items of an employee's worked day (WORKED_DATE a day number),
-- each on one job and cost centre: hours, the hourly rate and its factor.
-- LABOR_COSTED is 1 once the labour costing has booked the item, so that
-- no item is costed twice.
CREATE TABLE PA_WORKED_DAY_HOURS (
    WORKED_DATE INTEGER NOT NULL,
    EMPLOYEE_ID INTEGER NOT NULL,
    ITEM_NO SMALLINT NOT NULL,
    JOB_ID BIGINT,
    COST_ID BIGINT,
    WORKED_HOURS NUMERIC(18,4),
    RATE NUMERIC(18,4),
    RATE_FACTOR NUMERIC(18,4) DEFAULT 1,
    LABOR_COSTED SMALLINT DEFAULT 0 NOT NULL,
    CONSTRAINT PK_PA_WORKED_DAY_HOURS PRIMARY KEY (WORKED_DATE, EMPLOYEE_ID, ITEM_NO)
);
CREATE INDEX PA_WORKED_DAY_HOURS_JOB ON PA_WORKED_DAY_HOURS (JOB_ID, COST_ID, WORKED_DATE);
