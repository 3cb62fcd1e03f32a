-- Company-wide options shared by the workstations of one company book.

-- One row per option, named by DESCRIPTION. ST_GROUP: 0 personal options,
-- 1 set-up state, 5 operating options, 72 exchange-rate update date.
-- STATUS holds the value: 0 or 1, a day number, or the CODE of a text in
-- GLOBAL_CONFIG_STRINGS.
CREATE TABLE GLOBAL_CONFIG_DATA (
    DESCRIPTION VARCHAR(120) NOT NULL,
    STATUS INTEGER,
    ST_GROUP SMALLINT,
    CONSTRAINT PK_GLOBAL_CONFIG_DATA PRIMARY KEY (DESCRIPTION)
);

-- Texts that options refer to, such as a date display pattern; the program
-- numbers new texts downwards from -2, below the lowest CODE in use.
CREATE TABLE GLOBAL_CONFIG_STRINGS (
    CODE SMALLINT NOT NULL,
    DESCRIPTION VARCHAR(1200) NOT NULL,
    CONSTRAINT PK_GLOBAL_CONFIG_STRINGS PRIMARY KEY (CODE)
);
