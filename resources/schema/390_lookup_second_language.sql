-- The shipping methods of the company, edited with the other code tables;
-- while it holds rows the set-up list of shipping methods shows them in
-- place of its built-in values. A new code comes from KEYS.
CREATE TABLE SHIPING_METHODS (
    CODE SMALLINT NOT NULL,
    DESCRIPTION VARCHAR(400),
    CONSTRAINT PK_SHIPING_METHODS PRIMARY KEY (CODE)
);

-- The second-language names take the length of the names they stand for;
-- a row without a name says nothing and is not kept.
-- A key column is widened outside its key.
ALTER TABLE SECOND_LANG_TBLS DROP CONSTRAINT PK_SECOND_LANG_TBLS;
ALTER TABLE SECOND_LANG_TBLS ALTER COLUMN TABLE_NAME TYPE VARCHAR(200);
ALTER TABLE SECOND_LANG_TBLS ALTER COLUMN DESCRIPTION TYPE VARCHAR(200);
ALTER TABLE SECOND_LANG_TBLS ALTER COLUMN DESCRIPTION SET NOT NULL;
ALTER TABLE SECOND_LANG_TBLS ADD CONSTRAINT PK_SECOND_LANG_TBLS PRIMARY KEY (CODE, TABLE_NAME);
