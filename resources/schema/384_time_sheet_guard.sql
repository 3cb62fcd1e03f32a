-- A time-sheet day is written for anyone by the payroll staff: the database
-- administrator, a manager (security level 2 and above) and an employee
-- holding the time-sheet or payroll right (bit 7 or 8 of APPLIC_ACCESS). Any
-- other login writes only the days of its own employee (EMPLOYEES.USER_ID),
-- whatever its grants allow.

SET TERM ^ ;

CREATE TRIGGER PA_TIME_SHEETS_OWN_DAYS FOR PA_TIME_SHEETS BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN') THEN
        EXIT;
    IF (EXISTS (SELECT 1 FROM EMPLOYEES WHERE UPPER(USER_ID) = CURRENT_USER AND COALESCE(TERMINATED, 0) = 0
                AND (SECURITY_LEVEL >= 2 OR BIN_AND(COALESCE(APPLIC_ACCESS, 0), 384) <> 0))) THEN
        EXIT;
    IF (EXISTS (SELECT 1 FROM EMPLOYEES WHERE UPPER(USER_ID) = CURRENT_USER
                AND EMPLOYEE_ID = IIF(DELETING, OLD.EMPLOYEE_ID, NEW.EMPLOYEE_ID)
                AND (NOT UPDATING OR EMPLOYEE_ID = OLD.EMPLOYEE_ID))) THEN
        EXIT;
    EXCEPTION BOOKS_RULE 'You may change only your own time sheet';
END^

SET TERM ; ^

GRANT SELECT ON EMPLOYEES TO TRIGGER PA_TIME_SHEETS_OWN_DAYS;
GRANT USAGE ON EXCEPTION BOOKS_RULE TO TRIGGER PA_TIME_SHEETS_OWN_DAYS;
