-- The runs of a pay period. An employee's head may repay a loan: LOAN_ID
-- names it, and the posting credits the head's amount of the period to
-- that loan. A posting whose closing steps failed after its commit marks
-- its period with CLOSING_PENDING 1 until they are written.
ALTER TABLE PA_EMP_SALARY_HEADS
    ADD LOAN_ID BIGINT;
ALTER TABLE PA_PAY_PERIODS
    ADD CLOSING_PENDING SMALLINT DEFAULT 0;

-- Adds AMOUNT to what the loan has been repaid, only while TOTAL_PAID still
-- holds the value read (null counts as 0): a loan changed in between keeps
-- its value. A loan that does not exist changes nothing.
SET TERM ^ ;
CREATE PROCEDURE DECREASE_EMP_ADVANCE (LOANID BIGINT, AMOUNT NUMERIC(18,4))
AS
DECLARE VARIABLE OLD_PAID NUMERIC(18,4);
BEGIN
    SELECT TOTAL_PAID FROM PA_EMP_LOANS WHERE LOAN_ID = :LOANID INTO :OLD_PAID;
    UPDATE PA_EMP_LOANS SET TOTAL_PAID = COALESCE(:OLD_PAID, 0) + :AMOUNT
        WHERE LOAN_ID = :LOANID AND (TOTAL_PAID = :OLD_PAID OR (TOTAL_PAID IS NULL AND :OLD_PAID IS NULL));
END^
SET TERM ; ^

GRANT SELECT, UPDATE (TOTAL_PAID) ON PA_EMP_LOANS TO PROCEDURE DECREASE_EMP_ADVANCE;
