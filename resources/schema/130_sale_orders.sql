-- Sale orders: the shortfall of a placed order's line.
--
-- BACK_ORDERED: the part of the line's QUANTITY that the branch's stock did
-- not cover when the order was placed (state 2); the same quantity is added
-- to the store's STORE_PARTS.BACK_ORDERED then, and taken off again when the
-- line is completed, deleted, shipped to the end or the order cancelled.
ALTER TABLE SALE_ORDER_ITEMS ADD BACK_ORDERED NUMERIC(18,4) DEFAULT 0;
