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

10600:
-- A debit memo whose posting lowered its purchase order's quantities.
ALTER TABLE DEBIT_MEMOS ADD ORDER_REDUCED SMALLINT DEFAULT 0;
CREATE INDEX DEBIT_MEMOS_ORDER ON DEBIT_MEMOS (ORDER_ID);
