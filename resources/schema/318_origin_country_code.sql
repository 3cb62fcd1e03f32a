-- An employee's origin country is kept as the country's code (that of the
-- country names list), and shown by its name in the interface language;
-- ORIGIN_COUNTRY keeps only a name an older book held that the list lacks.
ALTER TABLE EMPLOYEES ADD ORIGIN_COUNTRY_CODE SMALLINT;
