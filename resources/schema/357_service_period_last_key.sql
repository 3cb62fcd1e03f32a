-- The next-key service reads the highest key of a table with each key it
-- hands out: a descending index answers that for the service documents a
-- leave approval numbers one by one.
CREATE DESCENDING INDEX PA_SERVICE_PERIODS_LAST_KEY ON PA_SERVICE_PERIODS (PERIOD_ID);
