-- The next-key service reads the highest key of the table with each key it
-- hands out: a descending index answers that for the customer invoices
-- without reading all of them at every new invoice.
CREATE DESCENDING INDEX CUST_INVOICES_LAST_KEY ON CUST_INVOICES (INVOICE_ID);
