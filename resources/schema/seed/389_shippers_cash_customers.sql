-- The sample company's shippers, offered as the default shipper of the
-- sales preferences, and its cash customer: the contact (type 5) that the
-- POS preferences offer as the customer of a new cash invoice.
INSERT INTO SHIPERS (SHIPER_ID, COMPANY, CITY, FEMALE) VALUES (1, 'Gulf Freight|الخليج للشحن', 'Dammam|الدمام', 0);
INSERT INTO SHIPERS (SHIPER_ID, COMPANY, CITY, FEMALE) VALUES (2, 'Desert Couriers|بريد الصحراء', 'Riyadh|الرياض', 0);
INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('SHIPERS', 3);

INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (36, 5, 0, 'Walk-in|زبون', 'CASH CUSTOMER|عميل نقدي', 'Riyadh|الرياض', 0, 0, 682);
UPDATE KEYS SET NEW_KEY = 37 WHERE TABLE_NAME = 'CONTACTS';
