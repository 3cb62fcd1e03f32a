-- The main branch's open pay period of this month, ready for its runs: a
-- regular period of no amount yet, and its time sheets complete for each
-- working employee paid monthly: eight hours present on each working day,
-- the weekend (Saturday and Sunday, the branch's week of five days from
-- Monday) marked as such. Khalid's first two days, on the foundations, are
-- there already. The company accrues no leave pay: the leave days paid
-- stay in the salaries and wages expense, which the leave categories name
-- (so that the salary run's release of leave pay moves nothing).
UPDATE COMPANY SET VACATION_PAYBLE_CAT = 4200, VACATION_EXPENSE_CAT = 4200, SICKNESS_EXPENSE_ACC_CATAG = 4200,
                   MATERNITY_EXPENSE_ACC_CATAG = 4200, HOLIDAY_EXPENSE_ACC_CATAG = 4200;
UPDATE PA_PAY_PERIODS SET PERIOD_CYCLE = 1, AMOUNT = 0 WHERE PERIOD_ID = 1;

SET TERM ^ ;
EXECUTE BLOCK
AS
DECLARE VARIABLE DAY_NO INTEGER;
DECLARE VARIABLE LAST_DAY INTEGER;
DECLARE VARIABLE DAY_TYPE SMALLINT;
BEGIN
    SELECT DATEDIFF(DAY FROM DATE '1899-12-30' TO START_DATE), LAST_DATE FROM PA_PAY_PERIODS WHERE PERIOD_ID = 1
        INTO :DAY_NO, :LAST_DAY;
    WHILE (DAY_NO <= LAST_DAY) DO
    BEGIN
        DAY_TYPE = IIF(EXTRACT(WEEKDAY FROM DATEADD(:DAY_NO DAY TO DATE '1899-12-30')) IN (0, 6), 3, 1);
        INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED, LAST_EDITOR)
            SELECT E.EMPLOYEE_ID, :DAY_NO, :DAY_TYPE, :DAY_TYPE, IIF(:DAY_TYPE = 1, 8, 0), 0, 1
                FROM EMPLOYEES E JOIN PA_PAY_PERIODS P ON P.PERIOD_ID = 1
                WHERE E.BRANCH_ID = P.BRANCH_ID AND E.PAY_PERIOD = P.PERIOD_TYPE AND E.TERMINATED = 0
                  AND NOT EXISTS (SELECT 1 FROM PA_TIME_SHEETS T WHERE T.EMPLOYEE_ID = E.EMPLOYEE_ID
                                  AND T.WORKED_DATE = :DAY_NO);
        DAY_NO = DAY_NO + 1;
    END
END^
SET TERM ; ^
