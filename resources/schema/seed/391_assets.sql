-- The sample company's asset register: a type of consumables and two of
-- tools; the chief accountant's laptop and the meeting-room table, each
-- with its depreciation figures as entered (the register runs none), and a
-- stock of receipt rolls of which the sales department was issued twelve
-- this month, so forty-eight bought leave thirty-six. The laptop's movement
-- hands it to the chief accountant, who holds it.
INSERT INTO ASSET_TYPES (TYPE_ID, CATAGORY_ID, DESCRIPTION) VALUES (1, 1, 'Stationery|قرطاسية');
INSERT INTO ASSET_TYPES (TYPE_ID, CATAGORY_ID, DESCRIPTION) VALUES (2, 2, 'Computers|حواسيب');
INSERT INTO ASSET_TYPES (TYPE_ID, CATAGORY_ID, DESCRIPTION) VALUES (3, 2, 'Office furniture|أثاث مكتبي');
UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('ASSET_TYPES', 4) MATCHING (TABLE_NAME);

SET TERM ^ ;
EXECUTE BLOCK
AS
DECLARE VARIABLE FIRST_DAY DATE;
BEGIN
    FIRST_DAY = DATEADD(1 - EXTRACT(DAY FROM CURRENT_DATE) DAY TO CURRENT_DATE);
    INSERT INTO ASSETS (ASSET_ID, NAME, DESCRIPTION, CLASS, CATAGORY, OWNER_DEP, USER_DEP, BRANCH_ID, EMPLOYEE_ID,
                        LOCATION, MAKER, SERIAL_NO, QUANTITY_LEFT, PURCHASE_COST, ACTIVE_COST, ACCUM_DEPRECIATION,
                        BOOK_VALUE, DEPRECIATION_R, DEPRI_YEARS, ACQUIRED_DATE, DISPOSED)
        VALUES (1, 'Accounts laptop|حاسوب الحسابات', 'Laptop 14 inch of the chief accountant|حاسوب محمول 14 بوصة لرئيسة الحسابات',
                2, 2, 2, 2, 0, 2, 'Head office, accounts room|المكتب الرئيسي، غرفة الحسابات', 'Gulf Computer Distribution|الخليج لتوزيع الحواسيب',
                'LT14-0001', 1, 3800, 3800, 760, 3040, 20, 5, DATEADD(-1 YEAR TO :FIRST_DAY), 0);
    INSERT INTO ASSETS (ASSET_ID, NAME, DESCRIPTION, CLASS, CATAGORY, OWNER_DEP, USER_DEP, BRANCH_ID, LOCATION,
                        SERIAL_NO, QUANTITY_LEFT, PURCHASE_COST, ACTIVE_COST, ACCUM_DEPRECIATION, BOOK_VALUE,
                        DEPRECIATION_R, DEPRI_YEARS, ACQUIRED_DATE, DISPOSED)
        VALUES (2, 'Meeting table|طاولة اجتماعات', 'Eight-seat table of the meeting room|طاولة غرفة الاجتماعات لثمانية مقاعد',
                2, 3, 1, 1, 0, 'Head office, meeting room|المكتب الرئيسي، غرفة الاجتماعات', 'MT-0002', 1, 2400, 2400,
                240, 2160, 10, 10, DATEADD(-1 YEAR TO :FIRST_DAY), 0);
    INSERT INTO ASSETS (ASSET_ID, NAME, DESCRIPTION, CLASS, CATAGORY, OWNER_DEP, USER_DEP, BRANCH_ID, LOCATION,
                        QUANTITY_LEFT, PURCHASE_COST, ACQUIRED_DATE, DISPOSED)
        VALUES (3, 'Receipt rolls|لفائف الإيصالات', 'Boxes of cash register rolls|علب لفائف آلة النقد', 1, 1, 4, 4, 0,
                'Riyadh main warehouse|مستودع الرياض الرئيسي', 36, 480, :FIRST_DAY, 0);
    INSERT INTO ASSET_MOVEMENTS (MOVEMENT_ID, ASSET_ID, DEP_ID, MOVEMENT_DATE, QUANTITY, COMMENTS)
        VALUES (1, 3, 3, :FIRST_DAY, 12, 'For the sales counters|لنقاط البيع');
    INSERT INTO ASSET_MOVEMENTS (MOVEMENT_ID, ASSET_ID, DEP_ID, EMPLOYEE_ID, MOVEMENT_DATE, QUANTITY, COMMENTS)
        VALUES (2, 1, 2, 2, DATEADD(-1 YEAR TO :FIRST_DAY), 1, 'Handed to the chief accountant|سُلّم لرئيسة الحسابات');
END^
SET TERM ; ^

UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('ASSETS', 4) MATCHING (TABLE_NAME);
UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('ASSET_MOVEMENTS', 3) MATCHING (TABLE_NAME);
