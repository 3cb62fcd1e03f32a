-- A password another user gave an employee (a new login, a reset) is a
-- temporary one: PASWRD_CHANGE_DUE 1 makes his next login ask him for a
-- new password before the program opens. Only the new password clears it:
-- the employee sets it through SET_OWN_PASWRD, which any user may run for
-- his own row alone, and nobody else but a manager of level 4 or the
-- database administrator changes the flag of a row.
--
-- Nobody changes the rights of his own row (security level, application,
-- approval and report rights) but the database administrator: a manager
-- of level 4 changes everybody's but his own.
ALTER TABLE EMPLOYEES ADD PASWRD_CHANGE_DUE SMALLINT DEFAULT 0;

SET TERM ^ ;

-- After EMPLOYEES_PASSWORD_OF_OTHERS, before EMPLOYEES_PASSWORD moves the
-- hash away (a new hash is still in NEW.PASWRD here).
CREATE TRIGGER EMPLOYEES_PASWRD_CHANGE_DUE FOR EMPLOYEES BEFORE UPDATE POSITION 7
AS
DECLARE VARIABLE ALLOWED SMALLINT;
BEGIN
    IF (NEW.PASWRD_CHANGE_DUE IS NOT DISTINCT FROM OLD.PASWRD_CHANGE_DUE) THEN
        EXIT;
    IF (UPPER(OLD.USER_ID) = CURRENT_USER) THEN
    BEGIN
        IF (COALESCE(NEW.PASWRD_CHANGE_DUE, 0) = 0 AND (COALESCE(NEW.PASWRD, '') IN ('', '*')
                                                       OR NEW.PASWRD IS NOT DISTINCT FROM OLD.PASWRD)) THEN
            EXCEPTION BOOKS_RULE 'A temporary password is given up only for a new one';
        EXIT;
    END
    EXECUTE PROCEDURE RIGHTS_CHANGE_ALLOWED RETURNING_VALUES :ALLOWED;
    IF (ALLOWED IS DISTINCT FROM 1) THEN
        EXCEPTION BOOKS_RULE 'Only the database administrator or a user of security level 4 gives a temporary password';
END^

-- After EMPLOYEES_RIGHTS_CHANGE and EMPLOYEES_GUARD, which refuse the
-- users below level 4 and let a manager of level 4 change any row.
CREATE TRIGGER EMPLOYEES_OWN_RIGHTS FOR EMPLOYEES BEFORE UPDATE POSITION 8
AS
BEGIN
    IF ((UPPER(OLD.USER_ID) = CURRENT_USER OR UPPER(NEW.USER_ID) = CURRENT_USER)
        AND (NEW.SECURITY_LEVEL IS DISTINCT FROM OLD.SECURITY_LEVEL
             OR NEW.SECURITY_PROFILE IS DISTINCT FROM OLD.SECURITY_PROFILE
             OR NEW.APPLIC_ACCESS IS DISTINCT FROM OLD.APPLIC_ACCESS
             OR NEW.ACCESS_PROFILES IS DISTINCT FROM OLD.ACCESS_PROFILES
             OR NEW.REPORT_ACCESS IS DISTINCT FROM OLD.REPORT_ACCESS)
        AND NOT (CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN'
                 OR EXISTS (SELECT 1 FROM RDB$RELATIONS
                            WHERE RDB$RELATION_NAME = 'EMPLOYEES' AND RDB$OWNER_NAME = CURRENT_USER))) THEN
        EXCEPTION BOOKS_RULE 'Nobody changes the rights of his own login';
END^

-- The connected employee's new password, as its hash, on his row
-- EMPLOYEE_ID; clears PASWRD_CHANGE_DUE.
CREATE PROCEDURE SET_OWN_PASWRD (EMPLOYEE_ID INTEGER, PASWRD VARCHAR(200))
AS
BEGIN
    IF (COALESCE(PASWRD, '') IN ('', '*')) THEN
        EXCEPTION BOOKS_RULE 'A password is needed';
    UPDATE EMPLOYEES SET PASWRD = :PASWRD, PASWRD_CHANGE_DUE = 0
        WHERE EMPLOYEE_ID = :EMPLOYEE_ID AND UPPER(USER_ID) = CURRENT_USER;
    IF (ROW_COUNT = 0) THEN
        EXCEPTION BOOKS_RULE 'An employee sets only his own password';
END^

SET TERM ; ^

GRANT EXECUTE ON PROCEDURE RIGHTS_CHANGE_ALLOWED TO TRIGGER EMPLOYEES_PASWRD_CHANGE_DUE;
GRANT USAGE ON EXCEPTION BOOKS_RULE TO TRIGGER EMPLOYEES_PASWRD_CHANGE_DUE;
GRANT USAGE ON EXCEPTION BOOKS_RULE TO TRIGGER EMPLOYEES_OWN_RIGHTS;
GRANT USAGE ON EXCEPTION BOOKS_RULE TO PROCEDURE SET_OWN_PASWRD;
GRANT SELECT, UPDATE ON EMPLOYEES TO PROCEDURE SET_OWN_PASWRD;
GRANT EXECUTE ON PROCEDURE SET_OWN_PASWRD TO PUBLIC;
