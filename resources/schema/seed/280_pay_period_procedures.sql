-- The procedure the pay period's posting calls, in the payroll application:
-- a user's rights give him EXECUTE on it.
INSERT INTO APPLIC_STORED_PROC (APPLICATION_ID, STORED_PROC_NAME, ACCESS_LEVEL) VALUES (8, 'DECREASE_EMP_ADVANCE', 0);
