-- A day of a closed pay period (POSTED 1) is the payroll staff's: a login
-- that writes only the days of its own employee neither changes nor deletes
-- such a day, nor marks a day closed, whatever its grants allow.

SET TERM ^ ;

CREATE OR ALTER TRIGGER PA_TIME_SHEETS_OWN_DAYS FOR PA_TIME_SHEETS BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN') THEN
        EXIT;
    IF (EXISTS (SELECT 1 FROM EMPLOYEES WHERE UPPER(USER_ID) = CURRENT_USER AND COALESCE(TERMINATED, 0) = 0
                AND (SECURITY_LEVEL >= 2 OR BIN_AND(COALESCE(APPLIC_ACCESS, 0), 384) <> 0))) THEN
        EXIT;
    IF (NOT EXISTS (SELECT 1 FROM EMPLOYEES WHERE UPPER(USER_ID) = CURRENT_USER
                    AND EMPLOYEE_ID = IIF(DELETING, OLD.EMPLOYEE_ID, NEW.EMPLOYEE_ID)
                    AND (NOT UPDATING OR EMPLOYEE_ID = OLD.EMPLOYEE_ID))) THEN
        EXCEPTION BOOKS_RULE 'You may change only your own time sheet';
    IF ((NOT INSERTING AND COALESCE(OLD.POSTED, 0) <> 0) OR (NOT DELETING AND COALESCE(NEW.POSTED, 0) <> 0)) THEN
        EXCEPTION BOOKS_RULE 'A day of a closed pay period is changed only by the payroll staff';
END^

SET TERM ; ^
