-- The sample employees at work are paid their basic salary: each holds
-- the basic salary head (by the days of his time sheet) from his hiring
-- date, beside the allowances and shares of 272_employee_heads_leaves.sql.
INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, AMOUNT_SOURCE)
    SELECT E.EMPLOYEE_ID, 1, E.HIRE_DATE, 0 FROM EMPLOYEES E WHERE E.TERMINATED = 0;
