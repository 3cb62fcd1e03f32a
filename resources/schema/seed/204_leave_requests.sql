-- The sample leave types with their codes, and Khalid's approved vacation
-- of the 10th and 11th of this month, which his time sheet takes as
-- vacation days when it is prepared. He is of the managers' grade, whose
-- vacation is leave 11 (made with that grade's leave types).
INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, GRADE_ID, SHORT_KEY) VALUES (1, 'Vacation|إجازة سنوية', 1, 'VL');
INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, GRADE_ID, SHORT_KEY) VALUES (2, 'Sick leave|إجازة مرضية', 1, 'SK');
INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, GRADE_ID, SHORT_KEY) VALUES (3, 'Family occasion|مناسبة عائلية', 1, 'PL');
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('PAYROLL_LEAVES', 4);

SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE VARIABLE FIRST_DAY DATE;
BEGIN
    FIRST_DAY = DATEADD(1 - EXTRACT(DAY FROM CURRENT_DATE) DAY TO CURRENT_DATE);
    INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, REQUEST_DATE, APPROVAL_DATE, FISCAL_YEAR, LEAVE_ID, LEAVE_CODE,
                                   ACTUAL_DAYS, BEGIN_DATE, END_DATE, APPROVED_BY, REASON, APPROVED, BRANCH_ID, ENTERED_BY,
                                   ACTIVATE_NEW_SERVICE, RELEATED_REC_REF)
        VALUES (1, 1, :FIRST_DAY, :FIRST_DAY,
                (SELECT MAX(FISCAL_YEAR_START) FROM FISCAL_YEAR_PERIODS
                     WHERE FISCAL_YEAR_START <= DATEDIFF(DAY FROM DATE '1899-12-30' TO :FIRST_DAY)),
                11, 0, 2, DATEADD(9 DAY TO :FIRST_DAY), DATEADD(10 DAY TO :FIRST_DAY), 7,
                'Family visit|زيارة عائلية', 1, 0, 7, 0, 0);
    INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('PA_LEAVE_REQUESTS', 2);
END^
SET TERM ; ^
