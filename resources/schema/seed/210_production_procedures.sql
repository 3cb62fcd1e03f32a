-- The procedures the postings of productions and vendor material requests
-- call in their own transaction, in the application whose users post them
-- (job costing).
INSERT INTO APPLIC_STORED_PROC (APPLICATION_ID, STORED_PROC_NAME, ACCESS_LEVEL) VALUES (9, 'MARK_PRODUCTION_POSTED', 0);
INSERT INTO APPLIC_STORED_PROC (APPLICATION_ID, STORED_PROC_NAME, ACCESS_LEVEL) VALUES (9, 'MARK_VENDOR_REQUEST_POSTED', 0);
