-- The sample company's cash customer: the contact (type 5) that the POS
-- preferences offer as the customer of a new cash invoice.
INSERT INTO CONTACTS (CONTACT_ID, CONTACT_TYPE, COMPANY_ID, NAME, LAST_NAME, CITY, BRANCH_ID, FEMALE, COUNTRY_CODE)
VALUES (36, 5, 0, 'Walk-in|زبون', 'CASH CUSTOMER|عميل نقدي', 'Riyadh|الرياض', 0, 0, 682);
UPDATE KEYS SET NEW_KEY = 37 WHERE TABLE_NAME = 'CONTACTS';
