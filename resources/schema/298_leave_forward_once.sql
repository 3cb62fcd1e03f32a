-- The days an employee carried forward into a leave type are entered once:
-- a leave balance whose FORWARDED holds a figure keeps it, whatever
-- program or login writes the row.
SET TERM ^ ;
CREATE TRIGGER PA_EMP_LEAVES_FORWARDED_ONCE FOR PA_EMP_LEAVES BEFORE UPDATE POSITION 0
AS
BEGIN
    IF (OLD.FORWARDED IS NOT NULL AND NEW.FORWARDED IS DISTINCT FROM OLD.FORWARDED) THEN
        EXCEPTION BOOKS_RULE 'The days carried forward were entered already and cannot be changed';
END^
SET TERM ; ^

GRANT USAGE ON EXCEPTION BOOKS_RULE TO TRIGGER PA_EMP_LEAVES_FORWARDED_ONCE;
