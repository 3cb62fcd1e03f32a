-- Who may change what decides an employee's rights and place: his key and
-- login (EMPLOYEE_ID, USER_ID), his level and application and report rights
-- (SECURITY_LEVEL, SECURITY_PROFILE, APPLIC_ACCESS, ACCESS_PROFILES,
-- REPORT_ACCESS), his branch, department and division, his status and his
-- termination, and the password of anybody but himself. The procedures of
-- the book (mail passwords, shared lists, rights) take a caller's branch
-- and level from his own row, so a clerk whose grants let him write
-- EMPLOYEES could otherwise move himself into another branch or raise his
-- rights. Only the database administrator may, and an active employee whose
-- every active row under the login is of security level 2 or more for
-- another employee's row (of level 4 for his own, as for levels and rights).
-- Everybody else whose grants let him write EMPLOYEES still changes the
-- other columns (a name, a telephone, a salary) and his own password, and
-- adds employees without a login or rights of their own.
--
-- The passwords: PASWRD holds '*' while a password hash is kept for the
-- employee and null when none is. The hash the program writes into PASWRD
-- is moved at once into EMPLOYEE_PASSWORDS, which no user reads (the
-- rights services of the program leave it out): only the database
-- administrator's connection reads it, for the login on a book without a
-- server. Writing '*' keeps the hash; writing null or '' removes it.
CREATE TABLE EMPLOYEE_PASSWORDS (
    EMPLOYEE_ID INTEGER NOT NULL,
    -- Never the password itself: a salted PBKDF2 hash written as
    -- "pbkdf2-sha256$<iterations>$<salt-base64>$<hash-base64>" (about 90
    -- characters with a 16-byte salt and a 32-byte hash; room is left for
    -- a longer salt or another algorithm).
    PASWRD VARCHAR(200),
    CONSTRAINT PK_EMPLOYEE_PASSWORDS PRIMARY KEY (EMPLOYEE_ID)
);

CREATE EXCEPTION EMPLOYEE_CHANGE_REFUSED
    'Only the database administrator or a manager may change the login, rights, branch or status of an employee';

SET TERM ^ ;

-- ALLOWED 1 when the connected user may change the guarded columns of an
-- employee's row; OWN_ROW 1 for a row under his own login.
CREATE PROCEDURE EMPLOYEE_CHANGE_ALLOWED (OWN_ROW SMALLINT)
RETURNS (ALLOWED SMALLINT)
AS
BEGIN
    EXECUTE PROCEDURE RIGHTS_CHANGE_ALLOWED RETURNING_VALUES :ALLOWED;
    IF (ALLOWED IS DISTINCT FROM 1 AND OWN_ROW = 0
        AND EXISTS (SELECT 1 FROM EMPLOYEES
                    WHERE UPPER(USER_ID) = CURRENT_USER AND COALESCE(TERMINATED, 0) = 0 AND STATUS = 1)
        AND NOT EXISTS (SELECT 1 FROM EMPLOYEES
                        WHERE UPPER(USER_ID) = CURRENT_USER AND COALESCE(TERMINATED, 0) = 0 AND STATUS = 1
                          AND COALESCE(SECURITY_LEVEL, 0) < 2)) THEN
        ALLOWED = 1;
END^

