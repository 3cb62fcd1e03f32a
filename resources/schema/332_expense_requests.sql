-- An increase keeps who entered it, so that he cannot approve it himself,
-- and whether its new pay was written into the employee's record.
ALTER TABLE PA_EMP_INCREASES
    ADD ENTERED_BY INTEGER,
    ADD PAY_APPLIED SMALLINT DEFAULT 0;
-- Assignments and reimbursements paid with the salary keep the pay period
-- whose salary run paid them: later runs sum them no more.
ALTER TABLE PA_ASSIGNMENTS ADD PAID_PERIOD_ID BIGINT;
ALTER TABLE PA_WORK_EXP_REQUESTS ADD PAID_PERIOD_ID BIGINT;
-- A document picture belongs to one request: 222 an assignment, 217 a
-- reimbursement, with its key in ENTRY_ID.
ALTER TABLE EMP_EXP_DOCUMENTS ADD REQUEST_KIND SMALLINT;
CREATE INDEX EMP_EXP_DOCUMENTS_REQUEST ON EMP_EXP_DOCUMENTS (REQUEST_KIND, ENTRY_ID);
