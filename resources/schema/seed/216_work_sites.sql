-- The sample company's work site: the warehouse yard of the first customer,
-- where the main branch's project is carried out.

INSERT INTO SHIPPING_SITES (SITE_ID, CUSTOMER_ID, NAME, SHIP_TO_CITY, SHIP_TO_PHONE)
    SELECT 1, CUSTOMER_ID, 'Warehouse yard|ساحة المستودع', CITY, PHONE FROM CUSTOMERS WHERE CUSTOMER_ID = 1;
UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('SHIPPING_SITES', 2) MATCHING (TABLE_NAME);
