-- The next-key service reads the highest key of a table with each key it
-- hands out: descending indexes answer that for the checks and the bank
-- wage lists a payment generation numbers one by one.
CREATE DESCENDING INDEX PA_PAYMENT_CHECKS_LAST_KEY ON PA_PAYMENT_CHECKS (CHECK_ID);
CREATE DESCENDING INDEX PA_BANK_WAGES_LISTS_LAST_KEY ON PA_BANK_WAGES_LISTS (TRANS_ID);
