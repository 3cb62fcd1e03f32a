-- A new employee holds the company's basic salary heads, those paying the
-- days of his time sheet at his own salary or hourly rate (basic and
-- recurring), from his hiring date (today where none is given): the pay
-- entered on his record is paid from his first pay period, without a head
-- given by hand.

SET TERM ^ ;

CREATE TRIGGER EMPLOYEES_BASIC_HEADS FOR EMPLOYEES AFTER INSERT POSITION 10
AS
BEGIN
    INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, AMOUNT_SOURCE)
        SELECT NEW.EMPLOYEE_ID, H.HEAD_ID, COALESCE(NEW.HIRE_DATE, CURRENT_DATE), 0 FROM PA_SALARY_HEADS H
        WHERE H.BASIC_COMPONENT = 1 AND H.RECURRING = 1 AND H.HEAD_ELEMENT_SOURCE = 1;
END^

SET TERM ; ^

GRANT SELECT ON PA_SALARY_HEADS TO TRIGGER EMPLOYEES_BASIC_HEADS;
GRANT INSERT ON PA_EMP_SALARY_HEADS TO TRIGGER EMPLOYEES_BASIC_HEADS;
