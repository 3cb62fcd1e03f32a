-- A leave request counts half days: the first or second half of one day
-- charges 0.5 of the leave balance.
ALTER TABLE PA_LEAVE_REQUESTS ALTER COLUMN ACTUAL_DAYS TYPE NUMERIC(9,2);
