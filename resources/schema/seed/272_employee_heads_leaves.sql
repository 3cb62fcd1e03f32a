-- The sample employees' pay grades, salary heads and leave balances. The
-- managers' grade for the general manager, the chief accountant and the
-- Jeddah manager, the staff grade for the others. Of the sample heads
-- the housing allowance, the employee's share of the social insurance and
-- a transport allowance of 500 a month, added here. Each working employee
-- holds the heads from his hiring date; the general manager's transport is overridden with
-- 1,000, the analyst's housing capped at 2,000; the store keeper, paid by
-- the hour, has the transport only, the Jordanian supervisor no social
-- insurance. Vacation balances as of the last leave run: earned, used and
-- carried forward; the analyst's carried days are still to be entered.
UPDATE EMPLOYEES SET GRADE_ID = 2 WHERE EMPLOYEE_ID IN (1, 2, 7);
UPDATE EMPLOYEES SET GRADE_ID = 1 WHERE EMPLOYEE_ID IN (3, 4, 5, 6);

INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD, AMOUNT,
                             RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT, NETPAY_COMPONENT, REDUCE_TAXABLE_PAY)
    VALUES (7, 'Transport allowance|بدل النقل', 2, 2, 1, 500, 1, 0, 1, 1, 0);
UPDATE KEYS SET NEW_KEY = 8 WHERE TABLE_NAME = 'PA_SALARY_HEADS';

INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, AMOUNT, AMOUNT_SOURCE, BENEFICIARY_REGISTRATION_NO)
    SELECT E.EMPLOYEE_ID, H.HEAD_ID, E.HIRE_DATE,
           CASE WHEN E.EMPLOYEE_ID = 1 AND H.HEAD_ID = 7 THEN 1000 WHEN E.EMPLOYEE_ID = 4 AND H.HEAD_ID = 2 THEN 2000 END,
           CASE WHEN E.EMPLOYEE_ID = 1 AND H.HEAD_ID = 7 THEN 1 WHEN E.EMPLOYEE_ID = 4 AND H.HEAD_ID = 2 THEN 2 ELSE 0 END,
           CASE WHEN H.HEAD_ID = 3 THEN 'SI-' || (1000 + E.EMPLOYEE_ID) END
        FROM EMPLOYEES E CROSS JOIN PA_SALARY_HEADS H
        WHERE E.TERMINATED = 0 AND H.HEAD_ID IN (2, 3, 7)
          AND (E.EMPLOYEE_ID <> 5 OR H.HEAD_ID = 7) AND (E.EMPLOYEE_ID <> 3 OR H.HEAD_ID <> 3);

-- Vacation: leave type 1 of the staff grade, 11 of the managers' grade: the
-- days brought forward from last year and used so far; the year's pay
-- periods earn the rest.
INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, FORWARDED, BALANCE)
    VALUES (11, 1, 0, 10, 12, 0);
INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, FORWARDED, BALANCE)
    VALUES (11, 2, 0, 6, 4, 0);
INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, FORWARDED, BALANCE)
    VALUES (11, 7, 0, 0, 8, 0);
INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, FORWARDED, BALANCE)
    VALUES (1, 3, 0, 5, 3, 0);
INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, FORWARDED, BALANCE)
    VALUES (1, 4, 0, 2, NULL, 0);
INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, FORWARDED, BALANCE)
    VALUES (1, 5, 0, 0, 0, 0);

-- Every other leave type of each employee's grade, nothing earned or used yet.
INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, FORWARDED, BALANCE)
    SELECT L.LEAVE_ID, E.EMPLOYEE_ID, 0, 0, 0, 0
        FROM EMPLOYEES E JOIN PAYROLL_LEAVES L ON L.GRADE_ID = E.GRADE_ID
        WHERE NOT EXISTS (SELECT 1 FROM PA_EMP_LEAVES P WHERE P.LEAVE_ID = L.LEAVE_ID AND P.EMPLOYEE_ID = E.EMPLOYEE_ID);
