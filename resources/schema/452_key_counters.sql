-- Every numbered table keeps its key counter (KEYS) above its largest key,
-- whoever writes the row and however: a row inserted or renumbered with a
-- key at or above its table's counter moves the counter past it in the same
-- transaction, so that the next-key service never hands that key out
-- again, even to a user who may not read the table. A key at the top of its
-- column's range is refused: the counter past it could hand out no key.
-- The numbered tables are those keyed by one whole-number column; a table
-- that has no counter yet is left alone (the service's first request starts
-- its counter above the table's keys), and so is one whose counter is
-- still empty.

SET TERM ^ ;

-- Keeps TABLE_NAME's counter above KEY_VALUE; LARGEST is the largest value
-- of the key column. Only the tables' triggers run it: no user is given the
-- right to.
CREATE PROCEDURE KEY_COUNTER_ABOVE (TABLE_NAME VARCHAR(30), KEY_VALUE BIGINT, LARGEST BIGINT)
AS
DECLARE VARIABLE COUNTER BIGINT;
BEGIN
    IF (KEY_VALUE IS NULL) THEN
        EXIT;
    IF (KEY_VALUE >= LARGEST) THEN
        EXCEPTION BOOKS_RULE 'The key leaves no room for the next keys of its table';
    SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = :TABLE_NAME INTO :COUNTER;
    IF (COUNTER IS NULL OR KEY_VALUE < COUNTER) THEN
        EXIT;
    UPDATE KEYS SET NEW_KEY = :KEY_VALUE + 1 WHERE TABLE_NAME = :TABLE_NAME AND NEW_KEY <= :KEY_VALUE;
END^

-- One trigger a numbered table, named after it ("<table>_KEYS").
EXECUTE BLOCK
AS
DECLARE VARIABLE TABLE_NAME VARCHAR(31);
DECLARE VARIABLE KEY_COLUMN VARCHAR(31);
DECLARE VARIABLE LARGEST VARCHAR(20);
BEGIN
    FOR SELECT TRIM(C.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME),
               DECODE(F.RDB$FIELD_TYPE, 7, '32767', 8, '2147483647', '9223372036854775807')
        FROM RDB$RELATION_CONSTRAINTS C
        JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = C.RDB$RELATION_NAME
        JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME
        JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = C.RDB$RELATION_NAME AND RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME
        JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
        WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
          AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0 AND F.RDB$FIELD_TYPE IN (7, 8, 16) AND COALESCE(F.RDB$FIELD_SCALE, 0) = 0
          AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS X WHERE X.RDB$INDEX_NAME = C.RDB$INDEX_NAME) = 1
        INTO :TABLE_NAME, :KEY_COLUMN, :LARGEST DO
    BEGIN
        EXECUTE STATEMENT 'CREATE TRIGGER "' || TABLE_NAME || '_KEYS" FOR "' || TABLE_NAME
            || '" AFTER INSERT OR UPDATE POSITION 31 AS BEGIN IF (INSERTING OR NEW."' || KEY_COLUMN || '" IS DISTINCT FROM OLD."'
            || KEY_COLUMN || '") THEN EXECUTE PROCEDURE KEY_COUNTER_ABOVE (''' || TABLE_NAME || ''', NEW."' || KEY_COLUMN
            || '", ' || LARGEST || '); END';
        EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE KEY_COUNTER_ABOVE TO TRIGGER "' || TABLE_NAME || '_KEYS"';
    END
END^

SET TERM ; ^

GRANT SELECT, UPDATE ON KEYS TO PROCEDURE KEY_COUNTER_ABOVE;
GRANT USAGE ON EXCEPTION BOOKS_RULE TO PROCEDURE KEY_COUNTER_ABOVE;