-- After EMPLOYEES_RIGHTS_CHANGE, whose refusal of a level or of a manager's
-- login says more.
CREATE TRIGGER EMPLOYEES_GUARD FOR EMPLOYEES BEFORE INSERT OR UPDATE POSITION 5
AS
DECLARE VARIABLE OWN_ROW SMALLINT;
DECLARE VARIABLE ALLOWED SMALLINT;
BEGIN
    OWN_ROW = IIF(UPPER(NEW.USER_ID) = CURRENT_USER OR (UPDATING AND UPPER(OLD.USER_ID) = CURRENT_USER), 1, 0);
    IF ((INSERTING AND (NEW.USER_ID IS DISTINCT FROM CAST(NEW.EMPLOYEE_ID AS VARCHAR(11))
                        OR COALESCE(NEW.SECURITY_PROFILE, 0) <> 0 OR COALESCE(NEW.APPLIC_ACCESS, 0) <> 0
                        OR COALESCE(NEW.ACCESS_PROFILES, 0) <> 0 OR COALESCE(NEW.REPORT_ACCESS, 0) <> 0))
        OR (UPDATING AND (NEW.EMPLOYEE_ID IS DISTINCT FROM OLD.EMPLOYEE_ID
                          OR NEW.USER_ID IS DISTINCT FROM OLD.USER_ID
                          OR NEW.SECURITY_LEVEL IS DISTINCT FROM OLD.SECURITY_LEVEL
                          OR NEW.SECURITY_PROFILE IS DISTINCT FROM OLD.SECURITY_PROFILE
                          OR NEW.APPLIC_ACCESS IS DISTINCT FROM OLD.APPLIC_ACCESS
                          OR NEW.ACCESS_PROFILES IS DISTINCT FROM OLD.ACCESS_PROFILES
                          OR NEW.REPORT_ACCESS IS DISTINCT FROM OLD.REPORT_ACCESS
                          OR NEW.BRANCH_ID IS DISTINCT FROM OLD.BRANCH_ID
                          OR NEW.DEPARTMENT_ID IS DISTINCT FROM OLD.DEPARTMENT_ID
                          OR NEW.DIVISION_ID IS DISTINCT FROM OLD.DIVISION_ID
                          OR NEW.STATUS IS DISTINCT FROM OLD.STATUS
                          OR NEW.TERMINATED IS DISTINCT FROM OLD.TERMINATED
                          OR (OWN_ROW = 0 AND NEW.PASWRD IS DISTINCT FROM OLD.PASWRD)))) THEN
    BEGIN
        EXECUTE PROCEDURE EMPLOYEE_CHANGE_ALLOWED (:OWN_ROW) RETURNING_VALUES :ALLOWED;
        IF (ALLOWED IS DISTINCT FROM 1) THEN
            EXCEPTION EMPLOYEE_CHANGE_REFUSED;
    END
END^

-- The hash written into PASWRD goes to EMPLOYEE_PASSWORDS (see above); a
-- new key takes its hash along.
CREATE TRIGGER EMPLOYEES_PASSWORD FOR EMPLOYEES BEFORE INSERT OR UPDATE POSITION 10
AS
BEGIN
    IF (UPDATING AND NEW.EMPLOYEE_ID IS DISTINCT FROM OLD.EMPLOYEE_ID) THEN
        UPDATE EMPLOYEE_PASSWORDS SET EMPLOYEE_ID = NEW.EMPLOYEE_ID WHERE EMPLOYEE_ID = OLD.EMPLOYEE_ID;
    IF (INSERTING OR NEW.PASWRD IS DISTINCT FROM OLD.PASWRD) THEN
    BEGIN
        IF (COALESCE(NEW.PASWRD, '') = '') THEN
        BEGIN
            DELETE FROM EMPLOYEE_PASSWORDS WHERE EMPLOYEE_ID = NEW.EMPLOYEE_ID;
            NEW.PASWRD = NULL;
        END
        ELSE IF (NEW.PASWRD <> '*') THEN
        BEGIN
            UPDATE OR INSERT INTO EMPLOYEE_PASSWORDS (EMPLOYEE_ID, PASWRD) VALUES (NEW.EMPLOYEE_ID, NEW.PASWRD)
                MATCHING (EMPLOYEE_ID);
            NEW.PASWRD = '*';
        END
    END
END^

CREATE TRIGGER EMPLOYEES_PASSWORD_DELETE FOR EMPLOYEES AFTER DELETE
AS
BEGIN
    DELETE FROM EMPLOYEE_PASSWORDS WHERE EMPLOYEE_ID = OLD.EMPLOYEE_ID;
END^

SET TERM ; ^

GRANT SELECT ON EMPLOYEES TO PROCEDURE EMPLOYEE_CHANGE_ALLOWED;
GRANT EXECUTE ON PROCEDURE RIGHTS_CHANGE_ALLOWED TO PROCEDURE EMPLOYEE_CHANGE_ALLOWED;
GRANT EXECUTE ON PROCEDURE EMPLOYEE_CHANGE_ALLOWED TO TRIGGER EMPLOYEES_GUARD;
GRANT USAGE ON EXCEPTION EMPLOYEE_CHANGE_REFUSED TO TRIGGER EMPLOYEES_GUARD;
GRANT SELECT, INSERT, UPDATE, DELETE ON EMPLOYEE_PASSWORDS TO TRIGGER EMPLOYEES_PASSWORD;
GRANT DELETE ON EMPLOYEE_PASSWORDS TO TRIGGER EMPLOYEES_PASSWORD_DELETE;
