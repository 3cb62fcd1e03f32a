-- The value added tax of the sample company in each branch, code "V" at 15
-- per cent on the VAT payable category, for the parts that carry it. No
-- branch or customer names it as its tax yet, so the year's documents
-- charge none.

INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID, TAX_RECEIVABLE_CATAG_ID, TAX_NET_PAYABLE)
VALUES (1, 'VAT 15%|ضريبة القيمة المضافة 15%', 15, 'V', 0, 2400, 2400, 2400);
INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID, TAX_RECEIVABLE_CATAG_ID, TAX_NET_PAYABLE)
VALUES (2, 'VAT 15%|ضريبة القيمة المضافة 15%', 15, 'V', 1, 2400, 2400, 2400);
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('TAXES', 3);
