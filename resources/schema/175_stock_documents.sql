-- What the postings of stock documents write into their lines: a stock
-- movement line the unit cost drawn from the sending branch's layers with
-- its drawing (COST, COST_ID) and, between branches, the unit cost and the
-- layer it took in the receiving branch (TO_COST, TO_COST_ID); an
-- adjustment line its inventory account and its drawing. An adjustment
-- says whether it carries the initial inventory (INITIAL_SETUP 1: its lines
-- hold their unit costs negated, and its posting only builds the layers).
ALTER TABLE STOCK_MOVEMENT_ITEMS
    ADD COST_ID BIGINT,
    ADD TO_COST NUMERIC(18,4),
    ADD TO_COST_ID BIGINT;

ALTER TABLE PART_ADJUSMENT_ITEMS
    ADD ACCOUNT_ID BIGINT,
    ADD COST_ID BIGINT;

ALTER TABLE PART_ADJUSMENTS
    ADD INITIAL_SETUP SMALLINT DEFAULT 0;
