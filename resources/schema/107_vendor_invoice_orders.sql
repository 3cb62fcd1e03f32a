-- A purchase order billed by a vendor invoice is marked INVOICED in the
-- very transaction that stores the invoice: a user who may save vendor
-- invoices needs no right to change PURCHASE_ORDERS himself, and the mark
-- changes only the order an invoice names. When the last invoice that
-- names an order is deleted, or names another order, the order is offered
-- for invoicing again.

SET TERM ^ ;

CREATE TRIGGER VENDOR_INVOICES_BILL_ORDER FOR VENDOR_INVOICES
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
    IF (NOT INSERTING AND COALESCE(OLD.ORDER_ID, 0) <> 0
        AND (DELETING OR COALESCE(NEW.ORDER_ID, 0) <> OLD.ORDER_ID)) THEN
    BEGIN
        IF (NOT EXISTS (SELECT 1 FROM VENDOR_INVOICES WHERE ORDER_ID = OLD.ORDER_ID)) THEN
            UPDATE PURCHASE_ORDERS SET INVOICED = 0 WHERE ORDER_ID = OLD.ORDER_ID AND INVOICED = 1;
    END
    IF (NOT DELETING AND COALESCE(NEW.ORDER_ID, 0) <> 0) THEN
    BEGIN
        IF (INSERTING OR COALESCE(OLD.ORDER_ID, 0) <> NEW.ORDER_ID) THEN
            UPDATE PURCHASE_ORDERS SET INVOICED = 1
                WHERE ORDER_ID = NEW.ORDER_ID AND COALESCE(INVOICED, 0) = 0;
    END
END^

SET TERM ; ^

GRANT SELECT ON VENDOR_INVOICES TO TRIGGER VENDOR_INVOICES_BILL_ORDER;
GRANT SELECT, UPDATE (INVOICED) ON PURCHASE_ORDERS TO TRIGGER VENDOR_INVOICES_BILL_ORDER;
