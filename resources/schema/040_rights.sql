-- Application rights of the employees and the tables and stored procedures
-- each application works on. Applications: 0 all, 1 general ledger,
-- 2 payables, 3 receivables, 4 inventory, 5 purchasing, 6 sales, 7 sale
-- analysis, 8 payroll, 9 job costing, 10 point of sale.

-- One row per employee and application; each privilege is 1 (granted) or 0.
CREATE TABLE EMPLOYEE_AUTHORITY (
    EMPLOYEE_ID INTEGER NOT NULL,
    APPLICATION_ID INTEGER NOT NULL,
    VIEW_PRIV SMALLINT,
    INSERT_PRIV SMALLINT,
    DELETE_PRIV SMALLINT,
    UPDATE_PRIV SMALLINT,
    REFERENCE_PRIV SMALLINT,
    INSERTING_AUTH SMALLINT,
    DELETING_AUTH SMALLINT,
    UPDATING_AUTH SMALLINT,
    REFERENCING_AUTH SMALLINT,
    CONSTRAINT PK_EMPLOYEE_AUTHORITY PRIMARY KEY (EMPLOYEE_ID, APPLICATION_ID)
);

-- ACCESS_LEVEL: 0 as the employee's privileges say, 1 view only, 2 insert
-- only, 3 delete only, 4 update only.
CREATE TABLE APPLICATION_TBLS (
    APPLICATION_ID INTEGER NOT NULL,
    TABLE_NAME VARCHAR(150) NOT NULL,
    ACCESS_LEVEL SMALLINT NOT NULL
);

CREATE TABLE APPLIC_STORED_PROC (
    APPLICATION_ID INTEGER NOT NULL,
    STORED_PROC_NAME VARCHAR(200) NOT NULL,
    ACCESS_LEVEL SMALLINT NOT NULL,
    CONSTRAINT PK_APPLIC_STORED_PROC PRIMARY KEY (APPLICATION_ID, STORED_PROC_NAME)
);
