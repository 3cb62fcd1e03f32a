-- The stores' telephone, fax, contact person, e-mail and country (its
-- numeric code; COUNTRY keeps the country's name as shown in lists and
-- prints).
ALTER TABLE STORES
    ADD PHONE VARCHAR(60),
    ADD FAX VARCHAR(60),
    ADD CONTACT VARCHAR(400),
    ADD EMAIL VARCHAR(400),
    ADD COUNTRY_CODE SMALLINT;

SET TERM ^ ;

-- The vendors of a part, by name, as the part search lists them: a user
-- who may open the part search reads them without a right of his own on
-- PART_VENDORS or VENDORS.
CREATE PROCEDURE GET_PART_VENDORS (PART_ID BIGINT)
RETURNS (NAME VARCHAR(100), VENDORID INTEGER)
AS
BEGIN
    FOR SELECT V.NAME, V.VENDOR_ID FROM PART_VENDORS PV JOIN VENDORS V ON V.VENDOR_ID = PV.VENDOR_ID
        WHERE PV.PART_ID = :PART_ID ORDER BY V.NAME, V.VENDOR_ID
        INTO :NAME, :VENDORID DO
        SUSPEND;
END^

SET TERM ; ^

GRANT SELECT ON PART_VENDORS TO PROCEDURE GET_PART_VENDORS;
GRANT SELECT ON VENDORS TO PROCEDURE GET_PART_VENDORS;
