-- The invoice list of a branch reads its invoices a few screens at a time,
-- the latest date first and within a date the latest invoice: a descending
-- index in that order gives its first rows without the database sorting
-- every invoice first.
CREATE DESCENDING INDEX CUST_INVOICES_LIST_ORDER ON CUST_INVOICES (ENTRY_DATE, INVOICE_ID);
