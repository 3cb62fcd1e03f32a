-- The database update script: the schema changes of each program version
-- for company books made before it. It ships with the program, read-only,
-- beside the program file; the program runs at each start the sections a
-- book has not received yet, each in one transaction together with the
-- record of its number in the book's KEYS row "FIREBIRD". A book without
-- that row is taken to be current and is stamped with the last section.
--
-- A change of the schema goes into the schema scripts (resources/schema),
-- from which the database images are built, and into a new section at the
-- end of this file, numbered above the last one:
--
--   10001:
--   ALTER TABLE COMPANY ADD WEB_SITE VARCHAR(100);
--   SET TERM ^ ;
--   CREATE PROCEDURE ... AS BEGIN ... END^
--   SET TERM ; ^
--
-- Statements run as written. A table made in a section is filled from the
-- next section on. Rights on new tables and procedures are granted to the
-- employees' database users after their section is committed.

10180:
-- No two accounts share a number: where several do, the first keeps it and
-- the others get "#" and their key after its first ten characters.
UPDATE ACCOUNTS A SET A.ACCOUNT_NAME = SUBSTRING(A.ACCOUNT_NAME FROM 1 FOR 10) || '#' || A.ACCOUNT_ID
    WHERE EXISTS (SELECT 1 FROM ACCOUNTS B WHERE B.ACCOUNT_NAME = A.ACCOUNT_NAME AND B.ACCOUNT_ID < A.ACCOUNT_ID);
DROP INDEX ACCOUNTS_NAME;
CREATE UNIQUE INDEX ACCOUNTS_NAME ON ACCOUNTS (ACCOUNT_NAME);

10240:
-- The shortfall a placed sale order's line keeps.
ALTER TABLE SALE_ORDER_ITEMS ADD BACK_ORDERED NUMERIC(18,4) DEFAULT 0;

10400:
-- Shipping agents are changed only by employees above level 1, department
-- heads, branch managers and the administrator; the others read them.
CREATE EXCEPTION SHIPER_CHANGE_REFUSED
    'Only employees above level 1, department heads and branch managers may change shipping agents';

SET TERM ^ ;

-- ALLOWED 1 when the connected user may change shipping agents.
CREATE PROCEDURE SHIPER_CHANGE_ALLOWED
RETURNS (ALLOWED SMALLINT)
AS
BEGIN
    ALLOWED = 0;
    IF (CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN'
        OR EXISTS (SELECT 1 FROM RDB$RELATIONS
                   WHERE RDB$RELATION_NAME = 'SHIPERS' AND RDB$OWNER_NAME = CURRENT_USER)) THEN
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
    EXECUTE PROCEDURE SHIPER_CHANGE_ALLOWED RETURNING_VALUES :ALLOWED;
    IF (ALLOWED IS DISTINCT FROM 1) THEN
        EXCEPTION SHIPER_CHANGE_REFUSED;
END^

SET TERM ; ^

GRANT SELECT ON EMPLOYEES TO PROCEDURE SHIPER_CHANGE_ALLOWED;
GRANT SELECT ON BRANCHES TO PROCEDURE SHIPER_CHANGE_ALLOWED;
GRANT SELECT ON BRANCH_DEPARTMENTS TO PROCEDURE SHIPER_CHANGE_ALLOWED;
GRANT EXECUTE ON PROCEDURE SHIPER_CHANGE_ALLOWED TO TRIGGER SHIPERS_CHANGE;
GRANT USAGE ON EXCEPTION SHIPER_CHANGE_REFUSED TO TRIGGER SHIPERS_CHANGE;

10500:
-- Vendor parts are changed only by employees above level 1, department heads,
-- branch managers and the administrator; the others write only the cost.
CREATE EXCEPTION VEND_PART_CHANGE_REFUSED
    'Only employees above level 1, department heads and branch managers may change vendor parts';

SET TERM ^ ;

-- ALLOWED 1 when the connected user may change vendor parts.
CREATE PROCEDURE VEND_PART_CHANGE_ALLOWED
RETURNS (ALLOWED SMALLINT)
AS
BEGIN
    ALLOWED = 0;
    IF (CURRENT_USER = 'SYSDBA' OR CURRENT_ROLE = 'RDB$ADMIN'
        OR EXISTS (SELECT 1 FROM RDB$RELATIONS
                   WHERE RDB$RELATION_NAME = 'PART_VENDORS' AND RDB$OWNER_NAME = CURRENT_USER)) THEN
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

CREATE TRIGGER PART_VENDORS_CHANGE FOR PART_VENDORS BEFORE INSERT OR UPDATE OR DELETE
AS
DECLARE VARIABLE ALLOWED SMALLINT;
BEGIN
    -- The vendor's cost alone: the receipt's posting.
    IF (UPDATING AND NEW.PART_ID = OLD.PART_ID AND NEW.VENDOR_ID = OLD.VENDOR_ID
        AND NEW.VENDOR_PART_ID IS NOT DISTINCT FROM OLD.VENDOR_PART_ID
        AND NEW.RATING IS NOT DISTINCT FROM OLD.RATING
        AND NEW.SUSPENDED IS NOT DISTINCT FROM OLD.SUSPENDED
        AND NEW.COST_DATE IS NOT DISTINCT FROM OLD.COST_DATE
        AND NEW.QUANTITY_PER_VEND_UNIT IS NOT DISTINCT FROM OLD.QUANTITY_PER_VEND_UNIT
        AND NEW.REMARKS IS NOT DISTINCT FROM OLD.REMARKS
        AND NEW.NORMALIZED_COST IS NOT DISTINCT FROM OLD.NORMALIZED_COST) THEN
        EXIT;
    EXECUTE PROCEDURE VEND_PART_CHANGE_ALLOWED RETURNING_VALUES :ALLOWED;
    IF (ALLOWED IS DISTINCT FROM 1) THEN
        EXCEPTION VEND_PART_CHANGE_REFUSED;
END^

SET TERM ; ^

GRANT SELECT ON EMPLOYEES TO PROCEDURE VEND_PART_CHANGE_ALLOWED;
GRANT SELECT ON BRANCHES TO PROCEDURE VEND_PART_CHANGE_ALLOWED;
GRANT SELECT ON BRANCH_DEPARTMENTS TO PROCEDURE VEND_PART_CHANGE_ALLOWED;
GRANT EXECUTE ON PROCEDURE VEND_PART_CHANGE_ALLOWED TO TRIGGER PART_VENDORS_CHANGE;
GRANT USAGE ON EXCEPTION VEND_PART_CHANGE_REFUSED TO TRIGGER PART_VENDORS_CHANGE;

10600:
-- A debit memo whose posting lowered its purchase order's quantities.
ALTER TABLE DEBIT_MEMOS ADD ORDER_REDUCED SMALLINT DEFAULT 0;
CREATE INDEX DEBIT_MEMOS_ORDER ON DEBIT_MEMOS (ORDER_ID);
