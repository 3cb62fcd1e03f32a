-- Schema of a company database. The scripts of this folder run in the order
-- of their names on a new database (page size 4096, dialect 3, default
-- character set UTF8) and build the empty company database image; each
-- subsystem adds its tables to the script of its area or to a script of
-- its own.
--
-- Conventions of every script here:
-- * Text sizes count characters, not bytes: VARCHAR(100) holds 100 Arabic
--   letters.
-- * Money and money rates are NUMERIC(18,4), read as a count of
--   ten-thousandths, never as a floating-point number; so are the amounts
--   that are no prices (signing limits, hourly wages).
-- * Factors, percentages and hour counts are DOUBLE PRECISION, never FLOAT:
--   a FLOAT of 12345.67 reads back as 12345.669921875.
-- * Pictures and other binary data are BLOB SUB_TYPE 0; free text longer
--   than a VARCHAR is BLOB SUB_TYPE 1.
-- * Record keys are whole numbers: BIGINT for keys and account numbers of
--   64 bits, SMALLINT or INTEGER for small code keys (currencies, kinds).
-- * Primary keys and NOT NULL only where the program relies on them.
-- * Statements end with ";"; a PSQL body goes between SET TERM ^ ; and
--   SET TERM ; ^.

-- The next-key counters: one row per numbered table, named as the table.
-- The row "FIREBIRD" is no counter: it records the last section of the
-- database update script applied to this database.
CREATE TABLE KEYS (
    TABLE_NAME VARCHAR(30) NOT NULL,
    -- The key the next request for the table receives, unless the table
    -- already holds it; null until the first key is taken.
    NEW_KEY BIGINT,
    CONSTRAINT PK_KEYS PRIMARY KEY (TABLE_NAME)
);
