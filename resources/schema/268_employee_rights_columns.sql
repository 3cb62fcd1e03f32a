-- The rights columns of an employee row are SECURITY_LEVEL, APPLIC_ACCESS
-- (the applications he may open) and SECURITY_PROFILE (the documents he
-- may approve). Only the database administrator or a user of security
-- level 4 sets them, and nobody but the administrator on his own row: a
-- payroll clerk who may edit employees keeps his own rights as they were
-- given. The login of a row of level 2 or more stays with the manager too.

SET TERM ^ ;

CREATE OR ALTER TRIGGER EMPLOYEES_RIGHTS_CHANGE FOR EMPLOYEES BEFORE INSERT OR UPDATE
AS
DECLARE VARIABLE BOOK_ADMIN SMALLINT;
BEGIN
    IF ((INSERTING AND (NEW.SECURITY_LEVEL > 0 OR COALESCE(NEW.APPLIC_ACCESS, 0) <> 0
                        OR COALESCE(NEW.SECURITY_PROFILE, 0) <> 0))
        OR (UPDATING AND (NEW.SECURITY_LEVEL IS DISTINCT FROM OLD.SECURITY_LEVEL
                          OR COALESCE(NEW.APPLIC_ACCESS, 0) <> COALESCE(OLD.APPLIC_ACCESS, 0)
                          OR COALESCE(NEW.SECURITY_PROFILE, 0) <> COALESCE(OLD.SECURITY_PROFILE, 0)
                          OR (NEW.USER_ID IS DISTINCT FROM OLD.USER_ID
                              AND (OLD.SECURITY_LEVEL >= 2 OR NEW.SECURITY_LEVEL >= 2))))) THEN
    BEGIN
        EXECUTE PROCEDURE CHECK_RIGHTS_CHANGE;
        BOOK_ADMIN = IIF(CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN'
                    OR EXISTS (SELECT 1 FROM RDB$RELATIONS
                               WHERE RDB$RELATION_NAME = 'EMPLOYEES' AND RDB$OWNER_NAME = CURRENT_USER), 1, 0);
        IF (UPDATING AND BOOK_ADMIN = 0 AND UPPER(OLD.USER_ID) = CURRENT_USER) THEN
            EXCEPTION RIGHTS_CHANGE_REFUSED 'Nobody changes the security level or rights of his own row';
    END
END^

SET TERM ; ^

GRANT USAGE ON EXCEPTION RIGHTS_CHANGE_REFUSED TO TRIGGER EMPLOYEES_RIGHTS_CHANGE;
