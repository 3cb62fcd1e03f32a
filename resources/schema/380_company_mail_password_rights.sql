-- The company's mail password is set only by those who may change the
-- company row: a user above level 2, or of level 2 in the main branch (0).
-- A manager of another branch still sets his branch's and the employees'
-- passwords. MAY_READ and the other senders keep their rule.

SET TERM ^ ;

CREATE OR ALTER PROCEDURE MAIL_SENDER_RIGHTS (OWNER_KIND CHAR(1), OWNER_ID INTEGER)
RETURNS (MAY_READ SMALLINT, MAY_SET SMALLINT)
AS
DECLARE VARIABLE CALLER_ID INTEGER;
DECLARE VARIABLE CALLER_BRANCH SMALLINT;
DECLARE VARIABLE CALLER_LEVEL INTEGER;
BEGIN
    MAY_READ = 0;
    MAY_SET = 0;
    IF (CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN'
        OR EXISTS (SELECT 1 FROM RDB$RELATIONS
                   WHERE RDB$RELATION_NAME = 'MAIL_PASSWORDS' AND RDB$OWNER_NAME = CURRENT_USER)) THEN
    BEGIN
        MAY_READ = 1;
        MAY_SET = 1;
        SUSPEND;
        EXIT;
    END
    SELECT FIRST 1 EMPLOYEE_ID, BRANCH_ID, SECURITY_LEVEL FROM EMPLOYEES
    WHERE UPPER(USER_ID) = CURRENT_USER AND COALESCE(TERMINATED, 0) = 0 AND STATUS = 1
    INTO :CALLER_ID, :CALLER_BRANCH, :CALLER_LEVEL;
    IF (CALLER_ID IS NOT NULL) THEN
    BEGIN
        IF (OWNER_KIND = 'E' AND OWNER_ID = CALLER_ID) THEN
        BEGIN
            MAY_READ = 1;
            MAY_SET = 1;
        END
        ELSE IF (OWNER_KIND = 'B' AND OWNER_ID = CALLER_BRANCH) THEN
            MAY_READ = 1;
        ELSE IF (OWNER_KIND = 'C' AND NOT EXISTS (
                     SELECT 1 FROM MAIL_PASSWORDS
                     WHERE OWNER_KIND = 'B' AND OWNER_ID = :CALLER_BRANCH
                       AND COALESCE(EMAIL_PASSWORD, '') <> '')) THEN
            MAY_READ = 1;
        -- The company's password as the company row: above level 2, or
        -- level 2 in the main branch.
        IF (CALLER_LEVEL > 2 OR (CALLER_LEVEL = 2 AND (OWNER_KIND <> 'C' OR CALLER_BRANCH = 0))) THEN
            MAY_SET = 1;
    END
    SUSPEND;
END^


SET TERM ; ^
