-- A credit note sent to its customer by mail: 1 once the user said the
-- mail went out, as the other documents a list mails keep it.
ALTER TABLE CREDIT_NOTES ADD EMAILED SMALLINT;
