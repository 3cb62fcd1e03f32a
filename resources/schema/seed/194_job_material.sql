-- The work-in-process account of the foundations job on the building
-- materials cost centre, which the sample's material request for that job
-- is posted to (made here unless the job accounts were generated already).
SET TERM ^ ;
EXECUTE BLOCK
AS
DECLARE VARIABLE KEY_ID BIGINT;
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM ACCOUNTS WHERE ACCOUNT_NAME = '1350-00-01-1002')) THEN
    BEGIN
        SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ACCOUNTS' INTO :KEY_ID;
        INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID, COST_ID, ACCOUNT_SIGNATURE, SUSPENDED)
            VALUES (:KEY_ID, '1350-00-01-1002', 1350, 0, 1, 1002, '45000', 0);
        UPDATE KEYS SET NEW_KEY = :KEY_ID + 1 WHERE TABLE_NAME = 'ACCOUNTS';
    END
END^
SET TERM ; ^
