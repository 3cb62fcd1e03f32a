-- What the debit memo posting needs beyond the payables tables.
--
-- ORDER_REDUCED: 1 when the memo's posting lowered the received and
-- ordered quantities of its purchase order (an order not yet invoiced);
-- what is left to return of an order's part counts every other memo of the
-- order that has not.
ALTER TABLE DEBIT_MEMOS ADD ORDER_REDUCED SMALLINT DEFAULT 0;
CREATE INDEX DEBIT_MEMOS_ORDER ON DEBIT_MEMOS (ORDER_ID);
