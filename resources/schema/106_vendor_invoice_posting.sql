-- What the vendor invoice posting needs beyond the payables tables.
--
-- The invoice that bills a purchase order.
ALTER TABLE PURCHASE_ORDERS ADD INVOICE_ID BIGINT;

SET TERM ^ ;

-- The mark a vendor invoice's posting leaves on its purchase order, in the
-- posting's own transaction: the invoice and the order's link entry. A user
-- who may post invoices runs it without any right to change
-- PURCHASE_ORDERS himself; it changes only the order the invoice names,
-- and only for an invoice marked posted in the calling transaction (never
-- for one posted earlier: the caller must have been able to post it
-- himself).
CREATE PROCEDURE MARK_PURCHASE_ORDER_INVOICED (INVOICE_ID BIGINT, RELEATED_REC_REF BIGINT)
AS
DECLARE VARIABLE ORDER_ID BIGINT;
BEGIN
    ORDER_ID = NULL;
    SELECT ORDER_ID FROM VENDOR_INVOICES
        WHERE INVOICE_ID = :INVOICE_ID AND POSTED = 1 AND RELEATED_REC_REF IS NOT NULL
          AND RDB$RECORD_VERSION = CURRENT_TRANSACTION
        INTO :ORDER_ID;
    IF (ORDER_ID IS NULL OR ORDER_ID = 0) THEN
        EXCEPTION INVOICE_NOT_BEING_POSTED;
    UPDATE PURCHASE_ORDERS SET INVOICE_ID = :INVOICE_ID, RELEATED_REC_REF = :RELEATED_REC_REF
        WHERE ORDER_ID = :ORDER_ID;
END^

SET TERM ; ^

GRANT SELECT ON VENDOR_INVOICES TO PROCEDURE MARK_PURCHASE_ORDER_INVOICED;
GRANT UPDATE (INVOICE_ID, RELEATED_REC_REF) ON PURCHASE_ORDERS TO PROCEDURE MARK_PURCHASE_ORDER_INVOICED;
GRANT USAGE ON EXCEPTION INVOICE_NOT_BEING_POSTED TO PROCEDURE MARK_PURCHASE_ORDER_INVOICED;
