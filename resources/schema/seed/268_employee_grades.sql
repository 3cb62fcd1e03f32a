-- The sample employees in the pay grades their salaries fall in: the
-- managers' grade from 12,000 a month, the staff grade below it (an hourly
-- employee by his monthly pay).
UPDATE EMPLOYEES SET GRADE_ID = IIF(COALESCE(SALARY, 0) >= 12000, 2, 1) WHERE GRADE_ID IS NULL;
