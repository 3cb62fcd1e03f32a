-- The statement layout's headings hang together by keys: a minor belongs to
-- its major, a detail to its minor, a layout row to its category. The
-- designer orders headings by their ids and moves a heading by changing
-- its id: its child headings follow (update cascade). A heading that still
-- has child headings, and a category that still has a layout row, is not
-- deleted (delete restrict).
ALTER TABLE MINOR_BAL_SHEET_ITEMS
    ADD CONSTRAINT MINOR_MAJOR_ID FOREIGN KEY (PARENT_ID) REFERENCES MAJOR_BAL_SHEET_ITEMS (MAJOR_ID)
        ON UPDATE CASCADE ON DELETE NO ACTION;
ALTER TABLE DETAIL_BAL_SHEET_ITEMS
    ADD CONSTRAINT DET_MINOR_ID FOREIGN KEY (PARENT_ID) REFERENCES MINOR_BAL_SHEET_ITEMS (MINOR_ID)
        ON UPDATE CASCADE ON DELETE NO ACTION;
ALTER TABLE DETAIL_BAL_SHEET_ITEMS
    ADD CONSTRAINT DET_FINAN_ID FOREIGN KEY (FINANCIAL_ID) REFERENCES FINANCIAL (FINANCIAL_ID)
        ON UPDATE CASCADE ON DELETE NO ACTION;
ALTER TABLE FINANCIAL_BAL_SHEET_ITEMS
    ADD CONSTRAINT FIN_BAL_FINID FOREIGN KEY (FINANCIAL_ID) REFERENCES FINANCIAL (FINANCIAL_ID)
        ON UPDATE CASCADE ON DELETE NO ACTION;
