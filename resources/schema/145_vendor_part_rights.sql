-- Who may change the vendor parts (PART_VENDORS), as the vendor-part
-- record decides it: the database administrator (SYSDBA, the owner of the
-- table, the role RDB$ADMIN) and an employee whose every active row under
-- the login is of a security level above 1, the head of his own department
-- or the manager of his own branch. The others, whatever the grants of
-- their applications give them, may change only the vendor's cost of a
-- part (a material receipt's posting writes it).

CREATE EXCEPTION VEND_PART_CHANGE_REFUSED
    'Only employees above level 1, department heads and branch managers may change vendor parts';

SET TERM ^ ;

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
    EXECUTE PROCEDURE LIST_EDITOR_ALLOWED ('PART_VENDORS') RETURNING_VALUES :ALLOWED;
    IF (ALLOWED IS DISTINCT FROM 1) THEN
        EXCEPTION VEND_PART_CHANGE_REFUSED;
END^

SET TERM ; ^

GRANT EXECUTE ON PROCEDURE LIST_EDITOR_ALLOWED TO TRIGGER PART_VENDORS_CHANGE;
GRANT USAGE ON EXCEPTION VEND_PART_CHANGE_REFUSED TO TRIGGER PART_VENDORS_CHANGE;
