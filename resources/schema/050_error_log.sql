-- Failures that left data in a state the user cannot see on screen.
-- USER is a reserved word: the column is always written "USER".
CREATE TABLE ERROR_LOG (
    LOG_ENTRY_ID BIGINT NOT NULL,
    -- Local date and time of the entry.
    ENTRY_TIME TIMESTAMP,
    -- EMPLOYEE_ID of the logged-in employee.
    "USER" INTEGER,
    -- Where it happened: table or record kind and record key.
    TABLES VARCHAR(50),
    SQL VARCHAR(500),
    ERROR VARCHAR(250),
    CONSTRAINT PK_ERROR_LOG PRIMARY KEY (LOG_ENTRY_ID)
);
