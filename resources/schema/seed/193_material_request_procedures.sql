-- The procedures a stock material request's posting calls in its own
-- transaction, in the application whose users post requests (job costing).
INSERT INTO APPLIC_STORED_PROC (APPLICATION_ID, STORED_PROC_NAME, ACCESS_LEVEL) VALUES (9, 'MARK_MATERIAL_REQUEST_POSTED', 0);
INSERT INTO APPLIC_STORED_PROC (APPLICATION_ID, STORED_PROC_NAME, ACCESS_LEVEL) VALUES (9, 'LINK_MATERIAL_REQUEST_PROJECT', 0);
