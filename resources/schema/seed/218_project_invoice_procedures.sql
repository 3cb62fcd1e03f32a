-- The procedures a project invoice reads its material totals from, in the
-- application whose users bill projects (job costing).
INSERT INTO APPLIC_STORED_PROC (APPLICATION_ID, STORED_PROC_NAME, ACCESS_LEVEL) VALUES (9, 'GET_ST_MAT_ACC_TOTALS', 0);
INSERT INTO APPLIC_STORED_PROC (APPLICATION_ID, STORED_PROC_NAME, ACCESS_LEVEL) VALUES (9, 'GET_OS_MAT_TOTALS', 0);
