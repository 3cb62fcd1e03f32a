-- Who may change the shipping agents (SHIPERS), as the agent record decides
-- it: the database administrator (SYSDBA, the owner of the table, the role
-- RDB$ADMIN) and an employee whose every active row under the login is of a
-- security level above 1, the head of his own department or the manager of
-- his own branch. The others, whatever the grants of their applications
-- give them, only read the agents.

CREATE EXCEPTION SHIPER_CHANGE_REFUSED
    'Only employees above level 1, department heads and branch managers may change shipping agents';

SET TERM ^ ;

-- ALLOWED 1 when the connected user may change the rows of the shared list
-- RELATION_NAME (shipping agents, vendor parts): the administrator, the
-- table's owner, and an employee whose every active row under the login is
-- of a level above 1, the head of his own department or the manager of his
-- own branch.
CREATE PROCEDURE LIST_EDITOR_ALLOWED (RELATION_NAME VARCHAR(63))
RETURNS (ALLOWED SMALLINT)
AS
BEGIN
    ALLOWED = 0;
    IF (CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN'
        OR EXISTS (SELECT 1 FROM RDB$RELATIONS
                   WHERE RDB$RELATION_NAME = :RELATION_NAME AND RDB$OWNER_NAME = CURRENT_USER)) THEN
        ALLOWED = 1;
    ELSE IF (EXISTS (SELECT 1 FROM EMPLOYEES
                     WHERE UPPER(USER_ID) = CURRENT_USER AND COALESCE(TERMINATED, 0) = 0 AND STATUS = 1)
             AND NOT EXISTS (SELECT 1 FROM EMPLOYEES E
                             WHERE UPPER(E.USER_ID) = CURRENT_USER AND COALESCE(E.TERMINATED, 0) = 0 AND E.STATUS = 1
                               AND COALESCE(E.SECURITY_LEVEL, 0) <= 1
                               AND NOT EXISTS (SELECT 1 FROM BRANCHES B
                                               WHERE B.BRANCH_ID = E.BRANCH_ID AND B.BRANCH_MANAGER = E.EMPLOYEE_ID)
                               AND NOT EXISTS (SELECT 1 FROM BRANCH_DEPARTMENTS D
                                               WHERE D.DEP_ID = E.DEPARTMENT_ID AND D.HEAD_ID = E.EMPLOYEE_ID))) THEN
        ALLOWED = 1;
END^

CREATE TRIGGER SHIPERS_CHANGE FOR SHIPERS BEFORE INSERT OR UPDATE OR DELETE
AS
DECLARE VARIABLE ALLOWED SMALLINT;
BEGIN
    EXECUTE PROCEDURE LIST_EDITOR_ALLOWED ('SHIPERS') RETURNING_VALUES :ALLOWED;
    IF (ALLOWED IS DISTINCT FROM 1) THEN
        EXCEPTION SHIPER_CHANGE_REFUSED;
END^

SET TERM ; ^

GRANT SELECT ON EMPLOYEES TO PROCEDURE LIST_EDITOR_ALLOWED;
GRANT SELECT ON BRANCHES TO PROCEDURE LIST_EDITOR_ALLOWED;
GRANT SELECT ON BRANCH_DEPARTMENTS TO PROCEDURE LIST_EDITOR_ALLOWED;
GRANT EXECUTE ON PROCEDURE LIST_EDITOR_ALLOWED TO TRIGGER SHIPERS_CHANGE;
GRANT USAGE ON EXCEPTION SHIPER_CHANGE_REFUSED TO TRIGGER SHIPERS_CHANGE;
